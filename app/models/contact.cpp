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
    c.id = json_read::strictInteger(map, "id").value_or(0);
    c.name = json_read::text(map, "name");
    c.phone = json_read::text(map, "phone");
    c.note = json_read::text(map, "note");
    c.username = json_read::text(map, "username");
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
    return FormBody{{QStringLiteral("name"), name},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("note"), note},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("username"), username}};
}

QHash<int, QByteArray> Contact::roleNames()
{
    return fieldRoles({"id", "name", "phone", "note", "username", "total_in", "total_out", "balance", "type",
                       "currency", "status"});
}

QVariant Contact::roleData(int role) const
{
    switch (role - ContactListModel::FirstFieldRole) {
    case 0: return id;
    case 1: return name;
    case 2: return phone;
    case 3: return note;
    case 4: return username;
    case 5: return totalInValue();
    case 6: return totalOutValue();
    case 7: return balance;
    case 8: return type;
    case 9: return currency;
    case 10: return status();
    }
    return {};
}
