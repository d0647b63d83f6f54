/*
 * Drives the product pages: the catalogue with its stock totals and search, the product movements
 * split into sales and purchases with a gross profit, the sale and purchase invoice lists with an
 * optional date range, the product form, and the invoice editor whose lines become an invoice
 * write. Loads go through getAllAsync, which waits its turn on the shared LoadTurns, then reads
 * the report, the movements, the sale invoices and the purchase invoices in that order, and drops
 * each answer once m_generation has moved. Writes raise m_writing through Writing, so a second
 * write is refused while one is under way; each write announces the backend's answer, then
 * reloads. A book switch bumps the generation, replaces the turns and empties every list before
 * loading again.
 */
#include "controllers/product_controller.h"

#include "base/log.h"
#include "base/money.h"
#include "base/text_limits.h"
#include "base/typed_number.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "core/request_alerts.h"
#include "core/translator.h"
#include "services/ledger_paths.h"
#include "services/product_service.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// These are alert titles: product writes and refused invoice answers use kProductsTitle, and the
// editor's own refusals use kInvoiceTitle.
const QString kProductsTitle = QStringLiteral("Products");
const QString kInvoiceTitle = QStringLiteral("Invoice");

// "" when the typed number passes the product form's rule, else the message key.
QString numberRule(const QString &text)
{
    // Blank text after normalizing is "amount_required"; text that does not read as a decimal, or
    // reads as negative, is "amount_invalid"; 0 passes.
    if (typed_number::normalized(text).isEmpty())
        return QStringLiteral("amount_required");
    const std::optional<double> n = typed_number::decimal(text);
    return n && *n >= 0 ? QString() : QStringLiteral("amount_invalid");
}

// Starting text of a line's price field: empty for a price of 0 or less.
QString priceFieldText(double price)
{
    // For example, 12.5 gives "12.5", while 0 gives "", so an unpriced line opens with an empty
    // price field.
    return price > 0 ? ProductController::_trimDouble(price) : QString();
}

// Digits without leading zeros ("0" for none), one more.
QString incremented(QString digits)
{
    // Carries from the right on text: "129" becomes "130" and "1099" becomes "1100", with no limit
    // on length.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != u'9') {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Every digit was 9 and is now 0, so a leading 1 is prepended: "99" becomes "100".
    return u'1' + digits;
}

} // namespace

// Marks a write under way for the life of the object; writeForm, deleteItemAsync,
// saveTransactionAsync and deleteInvoiceAsync check m_writing before starting one, and the
// destructor lowers it on any exit.
ProductController::Writing::Writing(ProductController *c) : m_c(c)
{
    if (m_c) {
        m_c->m_writing = true;
        emit m_c->updated();
    }
}

ProductController::Writing::~Writing()
{
    if (m_c) {
        m_c->m_writing = false;
        emit m_c->updated();
    }
}

ProductController::ProductController(QObject *parent)
    : LedgerController(parent),
      m_products(new ProductListModel(this)),
      m_lowStock(new ProductListModel(this)),
      m_filtered(new ProductListModel(this)),
      m_transactions(new ProductTransactionListModel(this)),
      m_sales(new ProductTransactionListModel(this)),
      m_purchases(new ProductTransactionListModel(this)),
      m_saleInvoices(new ProductInvoiceListModel(this)),
      m_purchaseInvoices(new ProductInvoiceListModel(this)),
      m_items(new ProductInvoiceItemListModel(this)),
      m_formKey(new FormKey(this)),
      m_invoiceFormKey(new FormKey(this)),
      m_turns(LoadTurns::make())
{
    // Every book switch resets this controller's lists and reloads them for the new book,
    // whichever part of the program made the switch.
    connect(&BookSwitch::instance(), &BookSwitch::switched, this, [this] { followBookSwitch(); });
}

void ProductController::onInit()
{
    // Opening the pages starts the full load; its failure is reported as a read.
    getAll();
}

void ProductController::onClose()
{
    // Answers of loads under way are dropped; the fields are released.
    ++m_generation;
    // Every text field of the product form, the search, the invoice editor and the date filter is
    // emptied; the unit, the invoice type and the loaded lists stay.
    for (QString *f : {&m_name, &m_salePrice, &m_purchasePrice, &m_stock, &m_barcode, &m_threshold, &m_search,
                       &m_invoiceNo, &m_invoiceDescription, &m_startDate, &m_endDate})
        f->clear();
    m_saleRange = {};
    m_purchaseRange = {};
    // With no loaded stock text, a later edit sends the typed stock and does not read the product
    // again first.
    m_loadedStockText.reset();
    // Only the editor's lines are emptied; an opened invoice in m_editingInvoice is kept.
    clearEditorLines();
    emit fieldsChanged();
}

void ProductController::setField(QString &field, const QString &text)
{
    if (assign(field, text))
        emit fieldsChanged();
}

