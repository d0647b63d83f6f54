#pragma once

#include "app_export.h"
#include "controllers/ledger_controller.h"
#include "core/form_key.h"
#include "core/load_turns.h"
#include "helpers/api_helper.h"
#include "models/product.h"
#include "models/product_invoice.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// The current book's products with the backend's low-stock list, the stock movements,
// the sale and purchase invoice lists, the product form and search, and the state of
// the invoice editor. Loads run one after the other and follow the current book's
// switch; a write runs once at a time.
//
// Lines of the invoice editor are addressed by their row in invoiceItems, so two
// lines of one product (as an opened invoice may hold) keep their own values.
class APP_EXPORT ProductController : public LedgerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ProductController is found in the controller registry")

    // Lists (roles: the record's fields, and "record" for the whole value).
    /// The catalogue: the product report's products (roles of Product).
    Q_PROPERTY(RecordListModel *products READ productsModel CONSTANT)
    /// The backend's low-stock list (roles of Product); never filtered by the search.
    Q_PROPERTY(RecordListModel *lowStockProducts READ lowStockProductsModel CONSTANT)
    /// The catalogue narrowed by the search text: name or barcode contains it, in any case.
    Q_PROPERTY(RecordListModel *filteredProducts READ filteredProductsModel CONSTANT)
    /// Every stock movement of the book (roles of ProductTransaction).
    Q_PROPERTY(RecordListModel *transactions READ transactionsModel CONSTANT)
    /// The movements whose type is exactly "sale", in list order.
    Q_PROPERTY(RecordListModel *sales READ salesModel CONSTANT)
    /// The movements whose type is exactly "purchase", in list order.
    Q_PROPERTY(RecordListModel *purchases READ purchasesModel CONSTANT)
    /// Sale invoices (roles of ProductInvoice); after filterInvoices("sale"), those of the date range.
    Q_PROPERTY(RecordListModel *saleInvoices READ saleInvoicesModel CONSTANT)
    /// Purchase invoices; after filterInvoices("purchase"), those of the date range.
    Q_PROPERTY(RecordListModel *purchaseInvoices READ purchaseInvoicesModel CONSTANT)
    /// The sale list as shown: {count, sum, start, end}: its number of invoices, the sum
    /// of their total_amount, and the date range it covers (start and end "" while it
    /// holds every date; a full load covers every date again).
    Q_PROPERTY(QVariantMap saleInvoiceSummary READ saleInvoiceSummary NOTIFY updated)
    /// The purchase list as shown, as saleInvoiceSummary.
    Q_PROPERTY(QVariantMap purchaseInvoiceSummary READ purchaseInvoiceSummary NOTIFY updated)

    // Inventory summary.
    /// Number of products in the catalogue.
    Q_PROPERTY(int productCount READ productCount NOTIFY updated)
    /// Number of products in the backend's low-stock list.
    Q_PROPERTY(int lowStockCount READ lowStockCount NOTIFY updated)
    /// Sum of stock over the catalogue.
    Q_PROPERTY(double totalStock READ totalStock NOTIFY updated)
    /// Stock summed per unit code: a list of {unit, stock} maps in the order the units
    /// first appear in the catalogue.
    Q_PROPERTY(QVariantList stockByUnit READ stockByUnit NOTIFY updated)
    /// Sum over the sale movements of (unit price less the product's current purchase
    /// price) times quantity; movements of products no longer in the catalogue add nothing.
    Q_PROPERTY(double grossProfit READ grossProfit NOTIFY updated)

    // Product form.
    /// Unit code chosen in the product form ("piece" by default).
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY fieldsChanged)
    /// The unit table as a list of {code, label} maps (label: its translation key).
    Q_PROPERTY(QVariantList unitOptions READ unitOptions CONSTANT)
    /// Product form: name.
    Q_PROPERTY(QString nameController READ nameController WRITE setNameController NOTIFY fieldsChanged)
    /// Product form: sale price text.
    Q_PROPERTY(QString salePriceController READ salePriceController WRITE setSalePriceController NOTIFY fieldsChanged)
    /// Product form: purchase price text ("0" in a new form).
    Q_PROPERTY(QString purchasePriceController READ purchasePriceController WRITE setPurchasePriceController NOTIFY fieldsChanged)
    /// Product form: stock text.
    Q_PROPERTY(QString stockController READ stockController WRITE setStockController NOTIFY fieldsChanged)
    /// Product form: barcode (optional).
    Q_PROPERTY(QString barcodeController READ barcodeController WRITE setBarcodeController NOTIFY fieldsChanged)
    /// Product form: low-stock threshold text ("5" in a new form).
    Q_PROPERTY(QString lowStockThresholdController READ lowStockThresholdController WRITE setLowStockThresholdController NOTIFY fieldsChanged)
    /// Text of the product search; writing it narrows filteredProducts.
    Q_PROPERTY(QString searchController READ searchController WRITE search NOTIFY fieldsChanged)
    /// Key of the product form (fields "name", "sale_price", "purchase_price", "stock",
    /// "low_stock_threshold"; messages "product_required", "amount_required", "amount_invalid").
    Q_PROPERTY(FormKey *formKey READ formKey CONSTANT)

    // Invoice editor.
    /// Key of the invoice editor (no field rules; the editor must be on screen to save).
    Q_PROPERTY(FormKey *invoiceFormKey READ invoiceFormKey CONSTANT)
    /// Invoice editor: number text.
    Q_PROPERTY(QString invoiceNoController READ invoiceNoController WRITE setInvoiceNoController NOTIFY fieldsChanged)
    /// Invoice editor: description text.
    Q_PROPERTY(QString invoiceDescriptionController READ invoiceDescriptionController WRITE setInvoiceDescriptionController NOTIFY fieldsChanged)
    /// Invoice lists' date range: start, Gregorian YYYY-MM-DD or "".
    Q_PROPERTY(QString startDateController READ startDateController WRITE setStartDateController NOTIFY fieldsChanged)
    /// Invoice lists' date range: end, Gregorian YYYY-MM-DD or "".
    Q_PROPERTY(QString endDateController READ endDateController WRITE setEndDateController NOTIFY fieldsChanged)
    /// Type of the invoice being written: "sale" or "purchase".
    Q_PROPERTY(QString transactionType READ transactionType NOTIFY updated)
    /// Product chosen in the editor's picker; null when none.
    Q_PROPERTY(QVariant selectedProductId READ selectedProductIdValue NOTIFY updated)
    /// The catalogue product of selectedProductId; null when none.
    Q_PROPERTY(QVariant selectedTransactionProduct READ selectedTransactionProduct NOTIFY updated)
    /// Lines of the invoice being written (roles of ProductInvoiceItem), in order.
    Q_PROPERTY(RecordListModel *invoiceItems READ invoiceItemsModel CONSTANT)
    /// The invoice being changed; an empty invoice while a new one is written.
    Q_PROPERTY(ProductInvoice editingInvoice READ editingInvoiceValue NOTIFY updated)
    /// Whether an existing invoice is being changed.
    Q_PROPERTY(bool hasEditingInvoice READ hasEditingInvoice NOTIFY updated)
    /// Sum of quantity times unit price over the lines.
    Q_PROPERTY(double invoiceTotal READ invoiceTotal NOTIFY updated)
    /// True while a product or invoice write runs; further writes are refused meanwhile.
    Q_PROPERTY(bool isWriting READ isWriting NOTIFY updated)

