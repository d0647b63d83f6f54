#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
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
    // Writes: the backend's answer, shown by the caller.
    static QCoro::Task<WriteAnswer> add(Book book);
    static QCoro::Task<WriteAnswer> update(Book book, int bookId);
    static QCoro::Task<WriteAnswer> remove(int bookId);
};
