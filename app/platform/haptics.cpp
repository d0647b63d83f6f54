/*
 * Keeps one Haptics object shared by C++ and QML and turns each feedback request into the played
 * signal, ringing the bell only for Vibrate.
 */
#include "platform/haptics.h"

#include <QApplication>
#include <QQmlEngine>

Haptics &Haptics::instance()
{
    static Haptics h;
    return h;
}

Haptics *Haptics::create(QQmlEngine *, QJSEngine *)
{
    // CppOwnership stops the QML engine from deleting the static instance.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Haptics::play(Kind kind)
{
    if (kind == Vibrate && !m_silent && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    emit played(kind);
}
