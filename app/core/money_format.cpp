/*
 * Builds the QML Money singleton with the private inherited constructor.
 */
#include "core/money_format.h"

#include <QQmlEngine>

MoneyFormat *MoneyFormat::create(QQmlEngine *, QJSEngine *)
{
    return new MoneyFormat;
}
