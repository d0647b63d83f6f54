/*
 * Exposes PinSecurityService to QML as one process-wide object. Every action calls the service
 * first, then refresh() copies the service's enabled flag and remaining wait into properties, and
 * each signal fires only when its value changed. A one-second timer keeps calling refresh() while
 * a wait lasts, so waitSeconds counts down on screen without any further calls.
 */
#include "controllers/pin_controller.h"

#include "core/alert.h"
#include "core/translator.h"
#include "services/pin_security_service.h"

#include <QQmlEngine>

PinController &PinController::instance()
{
    static PinController c;
    return c;
}

PinController *PinController::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine is handed the static instance, so it must not take ownership of it or delete
    // it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    // Refreshing before the first hand-out makes the properties match the store from QML's first
    // read.
    instance().refresh();
    return &instance();
}

PinController::PinController()
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &PinController::refresh);
}

bool PinController::isEnabledNow() const
{
    return PinSecurityService::isEnabled();
}

QString PinController::check(const QString &entry)
{
    const PinSecurityService::Check result = PinSecurityService::verify(entry);
    // The refresh runs before answering, so a wrong entry's new wait is already in waitSeconds
    // when the screen reads the result.
    refresh();
    switch (result) {
    case PinSecurityService::Check::Accepted:
        return QStringLiteral("accepted");
    case PinSecurityService::Check::Waiting:
        return QStringLiteral("waiting");
    case PinSecurityService::Check::Rejected:
        break;
    }
    return QStringLiteral("rejected");
}

bool PinController::enable(const QString &pin, bool change)
{
    const bool saved = PinSecurityService::enable(pin);
    refresh();
    if (saved)
        alert::alert(trk(change ? "security_pin_changed" : "security_pin_enabled"), trk("security_pin"));
    else
        alert::alert(trk("security_pin_not_saved"), trk("security_pin"), std::nullopt, false);
    return saved;
}

bool PinController::disable()
{
    const bool saved = PinSecurityService::disable();
    refresh();
    if (saved)
        alert::alert(trk("security_pin_disabled"), trk("security_pin"));
    else
        alert::alert(trk("security_pin_not_saved"), trk("security_pin"), std::nullopt, false);
    return saved;
}

void PinController::refresh()
{
    const bool on = PinSecurityService::isEnabled();
    if (on != m_enabled) {
        m_enabled = on;
        emit enabledChanged();
    }
    const qint64 left = PinSecurityService::waitRemainingMs();
    // Rounds up to whole seconds: 1 ms left gives 1, 1000 ms gives 1, 1001 ms gives 2 and 0 gives
    // 0, so the display never shows 0 while any wait remains.
    const int seconds = int((left + 999) / 1000);
    // The timer is started only once per wait and stopped at zero; while it runs, each tick calls
    // refresh again.
    if (seconds > 0 && !m_tick.isActive())
        m_tick.start();
    else if (seconds == 0)
        m_tick.stop();
    if (seconds != m_waitSeconds) {
        m_waitSeconds = seconds;
        emit waitSecondsChanged();
    }
}
