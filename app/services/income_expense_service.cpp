/*
 * Sends the current book's income and expense requests, building each path from the stored user
 * and book ids. Reads of the full list go through the response cache under a key that names the
 * book, while the filtered read is sent directly. Every write goes through written(), which drops
 * that cached list once the backend took the write, so the next getAll() asks the backend again.
 */
#include "services/income_expense_service.h"

#include "constants/cache_service.h"

#include "models/json_read.h"
#include "services/ledger_paths.h"

using namespace ledger_paths;

namespace {

// The bearer header is added here for all three writes; a refused or unanswered write leaves the
// cache as it was.
QCoro::Task<WriteAnswer> written(QByteArray method, QString url, FormBody body)
{
    const WriteAnswer answer = co_await ApiHelper::writeAnswer(std::move(method), std::move(url), std::move(body),
                                                               bearerHeader());
    if (answer.answered && answer.success)
        IncomeExpenseService::clearCache();
    co_return answer;
}

} // namespace

QString IncomeExpenseService::cacheKey()
{
    // With book id 7 the key is "income_expenses_7"; with no book stored, bookId() gives 1 and the
    // key is "income_expenses_1".
    return QStringLiteral("income_expenses_%1").arg(bookId());
}

QCoro::Task<QList<IncomeExpense>> IncomeExpenseService::getAll()
{
    co_return co_await ApiHelper::fetchWithCache<QList<IncomeExpense>>(
        cacheKey(), [](const QJsonValue &v) { return json_read::dataList<IncomeExpense>(v); },
        url(QStringLiteral("/user/%1/income-expenses/%2").arg(userId()).arg(bookId())), bearerHeader());
}

QCoro::Task<QList<IncomeExpense>> IncomeExpenseService::getFiltered(QString type)
{
    QMap<QString, QString> headers = bearerHeader();
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    // Blank start and end dates are always sent, so only the type narrows the read.
    FormBody body;
    body.add(QStringLiteral("start_date"), QString())
        .add(QStringLiteral("end_date"), QString())
        .add(QStringLiteral("type"), type);
    const ApiAnswer answer = co_await ApiHelper::send(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/%1/income-expenses/%2/filter").arg(userId()).arg(bookId())),
        std::move(body), headers);
    if (answer.status != 200)
        co_return QList<IncomeExpense>{};
    co_return json_read::dataList<IncomeExpense>(answer.json());
}

QCoro::Task<WriteAnswer> IncomeExpenseService::add(IncomeExpense entry)
{
    // A new entry goes under the user's path, while update and remove name the entry's own id
    // instead.
    co_return co_await written(QByteArrayLiteral("POST"), url(QStringLiteral("/user/income-expenses/%1").arg(userId())),
                               entry.toMap());
}

QCoro::Task<WriteAnswer> IncomeExpenseService::update(IncomeExpense entry, int entryId)
{
    co_return co_await written(QByteArrayLiteral("PUT"), url(QStringLiteral("/user/income-expenses/%1").arg(entryId)),
                               entry.toMap());
}

QCoro::Task<WriteAnswer> IncomeExpenseService::remove(int entryId)
{
    co_return co_await written(QByteArrayLiteral("DELETE"),
                               url(QStringLiteral("/user/income-expenses/%1").arg(entryId)), {});
}

void IncomeExpenseService::clearCache()
{
    CacheService::remove(ApiHelper::scopedKey(cacheKey()));
}
