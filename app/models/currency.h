#pragma once

#include "app_export.h"
#include "models/record_list_model.h"

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A currency a book can be kept in. Only read, never written.
struct APP_EXPORT Currency
{
    Q_GADGET
    QML_VALUE_TYPE(currency)
    /// The currency's id (0 when the answer had none).
    Q_PROPERTY(int id MEMBER id)
    /// Its name, e.g. "Afghani".
    Q_PROPERTY(QString name MEMBER name)
    /// Its symbol, e.g. "AFN".
    Q_PROPERTY(QString symbol MEMBER symbol)

public:
    int id = 0;
    QString name;
    QString symbol;

    static Currency fromMap(const QJsonObject &map);

    // The list roles, with their QML names.
    enum Role {
        IdRole = record_roles::FirstField, // "id": the id
        NameRole, // "name": the name
        SymbolRole, // "symbol": the symbol
    };
    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const Currency &) const = default;
};

using CurrencyListModel = TypedListModel<Currency>;
