/*
 * Sends the current book's product, stock movement and invoice requests, building paths from the
 * stored user and book ids. report() reads the first page of the report and, when any of its three
 * lists is paginated, requests further pages until every list reaches its last page or a page adds
 * nothing; readPiece and reportData turn each answer into lists and page numbers. Movement lists
 * and unfiltered invoice lists go through the response cache under keys that name the book. Every
 * write passes through _handleResponse, which clears those keys when the backend took it. Invoice
 * bodies carry their lines as indexed form fields.
 */
#include "services/product_service.h"

#include "models/json_read.h"
#include "constants/cache_service.h"
#include "services/ledger_paths.h"

#include <QJsonArray>
#include <algorithm>
#include <stdexcept>

using namespace ledger_paths;

namespace {

// The order matters: index i here matches reportList, where 0 is products, 1 is lowStock and 2 is
// bestSellers.
const char *const kReportLists[] = {"products", "low_stock", "best_sellers"};

// One list of a report page, and the last page the answer names for it (1 when the
// list is not paginated).
struct ReportPiece
{
    QList<Product> items;
    int page = 1;
    int lastPage = 1;
};

ReportPiece readPiece(const QJsonValue &value)
{
    ReportPiece piece;
    QJsonValue list = value;
    // Only a map with an array under "data" counts as paginated; a plain array is read as one
    // complete page.
    if (value.isObject() && value.toObject().value(QLatin1String("data")).isArray()) {
        const QJsonObject page = value.toObject();
        list = page.value(QLatin1String("data"));
        piece.page = product_read::integer(page.value(QLatin1String("current_page"))).value_or(1);
        // A missing last_page falls back to the current page, so the list counts as complete.
        piece.lastPage = product_read::integer(page.value(QLatin1String("last_page"))).value_or(piece.page);
    }
    // An absent or null list yields an empty piece rather than an error.
    if (list.isUndefined() || list.isNull())
        return piece;
    if (!list.isArray())
        throw ParseError(QStringLiteral("A list of the product report is not a list."));
    const QJsonArray array = list.toArray();
    piece.items.reserve(array.size());
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            throw ParseError(QStringLiteral("A product of the report is not a map."));
        piece.items.append(Product::fromMap(e.toObject()));
    }
    return piece;
}

QJsonObject reportData(const ApiAnswer &answer)
{
    const QJsonValue body = answer.json();
    // A body that is not a map gives an empty object here, so it fails with the same ParseError.
    const QJsonValue data = body.toObject().value(QLatin1String("data"));
    if (!data.isObject())
        throw ParseError(QStringLiteral("The product report's data is not a map."));
    return data.toObject();
}

QList<Product> &reportList(ProductReport &report, int which)
{
    // Any index other than 0 or 1 selects bestSellers.
    return which == 0 ? report.products : which == 1 ? report.lowStock : report.bestSellers;
}

QString storedBook()
{
    return QString::number(bookId());
}

FormBody invoiceBody(const QString *type, const QString &invoiceNo, const QString &description,
                     const QList<InvoiceLineFields> &lines)
{
    FormBody body;
    body.add(QStringLiteral("book_id"), storedBook());
    // Only creation sends the type; updateInvoice passes null because its type is already in the
    // path.
    if (type)
        body.add(QStringLiteral("type"), *type);
    body.add(QStringLiteral("invoice_no"), invoiceNo).add(QStringLiteral("description"), description);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString at = QStringLiteral("items[") + QString::number(i);
        const InvoiceLineFields &l = lines.at(i);
        body.add(at + QStringLiteral("][product_id]"), l.productId)
            .add(at + QStringLiteral("][quantity]"), l.quantity.isEmpty() ? QStringLiteral("0") : l.quantity)
            .add(at + QStringLiteral("][unit_price]"), l.unitPrice.isEmpty() ? QStringLiteral("0") : l.unitPrice);
    }
    return body;
}

QString invoicePath(const QString &type, int id)
{
    // Checked before the type reaches the path, so no other text can form a segment of it.
    if (!ProductService::isInvoiceType(type))
        throw std::invalid_argument("The invoice type is neither sale nor purchase.");
    return url(QStringLiteral("/user/product-invoices/%1/%2/%3").arg(userId(), type, QString::number(id)));
}

} // namespace