void ProductController::setNumberField(QString &field, const QString &text)
{
    // The field stores typed_number::normalized(text), not the raw text, so validateForm and
    // _formProduct both read the normalized form.
    setField(field, typed_number::normalized(text));
}

void ProductController::followBookSwitch()
{
    // The previous book's lists and late answers go; loads of the new book need not
    // wait for the old ones.
    ++m_generation;
    // With fresh turns, the new book's loads do not queue behind the old book's loads, and an old
    // load that wakes sees turns != m_turns and quits.
    m_turns = LoadTurns::make();
    m_allSaleInvoices.clear();
    m_allPurchaseInvoices.clear();
    m_saleRange = {};
    m_purchaseRange = {};
    // An empty report and empty movements also zero the stock totals, the per-unit stock and the
    // gross profit.
    setCatalogue({});
    setMovements({});
    m_saleInvoices->clear();
    m_purchaseInvoices->clear();
    // Lines and an opened invoice belong to the previous book.
    clearTransactionForm(m_transactionType);
    getAll();
}

// Lists -------------------------------------------------------------------------------

void ProductController::setCatalogue(ProductReport report)
{
    // Stock is summed twice: in a money::Sum for the total, and per unit for m_stockByUnit.
    m_totalStock = 0;
    m_stockByUnit.clear();
    money::Sum total;
    QList<QString> units;
    QHash<QString, double> perUnit;
    for (const Product &p : report.products) {
        total.add(p.stock);
        // units keeps the first-seen order, which QHash does not: products in kg, piece and kg
        // give the unit order [kg, piece].
        if (!perUnit.contains(p.unit))
            units.append(p.unit);
        perUnit[p.unit] += p.stock;
    }
    m_totalStock = total.value();
    for (const QString &u : units)
        m_stockByUnit.append(QVariantMap{{QStringLiteral("unit"), u}, {QStringLiteral("stock"), money::round(perUnit.value(u))}});
    m_products->setRecords(std::move(report.products));
    m_lowStock->setRecords(std::move(report.lowStock));
    // The search result and the profit are both derived from the catalogue, so both are rebuilt
    // after it changes.
    refreshFiltered();
    recomputeProfit();
}

void ProductController::setMovements(QList<ProductTransaction> movements)
{
    QList<ProductTransaction> sales, purchases;
    for (const ProductTransaction &t : movements) {
        // Movements of any other type stay in the full list but go to neither split.
        if (t.type == QLatin1String("sale"))
            sales.append(t);
        else if (t.type == QLatin1String("purchase"))
            purchases.append(t);
    }
    m_transactions->setRecords(std::move(movements));
    m_sales->setRecords(std::move(sales));
    m_purchases->setRecords(std::move(purchases));
    // The profit reads the sales that were just set, so this call must come after them.
    recomputeProfit();
}

void ProductController::setInvoices(const QString &type, QList<ProductInvoice> invoices, InvoiceRange range)
{
    const bool purchase = type == QLatin1String("purchase");
    // Only an unranged answer replaces the full list used for invoice numbering; a ranged answer
    // changes what is shown but leaves the full list as it was.
    if (!range.isSet())
        (purchase ? m_allPurchaseInvoices : m_allSaleInvoices) = invoices;
    (purchase ? m_purchaseRange : m_saleRange) = std::move(range);
    (purchase ? m_purchaseInvoices : m_saleInvoices)->setRecords(std::move(invoices));
    emit updated();
}

const ProductController::InvoiceRange &ProductController::invoiceRange(const QString &type) const
{
    // Any result of listType other than "purchase" selects the sale range.
    return ProductService::listType(type) == QLatin1String("purchase") ? m_purchaseRange : m_saleRange;
}

QVariantMap ProductController::invoiceSummary(const QString &type) const
{
    const bool purchase = ProductService::listType(type) == QLatin1String("purchase");
    const QList<ProductInvoice> &list = purchase ? purchaseInvoices() : saleInvoices();
    money::Sum sum;
    for (const ProductInvoice &inv : list)
        sum.add(inv.totalAmount);
    const InvoiceRange &range = invoiceRange(type);
    // count and sum describe the shown list, so with a range set they cover only the invoices in
    // that range.
    return {{QStringLiteral("count"), int(list.size())},
            {QStringLiteral("sum"), sum.value()},
            {QStringLiteral("start"), range.start},
            {QStringLiteral("end"), range.end}};
}

void ProductController::search(const QString &text)
{
    setField(m_search, text);
    refreshFiltered();
}

void ProductController::refreshFiltered()
{
    // An empty query shows every product; otherwise the name or the barcode must contain the
    // query, ignoring case.
    const QString q = m_search.trimmed().toLower();
    if (q.isEmpty()) {
        m_filtered->setRecords(products());
    } else {
        QList<Product> found;
        for (const Product &p : products()) {
            // A product without a barcode is tested against "", which no non-empty query matches,
            // so only its name can match.
            if (p.name.toLower().contains(q) || p.barcode.value_or(QString()).toLower().contains(q))
                found.append(p);
        }
        m_filtered->setRecords(std::move(found));
    }
    emit updated();
}

