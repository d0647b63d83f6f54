/*
 * Formats invoice amounts, quantities and unit labels; amounts go through money::whole.
 */
#include "core/invoice_format.h"

#include "base/money.h"
#include "models/product.h"

#include <QRegularExpression>

InvoiceFormat *InvoiceFormat::create(QQmlEngine *, QJSEngine *)
{
    return new InvoiceFormat;
}

QString InvoiceFormat::amount(double value)
{
    return money::whole(value);
}

QString InvoiceFormat::quantity(double value)
{
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    QString text = QString::number(value, 'f', 3);
    // Only zeros after the point go; the whole part of 100 stays.
    if (text.contains(u'.'))
        text.remove(trailing);
    // A small negative such as -0.0001 prints "-0.000", trims to "-0" and is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString InvoiceFormat::unitLabel(const QString &code)
{
    // Codes without a label key fall back to the piece unit.
    return product_units::labelKey(code).value_or(QStringLiteral("unit_piece"));
}
