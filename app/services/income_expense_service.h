#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
#include "models/income_expense.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The backend requests about the current book's income and expenses. Writes return
// the answer as it came; they show nothing.
class APP_EXPORT IncomeExpenseService
{
public:
    // The current book's entries, through the response cache.
    static QCoro::Task<QList<IncomeExpense>> getAll();
    // A direct read of the entries of one type; an empty list on a status other than 200.
    static QCoro::Task<QList<IncomeExpense>> getFiltered(QString type);
    // A write that the backend took drops the cached copy of the list.
    static QCoro::Task<WriteAnswer> add(IncomeExpense entry);
    static QCoro::Task<WriteAnswer> update(IncomeExpense entry, int entryId);
    static QCoro::Task<WriteAnswer> remove(int entryId);
    // Removes the cached copy of the current book's list.
    static void clearCache();
    // The caller's cache key of the current book's list.
    static QString cacheKey();
};