QCoro::Task<std::optional<ProductReport>> ProductService::report()
{
    const QString address = url(QStringLiteral("/user/%1/products/%2/report").arg(userId(), storedBook()));
    const ApiAnswer first = co_await ApiHelper::send(QByteArrayLiteral("GET"), address, {}, bearerHeader());
    if (first.status != 200)
        co_return std::nullopt;

    ProductReport report;
    int lastPages[3] = {1, 1, 1};
    int furthest = 1;
    {
        const QJsonObject data = reportData(first);
        for (int i = 0; i < 3; ++i) {
            ReportPiece piece = readPiece(data.value(QLatin1String(kReportLists[i])));
            reportList(report, i) = std::move(piece.items);
            // A list counts as paginated only when its current page is below its last; for
            // example, page 1 of 3 stores 3, while page 1 of 1 stores 1.
            lastPages[i] = piece.page < piece.lastPage ? piece.lastPage : 1;
            // furthest is the highest last page over the three lists and bounds the loop below.
            furthest = std::max(furthest, lastPages[i]);
        }
    }
    // Further pages, one request each for every list that has that page.
    for (int page = 2; page <= furthest; ++page) {
        const ApiAnswer answer = co_await ApiHelper::send(
            QByteArrayLiteral("GET"), address + QStringLiteral("?page=") + QString::number(page), {}, bearerHeader());
        // Any later page that fails drops the whole report, not just that list.
        if (answer.status != 200)
            co_return std::nullopt;
        const QJsonObject data = reportData(answer);
        bool grew = false;
        for (int i = 0; i < 3; ++i) {
            // Lists whose last page has already passed are not read from this answer.
            if (page > lastPages[i])
                continue;
            ReportPiece piece = readPiece(data.value(QLatin1String(kReportLists[i])));
            // An answer that reports another page number, or an empty list, is not appended, so a
            // repeated first page cannot duplicate items.
            if (piece.page != page || piece.items.isEmpty()) {
                // The backend has no such page after all: the list ends here.
                lastPages[i] = page - 1;
                continue;
            }
            reportList(report, i).append(piece.items);
            grew = true;
        }
        // Stops early when no list gained items, so repeated pages cannot cause requests up to
        // furthest for nothing.
        if (!grew)
            break;
    }
    co_return report;
}

QCoro::Task<QList<ProductTransaction>> ProductService::transactions()
{
    const QString book = storedBook();
    // Key example: book 3 gives product_transactions_3, one of the keys clearCache removes.
    co_return co_await ApiHelper::fetchWithCache<QList<ProductTransaction>>(
        QStringLiteral("product_transactions_") + book,
        [](const QJsonValue &v) { return json_read::dataList<ProductTransaction>(v); },
        url(QStringLiteral("/user/%1/products/%2/transactions").arg(userId(), book)), bearerHeader());
}

QCoro::Task<WriteAnswer> ProductService::add(Product product)
{
    // _handleResponse is applied to the awaited answer, so the cache is cleared only after the
    // backend replied.
    co_return _handleResponse(co_await ApiHelper::writeAnswer(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/products/%1").arg(userId())), product.toMap(),
        bearerHeader()));
}

QCoro::Task<WriteAnswer> ProductService::update(Product product, int productId)
{
    co_return _handleResponse(co_await ApiHelper::writeAnswer(
        QByteArrayLiteral("PUT"), url(QStringLiteral("/user/products/%1").arg(productId)), product.toMap(),
        bearerHeader()));
}

QCoro::Task<WriteAnswer> ProductService::remove(int productId)
{
    co_return _handleResponse(co_await ApiHelper::writeAnswer(
        QByteArrayLiteral("DELETE"), url(QStringLiteral("/user/products/%1").arg(productId)), {}, bearerHeader()));
}

bool ProductService::isInvoiceType(const QString &type)
{
    return type == QLatin1String("sale") || type == QLatin1String("purchase");
}

QString ProductService::listType(const QString &type)
{
    // Any other type, blank or misspelled ones included, reads the sale list.
    return type == QLatin1String("purchase") ? QStringLiteral("purchase") : QStringLiteral("sale");
}

