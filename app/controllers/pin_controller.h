#pragma once

#include "app_export.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The PIN lock for the lock screen and the PIN settings page: checks entries, turns
// the lock on and off and tells the user how it went, and counts down the wait
// after wrong entries.
class APP_EXPORT PinController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PinLock)
    QML_SINGLETON
    /// The lock is on (with a readable PIN record).
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    /// Whole seconds left of the wait after wrong entries, 0 when the keypad takes entries.
    Q_PROPERTY(int waitSeconds READ waitSeconds NOTIFY waitSecondsChanged)

public:
    static PinController &instance();
    static PinController *create(QQmlEngine *, QJSEngine *);

    bool enabled() const { return m_enabled; }
    int waitSeconds() const { return m_waitSeconds; }

    // The state of the store at this moment; unlike `enabled`, a binding that calls
    // it is not re-evaluated when the lock is turned on or off.
    Q_INVOKABLE bool isEnabledNow() const;
    // "accepted", "rejected" or "waiting" (the entry was not looked at).
    Q_INVOKABLE QString check(const QString &entry);
    // Stores a new PIN and turns the lock on; tells the user it was enabled or, with
    // `change`, changed, or that it could not be saved.
    Q_INVOKABLE bool enable(const QString &pin, bool change);
    Q_INVOKABLE bool disable();
    // Reads the store again (after another part of the program wrote it).
    Q_INVOKABLE void refresh();

signals:
    void enabledChanged();
    void waitSecondsChanged();

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    PinController();

    QTimer m_tick;
    bool m_enabled = false;
    int m_waitSeconds = 0;
};
