#pragma once

#include "app_export.h"
#include "helpers/api_helper.h"
#include "models/contact.h"
#include "models/transaction.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The signed-in contact's session, kept in the protected store: the contact that its
// token opens (as the sign-in answered it) and the token.
struct APP_EXPORT ContactSession
{
    int contactId = 0;
    QString token;
};

// A read of the contact mode without a contact session: it is never sent with the
// owner's token or with none.
class APP_EXPORT ContactSessionMissing : public std::runtime_error
{
public:
    ContactSessionMissing() : std::runtime_error("no contact session is stored") {}
};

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
    // The token of a successful sign-in answer; empty when it has none.
    static QString answerToken(const WriteAnswer &answer);
    // The contact a successful sign-in answer names; stores the session (contact and
    // token) in the protected store, isContactLogin and contact_id. None for an
    // answer that is not a success; ParseError when it names no contact or no token.
    static std::optional<Contact> signInContact(const WriteAnswer &answer);

    // The contact mode is on: a contact signed in and no owner.
    static bool contactMode();
    // The stored contact session; none when there is none or it cannot be read.
    static std::optional<ContactSession> session();
    static void saveSession(const ContactSession &session);
    static void clearSession();
    // The headers of the contact reads: the contact session's token in the contact
    // mode (ContactSessionMissing without one), the owner's bearer header otherwise.
    static QMap<QString, QString> readerHeaders();

    // The caller's cache key of a contact read: in the contact mode it names the
    // session's contact as well, so one session's copies never answer another's reads.
    static QString cacheKey(const QString &key);
    // The cached copies of a contact's reads; none when nothing readable is cached.
    static std::optional<Contact> cachedInfo(int contactId);
    static std::optional<QList<Transaction>> cachedTransactions(int contactId);

    // A search text as a path segment: every character but the unreserved ones
    // percent-encoded. "." and ".." are dot segments that HTTP clients resolve away,
    // so they cannot be sent as a segment at all.
    static QString searchSegment(const QString &query);
    static bool isSendableSegment(const QString &query);
};
