#pragma once

#include "app_export.h"
#include "models/record_list_model.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One choice of a filter or category list: a translation key and its value.
struct APP_EXPORT FilterType
{
    Q_GADGET
    QML_VALUE_TYPE(filterType)
    /// Translation key shown for the choice.
    Q_PROPERTY(QString label MEMBER label)
    /// The value the choice stands for.
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    // Choices whose label is their value, in the given order.
    static QList<FilterType> sameLabels(const QStringList &values);

    // The list roles, with their QML names.
    enum Role {
        LabelRole = record_roles::FirstField, // "label": the label (a translation key)
        ValueRole, // "value": the value
    };
    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const FilterType &) const = default;
};

using FilterTypeListModel = TypedListModel<FilterType>;
