/*
 * Helpers for QML that format product quantities and find records in the product and movement list
 * models. Values handed over from scripts may arrive wrapped as QJSValue and are unwrapped before
 * their type is checked. A model of the wrong type or a missing id leaves the input unchanged or
 * the result empty.
 */
#include "core/product_format.h"

#include "base/money.h"
#include "models/product.h"

#include <QJSValue>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

// An id as a script hands it over: a whole number, else none.
std::optional<int> idOf(const QVariant &given)
{
    QVariant value = given;
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Fractions, infinities, NaN and numbers beyond ±2147483647 give no id, so 3.0 gives 3 but 3.5
    // gives none.
    if (!ok || !std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 2147483647.0)
        return std::nullopt;
    return int(number);
}

} // namespace

ProductFormat *ProductFormat::create(QQmlEngine *, QJSEngine *)
{
    return new ProductFormat;
}

QString ProductFormat::quantity(double value)
{
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    if (!std::isfinite(value))
        value = 0;
    // Prints three decimals, then removes the trailing zeros and a bare point: 2.500 gives 2.5 and
    // 4.000 gives 4. A tiny negative such as −0.0001 gives "-0", which is turned into "0".
    QString text = QString::number(value, 'f', 3);
    // Only zeros after the point go; the whole part of 100 stays.
    if (text.contains(u'.'))
        text.remove(trailing);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString ProductFormat::unitKey(const QString &code)
{
    // Codes without a label key fall back to the key of the piece unit.
    return product_units::labelKey(code).value_or(QStringLiteral("unit_piece"));
}

QVariant ProductFormat::currentProduct(QObject *products, const QVariant &fallback)
{
    QVariant given = fallback;
    if (given.metaType() == QMetaType::fromType<QJSValue>())
        given = given.value<QJSValue>().toVariant();
    const auto *model = dynamic_cast<ProductListModel *>(products);
    // The model's record with the same id replaces the given product; anything that is not a
    // Product, or a product without an id, comes back as given.
    if (!model || given.metaType() != QMetaType::fromType<Product>())
        return given;
    const std::optional<int> id = given.value<Product>().id;
    if (!id)
        return given;
    for (const Product &p : model->records())
        if (p.id == id)
            return QVariant::fromValue(p);
    return given;
}

QVariantList ProductFormat::movementsOf(QObject *movements, const QVariant &productId)
{
    QVariantList found;
    const auto *model = dynamic_cast<ProductTransactionListModel *>(movements);
    const std::optional<int> id = idOf(productId);
    if (!model || !id)
        return found;
    for (const ProductTransaction &t : model->records())
        if (t.productId == id)
            found.append(QVariant::fromValue(t));
    return found;
}

double ProductFormat::quantitySum(const QVariantList &movements)
{
    double sum = 0;
    for (const QVariant &v : movements)
        if (v.metaType() == QMetaType::fromType<ProductTransaction>())
            sum += v.value<ProductTransaction>().quantity;
    // Only ProductTransaction entries are added; any other entries in the list are skipped.
    return money::round(sum, 3);
}
