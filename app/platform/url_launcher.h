#pragma once

#include "platform/native_service.h"

#include <QUrl>

// URL launching: web, mail, telephone and SMS links, and saved files, handed to the system.
class APP_EXPORT UrlLauncher : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static UrlLauncher &instance();
    static void setInstance(UrlLauncher *launcher);

    // Whether the link is one the launcher hands on: a valid http, https, mailto,
    // tel or sms address (never a local file or another program's scheme).
    static bool isLaunchable(const QUrl &url);
    // A "tel:" link of the phone's digits (any script's decimal digits, written in
    // ASCII), with a leading "+" kept; an empty link when the phone has no digit.
    static QUrl telephoneLink(const QString &phone);

    virtual bool canLaunch(const QUrl &url) const { return isLaunchable(url); }
    // False when the link is not launchable or the system could not open it.
    virtual bool launch(const QUrl &url) = 0;
    // Opens an existing local file with the desktop's default application for it;
    // false when there is no such file or nothing opened it.
    virtual bool openFile(const QString &path) = 0;
};

class APP_EXPORT DesktopUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    bool launch(const QUrl &url) override;
    bool openFile(const QString &path) override;
};
