/*
 * Builds the backend requests for the signed-in user's transactions. Reads are per book: the full
 * list goes through the response cache, and a filter is a direct POST. Writes return the backend's
 * WriteAnswer unchanged. Every path comes from url() together with userId(), bookId() or the
 * transaction id.
 */
#include "services/transaction_service.h"

#include "models/json_read.h"
#include "services/ledger_paths.h"

using namespace ledger_paths;

QCoro::Task<QList<Transaction>> TransactionService::getAll()
{
    // The book id is read once, so the cache key and the request path name the same book, and each
    // book is cached separately.
    const int book = bookId();
    co_return co_await ApiHelper::fetchWithCache<QList<Transaction>>(
        QStringLiteral("transactions_%1").arg(book),
        [](const QJsonValue &v) { return json_read::dataList<Transaction>(v); },
        url(QStringLiteral("/user/%1/transactions/%2").arg(userId()).arg(book)), bearerHeader());
}

QCoro::Task<std::optional<QList<Transaction>>>
TransactionService::getFilteredTransactions(QString type, std::optional<QString> startDate,
                                            std::optional<QString> endDate)
{
    QMap<QString, QString> headers = bearerHeader();
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    FormBody body;
    // Absent dates are passed as empty text rather than left out of the form.
    body.add(QStringLiteral("start_date"), startDate.value_or(QString()))
        .add(QStringLiteral("end_date"), endDate.value_or(QString()))
        .add(QStringLiteral("type"), type);
    const ApiAnswer answer = co_await ApiHelper::send(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/%1/transactions/%2").arg(userId()).arg(bookId())),
        std::move(body), headers);
    // Returning none on any other status lets the caller tell a failed request from an empty list.
    if (answer.status != 200)
        co_return std::nullopt;
    co_return json_read::dataList<Transaction>(answer.json());
}

QCoro::Task<WriteAnswer> TransactionService::add(Transaction transaction)
{
    // Adding addresses the user, while update and remove address the transaction by its id.
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"), url(QStringLiteral("/user/transactions/%1").arg(userId())),
                                  transaction.toMap(), bearerHeader());
}

QCoro::Task<WriteAnswer> TransactionService::update(Transaction transaction, int transactionId)
{
    return ApiHelper::writeAnswer(QByteArrayLiteral("PUT"),
                                  url(QStringLiteral("/user/transactions/%1").arg(transactionId)), transaction.toMap(),
                                  bearerHeader());
}

QCoro::Task<WriteAnswer> TransactionService::remove(int transactionId)
{
    // A delete sends an empty body.
    return ApiHelper::writeAnswer(QByteArrayLiteral("DELETE"),
                                  url(QStringLiteral("/user/transactions/%1").arg(transactionId)), {}, bearerHeader());
}
