#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The first screen, chosen once from the two session flags.
class APP_EXPORT FirstScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FirstScreen *create(QQmlEngine *, QJSEngine *) { return new FirstScreen; }
    Q_INVOKABLE static QString choose(bool isLogin, bool isContactLogin)
    {
        if (isLogin)
            return QStringLiteral("auth/PinLockScreen");
        if (isContactLogin)
            return QStringLiteral("pages/AuthContactDetailPage");
        return QStringLiteral("auth/LoginScreen");
    }
};
