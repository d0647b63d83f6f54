#pragma once

#include "app_export.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Texts of the dashboard's counters and of its stock tile, in ASCII digits.
class APP_EXPORT DashboardFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DashboardFormat *create(QQmlEngine *, QJSEngine *);

    // A whole number without decimals, any other with at most two (trailing zeros
    // dropped: 3.10 is "3.1"), the whole part grouped by three: 1000 is "1,000".
    Q_INVOKABLE static QString formatCount(double value);
    // The stock of the catalogue, summed per unit and never across units: entries
    // are maps with "unit" (a unit code, "piece" when blank) and "total" or "stock";
    // the result lists "<amount> <unit label>" per unit in the order the units first
    // appear, joined by " · ". "0" for an empty list.
    Q_INVOKABLE static QString stockText(const QVariantList &entries);

private:
    using QObject::QObject;
};