QCoro::Task<QList<ProductInvoice>> ProductService::invoices(QString type, QString startDate, QString endDate)
{
    // A date that is only blanks counts as none; with either date present the dated read runs, and
    // a refusal becomes an empty list here.
    if (!startDate.trimmed().isEmpty() || !endDate.trimmed().isEmpty()) {
        std::optional<QList<ProductInvoice>> dated = co_await invoicesInRange(type, startDate, endDate);
        co_return dated.value_or(QList<ProductInvoice>{});
    }
    const QString list = listType(type);
    const QString book = storedBook();
    // Key example: "purchase" in book 2 gives purchase_invoices_2; dated reads never touch this
    // key.
    co_return co_await ApiHelper::fetchWithCache<QList<ProductInvoice>>(
        list + QStringLiteral("_invoices_") + book,
        [](const QJsonValue &v) { return json_read::dataList<ProductInvoice>(v); },
        url(QStringLiteral("/user/%1/products/%2/invoices/%3").arg(userId(), book, list)), bearerHeader());
}

QCoro::Task<std::optional<QList<ProductInvoice>>> ProductService::invoicesInRange(QString type, QString startDate,
                                                                                  QString endDate)
{
    const QString address =
        url(QStringLiteral("/user/%1/products/%2/invoices/%3").arg(userId(), storedBook(), listType(type)));
    QStringList query;
    // Each date is trimmed and percent-encoded; with only an end date the query is just
    // end_date=...
    if (!startDate.trimmed().isEmpty())
        query << QStringLiteral("start_date=") + QString::fromLatin1(QUrl::toPercentEncoding(startDate.trimmed()));
    if (!endDate.trimmed().isEmpty())
        query << QStringLiteral("end_date=") + QString::fromLatin1(QUrl::toPercentEncoding(endDate.trimmed()));
    // With both dates blank the target is the bare address, the same resource the cached read
    // uses.
    const QString target = query.isEmpty() ? address : address + u'?' + query.join(u'&');
    const ApiAnswer answer = co_await ApiHelper::send(QByteArrayLiteral("GET"), target, {}, bearerHeader());
    if (answer.status != 200)
        co_return std::nullopt;
    co_return json_read::dataList<ProductInvoice>(answer.json());
}

QCoro::Task<WriteAnswer> ProductService::addInvoice(QString description, QString invoiceNo,
                                                    QList<InvoiceLineFields> lines, QString type)
{
    // Creation does not check the type, since it travels in the form body rather than in the path.
    co_return _handleResponse(co_await ApiHelper::writeAnswer(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/product-invoices/%1").arg(userId())),
        invoiceBody(&type, invoiceNo, description, lines), bearerHeader()));
}

QCoro::Task<WriteAnswer> ProductService::updateInvoice(QString description, int id, QString invoiceNo,
                                                       QList<InvoiceLineFields> lines, QString type)
{
    const QString path = invoicePath(type, id);
    co_return _handleResponse(co_await ApiHelper::writeAnswer(
        QByteArrayLiteral("PUT"), path, invoiceBody(nullptr, invoiceNo, description, lines), bearerHeader()));
}

QCoro::Task<WriteAnswer> ProductService::deleteInvoice(int id, QString type)
{
    const QString path = invoicePath(type, id);
    // The book id is sent as a form body even on DELETE.
    FormBody body;
    body.add(QStringLiteral("book_id"), storedBook());
    co_return _handleResponse(
        co_await ApiHelper::writeAnswer(QByteArrayLiteral("DELETE"), path, std::move(body), bearerHeader()));
}

void ProductService::clearCache()
{
    const QString book = storedBook();
    // Only the unfiltered keys are listed here, because dated invoice reads are never cached.
    for (const char *key : {"product_transactions_", "sale_invoices_", "purchase_invoices_"})
        CacheService::remove(ApiHelper::scopedKey(QLatin1String(key) + book));
}

WriteAnswer ProductService::_handleResponse(WriteAnswer answer)
{
    // Both answered and success must hold; a network failure or a refusal keeps the cached lists.
    if (answer.answered && answer.success)
        clearCache();
    return answer;
}
