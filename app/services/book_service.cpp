/*
 * Book requests to the backend. Reads go through ApiHelper::fetchWithCache, with a cache key, a
 * parser over the answer's data and the bearer header. Writes go through ApiHelper::writeAnswer
 * with the book's toMap form. Addresses are built from ledger_paths' url and userId.
 */
#include "services/book_service.h"

#include "models/json_read.h"
#include "services/ledger_paths.h"

using namespace ledger_paths;

QCoro::Task<QList<Book>> BookService::books()
{
    co_return co_await ApiHelper::fetchWithCache<QList<Book>>(
        QStringLiteral("books"), [](const QJsonValue &v) { return json_read::dataList<Book>(v); },
        url(QStringLiteral("/user/%1/books").arg(userId())), bearerHeader());
}

QCoro::Task<std::optional<Book>> BookService::getBook(int bookId)
{
    // Each book is cached under its own key, e.g. "book_detail7" for id 7.
    co_return co_await ApiHelper::fetchWithCache<std::optional<Book>>(
        QStringLiteral("book_detail%1").arg(bookId),
        [](const QJsonValue &v) -> std::optional<Book> {
            // A data value that is not a map gives none rather than an error.
            const std::optional<QJsonObject> data = json_read::dataMap(v);
            if (!data)
                return std::nullopt;
            return Book::fromMap(*data);
        },
        url(QStringLiteral("/user/%1/book-detail/%2").arg(userId()).arg(bookId)), bearerHeader());
}

QCoro::Task<QList<Transaction>> BookService::transactions(int bookId)
{
    // Cached per book, e.g. "book_3_transactions".
    co_return co_await ApiHelper::fetchWithCache<QList<Transaction>>(
        QStringLiteral("book_%1_transactions").arg(bookId),
        [](const QJsonValue &v) { return json_read::dataList<Transaction>(v); },
        url(QStringLiteral("/user/book/transactions/%1").arg(bookId)), bearerHeader());
}

QCoro::Task<WriteAnswer> BookService::add(Book book)
{
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"), url(QStringLiteral("/user/%1/books").arg(userId())),
                                  book.toMap(), bearerHeader());
}

QCoro::Task<WriteAnswer> BookService::update(Book book, int bookId)
{
    // The address uses bookId only, not userId, and the book's own fields go in the body.
    return ApiHelper::writeAnswer(QByteArrayLiteral("PUT"), url(QStringLiteral("/user/books/%1").arg(bookId)),
                                  book.toMap(), bearerHeader());
}

QCoro::Task<WriteAnswer> BookService::remove(int bookId)
{
    // A delete carries an empty form.
    return ApiHelper::writeAnswer(QByteArrayLiteral("DELETE"), url(QStringLiteral("/user/books/%1").arg(bookId)), {},
                                  bearerHeader());
}
