/*
 * Reads currencies leniently: an unreadable id becomes 0, and a missing name or symbol becomes
 * empty text. A list, map or bool in those fields still makes json_read::text throw.
 */
#include "models/currency.h"

#include "models/json_read.h"

Currency Currency::fromMap(const QJsonObject &map)
{
    Currency c;
    c.id = json_read::integer(map.value(QLatin1String("id"))).value_or(0);
    c.name = json_read::text(map, "name");
    c.symbol = json_read::text(map, "symbol");
    return c;
}

QHash<int, QByteArray> Currency::roleNames()
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {SymbolRole, "symbol"},
    };
}

QVariant Currency::roleData(int role) const
{
    switch (role) {
    case IdRole: return id;
    case NameRole: return name;
    case SymbolRole: return symbol;
    }
    return {};
}
