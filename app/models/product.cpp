/*
 * Reads products and their stock movements from backend records, writes products back as form
 * bodies, and serves both to list models by role. It also lists the known units with their
 * translation keys. Fields are read through product_read, whose text accepts every JSON type, so
 * these readers never reject a record. Missing numbers become 0, except the low-stock threshold,
 * and an empty or missing unit becomes "piece". The unit table is built once and reused.
 */
#include "models/product.h"

#include "base/money.h"
#include "models/json_read.h"

#include <QJsonDocument>

namespace product_read {

// Unlike json_read::text this never throws. Arrays and objects come back as compact JSON text, and
// only null or absent values give no value.
std::optional<QString> text(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return json_read::numberText(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return std::nullopt;
    }
}

std::optional<int> integer(const QJsonValue &v)
{
    return json_read::integer(v);
}

std::optional<double> decimal(const QJsonValue &v)
{
    return json_read::decimal(v);
}

// An empty string counts as missing, so both "" and null give "piece".
QString unit(const QJsonValue &v)
{
    const std::optional<QString> u = text(v);
    return u && !u->isEmpty() ? *u : QStringLiteral("piece");
}

} // namespace product_read

using namespace product_read;

Product Product::fromMap(const QJsonObject &map)
{
    Product p;
    p.id = integer(map.value(QLatin1String("id")));
    p.bookId = integer(map.value(QLatin1String("book_id")));
    p.name = text(map.value(QLatin1String("name"))).value_or(QString());
    p.unit = product_read::unit(map.value(QLatin1String("unit")));
    p.salePrice = decimal(map.value(QLatin1String("sale_price"))).value_or(0);
    p.purchasePrice = decimal(map.value(QLatin1String("purchase_price"))).value_or(0);
    p.stock = decimal(map.value(QLatin1String("stock"))).value_or(0);
    // A missing or unreadable threshold defaults to 5, not 0.
    p.lowStockThreshold = decimal(map.value(QLatin1String("low_stock_threshold"))).value_or(5);
    // The barcode stays empty (no value) when absent or null, which is distinct from "".
    p.barcode = text(map.value(QLatin1String("barcode")));
    return p;
}

FormBody Product::toMap() const
{
    FormBody body;
    // An absent id, book_id or barcode is sent as "". Prices, stock and threshold go through
    // money::decimalText.
    body.add(QStringLiteral("id"), id ? QString::number(*id) : QString())
        .add(QStringLiteral("book_id"), bookId ? QString::number(*bookId) : QString())
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("unit"), unit)
        .add(QStringLiteral("sale_price"), money::decimalText(salePrice))
        .add(QStringLiteral("purchase_price"), money::decimalText(purchasePrice))
        .add(QStringLiteral("stock"), money::decimalText(stock))
        .add(QStringLiteral("low_stock_threshold"), money::decimalText(lowStockThreshold))
        .add(QStringLiteral("barcode"), barcode.value_or(QString()));
    return body;
}

QHash<int, QByteArray> Product::roleNames()
{
    return {{IdRole, "id"},
            {BookIdRole, "book_id"},
            {NameRole, "name"},
            {UnitRole, "unit"},
            {SalePriceRole, "sale_price"},
            {PurchasePriceRole, "purchase_price"},
            {StockRole, "stock"},
            {LowStockThresholdRole, "low_stock_threshold"},
            {BarcodeRole, "barcode"}};
}

QVariant Product::roleData(int role) const
{
    // A role value outside the enum matches no case and falls out to an empty QVariant.
    switch (Role(role)) {
    case IdRole: return idValue();
    case BookIdRole: return bookIdValue();
    case NameRole: return name;
    case UnitRole: return unit;
    case SalePriceRole: return salePrice;
    case PurchasePriceRole: return purchasePrice;
    case StockRole: return stock;
    case LowStockThresholdRole: return lowStockThreshold;
    case BarcodeRole: return barcodeValue();
    }
    return {};
}

ProductTransaction ProductTransaction::fromMap(const QJsonObject &map)
{
    ProductTransaction t;
    t.productId = integer(map.value(QLatin1String("product_id")));
    t.productName = text(map.value(QLatin1String("product_name"))).value_or(QString());
    t.productUnit = unit(map.value(QLatin1String("product_unit")));
    t.type = text(map.value(QLatin1String("type"))).value_or(QString());
    t.quantity = decimal(map.value(QLatin1String("quantity"))).value_or(0);
    t.unitPrice = decimal(map.value(QLatin1String("unit_price"))).value_or(0);
    t.amount = decimal(map.value(QLatin1String("amount"))).value_or(0);
    t.description = text(map.value(QLatin1String("description"))).value_or(QString());
    // Falls back to date, then created_at, while the earlier key is absent or null. Unlike in
    // IncomeExpense, a present array or object is kept as its JSON text.
    t.transactionDate = text(map.value(QLatin1String("transaction_date")));
    if (!t.transactionDate)
        t.transactionDate = text(map.value(QLatin1String("date")));
    if (!t.transactionDate)
        t.transactionDate = text(map.value(QLatin1String("created_at")));
    return t;
}

QHash<int, QByteArray> ProductTransaction::roleNames()
{
    return {{ProductIdRole, "product_id"},
            {ProductNameRole, "product_name"},
            {ProductUnitRole, "product_unit"},
            {TypeRole, "type"},
            {QuantityRole, "quantity"},
            {UnitPriceRole, "unit_price"},
            {AmountRole, "amount"},
            {DescriptionRole, "description"},
            {TransactionDateRole, "transaction_date"}};
}

QVariant ProductTransaction::roleData(int role) const
{
    switch (Role(role)) {
    case ProductIdRole: return productIdValue();
    case ProductNameRole: return productName;
    case ProductUnitRole: return productUnit;
    case TypeRole: return type;
    case QuantityRole: return quantity;
    case UnitPriceRole: return unitPrice;
    case AmountRole: return amount;
    case DescriptionRole: return description;
    case TransactionDateRole: return transactionDateValue();
    }
    return {};
}

namespace product_units {

const QList<Unit> &table()
{
    // Built on the first call through a function-local static, which C++ initialises once even
    // across threads, and returned by reference after that.
    static const QList<Unit> units = [] {
        QList<Unit> out;
        for (const char *code : {"piece", "kg", "gram", "ton", "liter", "milliliter", "meter", "centimeter", "pack",
                                 "carton", "box", "dozen", "pair", "roll", "bag", "bottle"}) {
            const QString c = QString::fromLatin1(code);
            // Each code's key is "unit_" plus the code; for example, "kg" gives "unit_kg".
            out.append({c, QStringLiteral("unit_") + c});
        }
        return out;
    }();
    return units;
}

std::optional<QString> labelKey(const QString &code)
{
    // A linear search over the table; a code outside it gives no key.
    for (const Unit &u : table())
        if (u.code == code)
            return u.labelKey;
    return std::nullopt;
}

} // namespace product_units
