/*
 * Converts a backend book record to a Book and back, and serves its fields to list models by role.
 * fromMap is strict on the id, the name and the three totals, throwing ParseError, while
 * currency_id and currency are read leniently. status derives from the balance through
 * balanceStatus, which contact records share.
 */
#include "models/book.h"

#include "base/money.h"
#include "models/json_read.h"

QString balanceStatus(double balance)
{
    // money::sign decides the sign at the shown precision. A result of 1 gives creditor, 0 gives
    // balanced, and any other result falls to debtor.
    switch (money::sign(balance)) {
    case 1: return QStringLiteral("creditor");
    case 0: return QStringLiteral("balanced");
    default: return QStringLiteral("debtor");
    }
}

QString Book::status() const
{
    return balanceStatus(balance);
}

Book Book::fromMap(const QJsonObject &map)
{
    Book b;
    // A missing or null id stays empty, but a fractional or non-numeric id throws.
    b.id = json_read::strictInteger(map, "id");
    // An unreadable currency_id is left empty instead of failing the record.
    b.currencyId = json_read::integer(map.value(QLatin1String("currency_id")));
    const QJsonValue name = map.value(QLatin1String("name"));
    if (!name.isString())
        throw ParseError(QStringLiteral("A book has no name."));
    b.name = name.toString();
    const auto in = json_read::decimal(map.value(QLatin1String("total_in")));
    const auto out = json_read::decimal(map.value(QLatin1String("total_out")));
    const auto balance = json_read::decimal(map.value(QLatin1String("balance")));
    // All three totals must read as numbers, either JSON numbers or numeric text. One bad total
    // rejects the whole book.
    if (!in || !out || !balance)
        throw ParseError(QStringLiteral("A book's totals do not read as numbers."));
    b.totalIn = *in;
    b.totalOut = *out;
    b.balance = *balance;
    b.currency = json_read::text(map, "currency");
    return b;
}

FormBody Book::toMap() const
{
    // An absent currency id is sent as an empty string, not left out.
    return FormBody{{QStringLiteral("name"), name},
                    {QStringLiteral("currency_id"), currencyId ? QString::number(*currencyId) : QString()}};
}

QHash<int, QByteArray> Book::roleNames()
{
    return {
        {IdRole, "id"},
        {CurrencyIdRole, "currency_id"},
        {NameRole, "name"},
        {TotalInRole, "total_in"},
        {TotalOutRole, "total_out"},
        {BalanceRole, "balance"},
        {CurrencyRole, "currency"},
        {StatusRole, "status"},
    };
}

QVariant Book::roleData(int role) const
{
    switch (role) {
    // Absent ids go out as null QVariants, so QML can tell them apart from 0.
    case IdRole: return idValue();
    case CurrencyIdRole: return currencyIdValue();
    case NameRole: return name;
    case TotalInRole: return totalIn;
    case TotalOutRole: return totalOut;
    case BalanceRole: return balance;
    case CurrencyRole: return currency;
    case StatusRole: return status();
    }
    return {};
}
