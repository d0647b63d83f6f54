/*
 * Builds filter choices and serves their label and value to list models by role. sameLabels keeps
 * both order and duplicates, so {"a", "a"} gives two choices.
 */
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
    return {
        {LabelRole, "label"},
        {ValueRole, "value"},
    };
}

QVariant FilterType::roleData(int role) const
{
    switch (role) {
    case LabelRole: return label;
    case ValueRole: return value;
    }
    return {};
}
