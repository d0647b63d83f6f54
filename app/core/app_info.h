#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The product's title and version for the screens.
class APP_EXPORT AppInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The product title, fixed at its first use (see constant::appTitle).
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The version of this build.
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static AppInfo *create(QQmlEngine *, QJSEngine *) { return new AppInfo; }

    QString title() const;
    QString version() const { return QStringLiteral(RAVANIK_VERSION); }
};
