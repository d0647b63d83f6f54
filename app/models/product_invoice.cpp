/*
 * Builds invoices and their lines from backend JSON through the lenient product_read readers, and
 * serves invoices and editor lines to list models as role values. ProductInvoice::fromMap reads
 * the header fields, then hands each element of items to ProductInvoiceItemModel::fromMap; only a
 * malformed items value makes it throw. displayNo tidies numbers of the S-/P- shape for display,
 * while invoice_no keeps the stored text.
 */
#include "models/product_invoice.h"

#include "base/errors.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace product_read;

// Each field goes through one product_read reader, so a number sent as text ("3") still fills it.
// A field that does not read keeps 0, "" or none, and product_unit falls back to "piece".
ProductInvoiceItemModel ProductInvoiceItemModel::fromMap(const QJsonObject &map)
{
    ProductInvoiceItemModel l;
    l.productId = integer(map.value(QLatin1String("product_id")));
    l.productName = text(map.value(QLatin1String("product_name"))).value_or(QString());
    l.productUnit = unit(map.value(QLatin1String("product_unit")));
    l.quantity = decimal(map.value(QLatin1String("quantity"))).value_or(0);
    l.unitPrice = decimal(map.value(QLatin1String("unit_price"))).value_or(0);
    l.amount = decimal(map.value(QLatin1String("amount"))).value_or(0);
    return l;
}

ProductInvoice ProductInvoice::fromMap(const QJsonObject &map)
{
    ProductInvoice inv;
    inv.id = integer(map.value(QLatin1String("id")));
    // A missing or unreadable type becomes "sale"; any other text is kept as sent.
    inv.type = text(map.value(QLatin1String("type"))).value_or(QStringLiteral("sale"));
    inv.invoiceNo = text(map.value(QLatin1String("invoice_no"))).value_or(QString());
    inv.totalAmount = decimal(map.value(QLatin1String("total_amount"))).value_or(0);
    inv.description = text(map.value(QLatin1String("description")));
    // An empty invoice_date stays empty; only a missing one falls back.
    inv.invoiceDate = text(map.value(QLatin1String("invoice_date")));
    if (!inv.invoiceDate)
        inv.invoiceDate = text(map.value(QLatin1String("created_at")));
    // An absent or null items leaves the invoice with no lines. Any other non-list value, or any
    // element that is not an object, throws, and the invoice read so far is dropped.
    const QJsonValue items = map.value(QLatin1String("items"));
    if (!items.isUndefined() && !items.isNull()) {
        if (!items.isArray())
            throw ParseError(QStringLiteral("The items of an invoice are not a list."));
        const QJsonArray array = items.toArray();
        inv.items.reserve(array.size());
        for (const QJsonValue &e : array) {
            if (!e.isObject())
                throw ParseError(QStringLiteral("A line of an invoice is not a map."));
            inv.items.append(ProductInvoiceItemModel::fromMap(e.toObject()));
        }
    }
    return inv;
}

QString ProductInvoice::displayNo() const
{
    // Matches S or P in either case, a hyphen, leading zeros and digits. Reading the digits as a
    // number drops the zeros, so "p-0007" shows as "P-7" and "S-000" as "S-0", since the digit
    // group keeps the last zero.
    static const QRegularExpression re(QStringLiteral("^([SP])-0*([0-9]+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(invoiceNo.trimmed());
    // Numbers of any other shape come back as stored, untrimmed.
    if (!m.hasMatch())
        return invoiceNo;
    bool ok = false;
    const qint64 n = m.captured(2).toLongLong(&ok);
    // A digit run too long for a 64-bit number does not read, so the stored text is returned.
    if (!ok)
        return invoiceNo;
    return m.captured(1).toUpper() + u'-' + QString::number(n);
}

QVariantList ProductInvoice::itemValues() const
{
    QVariantList out;
    out.reserve(items.size());
    for (const ProductInvoiceItemModel &l : items)
        out.append(QVariant::fromValue(l));
    return out;
}

QHash<int, QByteArray> ProductInvoice::roleNames()
{
    return {{IdRole, "id"},
            {TypeRole, "type"},
            {InvoiceNoRole, "invoice_no"},
            {DisplayNoRole, "displayNo"},
            {TotalAmountRole, "total_amount"},
            {DescriptionRole, "description"},
            {InvoiceDateRole, "invoice_date"},
            {ItemCountRole, "itemCount"}};
}

QVariant ProductInvoice::roleData(int role) const
{
    switch (Role(role)) {
    case IdRole: return idValue();
    case TypeRole: return type;
    case InvoiceNoRole: return invoiceNo;
    case DisplayNoRole: return displayNo();
    case TotalAmountRole: return totalAmount;
    case DescriptionRole: return descriptionValue();
    case InvoiceDateRole: return invoiceDateValue();
    // The count of lines held, not a field of the answer.
    case ItemCountRole: return int(items.size());
    }
    return {};
}

QHash<int, QByteArray> ProductInvoiceItem::roleNames()
{
    return {{ProductIdRole, "product_id"},
            {NameRole, "name"},
            {UnitRole, "unit"},
            {BarcodeRole, "barcode"},
            {QuantityRole, "quantity"},
            {UnitPriceRole, "unit_price"},
            {AmountRole, "amount"},
            {QuantityTextRole, "quantityText"},
            {StockRole, "stock"},
            {PriceTextRole, "priceText"}};
}

QVariant ProductInvoiceItem::roleData(int role) const
{
    switch (Role(role)) {
    case ProductIdRole: return product.idValue();
    case NameRole: return product.name;
    case UnitRole: return product.unit;
    case BarcodeRole: return product.barcodeValue();
    case QuantityRole: return quantity;
    case UnitPriceRole: return unitPrice;
    // Computed from the editor's current values, so it follows edits at once: 2.5 units at 4 give
    // 10. ProductInvoiceItemModel::amount, by contrast, is the backend's figure.
    case AmountRole: return quantity * unitPrice;
    case QuantityTextRole: return quantityText;
    case StockRole: return product.stock;
    case PriceTextRole: return priceText;
    }
    return {};
}
