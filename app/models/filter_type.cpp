#include "models/filter_type.h"

#include <QStringList>

QList<FilterType> FilterType::sameLabels(const QStringList &values)
{
    QList<FilterType> out;
    for (const QString &v : values)
        out.append({v, v});
    return out;
}

QHash<int, QByteArray> FilterType::roleNames()
{
    return fieldRoles({"label", "value"});
}

QVariant FilterType::roleData(int role) const
{
    switch (role - FilterTypeListModel::FirstFieldRole) {
    case 0: return label;
    case 1: return value;
    }
    return {};
}
