#pragma once

#include "app_export.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Texts of the product screens, the same in every language with ASCII digits, and the
// records a product's own page picks out of the controller's lists.
class APP_EXPORT ProductFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ProductFormat *create(QQmlEngine *, QJSEngine *);

    // Three decimals, then a trailing point and zeros removed: 2.5 is "2.5", 3 is "3".
    Q_INVOKABLE static QString quantity(double value);
    // The translation key of a unit code's label; "unit_piece" for a code outside the table.
    Q_INVOKABLE static QString unitKey(const QString &code);
    // The first product of a product list model with that id, else `fallback`; a
    // fallback without an id is returned as it is.
    Q_INVOKABLE static QVariant currentProduct(QObject *products, const QVariant &fallback);
    // The movements of a movement list model whose product is that id, in list order
    // (a list of movement values); none for a missing id.
    Q_INVOKABLE static QVariantList movementsOf(QObject *movements, const QVariant &productId);
    // The sum of the quantities of a list of movement values.
    Q_INVOKABLE static double quantitySum(const QVariantList &movements);

private:
    using QObject::QObject;
};
