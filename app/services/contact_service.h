#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
#include "models/contact.h"
#include "models/transaction.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The backend requests about contacts and the contact sign-in.
class APP_EXPORT ContactService
{
public:
    // Cached reads.
    static QCoro::Task<QList<Contact>> contacts();
    static QCoro::Task<Contact> getInfo(int contactId);
    static QCoro::Task<QList<Transaction>> transactions(int contactId);

    // Writes: the backend's answer, shown by the caller.
    static QCoro::Task<WriteAnswer> add(Contact contact);
    static QCoro::Task<WriteAnswer> update(Contact contact, int contactId);
    static QCoro::Task<WriteAnswer> remove(int contactId);

    // Direct reads; an empty list on a status other than 200.
    // status: "balanced", "creditor" or "debtor".
    static QCoro::Task<QList<Contact>> filter(QString status);
    // The text travels as one path segment, every reserved character encoded.
    static QCoro::Task<QList<Contact>> search(QString query);
    // A direct filter read of the contact's transactions; none on a status other than 200.
    static QCoro::Task<std::optional<QList<Transaction>>> getFilteredTransactions(QString type, std::optional<QString> startDate,
                                                                   std::optional<QString> endDate, int contactId);

    // The contact sign-in (no bearer header); its answer, shown by the caller.
    static QCoro::Task<WriteAnswer> authContact(QString phone, QString username);
    // The contact a successful sign-in answer names; stores isContactLogin,
    // contact_id and the contact's token when the answer has one. None for an
    // answer that is not a success; ParseError when it names no contact.
    static std::optional<Contact> signInContact(const WriteAnswer &answer);

    // A search text as a path segment: every character but the unreserved ones
    // percent-encoded. "." and ".." are dot segments that HTTP clients resolve away,
    // so they cannot be sent as a segment at all.
    static QString searchSegment(const QString &query);
    static bool isSendableSegment(const QString &query);
};
