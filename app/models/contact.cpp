/*
 * Reads a contact record from the backend, writes its editable fields back and serves them to list
 * models by role. Only the balance is required. Unreadable totals stay empty, and the status comes
 * from the balance by the same rule as books.
 */
#include "models/contact.h"

#include "models/book.h"
#include "models/json_read.h"

QString Contact::status() const
{
    return balanceStatus(balance);
}

Contact Contact::fromMap(const QJsonObject &map)
{
    Contact c;
    // A missing or null id becomes 0, but a present id that is not a whole JSON number still
    // throws ParseError.
    c.id = json_read::strictInteger(map, "id").value_or(0);
    c.name = json_read::text(map, "name");
    c.phone = json_read::text(map, "phone");
    c.note = json_read::text(map, "note");
    c.username = json_read::text(map, "username");
    // Unreadable totals stay empty and are shown as null, not 0.
    c.totalIn = json_read::decimal(map.value(QLatin1String("total_in")));
    c.totalOut = json_read::decimal(map.value(QLatin1String("total_out")));
    const auto balance = json_read::decimal(map.value(QLatin1String("balance")));
    if (!balance)
        throw ParseError(QStringLiteral("A contact has no readable balance."));
    c.balance = *balance;
    c.type = json_read::text(map, "type");
    c.currency = json_read::text(map, "currency");
    return c;
}

FormBody Contact::toMap() const
{
    // Totals, balance and currency are never written back. The write sends only these five text
    // fields, even when they are empty.
    return FormBody{{QStringLiteral("name"), name},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("note"), note},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("username"), username}};
}

QHash<int, QByteArray> Contact::roleNames()
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {PhoneRole, "phone"},
        {NoteRole, "note"},
        {UsernameRole, "username"},
        {TotalInRole, "total_in"},
        {TotalOutRole, "total_out"},
        {BalanceRole, "balance"},
        {TypeRole, "type"},
        {CurrencyRole, "currency"},
        {StatusRole, "status"},
    };
}

QVariant Contact::roleData(int role) const
{
    switch (role) {
    // Unlike Book, the id goes out as a plain int, 0 when absent.
    case IdRole: return id;
    case NameRole: return name;
    case PhoneRole: return phone;
    case NoteRole: return note;
    case UsernameRole: return username;
    case TotalInRole: return totalInValue();
    case TotalOutRole: return totalOutValue();
    case BalanceRole: return balance;
    case TypeRole: return type;
    case CurrencyRole: return currency;
    case StatusRole: return status();
    }
    return {};
}
