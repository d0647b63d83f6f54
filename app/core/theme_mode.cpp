#include "core/theme_mode.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QQmlEngine>
#include <QSettings>

namespace {
const QString kKey = QStringLiteral("theme_mode");
bool validMode(const QString &m)
{
    return m == QLatin1String("light") || m == QLatin1String("dark") || m == QLatin1String("system");
}
} // namespace

ThemeMode &ThemeMode::instance()
{
    static ThemeMode t;
    return t;
}

ThemeMode *ThemeMode::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

std::optional<QString> ThemeMode::savedMode()
{
    QSettings s;
    const QString m = s.value(kKey).toString();
    if (!validMode(m))
        return std::nullopt;
    return m;
}

void ThemeMode::start(const std::optional<QString> &saved)
{
    m_mode = saved.value_or(QStringLiteral("system"));
    emit changed();
}

void ThemeMode::setMode(const QString &mode)
{
    if (!validMode(mode) || mode == m_mode)
        return;
    m_mode = mode;
    QSettings s;
    s.setValue(kKey, mode);
    emit changed();
}

bool ThemeMode::dark() const
{
    if (m_mode == QLatin1String("dark"))
        return true;
    if (m_mode == QLatin1String("light"))
        return false;
    if (!m_systemKnown) {
        auto *self = const_cast<ThemeMode *>(this);
        self->m_systemDark = desktopPrefersDark();
        self->m_systemKnown = true;
    }
    return m_systemDark.value_or(false);
}

void ThemeMode::setSystemDarkForTests(std::optional<bool> dark)
{
    m_systemDark = dark;
    m_systemKnown = true;
    emit changed();
}

std::optional<bool> ThemeMode::desktopPrefersDark()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage msg = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    msg << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(msg, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes wrapped in one or two variants.
    QVariant v = reply.arguments().first();
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}
