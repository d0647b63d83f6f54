/*
 * Holds the theme mode as one shared object and answers whether the dark theme is in use. A
 * "light" or "dark" mode decides alone. In "system" mode the desktop's colour scheme is read
 * through the freedesktop settings portal over the session D-Bus: with a blocking call when no
 * answer is kept yet, and later without waiting through refreshDesktop. Every desktop answer,
 * "none" included, is kept in the preferences so the next start can draw with it at once. changed
 * is emitted on start, on a new mode, and on a new desktop answer while in system mode.
 */
#include "core/theme_mode.h"

#include "constants/preferences.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QQmlEngine>
#include <QSettings>

namespace {
const QString kKey = QStringLiteral("theme_mode");
const QString kDesktopKey = QStringLiteral("theme_desktop");
// Both the blocking and the asynchronous portal calls wait at most this long.
constexpr int kDesktopTimeoutMs = 300;

// The desktop's last answer: dark, light or none; nothing when never kept.
std::optional<std::optional<bool>> keptDesktop()
{
    // The outer optional separates kept from not kept, and the inner one separates a kept "none"
    // from a kept colour; a missing or unknown value counts as not kept.
    const QString v = preferences::value(kDesktopKey).toString();
    if (v == QLatin1String("dark"))
        return std::optional<bool>(true);
    if (v == QLatin1String("light"))
        return std::optional<bool>(false);
    if (v == QLatin1String("none"))
        return std::optional<bool>();
    return std::nullopt;
}

void keepDesktop(std::optional<bool> dark)
{
    const QString v = !dark ? QStringLiteral("none") : *dark ? QStringLiteral("dark") : QStringLiteral("light");
    preferences::with([&](QSettings &s) {
        s.setValue(kDesktopKey, v);
        s.sync();
    });
}
bool validMode(const QString &m)
{
    // savedMode treats any other stored text as nothing saved, and setMode ignores it.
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
    // The QML engine is handed a function-local static, so it must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

std::optional<QString> ThemeMode::savedMode()
{
    const QString m = preferences::value(kKey).toString();
    if (!validMode(m))
        return std::nullopt;
    return m;
}

void ThemeMode::start(const std::optional<QString> &saved)
{
    // The signal is emitted even when the mode stays "system", so bindings read the starting
    // state.
    m_mode = saved.value_or(QStringLiteral("system"));
    emit changed();
}

void ThemeMode::setMode(const QString &mode)
{
    // An invalid or unchanged mode returns without writing the store or emitting.
    if (!validMode(mode) || mode == m_mode)
        return;
    m_mode = mode;
    preferences::with([&](QSettings &s) {
        s.setValue(kKey, mode);
        s.sync();
    });
    emit changed();
}

bool ThemeMode::dark() const
{
    if (m_mode == QLatin1String("dark"))
        return true;
    if (m_mode == QLatin1String("light"))
        return false;
    // The desktop is read lazily, on the first read in system mode. A kept answer is used as it
    // is; otherwise the portal is asked with a blocking call and the result is kept for the next
    // start.
    if (!m_systemKnown) {
        auto *self = const_cast<ThemeMode *>(this);
        self->m_systemKnown = true;
        if (const auto kept = keptDesktop()) {
            self->m_systemDark = *kept;
        } else {
            self->m_systemDark = desktopPrefersDark();
            keepDesktop(self->m_systemDark);
        }
    }
    // With no known desktop preference the light theme is used.
    return m_systemDark.value_or(false);
}

void ThemeMode::setSystemDarkForTests(std::optional<bool> dark)
{
    m_systemDark = dark;
    m_systemKnown = true;
    emit changed();
}

void ThemeMode::forgetDesktopForTests()
{
    m_systemDark.reset();
    m_systemKnown = false;
}

QDBusMessage ThemeMode::desktopQuestion()
{
    QDBusMessage msg = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    // The portal's Read call takes the namespace and the key as its two arguments; the reply is
    // decoded by desktopAnswer.
    msg << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    return msg;
}

std::optional<bool> ThemeMode::desktopPrefersDark()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return desktopAnswer(bus.call(desktopQuestion(), QDBus::Block, kDesktopTimeoutMs));
}

void ThemeMode::refreshDesktop()
{
    // Only the system mode depends on the desktop, so other modes skip the call.
    if (m_mode != QLatin1String("system"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus the desktop is taken to say nothing: that answer is kept and, in
        // system mode, falls back to light.
        takeDesktopAnswer(std::nullopt);
        return;
    }
    // The watcher is parented to this object and deletes itself after its one reply.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(desktopQuestion(), kDesktopTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // A desktop too slow to answer this time keeps the answer in use.
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ErrorMessage
            && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            return;
        takeDesktopAnswer(desktopAnswer(reply));
    });
}

void ThemeMode::takeDesktopAnswer(std::optional<bool> dark)
{
    // Most starts hear what they drew with: the file is written only for a new answer.
    if (keptDesktop() != std::optional<std::optional<bool>>(dark))
        keepDesktop(dark);
    // An answer that matches the one in use returns here, so only a real change is signalled.
    if (m_systemKnown && dark == m_systemDark)
        return;
    m_systemDark = dark;
    m_systemKnown = true;
    // In a fixed mode the answer is stored for later, but the theme in use does not change.
    if (m_mode == QLatin1String("system"))
        emit changed();
}

std::optional<bool> ThemeMode::desktopAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes wrapped in one or two variants.
    QVariant v = reply.arguments().first();
    // The type check stops at the first plain value: only real QDBusVariant wrappers are
    // unwrapped, one layer per pass.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // 1 gives dark and 2 gives light; any other number is taken as no preference.
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}
