/*
 * Keeps the process-wide URL launcher, decides which links may be handed to the system, builds
 * tel: links from free-form phone text, and opens links and local files through QDesktopServices
 * on the desktop.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
QPointer<UrlLauncher> &slot()
{
    static QPointer<UrlLauncher> s;
    return s;
}
} // namespace

UrlLauncher &UrlLauncher::instance()
{
    return native_service::instance<UrlLauncher, DesktopUrlLauncher>(slot());
}

void UrlLauncher::setInstance(UrlLauncher *launcher)
{
    slot() = launcher;
}

bool UrlLauncher::isLaunchable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web link needs a host, so "http:foo" is refused; mail, telephone and SMS links need only a
    // non-empty path, so a bare "mailto:" is refused.
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto" || scheme == u"tel" || scheme == u"sms")
        return !url.path().isEmpty();
    return false;
}

QUrl UrlLauncher::telephoneLink(const QString &phone)
{
    QString number;
    for (const QChar c : phone) {
        // Every digit is rewritten as its ASCII form and everything else is dropped: "+1 (555)
        // 0123" gives "+15550123".
        if (c.isDigit())
            number += QChar(u'0' + c.digitValue());
    }
    if (number.isEmpty())
        return {};
    // The plus is kept only when it starts the trimmed text; a plus anywhere else is dropped along
    // with the other non-digits.
    if (phone.trimmed().startsWith(u'+'))
        number.prepend(u'+');
    QUrl link;
    link.setScheme(QStringLiteral("tel"));
    link.setPath(number);
    return link;
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    // canLaunch() is virtual, so a subclass decides what launch() accepts.
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

bool DesktopUrlLauncher::openFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile() rejects folders and missing paths before the system is asked to open anything.
    return info.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
