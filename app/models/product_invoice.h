#pragma once

#include "app_export.h"
#include "models/product.h"
#include "models/record_list_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One line of an invoice as the backend reports it.
struct APP_EXPORT ProductInvoiceItemModel
{
    Q_GADGET
    QML_VALUE_TYPE(productInvoiceLine)
    /// The product's id; null when none.
    Q_PROPERTY(QVariant product_id READ productIdValue)
    /// The product's name.
    Q_PROPERTY(QString product_name MEMBER productName)
    /// The product's unit code; "piece" when the answer had none.
    Q_PROPERTY(QString product_unit MEMBER productUnit)
    /// Units on the line.
    Q_PROPERTY(double quantity MEMBER quantity)
    /// Price of one unit.
    Q_PROPERTY(double unit_price MEMBER unitPrice)
    /// Quantity times price, as the backend computed it.
    Q_PROPERTY(double amount MEMBER amount)

public:
    std::optional<int> productId;
    QString productName;
    QString productUnit = QStringLiteral("piece");
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;

    QVariant productIdValue() const { return productId ? QVariant(*productId) : QVariant(); }

    // Never throws; a field that is absent, null or does not read takes its default.
    static ProductInvoiceItemModel fromMap(const QJsonObject &map);

    bool operator==(const ProductInvoiceItemModel &) const = default;
};

// A sale ("sale") or purchase ("purchase") invoice of the current book.
struct APP_EXPORT ProductInvoice
{
    Q_GADGET
    QML_VALUE_TYPE(productInvoice)
    /// The invoice's id; null when none.
    Q_PROPERTY(QVariant id READ idValue)
    /// "sale" or "purchase" as the backend sent it ("sale" when absent).
    Q_PROPERTY(QString type MEMBER type)
    /// The number as stored.
    Q_PROPERTY(QString invoice_no MEMBER invoiceNo)
    /// The number as shown: "s-0012" shows as "S-12"; other numbers unchanged.
    Q_PROPERTY(QString displayNo READ displayNo)
    /// Sum of the lines, as the backend computed it.
    Q_PROPERTY(double total_amount MEMBER totalAmount)
    /// The description; null when none.
    Q_PROPERTY(QVariant description READ descriptionValue)
    /// Date of the invoice (invoice_date, else created_at); null when none.
    Q_PROPERTY(QVariant invoice_date READ invoiceDateValue)
    /// The lines (productInvoiceLine values), in the order given.
    Q_PROPERTY(QVariantList items READ itemValues)

public:
    // Roles of an invoice list.
    enum Role {
        IdRole = Qt::UserRole + 1, ///< id (null when none)
        TypeRole,                  ///< type
        InvoiceNoRole,             ///< invoice_no as stored
        DisplayNoRole,             ///< displayNo
        TotalAmountRole,           ///< total_amount
        DescriptionRole,           ///< description (null when none)
        InvoiceDateRole,           ///< invoice_date (null when none)
        ItemCountRole,             ///< number of lines
    };

    std::optional<int> id;
    QString type = QStringLiteral("sale");
    QString invoiceNo;
    double totalAmount = 0;
    std::optional<QString> description;
    std::optional<QString> invoiceDate;
    QList<ProductInvoiceItemModel> items;

    QVariant idValue() const { return id ? QVariant(*id) : QVariant(); }
    QVariant descriptionValue() const { return description ? QVariant(*description) : QVariant(); }
    QVariant invoiceDateValue() const { return invoiceDate ? QVariant(*invoiceDate) : QVariant(); }
    QVariantList itemValues() const;
    QString displayNo() const;

    // Throws ParseError when items is present but not a list, or a line is not a map;
    // other fields take their defaults.
    static ProductInvoice fromMap(const QJsonObject &map);

    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const ProductInvoice &) const = default;
};

using ProductInvoiceListModel = TypedListModel<ProductInvoice>;

// One line of the invoice being written or changed.
struct APP_EXPORT ProductInvoiceItem
{
    Q_GADGET
    QML_VALUE_TYPE(invoiceItem)
    /// The line's product (a stand-in made from the invoice line when the catalogue lacks it).
    Q_PROPERTY(Product product MEMBER product)
    /// Units on the line.
    Q_PROPERTY(double quantity MEMBER quantity)
    /// Price of one unit.
    Q_PROPERTY(double unitPrice MEMBER unitPrice)
    /// Text of the line's quantity field.
    Q_PROPERTY(QString quantityText MEMBER quantityText)
    /// Text of the line's price field.
    Q_PROPERTY(QString priceText MEMBER priceText)

public:
    // Roles of the editor's line list.
    enum Role {
        ProductIdRole = Qt::UserRole + 1, ///< the product's id (null when none)
        NameRole,                         ///< the product's name
        UnitRole,                         ///< the product's unit code
        BarcodeRole,                      ///< the product's barcode (null when none)
        QuantityRole,                     ///< quantity
        UnitPriceRole,                    ///< unit price
        AmountRole,                       ///< quantity times unit price
        QuantityTextRole,                 ///< text of the quantity field
        StockRole,                        ///< the product's stock
        PriceTextRole,                    ///< text of the price field
    };

    Product product;
    double quantity = 0;
    double unitPrice = 0;
    QString quantityText;
    QString priceText;

    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const ProductInvoiceItem &) const = default;
};

using ProductInvoiceItemListModel = TypedListModel<ProductInvoiceItem>;
