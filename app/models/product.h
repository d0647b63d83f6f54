#pragma once

#include "app_export.h"
#include "base/form_body.h"
#include "models/record_list_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One product of the current book. Stock lives on the backend: it is read back after
// every invoice, never computed here.
struct APP_EXPORT Product
{
    Q_GADGET
    QML_VALUE_TYPE(product)
    /// The product's id; null when the answer had none.
    Q_PROPERTY(QVariant id READ idValue)
    /// The book's id; null when none.
    Q_PROPERTY(QVariant book_id READ bookIdValue)
    /// The product's name.
    Q_PROPERTY(QString name MEMBER name)
    /// Unit code ("piece", "kg", ...); "piece" when the answer had none.
    Q_PROPERTY(QString unit MEMBER unit)
    /// Price of one unit when sold.
    Q_PROPERTY(double sale_price MEMBER salePrice)
    /// Price of one unit when bought.
    Q_PROPERTY(double purchase_price MEMBER purchasePrice)
    /// Units in stock, as the backend counts them.
    Q_PROPERTY(double stock MEMBER stock)
    /// Stock at or below which the backend counts the product as low.
    Q_PROPERTY(double low_stock_threshold MEMBER lowStockThreshold)
    /// The barcode; null when none.
    Q_PROPERTY(QVariant barcode READ barcodeValue)

public:
    // Roles of a product list, one per field.
    enum Role {
        IdRole = Qt::UserRole + 1, ///< id (null when none)
        BookIdRole,                ///< book_id (null when none)
        NameRole,                  ///< name
        UnitRole,                  ///< unit code
        SalePriceRole,             ///< sale_price
        PurchasePriceRole,         ///< purchase_price
        StockRole,                 ///< stock
        LowStockThresholdRole,     ///< low_stock_threshold
        BarcodeRole,               ///< barcode (null when none)
    };

    std::optional<int> id;
    std::optional<int> bookId;
    QString name;
    QString unit = QStringLiteral("piece");
    double salePrice = 0;
    double purchasePrice = 0;
    double stock = 0;
    double lowStockThreshold = 5;
    std::optional<QString> barcode;

    QVariant idValue() const { return id ? QVariant(*id) : QVariant(); }
    QVariant bookIdValue() const { return bookId ? QVariant(*bookId) : QVariant(); }
    QVariant barcodeValue() const { return barcode ? QVariant(*barcode) : QVariant(); }
    // The barcode trimmed and in small letters; "" when none.
    QString barcodeKey() const { return barcode.value_or(QString()).trimmed().toLower(); }

    // Never throws: a field that is absent, null or does not read takes its default.
    static Product fromMap(const QJsonObject &map);
    // The form body of the product writes: id and book_id ("" when none), name, unit,
    // the four numbers (5 as "5.0", 2.5 as "2.5") and barcode ("" when none).
    FormBody toMap() const;

    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const Product &) const = default;
};

using ProductListModel = TypedListModel<Product>;

// One stock movement: one line of a sale or purchase invoice as the backend reports it.
struct APP_EXPORT ProductTransaction
{
    Q_GADGET
    QML_VALUE_TYPE(productTransaction)
    /// The product's id; null when none.
    Q_PROPERTY(QVariant product_id READ productIdValue)
    /// The product's name.
    Q_PROPERTY(QString product_name MEMBER productName)
    /// The product's unit code; "piece" when the answer had none.
    Q_PROPERTY(QString product_unit MEMBER productUnit)
    /// "sale" or "purchase".
    Q_PROPERTY(QString type MEMBER type)
    /// Units moved.
    Q_PROPERTY(double quantity MEMBER quantity)
    /// Price of one unit.
    Q_PROPERTY(double unit_price MEMBER unitPrice)
    /// Quantity times price, as the backend computed it.
    Q_PROPERTY(double amount MEMBER amount)
    /// The invoice's description.
    Q_PROPERTY(QString description MEMBER description)
    /// Date of the movement (transaction_date, else date, else created_at); null when none.
    Q_PROPERTY(QVariant transaction_date READ transactionDateValue)

public:
    // Roles of a movement list, one per field.
    enum Role {
        ProductIdRole = Qt::UserRole + 1, ///< product_id (null when none)
        ProductNameRole,                  ///< product_name
        ProductUnitRole,                  ///< product_unit
        TypeRole,                         ///< type
        QuantityRole,                     ///< quantity
        UnitPriceRole,                    ///< unit_price
        AmountRole,                       ///< amount
        DescriptionRole,                  ///< description
        TransactionDateRole,              ///< transaction_date (null when none)
    };

    std::optional<int> productId;
    QString productName;
    QString productUnit = QStringLiteral("piece");
    QString type;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
    QString description;
    std::optional<QString> transactionDate;

    QVariant productIdValue() const { return productId ? QVariant(*productId) : QVariant(); }
    QVariant transactionDateValue() const { return transactionDate ? QVariant(*transactionDate) : QVariant(); }

    // Never throws; as Product::fromMap.
    static ProductTransaction fromMap(const QJsonObject &map);

    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const ProductTransaction &) const = default;
};

using ProductTransactionListModel = TypedListModel<ProductTransaction>;

// The product report: the catalogue, the backend's low-stock list and its best sellers.
struct ProductReport
{
    QList<Product> products;
    QList<Product> lowStock;
    QList<Product> bestSellers;
};

// Lenient readers of product and invoice answers: a value that is absent, null or
// does not read is none, so every field can take its default.
namespace product_read {

// The value as text: a text itself, a number in decimal (12, 2.5), true or false.
APP_EXPORT std::optional<QString> text(const QJsonValue &v);
// A whole number, or a text that reads as one: 12 and "12" read, 12.5 and "12.0" do
// not. (The JSON reader keeps no trace of how a number was written, so 12.0 reads as 12.)
APP_EXPORT std::optional<int> integer(const QJsonValue &v);
// A JSON number or a numeric text.
APP_EXPORT std::optional<double> decimal(const QJsonValue &v);
// A unit code; "piece" when it is absent, null or empty.
APP_EXPORT QString unit(const QJsonValue &v);

} // namespace product_read

// The unit codes a product can have, in the order forms offer them, with the
// translation keys of their labels.
namespace product_units {

struct Unit
{
    QString code;
    QString labelKey;
};

APP_EXPORT const QList<Unit> &table();
// The label key of a code in the table; none for a code outside it.
APP_EXPORT std::optional<QString> labelKey(const QString &code);

} // namespace product_units
