#pragma once

#include "app_export.h"
#include "base/errors.h"
#include "base/form_body.h"
#include "models/record_list_model.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One ledger book of the user, kept in one currency.
struct APP_EXPORT Book
{
    Q_GADGET
    QML_VALUE_TYPE(book)
    /// The book's id; null when the answer had none.
    Q_PROPERTY(QVariant id READ idValue)
    /// The id of the book's currency; null when none.
    Q_PROPERTY(QVariant currency_id READ currencyIdValue)
    /// The book's name.
    Q_PROPERTY(QString name MEMBER name)
    /// Money received in the book.
    Q_PROPERTY(double total_in MEMBER totalIn)
    /// Money paid in the book.
    Q_PROPERTY(double total_out MEMBER totalOut)
    /// Received less paid.
    Q_PROPERTY(double balance MEMBER balance)
    /// The currency as the backend names it.
    Q_PROPERTY(QString currency MEMBER currency)
    /// "creditor" above 0, "balanced" at 0 (to the shown precision), else "debtor".
    Q_PROPERTY(QString status READ status)

public:
    std::optional<int> id;
    std::optional<int> currencyId;
    QString name;
    double totalIn = 0;
    double totalOut = 0;
    double balance = 0;
    QString currency;

    QVariant idValue() const { return id ? QVariant(*id) : QVariant(); }
    QVariant currencyIdValue() const { return currencyId ? QVariant(*currencyId) : QVariant(); }
    QString status() const;

    // Throws ParseError without a name or with totals that do not read as numbers.
    static Book fromMap(const QJsonObject &map);
    // The fields of a write: name and currency_id ("" when none).
    FormBody toMap() const;

    // The list roles, with their QML names.
    enum Role {
        IdRole = record_roles::FirstField, // "id": the id
        CurrencyIdRole, // "currency_id": the currency id (null when none)
        NameRole, // "name": the name
        TotalInRole, // "total_in": money in
        TotalOutRole, // "total_out": money out
        BalanceRole, // "balance": the balance
        CurrencyRole, // "currency": the currency
        StatusRole, // "status": the balance status
    };
    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const Book &) const = default;
};

using BookListModel = TypedListModel<Book>;

// "creditor", "balanced" or "debtor" for a balance, compared at the shown precision.
APP_EXPORT QString balanceStatus(double balance);