void ProductController::recomputeProfit()
{
    // The purchase price of the first catalogue product of each id.
    QHash<int, double> purchasePrice;
    // The map is built once per recompute, so each sale costs a single lookup.
    purchasePrice.reserve(products().size());
    for (const Product &p : products()) {
        if (p.id && !purchasePrice.contains(*p.id))
            purchasePrice.insert(*p.id, p.purchasePrice);
    }
    money::Sum profit;
    for (const ProductTransaction &t : sales()) {
        // A sale without a product id adds nothing to the profit.
        if (!t.productId)
            continue;
        const auto it = purchasePrice.constFind(*t.productId);
        // A sale whose product is missing from the catalogue adds nothing; for example, 3 units
        // sold at 120 with a purchase price of 100 add (120-100)*3 = 60.
        if (it != purchasePrice.cend())
            profit.add((t.unitPrice - *it) * t.quantity);
    }
    m_grossProfit = profit.value();
    emit updated();
}

// Loads -------------------------------------------------------------------------------

QCoro::QmlTask ProductController::getAll() { return loaded(getAllAsync(), lcProducts); }
// The user waits for the filter's answer, so its failure is told like a write's.
QCoro::QmlTask ProductController::filterInvoices(const QString &type) { return written(filterInvoicesAsync(type), lcProducts); }

QCoro::Task<void> ProductController::getAllAsync()
{
    // self tells whether the controller was destroyed during any of the awaits below.
    QPointer<ProductController> self(this);
    // The busy flag covers both the wait for the turn and the reads themselves.
    Busy busy(this);
    // Each call gets a rising number; m_loadsCovered holds the highest number a finished load has
    // served, so a call that waited may find its work already done.
    const quint64 asked = ++m_loadsAsked;
    const std::shared_ptr<LoadTurns> turns = m_turns;
    // Loads run one at a time through the turns object shared by this book's loads.
    co_await LoadTurns::free(turns);
    // Gone, switched to another book (which loads on its own), or covered by a load
    // that began after this one was asked for.
    if (!self || turns != m_turns || m_loadsCovered >= asked)
        co_return;
    // The turn is taken only after the stale checks and is held for the rest of the reads.
    const LoadTurns::Held held(turns);
    // busy is false because the Busy above already holds the flag; the Load only makes the answers
    // of earlier loads stale.
    const Load load(this, m_generation, false);
    // covers is read after the turn is taken. If calls 2, 3 and 4 were queued and call 2 runs,
    // covers is 4; when call 2 succeeds, calls 3 and 4 wake, see m_loadsCovered >= asked, and
    // return without reading.
    const quint64 covers = m_loadsAsked;

    std::optional<ProductReport> report = co_await ProductService::report();
    // After each await, the answer is used only if no onClose, book switch or later Load moved
    // m_generation in the meantime.
    if (!load.current())
        co_return;
    // A refused report leaves the catalogue as it was; the other lists still load.
    if (report)
        setCatalogue(std::move(*report));
    else
        qCWarning(lcProducts, "the product report was refused; the catalogue keeps its last lists");

    QList<ProductTransaction> movements = co_await ProductService::transactions();
    if (!load.current())
        co_return;
    // The movements are applied even when the report was refused, so the profit is computed
    // against the catalogue as it was.
    setMovements(std::move(movements));

    QList<ProductInvoice> sale = co_await ProductService::invoices(QStringLiteral("sale"));
    if (!load.current())
        co_return;
    // Each invoice list is read and applied unranged, which also refreshes the full list used for
    // numbering.
    setInvoices(QStringLiteral("sale"), std::move(sale));

    QList<ProductInvoice> purchase = co_await ProductService::invoices(QStringLiteral("purchase"));
    if (!load.current())
        co_return;
    setInvoices(QStringLiteral("purchase"), std::move(purchase));

    // Only a load whose report arrived counts as covering the waiting callers; after a refused
    // report, each queued caller runs its own load.
    if (report)
        m_loadsCovered = std::max(m_loadsCovered, covers);
}

