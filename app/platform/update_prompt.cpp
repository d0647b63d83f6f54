/*
 * Gives the QML update prompt the installed version from the build and the published version and
 * URL from settings. Each getter reads QSettings again when it is called, and updateAvailable()
 * compares the two versions through isNewer().
 */
#include "platform/update_prompt.h"

#include <QSettings>
#include <QVersionNumber>

UpdatePrompt *UpdatePrompt::create(QQmlEngine *, QJSEngine *)
{
    return new UpdatePrompt;
}

QString UpdatePrompt::installedVersion()
{
    return QStringLiteral(RAVANIK_VERSION);
}

QString UpdatePrompt::publishedVersion()
{
    QSettings s;
    // The setting takes precedence over the build's published version; trimming lets a value with
    // stray spaces still parse.
    return s.value(QStringLiteral("update/published_version"), QStringLiteral(RAVANIK_PUBLISHED_VERSION)).toString().trimmed();
}

QString UpdatePrompt::updateUrl()
{
    QSettings s;
    return s.value(QStringLiteral("update/url")).toString();
}

bool UpdatePrompt::isNewer(const QString &published, const QString &installed)
{
    if (published.trimmed().isEmpty())
        return false;
    qsizetype suffix = 0;
    // Only the leading numeric part counts: "2.1.0-beta" parses as 2.1.0, while text without a
    // leading number gives a null version and no update.
    const QVersionNumber p = QVersionNumber::fromString(published.trimmed(), &suffix);
    if (p.isNull())
        return false;
    // Segments compare as numbers, so "2.10" is newer than "2.9".
    return QVersionNumber::compare(p, QVersionNumber::fromString(installed)) > 0;
}
