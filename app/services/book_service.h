#pragma once

#include "app_export.h"
#include "models/book.h"
#include "models/transaction.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// The backend requests about books.
class APP_EXPORT BookService
{
public:
    // The user's books, through the response cache ("books").
    static QCoro::Task<QList<Book>> books();
    // One book; none when the answer's data is null.
    static QCoro::Task<std::optional<Book>> getBook(int bookId);
    // The transactions of one book.
    static QCoro::Task<QList<Transaction>> transactions(int bookId);
    // Writes: true only when the backend answered 200 with success true.
    static QCoro::Task<bool> add(Book book);
    static QCoro::Task<bool> update(Book book, int bookId);
    static QCoro::Task<bool> remove(int bookId);
};