// type is taken by value because the coroutine frame must keep its own copy after the caller's
// string is gone.
QCoro::Task<void> ProductController::filterInvoicesAsync(QString type)
{
    QPointer<ProductController> self(this);
    Busy busy(this);
    const std::shared_ptr<LoadTurns> turns = m_turns;
    co_await LoadTurns::free(turns);
    // Unlike getAllAsync, filter calls are never merged: each one waits its turn and then runs.
    if (!self || turns != m_turns)
        co_return;
    const LoadTurns::Held held(turns);
    const Load load(this, m_generation, false);
    // The dates are read when the turn comes, so the most recently typed dates are used, not those
    // present when the call was made.
    const InvoiceRange range{typed_number::normalized(m_startDate), typed_number::normalized(m_endDate)};
    if (!range.isSet()) {
        QList<ProductInvoice> list = co_await ProductService::invoices(type);
        // An unranged filter replaces the full list as a load would; a stale answer is dropped
        // without a report.
        if (load.current())
            setInvoices(type, std::move(list));
        co_return;
    }
    std::optional<QList<ProductInvoice>> list = co_await ProductService::invoicesInRange(type, range.start, range.end);
    if (!load.current())
        co_return;
    if (!list) {
        // A refusal is no empty range: the list and the range it covers stay.
        qCWarning(lcProducts, "the dated invoice list was refused; the list keeps what it showed");
        alert::alert(trk("request_failed"), request_alerts::kServerConnection, std::nullopt, false);
        co_return;
    }
    // The range is stored with the list, so invoiceSummary can report the dates the shown invoices
    // cover.
    setInvoices(type, std::move(*list), range);
}

void ProductController::clearInvoiceReportFilter()
{
    // Clearing both dates and then reloading everything brings the unranged invoice lists back.
    setStartDateController(QString());
    setEndDateController(QString());
    getAll();
}

// Product form ------------------------------------------------------------------------

