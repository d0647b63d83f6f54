#pragma once

#include "app_export.h"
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

    // Writes: the backend's message is shown; true only on a 200 answer with success.
    static QCoro::Task<bool> add(Contact contact);
    static QCoro::Task<bool> update(Contact contact, int contactId);
    // Shows the backend's message; the answer decides nothing.
    static QCoro::Task<void> remove(int contactId);

    // Direct reads; an empty list on a status other than 200.
    // status: "balanced", "creditor" or "debtor".
    static QCoro::Task<QList<Contact>> filter(QString status);
    // The text travels as one path segment, every reserved character encoded.
    static QCoro::Task<QList<Contact>> search(QString query);
    // A direct filter read of the contact's transactions; none on a status other than 200.
    static QCoro::Task<std::optional<QList<Transaction>>> getFilteredTransactions(QString type, std::optional<QString> startDate,
                                                                   std::optional<QString> endDate, int contactId);

    // The contact sign-in (no bearer header). On success stores isContactLogin,
    // contact_id and the contact's token when the answer has one, and returns the
    // contact; none otherwise.
    static QCoro::Task<std::optional<Contact>> authContact(QString phone, QString username);

    // A search text as a path segment: every character but the unreserved ones
    // percent-encoded. "." and ".." are dot segments that HTTP clients resolve away,
    // so they cannot be sent as a segment at all.
    static QString searchSegment(const QString &query);
    static bool isSendableSegment(const QString &query);
};
