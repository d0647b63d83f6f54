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

// A party of the current book (customer, vendor, bank, ...) with its balance.
struct APP_EXPORT Contact
{
    Q_GADGET
    QML_VALUE_TYPE(contact)
    /// The contact's id (0 when the answer had none).
    Q_PROPERTY(int id MEMBER id)
    /// Name.
    Q_PROPERTY(QString name MEMBER name)
    /// Telephone number.
    Q_PROPERTY(QString phone MEMBER phone)
    /// Free note.
    Q_PROPERTY(QString note MEMBER note)
    /// The user name the contact signs in with.
    Q_PROPERTY(QString username MEMBER username)
    /// Total received from the contact; null when the answer had none.
    Q_PROPERTY(QVariant total_in READ totalInValue)
    /// Total paid to the contact; null when the answer had none.
    Q_PROPERTY(QVariant total_out READ totalOutValue)
    /// The balance as the backend reports it.
    Q_PROPERTY(double balance MEMBER balance)
    /// A contact type value ("customer", ...).
    Q_PROPERTY(QString type MEMBER type)
    /// The currency as display text.
    Q_PROPERTY(QString currency MEMBER currency)
    /// "creditor" above 0, "balanced" at 0 (to the shown precision), else "debtor".
    Q_PROPERTY(QString status READ status)

public:
    int id = 0;
    QString name;
    QString phone;
    QString note;
    QString username;
    std::optional<double> totalIn;
    std::optional<double> totalOut;
    double balance = 0;
    QString type;
    QString currency;

    QVariant totalInValue() const { return totalIn ? QVariant(*totalIn) : QVariant(); }
    QVariant totalOutValue() const { return totalOut ? QVariant(*totalOut) : QVariant(); }
    QString status() const;

    // Throws ParseError without a readable balance or with an id that is no integer.
    static Contact fromMap(const QJsonObject &map);
    // The fields of a write: name, phone, note, type, username.
    FormBody toMap() const;

    // The list roles, with their QML names.
    enum Role {
        IdRole = record_roles::FirstField, // "id": the id
        NameRole, // "name": the name
        PhoneRole, // "phone": the phone
        NoteRole, // "note": the note
        UsernameRole, // "username": the user name
        TotalInRole, // "total_in": money in
        TotalOutRole, // "total_out": money out
        BalanceRole, // "balance": the balance
        TypeRole, // "type": the type
        CurrencyRole, // "currency": the currency
        StatusRole, // "status": the balance status
    };
    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const Contact &) const = default;
};

using ContactListModel = TypedListModel<Contact>;
