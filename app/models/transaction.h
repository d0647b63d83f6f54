#pragma once

#include "app_export.h"
#include "base/errors.h"
#include "base/form_body.h"
#include "models/record_list_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Money received from a contact ("credit") or paid to one ("debit").
struct APP_EXPORT Transaction
{
    Q_GADGET
    QML_VALUE_TYPE(transaction)
    /// The transaction's id (0 when the answer had none).
    Q_PROPERTY(int id READ idOrZero)
    /// The contact's id; null for a record built for an edit.
    Q_PROPERTY(QVariant contact_id READ contactIdValue)
    /// The user's number of the transaction; null when none.
    Q_PROPERTY(QVariant transaction_no READ transactionNoValue)
    /// The contact's balance after this transaction.
    Q_PROPERTY(double balance_after MEMBER balanceAfter)
    /// "credit" or "debit".
    Q_PROPERTY(QString type MEMBER type)
    /// The amount.
    Q_PROPERTY(double amount MEMBER amount)
    /// Date and time, "YYYY-MM-DD HH:MM" as a rule.
    Q_PROPERTY(QString transaction_date MEMBER transactionDate)
    /// Free description.
    Q_PROPERTY(QString description MEMBER description)
    /// The book's currency as display text.
    Q_PROPERTY(QString currency MEMBER currency)
    /// The contact's name.
    Q_PROPERTY(QString contact MEMBER contact)
    /// Address of the stored receipt image ("" when none); Base64 when sent.
    Q_PROPERTY(QString receipt MEMBER receipt)
    /// Whether the type is "credit".
    Q_PROPERTY(bool isCredit READ isCredit)

public:
    std::optional<int> id;
    std::optional<int> contactId;
    std::optional<int> transactionNo;
    double balanceAfter = 0;
    QString type;
    double amount = 0;
    QString transactionDate;
    QString description;
    QString currency;
    QString contact;
    QString receipt;

    int idOrZero() const { return id.value_or(0); }
    QVariant contactIdValue() const { return contactId ? QVariant(*contactId) : QVariant(); }
    QVariant transactionNoValue() const { return transactionNo ? QVariant(*transactionNo) : QVariant(); }
    bool isCredit() const { return type == QLatin1String("credit"); }

    // Throws ParseError without a readable contact_id or amount, or with an id that
    // is no integer.
    static Transaction fromMap(const QJsonObject &map);
    // The date a record reads with, from its transaction_date (D) and created_at (C):
    // D when it holds a time; else D with the time of C; C when D is empty. A C with
    // a zone (…Z, +04:30) counts in the local time.
    static QString readDate(const QString &transactionDate, const QString &createdAt);
    // The fields of a write; `now` fills a missing date or time.
    FormBody toMap(const QDateTime &now = QDateTime::currentDateTime()) const;
    // The date as sent: a date without a time gets the time of `now`, an empty one
    // all of `now`.
    static QString sendDate(const QString &date, const QDateTime &now);
    // Whether the text holds a time after "T" or a blank ("2025-01-05 9:10").
    static bool holdsTime(const QString &date);
    // A date as the local clock writes it: a stamp with a zone ("2025-01-05T22:30:00Z")
    // in local time, "2025-01-05T09:10" as "2025-01-05 09:10"; anything else trimmed.
    static QString localStamp(const QString &date);
    // The day of localStamp(date): its first blank-separated word; empty for a blank date.
    static QString localDay(const QString &date);

    // The list roles, with their QML names.
    enum Role {
        IdRole = record_roles::FirstField, // "id": the id
        ContactIdRole, // "contact_id": the contact id (null when none)
        TransactionNoRole, // "transaction_no": the number (null when none)
        BalanceAfterRole, // "balance_after": the balance after it
        TypeRole, // "type": the type
        AmountRole, // "amount": the amount
        TransactionDateRole, // "transaction_date": the date as stored
        DescriptionRole, // "description": the description
        CurrencyRole, // "currency": the currency
        ContactRole, // "contact": the contact's name
        ReceiptRole, // "receipt": the stored receipt
        IsCreditRole, // "isCredit": money received
    };
    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const Transaction &) const = default;
};

using TransactionListModel = TypedListModel<Transaction>;
