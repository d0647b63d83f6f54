#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The app-update prompt: compares the installed version with a published one read
// from the setting "update/published_version" (empty: nothing is shown).
class APP_EXPORT UpdatePrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The running version.
    Q_PROPERTY(QString installedVersion READ installedVersion CONSTANT)
    /// The published version, "" when unknown.
    Q_PROPERTY(QString publishedVersion READ publishedVersion CONSTANT)
    /// Whether a newer version is published.
    Q_PROPERTY(bool updateAvailable READ updateAvailable CONSTANT)
    /// Where the update is offered, "" when nowhere.
    Q_PROPERTY(QString updateUrl READ updateUrl CONSTANT)

public:
    static UpdatePrompt *create(QQmlEngine *, QJSEngine *);

    static QString installedVersion();
    static QString publishedVersion();
    static QString updateUrl();
    static bool isNewer(const QString &published, const QString &installed);
    bool updateAvailable() const { return isNewer(publishedVersion(), installedVersion()); }

    // The "ignore" and "later" buttons: both answer false, nothing is remembered.
    Q_INVOKABLE bool onIgnore() const { return false; }
    Q_INVOKABLE bool onLater() const { return false; }
};