public:
    explicit ProductController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    const QList<Product> &products() const { return m_products->records(); }
    const QList<Product> &lowStockProducts() const { return m_lowStock->records(); }
    const QList<Product> &filteredProducts() const { return m_filtered->records(); }
    const QList<ProductTransaction> &transactions() const { return m_transactions->records(); }
    const QList<ProductTransaction> &sales() const { return m_sales->records(); }
    const QList<ProductTransaction> &purchases() const { return m_purchases->records(); }
    const QList<ProductInvoice> &saleInvoices() const { return m_saleInvoices->records(); }
    const QList<ProductInvoice> &purchaseInvoices() const { return m_purchaseInvoices->records(); }
    const QList<ProductInvoiceItem> &invoiceItems() const { return m_items->records(); }
    RecordListModel *productsModel() const { return m_products; }
    RecordListModel *lowStockProductsModel() const { return m_lowStock; }
    RecordListModel *filteredProductsModel() const { return m_filtered; }
    RecordListModel *transactionsModel() const { return m_transactions; }
    RecordListModel *salesModel() const { return m_sales; }
    RecordListModel *purchasesModel() const { return m_purchases; }
    RecordListModel *saleInvoicesModel() const { return m_saleInvoices; }
    RecordListModel *purchaseInvoicesModel() const { return m_purchaseInvoices; }
    RecordListModel *invoiceItemsModel() const { return m_items; }

    int productCount() const { return int(products().size()); }
    int lowStockCount() const { return int(lowStockProducts().size()); }
    double totalStock() const { return m_totalStock; }
    QVariantList stockByUnit() const { return m_stockByUnit; }

    // The date range an invoice list covers; both empty while it holds every date.
    struct InvoiceRange
    {
        QString start;
        QString end;
        bool isSet() const { return !start.isEmpty() || !end.isEmpty(); }
        bool operator==(const InvoiceRange &) const = default;
    };
    // Of the list a type reads ("purchase", else "sale").
    const InvoiceRange &invoiceRange(const QString &type) const;
    QVariantMap invoiceSummary(const QString &type) const;
    QVariantMap saleInvoiceSummary() const { return invoiceSummary(QStringLiteral("sale")); }
    QVariantMap purchaseInvoiceSummary() const { return invoiceSummary(QStringLiteral("purchase")); }
    double grossProfit() const { return m_grossProfit; }

    QString unit() const { return m_unit; }
    static QVariantList unitOptions();
    QString nameController() const { return m_name; }
    QString salePriceController() const { return m_salePrice; }
    QString purchasePriceController() const { return m_purchasePrice; }
    QString stockController() const { return m_stock; }
    QString barcodeController() const { return m_barcode; }
    QString lowStockThresholdController() const { return m_threshold; }
    QString searchController() const { return m_search; }
    void setNameController(const QString &text) { setField(m_name, text); }
    void setSalePriceController(const QString &text) { setNumberField(m_salePrice, text); }
    void setPurchasePriceController(const QString &text) { setNumberField(m_purchasePrice, text); }
    void setStockController(const QString &text) { setNumberField(m_stock, text); }
    void setBarcodeController(const QString &text) { setField(m_barcode, text); }
    void setLowStockThresholdController(const QString &text) { setNumberField(m_threshold, text); }
    FormKey *formKey() const { return m_formKey; }

    FormKey *invoiceFormKey() const { return m_invoiceFormKey; }
    QString invoiceNoController() const { return m_invoiceNo; }
    QString invoiceDescriptionController() const { return m_invoiceDescription; }
    QString startDateController() const { return m_startDate; }
    QString endDateController() const { return m_endDate; }
    void setInvoiceNoController(const QString &text) { setField(m_invoiceNo, text); }
    void setInvoiceDescriptionController(const QString &text) { setField(m_invoiceDescription, text); }
    void setStartDateController(const QString &text) { setField(m_startDate, text); }
    void setEndDateController(const QString &text) { setField(m_endDate, text); }
    QString transactionType() const { return m_transactionType; }
    std::optional<int> selectedProductId() const { return m_selectedProductId; }
    QVariant selectedProductIdValue() const { return orNull(m_selectedProductId); }
    QVariant selectedTransactionProduct() const;
    const std::optional<ProductInvoice> &editingInvoice() const { return m_editingInvoice; }
    ProductInvoice editingInvoiceValue() const { return m_editingInvoice.value_or(ProductInvoice()); }
    bool hasEditingInvoice() const { return m_editingInvoice.has_value(); }
    double invoiceTotal() const;
    bool isWriting() const { return m_writing; }

    // The value with three decimals, then a trailing point and zeros removed: 2.5 is
    // "2.5", 3 is "3", 1.23456 is "1.235".
    static QString _trimDouble(double value);
    // The next number after the highest "S-<digits>" or "P-<digits>" (trimmed, any
    // case, leading zeros and any length) among the invoices, with the letter of the
    // type: "P" for "purchase", else "S".
    static QString nextNumberAfter(const QList<ProductInvoice> &invoices, const QString &type);
    // The whole-barcode match (trimmed, any case) in the catalogue; none for a blank code.
    std::optional<Product> findByBarcode(const QString &code) const;
    // The product the form describes, in the given book, without an id.
    Product _formProduct(int bookId) const;

    // Slots for the screens; failures are reported and end the operation.
    Q_INVOKABLE QCoro::QmlTask getAll();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void setUnit(const QString &code);
    Q_INVOKABLE void clearForm();
    Q_INVOKABLE void setData(const Product &product);
    // Resolve to true when the backend took the write (the lists are reloaded by then).
    Q_INVOKABLE QCoro::QmlTask add();
    Q_INVOKABLE QCoro::QmlTask edit(int productId);
    Q_INVOKABLE QCoro::QmlTask deleteItem(int productId);
    // The catalogue product with that whole barcode; null when none.
    Q_INVOKABLE QVariant productByBarcode(const QString &code) const;

    // Invoice editor.
    // The proposed number of a new invoice, from the whole list of that type as last loaded.
    Q_INVOKABLE QString nextInvoiceNo(const QString &type) const;
    Q_INVOKABLE void clearTransactionForm(const QString &type);
    Q_INVOKABLE void setTransactionType(const QString &type);
    Q_INVOKABLE void setInvoiceData(const ProductInvoice &invoice);
    // Adds one unit of the product (to its first line when it has one); a product
    // without an id is not added.
    Q_INVOKABLE void addInvoiceProduct(const Product &product);
    Q_INVOKABLE void selectInvoiceProduct(int productId);
    Q_INVOKABLE void setTransactionProduct();
    // Adds the product with that barcode; false (with an alert) when there is none.
    Q_INVOKABLE bool addInvoiceProductByBarcode(const QString &code);
    // Text of the quantity field of the line at that row; "" outside the list.
    Q_INVOKABLE QString invoiceQuantityController(int line) const;
    // The editor's product picker: the catalogue products with an id whose name or
    // barcode contains the text (trimmed, any case; all for a blank text), in catalogue
    // order, as {id, name, unit (its label key), barcode (trimmed, "" when none)} maps.
    Q_INVOKABLE QVariantList invoiceProductChoices(const QString &text) const;
    // A quantity as the product screens show it (see _trimDouble).
    Q_INVOKABLE static QString quantityText(double value) { return _trimDouble(value); }
    // The label key of a unit code; a code outside the unit table shows as "unit_piece".
    Q_INVOKABLE static QString unitLabel(const QString &code);
    // Typed quantity: see typed_number::quantity; no number or a negative one is 0.
    Q_INVOKABLE void setInvoiceItemQuantity(int line, const QString &text);
    // Typed price: a plain decimal (no ","), 0 when it does not read; a negative one stays.
    Q_INVOKABLE void setInvoiceItemPrice(int line, const QString &text);
    Q_INVOKABLE void increaseInvoiceQuantity(int line);
    // One unit less; a line of 1 or less is removed.
    Q_INVOKABLE void decreaseInvoiceQuantity(int line);
    Q_INVOKABLE void removeInvoiceItem(int line);
    // Creates or changes the invoice; true when the backend took it. False without
    // sending while another write runs, or when a check fails (shown under "Invoice").
    Q_INVOKABLE QCoro::QmlTask saveTransaction();
    // True once the backend deleted it (the lists are reloaded by then; a failing
    // reload is logged and does not undo that). Pressed during a load it is sent at
    // once. False, and said so, for an invoice without id, while another write runs,
    // and for every refusal or failure.
    Q_INVOKABLE QCoro::QmlTask deleteInvoice(const ProductInvoice &invoice);
    // Reloads one type's list for the stored date range. A refused or failed read is
    // said so and keeps the list and the range it covers.
    Q_INVOKABLE QCoro::QmlTask filterInvoices(const QString &type);
    // Empties the date range and reloads everything.
    Q_INVOKABLE void clearInvoiceReportFilter();

    // The same operations for C++ callers; errors pass on.
    QCoro::Task<void> getAllAsync();
    QCoro::Task<bool> addAsync();
    QCoro::Task<bool> editAsync(int productId);
    QCoro::Task<bool> deleteItemAsync(int productId);
    QCoro::Task<bool> saveTransactionAsync();
    QCoro::Task<bool> deleteInvoiceAsync(ProductInvoice invoice);
    QCoro::Task<void> filterInvoicesAsync(QString type);

