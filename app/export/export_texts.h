#pragma once

#include "app_export.h"
#include "models/currency.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The texts and shared rules of the exported statements and reports: the export
// language and its three text tables, digits, amounts, counts, dates, the balance
// status, sign colours, text direction and the currency labels.
namespace exports {

// "fa", "ps" or "en": the interface language as it is, "fa" for any other code.
APP_EXPORT QString exportLanguage(const QString &interfaceLanguage);
inline bool isEnglish(const QString &language) { return language == QLatin1String("en"); }

// The text tables: statements, income and expenses, product reports.
enum class Table { Statement, IncomeExpense, ProductReport };
// The keys of a table, in their listed order.
APP_EXPORT QStringList tableKeys(Table table);
// The text of a key in the table of `language`; a key that table lacks comes from
// the "fa" table (statements) or the "en" table (the other two), and a key missing
// there too comes back unchanged.
APP_EXPORT QString tableText(Table table, const QString &language, const QString &key);
inline QString exportText(const QString &language, const QString &key)
{
    return tableText(Table::Statement, language, key);
}
inline QString incomeExpenseText(const QString &language, const QString &key)
{
    return tableText(Table::IncomeExpense, language, key);
}
inline QString productReportText(const QString &language, const QString &key)
{
    return tableText(Table::ProductReport, language, key);
}

// The text with its Persian and Arabic-Indic digits made ASCII.
APP_EXPORT QString toEnglishDigits(const QString &text);
// An amount of an export, rounded to two places: a whole one without fraction
// digits, any other with exactly two; the whole part grouped by three with ",":
// 1500 is "1,500", 1500.5 "1,500.50", -1500 "-1,500".
APP_EXPORT QString formatAmount(double amount);
// The same text as NUL-terminated ASCII in `out`, for writers that take bytes; its
// length, or -1 (nothing written) for an amount of 1e13 or more.
inline constexpr qsizetype kAmountTextSize = 32;
APP_EXPORT qsizetype formatAmount(double amount, char (&out)[kAmountTextSize]);
// A count in ASCII digits, without grouping.
APP_EXPORT QString formatCount(qint64 count);
// The day of `now` in the user's calendar.
APP_EXPORT QString formatToday(const QDateTime &now = QDateTime::currentDateTime());
// A record's date in the user's calendar; a text that does not read comes back
// unchanged, a blank one as "-".
APP_EXPORT QString formatDate(const QString &date);
// A description: "-" when empty, else in ASCII digits.
APP_EXPORT QString formatDescription(const QString &text);
// "(" + the creditor, debtor or balanced text of `title` + ")", by the sign of the
// balance rounded to two places (not a number counts as balanced).
APP_EXPORT QString balanceStatus(const QString &language, const QString &title, double balance);

// Sign colours of the PDFs: green above 0, red below, dark grey otherwise.
inline const QColor kReceivedColor = QColor(0x16, 0x82, 0x3A);
inline const QColor kPaidColor = QColor(0xB3, 0x26, 0x1E);
inline const QColor kNeutralColor = QColor(0x33, 0x33, 0x33);
APP_EXPORT QColor amountColor(double value);

// Whether the text holds a character of the Arabic block (U+0600-U+06FF).
APP_EXPORT bool hasRtlText(const QString &text);
APP_EXPORT Qt::LayoutDirection textDirection(const QString &text);
// "label: value" for one paragraph: a value without right-to-left text is kept left
// to right as a whole (a date's "2025-03-20" is not turned round after a Persian label).
APP_EXPORT QString labelled(const QString &label, const QString &value);
// The text as an isolate of its own direction inside a paragraph of another one.
APP_EXPORT QString isolated(const QString &text);
// The page direction of an export: left to right only for English.
inline Qt::LayoutDirection pageDirection(const QString &language)
{
    return isEnglish(language) ? Qt::LeftToRight : Qt::RightToLeft;
}

// The currency label of a report, from a currency text: the name of the first
// listed currency that is the book's (`currencyId`) or whose name or symbol
// (trimmed, any case) equals the text; else the text trimmed with "؋" written
// "AFN". Without a list (`currencies` null) the latter.
APP_EXPORT QString currencyLabel(const QString &text, const QList<Currency> *currencies,
                                 std::optional<int> currencyId);
// The statement currency: the name of the first listed currency with the book's id,
// or, when the list has none, the label of the book's own currency text as above.
APP_EXPORT QString statementCurrency(const QList<Currency> *currencies, int currencyId,
                                     const QString &bookCurrencyText);

// An income or expense category's label; the `category` text for none.
APP_EXPORT QString incomeExpenseCategoryText(const QString &language, const QString &type,
                                             const QString &category);
// A product unit's label; a code outside the unit list is looked up as it is.
APP_EXPORT QString productUnitText(const QString &language, const QString &code);
APP_EXPORT const QStringList &unitCodes();

// The file name of an exported PDF: the statement word, a blank and the name part,
// cleaned to a bare file name, with ".pdf".
APP_EXPORT QString pdfFileName(const QString &language, const QString &namePart);

} // namespace exports
