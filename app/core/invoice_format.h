#pragma once

#include "app_export.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Number texts of the invoice screens, with ASCII digits in every language.
class APP_EXPORT InvoiceFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static InvoiceFormat *create(QQmlEngine *, QJSEngine *);

    // Rounded to a whole number, grouped by three: 1499.5 is "1,500".
    Q_INVOKABLE static QString amount(double value);
    // Three decimals, then a trailing point and zeros removed: 2.5 is "2.5", 3 is
    // "3", 1.23456 is "1.235", 100 stays "100".
    Q_INVOKABLE static QString quantity(double value);
    // The translation key of a unit code's label; "unit_piece" for a code outside
    // the unit table.
    Q_INVOKABLE static QString unitLabel(const QString &code);

private:
    using QObject::QObject;
};