QString ProductController::_trimDouble(double value)
{
    // Formats with three decimals and then trims: 12.500 becomes "12.5", 3.000 becomes "3", and
    // 100.000 becomes "100".
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    QString text = QString::number(value, 'f', 3);
    // Only zeros after the point go; the whole part of 100 stays.
    if (text.contains(u'.'))
        text.remove(trailing);
    // A tiny negative such as -0.0004 prints as "-0.000", trims to "-0", and is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void ProductController::setUnit(const QString &code)
{
    // An empty code falls back to "piece", the same unit that clearForm sets.
    const QString u = code.isEmpty() ? QStringLiteral("piece") : code;
    if (assign(m_unit, u))
        emit fieldsChanged();
    emit updated();
}

QVariantList ProductController::unitOptions()
{
    QVariantList out;
    // Each option is a map of the unit code and its translation key, in the table's order.
    for (const product_units::Unit &u : product_units::table())
        out.append(QVariantMap{{QStringLiteral("code"), u.code}, {QStringLiteral("label"), u.labelKey}});
    return out;
}

void ProductController::clearForm()
{
    m_name.clear();
    m_salePrice.clear();
    m_stock.clear();
    m_barcode.clear();
    // The purchase price and the threshold restart at "0" and "5", which pass numberRule, while
    // the sale price and the stock start empty and must be typed.
    m_purchasePrice = QStringLiteral("0");
    m_threshold = QStringLiteral("5");
    m_unit = QStringLiteral("piece");
    m_loadedStockText.reset();
    m_formKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ProductController::setData(const Product &product)
{
    m_name = product.name;
    m_unit = product.unit;
    m_salePrice = _trimDouble(product.salePrice);
    m_purchasePrice = _trimDouble(product.purchasePrice);
    m_stock = _trimDouble(product.stock);
    // The stock text as loaded is kept, so writeForm can tell whether the user changed the stock.
    m_loadedStockText = m_stock;
    m_barcode = product.barcode.value_or(QString());
    m_threshold = _trimDouble(product.lowStockThreshold);
    m_formKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

bool ProductController::validateForm()
{
    // While the form key does not report the form as shown, nothing is checked and the form counts
    // as invalid.
    if (!m_formKey->shown())
        return false;
    const QString name = m_name.trimmed();
    // The name is checked for emptiness after trimming first, and only then for length.
    const QString nameRule = name.isEmpty()                              ? QStringLiteral("product_required")
        : !text_limits::fits(name, text_limits::kName)                   ? QStringLiteral("text_too_long")
                                                                         : QString();
    return m_formKey->publish(
        {{QStringLiteral("name"), nameRule},
         {QStringLiteral("unit"), text_limits::fits(m_unit, text_limits::kUnit) ? QString() : QStringLiteral("text_too_long")},
         {QStringLiteral("barcode"),
          text_limits::fits(m_barcode.trimmed(), text_limits::kBarcode) ? QString() : QStringLiteral("text_too_long")},
         {QStringLiteral("sale_price"), numberRule(m_salePrice)},
         {QStringLiteral("purchase_price"), numberRule(m_purchasePrice)},
         {QStringLiteral("stock"), numberRule(m_stock)},
         {QStringLiteral("low_stock_threshold"), numberRule(m_threshold)}});
}

Product ProductController::_formProduct(int bookId) const
{
    Product p;
    p.bookId = bookId;
    p.name = m_name.trimmed();
    p.unit = m_unit;
    // Unreadable numbers fall back to 0, and the threshold to 5; writeForm validates the form
    // before it calls this.
    p.salePrice = typed_number::decimal(m_salePrice).value_or(0);
    p.purchasePrice = typed_number::decimal(m_purchasePrice).value_or(0);
    p.stock = typed_number::decimal(m_stock).value_or(0);
    p.lowStockThreshold = typed_number::decimal(m_threshold).value_or(5);
    // An empty barcode is stored as an empty string, not as no barcode.
    p.barcode = m_barcode.trimmed();
    return p;
}

std::optional<Product> ProductController::findByBarcode(const QString &code) const
{
    // An empty code finds nothing, so products without a barcode are never matched by a blank
    // scan.
    const QString key = code.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    for (const Product &p : products()) {
        // The first product in catalogue order whose barcodeKey equals the trimmed, lower-case
        // code wins.
        if (p.barcodeKey() == key)
            return p;
    }
    return std::nullopt;
}

QVariant ProductController::productByBarcode(const QString &code) const
{
    return orNull(findByBarcode(code));
}

// Writes ------------------------------------------------------------------------------

bool ProductController::announce(const WriteAnswer &answer)
{
    return request_alerts::showAnswer(answer, kProductsTitle);
}

void ProductController::refuseInvoice(const QString &message)
{
    alert::alert(message, kInvoiceTitle, std::nullopt, false);
}

bool ProductController::announceInvoice(const WriteAnswer &answer)
{
    // An answer counts as refused when the backend did not answer at all or answered without
    // success.
    const bool refused = !answer.answered || !answer.success;
    // A refusal without a message gets the generic request_failed text; every other answer goes
    // through announce, and its result is returned.
    if (refused && answer.message.trimmed().isEmpty()) {
        alert::alert(trk("request_failed"), kProductsTitle, std::nullopt, false);
        return false;
    }
    return announce(answer);
}

// Every write slot resolves the QML task to false when its coroutine throws.
QCoro::QmlTask ProductController::add() { return written(addAsync(), false, lcProducts); }
QCoro::QmlTask ProductController::edit(int productId) { return written(editAsync(productId), false, lcProducts); }
QCoro::QmlTask ProductController::deleteItem(int productId) { return written(deleteItemAsync(productId), false, lcProducts); }
QCoro::QmlTask ProductController::saveTransaction() { return written(saveTransactionAsync(), false, lcProducts); }
QCoro::QmlTask ProductController::deleteInvoice(const ProductInvoice &invoice) { return written(deleteInvoiceAsync(invoice), false, lcProducts); }

// add and edit share writeForm; the optional id decides between adding a product and updating one.
QCoro::Task<bool> ProductController::addAsync() { return writeForm(std::nullopt); }
QCoro::Task<bool> ProductController::editAsync(int productId) { return writeForm(productId); }

QCoro::Task<bool> ProductController::writeForm(std::optional<int> productId)
{
    // A write already under way, or a form that fails validation, ends at once with false, before
    // the flags or the busy state change.
    if (m_writing || !validateForm())
        co_return false;
    QPointer<ProductController> self(this);
    // Writing and Busy live until the coroutine ends, so they also cover the reload at the end.
    const Writing writing(this);
    Busy busy(this);
    // The book id is read once, at the start of the write.
    Product product = _formProduct(ledger_paths::bookId());
    WriteAnswer answer;
    if (!productId) {
        answer = co_await ProductService::add(product);
    } else {
        // The stock is compared, trimmed, with the text setData stored: if it was loaded as "12"
        // and left as "12", the product is read again; if "15" was typed, 15 is sent.
        if (m_loadedStockText && m_stock.trimmed() == *m_loadedStockText) {
            // The stock was left as loaded: invoices may have moved it since, so the
            // product is read again and keeps the stock the backend holds now.
            const std::optional<ProductReport> fresh = co_await ProductService::report();
            if (!self)
                co_return false;
            // A refused re-read is thrown, so written() reports it and no update goes out with an
            // old stock.
            if (!fresh)
                throw ApiTransportError(QStringLiteral("The product could not be read again before its change."));
            // If the product's id is no longer in the report, the stock from the form is sent.
            for (const Product &p : fresh->products) {
                if (p.id == productId) {
                    product.stock = p.stock;
                    break;
                }
            }
        }
        answer = co_await ProductService::update(product, *productId);
    }
    // announce tells the user the answer in every case, and its result decides what follows.
    const bool ok = announce(answer);
    if (!self || !ok)
        co_return ok;
    // Only after a successful write is the form cleared and the lists reloaded; an exception from
    // the reload reaches written() and is reported as a write failure.
    clearForm();
    co_await getAllAsync();
    co_return ok;
}

QCoro::Task<bool> ProductController::deleteItemAsync(int productId)
{
    // While another write runs, the deletion ends with false and no alert.
    if (m_writing)
        co_return false;
    QPointer<ProductController> self(this);
    const Writing writing(this);
    Busy busy(this);
    const WriteAnswer answer = co_await ProductService::remove(productId);
    const bool ok = announce(answer);
    if (self && ok)
        co_await getAllAsync();
    co_return ok;
}

// Invoice editor ----------------------------------------------------------------------

QString ProductController::nextNumberAfter(const QList<ProductInvoice> &invoices, const QString &type)
{
    // Matches numbers such as "S-007" or "p-12", ignoring case; invoice numbers in any other
    // format are skipped.
    static const QRegularExpression numbered(QStringLiteral("^[SP]-0*([0-9]+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Compared as digit texts, so no number is too long.
    QString highest = QStringLiteral("0");
    for (const ProductInvoice &inv : invoices) {
        const QRegularExpressionMatch m = numbered.match(inv.invoiceNo.trimmed());
        if (!m.hasMatch())
            continue;
        QString digits = m.captured(1);
        // With leading zeros stripped, the length of the digit text orders the numbers.
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        // A longer digit text is the larger number, and equal lengths compare as text: "98" is
        // less than "99", and "100" is greater than "99".
        if (digits.size() > highest.size() || (digits.size() == highest.size() && digits > highest))
            highest = digits;
    }
    // For example, invoices S-009 and S-12 give "S-13", and a list with no numbered invoice gives
    // "S-1".
    return (type == QLatin1String("purchase") ? QStringLiteral("P-") : QStringLiteral("S-")) + incremented(highest);
}

QString ProductController::nextInvoiceNo(const QString &type) const
{
    // The full unranged lists are used, so a date filter does not lower the suggested number.
    return nextNumberAfter(type == QLatin1String("purchase") ? m_allPurchaseInvoices : m_allSaleInvoices, type);
}

void ProductController::clearEditorLines()
{
    m_items->clear();
}

void ProductController::clearTransactionForm(const QString &type)
{
    m_transactionType = type;
    // The editor leaves edit mode, so the next save adds a new invoice.
    m_editingInvoice.reset();
    m_invoiceNo = nextInvoiceNo(type);
    m_selectedProductId.reset();
    clearEditorLines();
    m_invoiceDescription.clear();
    m_invoiceFormKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ProductController::setTransactionType(const QString &type)
{
    m_transactionType = type;
    // An opened invoice keeps its own number when its type changes.
    if (!m_editingInvoice)
        setInvoiceNoController(nextInvoiceNo(type));
    emit updated();
}

void ProductController::setInvoiceData(const ProductInvoice &invoice)
{
    // From here on, saveTransactionAsync updates this invoice instead of adding one.
    m_editingInvoice = invoice;
    m_transactionType = invoice.type;
    m_invoiceNo = invoice.displayNo();
    m_invoiceDescription = invoice.description.value_or(QString());
    m_selectedProductId.reset();
    QHash<int, const Product *> catalogue;
    for (const Product &p : products()) {
        // The first product of each id is taken, as in recomputeProfit; the pointers stay valid
        // because the catalogue is not changed in this method.
        if (p.id && !catalogue.contains(*p.id))
            catalogue.insert(*p.id, &p);
    }
    QList<ProductInvoiceItem> lines;
    lines.reserve(invoice.items.size());
    for (const ProductInvoiceItemModel &l : invoice.items) {
        ProductInvoiceItem line;
        const Product *known = l.productId ? catalogue.value(*l.productId) : nullptr;
        // A known product brings its current catalogue fields, but the line's quantity and price
        // still come from the invoice.
        if (known) {
            line.product = *known;
        } else {
            // The catalogue no longer has it: the line's own name, unit and price.
            line.product.id = l.productId;
            line.product.name = l.productName;
            line.product.unit = l.productUnit;
            line.product.salePrice = l.unitPrice;
        }
        line.quantity = l.quantity;
        line.unitPrice = l.unitPrice;
        line.quantityText = _trimDouble(l.quantity);
        // A stored price of 0 or less opens as an empty field.
        line.priceText = priceFieldText(l.unitPrice);
        lines.append(std::move(line));
    }
    m_items->setRecords(std::move(lines));
    m_invoiceFormKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ProductController::addInvoiceProduct(const Product &product)
{
    // A product without an id cannot be put on an invoice, so it is ignored.
    if (!product.id)
        return;
    const QList<ProductInvoiceItem> &lines = invoiceItems();
    for (int row = 0; row < lines.size(); ++row) {
        // A product already on the invoice gets one more unit on its existing line, whose price
        // stays as it was set.
        if (lines.at(row).product.id == product.id) {
            ProductInvoiceItem line = lines.at(row);
            line.quantity += 1;
            line.quantityText = _trimDouble(line.quantity);
            m_items->setRecord(row, std::move(line));
            m_selectedProductId.reset();
            emit updated();
            return;
        }
    }
    ProductInvoiceItem line;
    line.product = product;
    line.quantity = 1;
    // A sale line starts at the product's sale price, and any other type at its purchase price.
    line.unitPrice = m_transactionType == QLatin1String("sale") ? product.salePrice : product.purchasePrice;
    line.quantityText = _trimDouble(1);
    line.priceText = priceFieldText(line.unitPrice);
    m_items->append(std::move(line));
    // The selection is cleared after every add, whether a new line was made or an existing one was
    // raised.
    m_selectedProductId.reset();
    emit updated();
}

QVariant ProductController::selectedTransactionProduct() const
{
    if (!m_selectedProductId)
        return {};
    for (const Product &p : products()) {
        if (p.id == m_selectedProductId)
            return QVariant::fromValue(p);
    }
    return {};
}

void ProductController::selectInvoiceProduct(int productId)
{
    m_selectedProductId = productId;
    const QVariant chosen = selectedTransactionProduct();
    // An id that is not in the catalogue adds nothing and clears the selection again.
    if (chosen.isValid()) {
        addInvoiceProduct(chosen.value<Product>());
    } else {
        m_selectedProductId.reset();
        emit updated();
    }
}

void ProductController::setTransactionProduct()
{
    m_selectedProductId.reset();
    emit updated();
}

bool ProductController::addInvoiceProductByBarcode(const QString &code)
{
    // A lookup miss is alerted and returns false; a hit goes through addInvoiceProduct, so a
    // product already on the invoice only gains a unit.
    const std::optional<Product> found = findByBarcode(code);
    if (!found) {
        alert::alert(QStringLiteral("Product not found for this barcode."), QStringLiteral("Barcode"), std::nullopt,
                     false);
        return false;
    }
    addInvoiceProduct(*found);
    return true;
}

QString ProductController::invoiceQuantityController(int line) const
{
    // A line outside the list reads as empty text.
    return line >= 0 && line < invoiceItems().size() ? invoiceItems().at(line).quantityText : QString();
}

QVariantList ProductController::invoiceProductChoices(const QString &text) const
{
    const QString q = text.trimmed().toLower();
    QVariantList out;
    for (const Product &p : products()) {
        if (!p.id)
            continue;
        // A blank query lists every product that has an id; otherwise the name or the trimmed
        // barcode must contain the query, ignoring case.
        const QString barcode = p.barcode.value_or(QString()).trimmed();
        if (!q.isEmpty() && !p.name.toLower().contains(q) && !barcode.toLower().contains(q))
            continue;
        out.append(QVariantMap{{QStringLiteral("id"), *p.id},
                               {QStringLiteral("name"), p.name},
                               {QStringLiteral("unit"), unitLabel(p.unit)},
                               {QStringLiteral("barcode"), barcode}});
    }
    return out;
}

QString ProductController::unitLabel(const QString &code)
{
    // A unit code missing from the table is shown with the piece label.
    return product_units::labelKey(code).value_or(QStringLiteral("unit_piece"));
}

void ProductController::changeLine(int line, const std::function<void(ProductInvoiceItem &)> &change)
{
    // A line outside the list is ignored; otherwise the line is copied, changed and written back
    // as one record, so the model updates that row once.
    if (line < 0 || line >= invoiceItems().size())
        return;
    ProductInvoiceItem item = invoiceItems().at(line);
    change(item);
    m_items->setRecord(line, std::move(item));
    emit updated();
}

void ProductController::setInvoiceItemQuantity(int line, const QString &text)
{
    changeLine(line, [&text](ProductInvoiceItem &item) {
        // An unreadable or negative quantity becomes 0, which saveTransactionAsync then refuses.
        item.quantity = std::max(0.0, typed_number::quantity(text).value_or(0));
        // The field keeps what was typed.
        item.quantityText = text;
    });
}

void ProductController::setInvoiceItemPrice(int line, const QString &text)
{
    changeLine(line, [&text](ProductInvoiceItem &item) {
        // An unreadable price becomes 0; a negative price is kept here and refused when the
        // invoice is saved.
        item.unitPrice = typed_number::decimal(text).value_or(0);
        item.priceText = text;
    });
}

void ProductController::increaseInvoiceQuantity(int line)
{
    changeLine(line, [](ProductInvoiceItem &item) {
        item.quantity += 1;
        item.quantityText = _trimDouble(item.quantity);
    });
}

void ProductController::decreaseInvoiceQuantity(int line)
{
    if (line < 0 || line >= invoiceItems().size())
        return;
    // At a quantity of 1 or less the line is removed rather than reaching 0: a line at 1.5 is
    // removed, while one at 2.5 becomes 1.5.
    if (invoiceItems().at(line).quantity <= 1) {
        removeInvoiceItem(line);
        return;
    }
    changeLine(line, [](ProductInvoiceItem &item) {
        item.quantity -= 1;
        item.quantityText = _trimDouble(item.quantity);
    });
}

void ProductController::removeInvoiceItem(int line)
{
    if (line < 0 || line >= invoiceItems().size())
        return;
    m_items->removeAt(line);
    emit updated();
}

double ProductController::invoiceTotal() const
{
    money::Sum total;
    // For example, lines of 2 × 10 and 0.5 × 3 total 21.5.
    for (const ProductInvoiceItem &line : invoiceItems())
        total.add(line.quantity * line.unitPrice);
    return total.value();
}

QCoro::Task<bool> ProductController::saveTransactionAsync()
{
    // No save starts while another write runs, and nothing is checked while the invoice form key
    // does not report the form as shown.
    if (m_writing || !m_invoiceFormKey->shown())
        co_return false;
    const bool fits = m_invoiceFormKey->publish(
        {{QStringLiteral("invoice_no"),
          text_limits::fits(m_invoiceNo.trimmed(), text_limits::kNumber) ? QString() : QStringLiteral("text_too_long")},
         {QStringLiteral("description"), text_limits::fits(m_invoiceDescription.trimmed(), text_limits::kDescription)
                                             ? QString()
                                             : QStringLiteral("text_too_long")}});
    // Length errors stop the save before the line checks; of those checks, only the first rule a
    // line breaks is alerted.
    if (!fits)
        co_return false;
    const QList<ProductInvoiceItem> &lines = invoiceItems();
    if (lines.isEmpty()) {
        refuseInvoice(QStringLiteral("Please add at least one product."));
        co_return false;
    }
    for (const ProductInvoiceItem &line : lines) {
        if (!line.product.id) {
            refuseInvoice(QStringLiteral("Every line needs a product of the catalogue."));
            co_return false;
        }
    }
    for (const ProductInvoiceItem &line : lines) {
        // Written as !(x > 0), the test refuses NaN as well as 0 and negative values.
        if (!(line.quantity > 0) || !(line.unitPrice > 0)) {
            refuseInvoice(QStringLiteral("Please enter valid quantity and price."));
            co_return false;
        }
    }
    // The type is copied so the form reset after the save uses the type that was saved.
    const QString type = m_transactionType;
    if (!ProductService::isInvoiceType(type)) {
        refuseInvoice(QStringLiteral("The invoice type must be sale or purchase."));
        co_return false;
    }

    QPointer<ProductController> self(this);
    const Writing writing(this);
    Busy busy(this);
    QList<InvoiceLineFields> fields;
    fields.reserve(lines.size());
    // The product id, quantity and price of each line are sent as text, the amounts built by
    // money::decimalText.
    for (const ProductInvoiceItem &line : lines)
        fields.append({QString::number(*line.product.id), money::decimalText(line.quantity),
                       money::decimalText(line.unitPrice)});
    const QString description = m_invoiceDescription.trimmed();
    const QString number = m_invoiceNo.trimmed();
    WriteAnswer answer;
    // An opened invoice is updated under its id, or 0 when it has none; otherwise a new invoice is
    // added.
    if (m_editingInvoice)
        answer = co_await ProductService::updateInvoice(description, m_editingInvoice->id.value_or(0), number,
                                                        std::move(fields), type);
    else
        answer = co_await ProductService::addInvoice(description, number, std::move(fields), type);
    const bool ok = announceInvoice(answer);
    if (!self || !ok)
        co_return ok;
    // The editor is emptied and renumbered for another invoice of the same type.
    clearTransactionForm(type);
    // The invoice is stored: a reload that fails is a failed read, not a failed save.
    try {
        co_await getAllAsync();
    } catch (const std::exception &) {
        // The reload failure is reported as a read, and ok stays true because the invoice was
        // stored.
        request_alerts::showFailure(std::current_exception(), false, lcProducts);
    }
    co_return ok;
}

QCoro::Task<bool> ProductController::deleteInvoiceAsync(ProductInvoice invoice)
{
    // A load under way does not hold the deletion back: the reload after it waits its
    // turn behind that load, so the lists end without the invoice.
    if (m_writing) {
        refuseInvoice(QStringLiteral("Another change is still being saved; try again once it is done."));
        co_return false;
    }
    // Each refusal is alerted and ends with false without contacting the backend.
    if (!invoice.id) {
        refuseInvoice(QStringLiteral("This invoice has no id, so it cannot be deleted."));
        co_return false;
    }
    if (!ProductService::isInvoiceType(invoice.type)) {
        refuseInvoice(QStringLiteral("The invoice type must be sale or purchase."));
        co_return false;
    }
    QPointer<ProductController> self(this);
    const Writing writing(this);
    Busy busy(this);
    const WriteAnswer answer = co_await ProductService::deleteInvoice(*invoice.id, invoice.type);
    // announceInvoice both tells the user the answer and decides whether a reload follows; the
    // reload runs inside loaded(), so its failure is reported as a read and ok is still returned.
    const bool ok = announceInvoice(answer);
    // The invoice is gone even when the reload after it fails.
    if (self && ok)
        co_await loaded(getAllAsync(), lcProducts);
    co_return ok;
}
