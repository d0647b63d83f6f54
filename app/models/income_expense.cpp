/*
 * Maps income and expense entries between backend records, form bodies and list roles, and
 * supplies the category choices with their translation keys. fromMap reads every field through
 * lenient helpers, so odd types become empty text or missing values instead of errors. toMap sends
 * all fields in a fixed order, with empty strings for absent ones. The category lists and
 * categoryLabel share the same prefixes, so a stored key maps to the same label in both.
 */
#include "models/income_expense.h"

#include "base/money.h"
#include "models/json_read.h"

#include <QJsonValue>
#include <QStringList>

namespace {

// Any scalar as its text ("" for null, absent, lists and maps).
QString anyText(const QJsonValue &v)
{
    // Numbers are wrapped in a one-field object so that json_read::text formats them. For example,
    // 12 gives "12" and fractions go through money::decimalText.
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return json_read::text(QJsonObject{{QStringLiteral("v"), v}}, "v");
    return {};
}

// Treats an explicit null like a missing key, so a null transaction_date falls through to date.
bool present(const QJsonValue &v)
{
    return !v.isUndefined() && !v.isNull();
}

// Each label is the prefix followed by the key; for example, "income_category_" and "sales" give
// "income_category_sales".
QList<FilterType> labelled(const char *prefix, const QStringList &keys)
{
    QList<FilterType> out;
    for (const QString &k : keys)
        out.append({QLatin1String(prefix) + k, k});
    return out;
}

} // namespace

IncomeExpense IncomeExpense::fromMap(const QJsonObject &map)
{
    IncomeExpense e;
    e.id = json_read::integer(map.value(QLatin1String("id")));
    e.bookId = json_read::integer(map.value(QLatin1String("book_id")));
    e.type = anyText(map.value(QLatin1String("type")));
    // An unreadable amount becomes 0 rather than rejecting the entry.
    e.amount = json_read::decimal(map.value(QLatin1String("amount"))).value_or(0);
    e.category = anyText(map.value(QLatin1String("category")));
    // The first present key wins, in this order. For example, {date: "x", created_at: "y"} gives
    // "x". A present value of an unreadable kind, such as a list, still stops the search and gives
    // "". With no key present the date stays empty.
    for (const char *key : {"transaction_date", "date", "created_at"}) {
        const QJsonValue v = map.value(QLatin1String(key));
        if (present(v)) {
            e.transactionDate = anyText(v);
            break;
        }
    }
    e.description = anyText(map.value(QLatin1String("description")));
    e.currency = anyText(map.value(QLatin1String("currency")));
    return e;
}

FormBody IncomeExpense::toMap() const
{
    FormBody body;
    // currency is never sent, and id and book_id go out as "" when absent.
    body.add(QStringLiteral("id"), id ? QString::number(*id) : QString())
        .add(QStringLiteral("book_id"), bookId ? QString::number(*bookId) : QString())
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("amount"), money::decimalText(amount))
        .add(QStringLiteral("category"), category)
        .add(QStringLiteral("transaction_date"), transactionDate.value_or(QString()))
        .add(QStringLiteral("description"), description);
    return body;
}

QList<FilterType> IncomeExpense::incomeCategories()
{
    return labelled("income_category_", {QStringLiteral("sales"), QStringLiteral("salary"), QStringLiteral("service"),
                                         QStringLiteral("rent_income"), QStringLiteral("investment")});
}

QList<FilterType> IncomeExpense::expenseCategories()
{
    return labelled("expense_category_",
                    {QStringLiteral("food"), QStringLiteral("rent"), QStringLiteral("transport"),
                     QStringLiteral("employee_salary"), QStringLiteral("bills"), QStringLiteral("inventory"),
                     QStringLiteral("health"), QStringLiteral("education"), QStringLiteral("maintenance"),
                     QStringLiteral("other")});
}

QString IncomeExpense::categoryLabel(const QString &type, const QString &category)
{
    if (category.isEmpty())
        return QStringLiteral("category");
    // Any type other than exactly "income" gets the expense prefix; for example, ("Income",
    // "food") gives "expense_category_food".
    return (type == QLatin1String("income") ? QStringLiteral("income_category_") : QStringLiteral("expense_category_"))
        + category;
}

// These roles start at Qt::UserRole + 1 rather than at record_roles::FirstField as the other
// records do.
QHash<int, QByteArray> IncomeExpense::roleNames()
{
    return {{IdRole, "id"},
            {BookIdRole, "book_id"},
            {TypeRole, "type"},
            {AmountRole, "amount"},
            {CategoryRole, "category"},
            {TransactionDateRole, "transaction_date"},
            {DescriptionRole, "description"},
            {CurrencyRole, "currency"},
            {IsIncomeRole, "isIncome"}};
}

QVariant IncomeExpense::roleData(int role) const
{
    switch (role) {
    case IdRole: return idOrZero();
    case BookIdRole: return bookIdValue();
    case TypeRole: return type;
    case AmountRole: return amount;
    case CategoryRole: return category;
    case TransactionDateRole: return transactionDateText();
    case DescriptionRole: return description;
    case CurrencyRole: return currency;
    case IsIncomeRole: return isIncome();
    }
    return {};
}
