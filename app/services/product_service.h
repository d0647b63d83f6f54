#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
#include "models/product.h"
#include "models/product_invoice.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The fields of one invoice line as they are sent: the product id in decimal, the
// quantity and the unit price as decimal texts ("2.0", "0.5").
struct InvoiceLineFields
{
    QString productId;
    QString quantity;
    QString unitPrice;
};

// The backend requests about the current book's products, stock movements and
// invoices. Writes return the backend's answer and show nothing; a write the backend
// took clears the cached movement and invoice lists of the current book.
class APP_EXPORT ProductService
{
public:
    // The product report, straight from the backend (never cached); none when the
    // backend answered with a status other than 200, also for a later page. A list
    // given in the paginated form ({data: [...], current_page, last_page}) is read to
    // its last page, asking for the report's further pages with the query "page".
    static QCoro::Task<std::optional<ProductReport>> report();
    // Every stock movement of the current book, through the response cache.
    static QCoro::Task<QList<ProductTransaction>> transactions();
    static QCoro::Task<WriteAnswer> add(Product product);
    static QCoro::Task<WriteAnswer> update(Product product, int productId);
    static QCoro::Task<WriteAnswer> remove(int productId);

    // Whether a type may stand in an invoice path: exactly "sale" or "purchase".
    static bool isInvoiceType(const QString &type);
    // The list a type reads: "purchase" for exactly "purchase", else "sale".
    static QString listType(const QString &type);
    // One type's invoices. Without dates (blank counts as none) through the response
    // cache; with a date a direct read, never cached, an empty list on a status
    // other than 200.
    static QCoro::Task<QList<ProductInvoice>> invoices(QString type, QString startDate = {}, QString endDate = {});
    // The dated read of invoices(); none when the backend refused it (a status other
    // than 200), so a refusal is not taken for an empty range.
    static QCoro::Task<std::optional<QList<ProductInvoice>>> invoicesInRange(QString type, QString startDate,
                                                                             QString endDate);
    static QCoro::Task<WriteAnswer> addInvoice(QString description, QString invoiceNo, QList<InvoiceLineFields> lines,
                                               QString type);
    // The change and the deletion put the type into the path: a type other than
    // "sale" or "purchase" throws std::invalid_argument and nothing is sent.
    static QCoro::Task<WriteAnswer> updateInvoice(QString description, int id, QString invoiceNo,
                                                  QList<InvoiceLineFields> lines, QString type);
    static QCoro::Task<WriteAnswer> deleteInvoice(int id, QString type);

    // Removes the current book's cached movement and unfiltered invoice lists.
    static void clearCache();

private:
    // Clears the cache after a write the backend took; the answer unchanged.
    static WriteAnswer _handleResponse(WriteAnswer answer);
};
