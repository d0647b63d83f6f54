#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
#include "models/transaction.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The backend requests about the current book's transactions.
class APP_EXPORT TransactionService
{
public:
    // The current book's transactions, through the response cache.
    static QCoro::Task<QList<Transaction>> getAll();
    // A direct filter read; none on a status other than 200.
    static QCoro::Task<std::optional<QList<Transaction>>> getFilteredTransactions(QString type, std::optional<QString> startDate,
                                                                   std::optional<QString> endDate);
    // Writes: the backend's answer, shown by the caller.
    static QCoro::Task<WriteAnswer> add(Transaction transaction);
    static QCoro::Task<WriteAnswer> update(Transaction transaction, int transactionId);
    static QCoro::Task<WriteAnswer> remove(int transactionId);
};
