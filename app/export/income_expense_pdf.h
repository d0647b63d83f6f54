#pragma once

#include "app_export.h"
#include "models/income_expense.h"

#include <QImage>
#include <QList>
#include <QString>

namespace pdf {
class Document;
class Font;
} // namespace pdf

namespace exports {

// What the income and expense report shows besides its rows; texts in ASCII digits.
struct IncomeExpenseInfo
{
    QString language = QStringLiteral("fa");
    QString today;
    QString appTitle;
    QString currency;
    // The sums of the "income" and "expense" entries and their difference.
    double totalIncome = 0;
    double totalExpense = 0;
    double netBalance = 0;
};

// The income and expense report: the head block and the three summary boxes on the
// first page, then one table row per entry; no page header or footer.
APP_EXPORT pdf::Document incomeExpensePdf(const IncomeExpenseInfo &info, const QList<IncomeExpense> &entries,
                                          const pdf::Font &font, const QImage &logo);

} // namespace exports