signals:
    void fieldsChanged();

private:
    // Holds isWriting for its lifetime; harmless when the controller is gone.
    class Writing
    {
    public:
        explicit Writing(ProductController *c);
        ~Writing();
        Writing(const Writing &) = delete;
        Writing &operator=(const Writing &) = delete;

    private:
        QPointer<ProductController> m_c;
    };

    // Creates the form's product (no id) or changes the product of that id.
    QCoro::Task<bool> writeForm(std::optional<int> productId);
    void setField(QString &field, const QString &text);
    // A typed number is kept with ASCII digits and signs.
    void setNumberField(QString &field, const QString &text);
    void followBookSwitch();
    bool validateForm();
    // Shows a write's answer under "Products" (a refusal's own message as well); true
    // when the backend took the write.
    static bool announce(const WriteAnswer &answer);
    static void refuseInvoice(const QString &message);
    // An invoice write's answer: a refusal the backend gave no reason for still says
    // the invoice was not saved.
    static bool announceInvoice(const WriteAnswer &answer);
    void setCatalogue(ProductReport report);
    void setMovements(QList<ProductTransaction> movements);
    // The list of that type, covering the range (every date for an empty one).
    void setInvoices(const QString &type, QList<ProductInvoice> invoices, InvoiceRange range = {});
    void refreshFiltered();
    void recomputeProfit();
    void changeLine(int line, const std::function<void(ProductInvoiceItem &)> &change);
    void clearEditorLines();

    ProductListModel *m_products;
    ProductListModel *m_lowStock;
    ProductListModel *m_filtered;
    ProductTransactionListModel *m_transactions;
    ProductTransactionListModel *m_sales;
    ProductTransactionListModel *m_purchases;
    ProductInvoiceListModel *m_saleInvoices;
    ProductInvoiceListModel *m_purchaseInvoices;
    ProductInvoiceItemListModel *m_items;
    // The unfiltered invoice lists of the last full load; numbering reads them.
    QList<ProductInvoice> m_allSaleInvoices;
    QList<ProductInvoice> m_allPurchaseInvoices;
    InvoiceRange m_saleRange;
    InvoiceRange m_purchaseRange;
    double m_totalStock = 0;
    QVariantList m_stockByUnit;
    double m_grossProfit = 0;

    QString m_unit = QStringLiteral("piece");
    QString m_name;
    QString m_salePrice;
    QString m_purchasePrice = QStringLiteral("0");
    QString m_stock;
    QString m_barcode;
    QString m_threshold = QStringLiteral("5");
    QString m_search;
    // The stock text setData filled in: while the field still holds it, an edit sends
    // the stock the backend holds now instead.
    std::optional<QString> m_loadedStockText;
    FormKey *m_formKey;

    FormKey *m_invoiceFormKey;
    QString m_invoiceNo;
    QString m_invoiceDescription;
    QString m_startDate;
    QString m_endDate;
    QString m_transactionType = QStringLiteral("sale");
    std::optional<int> m_selectedProductId;
    std::optional<ProductInvoice> m_editingInvoice;

    // Loads: one after the other; a load covers every getAll asked before it began.
    std::shared_ptr<LoadTurns> m_turns;
    quint64 m_generation = 0;
    quint64 m_loadsAsked = 0;
    quint64 m_loadsCovered = 0;
    bool m_writing = false;
};
