#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The first screen, chosen once from the two session flags. Both kinds of session
// start behind the PIN lock, which passes straight on while no PIN is on.
class APP_EXPORT FirstScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FirstScreen *create(QQmlEngine *, QJSEngine *) { return new FirstScreen; }
    Q_INVOKABLE static QString choose(bool isLogin, bool isContactLogin)
    {
        if (isLogin || isContactLogin)
            return QStringLiteral("auth/PinLockScreen");
        return QStringLiteral("auth/LoginScreen");
    }
    // What the PIN lock guards: the contact's own page in the contact mode, else the shell.
    Q_INVOKABLE static bool guardsContact(bool isLogin, bool isContactLogin) { return !isLogin && isContactLogin; }
};
