#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Touch feedback. A desktop has no vibration motor: a rejected entry rings the
// system bell, and every kind is announced through `played` so screens can show
// it (the PIN dots shake).
class APP_EXPORT Haptics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind { SelectionClick, LightImpact, Vibrate };
    Q_ENUM(Kind)

    static Haptics &instance();
    static Haptics *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void selectionClick() { play(SelectionClick); }
    Q_INVOKABLE void lightImpact() { play(LightImpact); }
    Q_INVOKABLE void vibrate() { play(Vibrate); }

    // Tests keep the bell quiet.
    void setSilent(bool silent) { m_silent = silent; }

signals:
    void played(Haptics::Kind kind);

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    Haptics() = default;
    void play(Kind kind);

    bool m_silent = false;
};
