/*
 * Contact requests for two signed-in parties: the book owner, who sends bearerHeader, and a
 * contact who signed in by phone, called contact mode. Contact info and transactions go through
 * the response cache under keys from cacheKey and send readerHeaders. In contact mode those use
 * the stored contact session token. cachedInfo and cachedTransactions read the same keys offline
 * with the same parsers. Filter, search and filtered transactions go straight to the backend.
 * signInContact turns an accepted contact-auth answer into a stored session and the contact-mode
 * flags.
 */
#include "services/contact_service.h"

#include "base/log.h"
#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "models/json_read.h"
#include "services/auth_service.h"
#include "services/ledger_paths.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace ledger_paths;

QString ContactService::cacheKey(const QString &key)
{
    // In contact mode with session id 12, "contact_5" becomes "session12_contact_5". With no
    // session the prefix is "session0_".
    if (!contactMode())
        return key;
    const std::optional<ContactSession> s = session();
    return QStringLiteral("session%1_").arg(s ? s->contactId : 0) + key;
}

namespace {

// A cached answer, read as the fresh one would be; none when absent or unreadable.
template<class T> std::optional<T> cachedRead(const QString &key, T (*parse)(const QJsonValue &))
{
    // The key goes through ApiHelper::scopedKey and the value through _deepNormalize before parse.
    // A parser exception is logged and gives none, not an error.
    const std::optional<QJsonValue> cached = CacheService::get(ApiHelper::scopedKey(key));
    if (!cached)
        return std::nullopt;
    try {
        return parse(ApiHelper::_deepNormalize(*cached));
    } catch (const std::exception &e) {
        qCWarning(lcCache, "the cached copy of %s cannot be read: %s", qPrintable(key), e.what());
        return std::nullopt;
    }
}

Contact contactOf(const QJsonValue &v)
{
    const std::optional<QJsonObject> data = json_read::dataMap(v);
    // A missing data map is a ParseError; the cached read above turns it into none.
    if (!data)
        throw ParseError(QStringLiteral("The contact answer has no data."));
    return Contact::fromMap(*data);
}

QList<Transaction> transactionsOf(const QJsonValue &v)
{
    return json_read::dataList<Transaction>(v);
}

QMap<QString, QString> directHeaders()
{
    // The owner's bearer header plus Accept: application/json.
    QMap<QString, QString> h = bearerHeader();
    h.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    return h;
}

template<class T> QCoro::Task<QList<T>> directList(QByteArray method, QString address, FormBody body = {})
{
    const ApiAnswer answer = co_await ApiHelper::send(std::move(method), std::move(address), std::move(body),
                                                      directHeaders());
    // Any status other than 200 gives an empty list, so a failure looks like no results.
    // Exceptions from send reach the caller.
    if (answer.status != 200)
        co_return QList<T>{};
    co_return json_read::dataList<T>(answer.json());
}

} // namespace

QCoro::Task<QList<Contact>> ContactService::contacts()
{
    // "contacts" does not go through cacheKey and sends bearerHeader, so this list is never scoped
    // to a contact session.
    co_return co_await ApiHelper::fetchWithCache<QList<Contact>>(
        QStringLiteral("contacts"), [](const QJsonValue &v) { return json_read::dataList<Contact>(v); },
        url(QStringLiteral("/user/%1/%2/contacts").arg(userId()).arg(bookId())), bearerHeader());
}

QCoro::Task<Contact> ContactService::getInfo(int contactId)
{
    // readerHeaders is called while the arguments are built, so in contact mode without a session
    // ContactSessionMissing is thrown before anything is fetched.
    co_return co_await ApiHelper::fetchWithCache<Contact>(
        cacheKey(QStringLiteral("contact_%1").arg(contactId)), &contactOf,
        url(QStringLiteral("/user/contact/%1").arg(contactId)), readerHeaders());
}

QCoro::Task<QList<Transaction>> ContactService::transactions(int contactId)
{
    co_return co_await ApiHelper::fetchWithCache<QList<Transaction>>(
        cacheKey(QStringLiteral("contact_%1_transactions").arg(contactId)), &transactionsOf,
        url(QStringLiteral("/user/contact/transactions/%1").arg(contactId)), readerHeaders());
}

QCoro::Task<WriteAnswer> ContactService::add(Contact contact)
{
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"),
                                  url(QStringLiteral("/user/%1/%2/contacts").arg(userId()).arg(bookId())),
                                  contact.toMap(), bearerHeader());
}

QCoro::Task<WriteAnswer> ContactService::update(Contact contact, int contactId)
{
    // An update is a POST to its own path, not a PUT.
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"),
                                  url(QStringLiteral("/user/update-contacts/%1").arg(contactId)), contact.toMap(),
                                  bearerHeader());
}

QCoro::Task<WriteAnswer> ContactService::remove(int contactId)
{
    return ApiHelper::writeAnswer(QByteArrayLiteral("DELETE"),
                                  url(QStringLiteral("/user/contacts/%1").arg(contactId)), {}, bearerHeader());
}

QCoro::Task<QList<Contact>> ContactService::filter(QString status)
{
    co_return co_await directList<Contact>(
        QByteArrayLiteral("GET"),
        url(QStringLiteral("/user/contacts/%1/%2").arg(bookId()).arg(searchSegment(status))));
}

QString ContactService::searchSegment(const QString &query)
{
    // Every byte except letters, digits and -._~ is percent-encoded, so "a b/c" becomes
    // "a%20b%2Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(query));
}

bool ContactService::isSendableSegment(const QString &query)
{
    // "." and ".." pass percent-encoding unchanged and would act as path steps, and an empty query
    // leaves an empty segment.
    return !query.isEmpty() && query != QLatin1String(".") && query != QLatin1String("..");
}

QCoro::Task<QList<Contact>> ContactService::search(QString query)
{
    // The exception reaches whoever awaits the task, and no request is sent.
    if (!isSendableSegment(query))
        throw std::invalid_argument("the search text cannot be a path segment");
    co_return co_await directList<Contact>(
        QByteArrayLiteral("GET"),
        url(QStringLiteral("/user/search-contacts/%1/%2").arg(bookId()).arg(searchSegment(query))));
}

QCoro::Task<std::optional<QList<Transaction>>>
ContactService::getFilteredTransactions(QString type, std::optional<QString> startDate,
                                        std::optional<QString> endDate, int contactId)
{
    // Missing dates are sent as empty strings.
    FormBody body;
    body.add(QStringLiteral("start_date"), startDate.value_or(QString()))
        .add(QStringLiteral("end_date"), endDate.value_or(QString()))
        .add(QStringLiteral("type"), type);
    const ApiAnswer answer = co_await ApiHelper::send(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/filter-contacts-transactions/%1").arg(contactId)),
        std::move(body), directHeaders());
    // Unlike directList, a failed status gives none, so the caller can tell it from an empty
    // result.
    if (answer.status != 200)
        co_return std::nullopt;
    co_return json_read::dataList<Transaction>(answer.json());
}

QCoro::Task<WriteAnswer> ContactService::authContact(QString phone, QString username)
{
    FormBody body;
    body.add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("username"), username)
        .add(QStringLiteral("player_id"), auth_service::playerId());
    QMap<QString, QString> headers;
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    // Only Accept is sent, with no bearer, because this request is itself the sign-in.
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"), url(QStringLiteral("/auth/contact-auth")),
                                  std::move(body), headers);
}

QString ContactService::answerToken(const WriteAnswer &answer)
{
    // A failed or unanswered request yields "".
    if (!answer.answered || !answer.success)
        return {};
    const QJsonValue token = answer.body.toObject().value(QLatin1String("token"));
    return token.isString() ? token.toString() : QString();
}

std::optional<Contact> ContactService::signInContact(const WriteAnswer &answer)
{
    if (!answer.answered || !answer.success)
        return std::nullopt;
    const std::optional<QJsonObject> data = json_read::dataMap(answer.body);
    // An accepted answer without a contact map or without a token throws rather than storing a
    // half session.
    if (!data)
        throw ParseError(QStringLiteral("The sign-in answer has no contact."));
    const Contact contact = Contact::fromMap(*data);
    // The contact's reads carry the token of this answer and nothing else.
    const QString token = answerToken(answer);
    if (token.isEmpty())
        throw ParseError(QStringLiteral("The sign-in answer has no token."));
    // The id comes from the data's "id" when it reads as an integer, otherwise from the parsed
    // contact.
    const int id = json_read::integer(data->value(QLatin1String("id"))).value_or(contact.id);
    // The session is saved before the flags, and contactMode also needs "isLogin" false.
    saveSession({id, token});
    LocalStore::instance().write(QStringLiteral("isContactLogin"), true);
    constant::saveIntData(QStringLiteral("contact_id"), id);
    return contact;
}

bool ContactService::contactMode()
{
    const LocalStore &store = LocalStore::instance();
    // An owner sign-in takes precedence: with both flags set this is not contact mode.
    return store.readBool(QStringLiteral("isContactLogin")) && !store.readBool(QStringLiteral("isLogin"));
}

std::optional<ContactSession> ContactService::session()
{
    const std::optional<QString> stored = constant::getData(QStringLiteral("contact_token"));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // Text that does not parse gives an empty object, hence no id and no session.
    const QJsonObject o = QJsonDocument::fromJson(stored->toUtf8()).object();
    const std::optional<int> id = json_read::integer(o.value(QLatin1String("contact_id")));
    const QString token = o.value(QLatin1String("token")).toString();
    // A negative id or an empty token gives no session; id 0 is accepted.
    if (!id || *id < 0 || token.isEmpty())
        return std::nullopt;
    return ContactSession{*id, token};
}

void ContactService::saveSession(const ContactSession &session)
{
    const QJsonObject o{{QStringLiteral("contact_id"), session.contactId}, {QStringLiteral("token"), session.token}};
    // Stored as compact JSON, e.g. {"contact_id":12,"token":"…"}, which session reads back.
    constant::saveData(QStringLiteral("contact_token"), QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void ContactService::clearSession()
{
    constant::clearData({QStringLiteral("contact_token")});
}

QMap<QString, QString> ContactService::readerHeaders()
{
    if (!contactMode())
        return bearerHeader();
    const std::optional<ContactSession> s = session();
    // In contact mode a missing session throws rather than falling back to the owner's token.
    if (!s)
        throw ContactSessionMissing();
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + s->token}};
}

std::optional<Contact> ContactService::cachedInfo(int contactId)
{
    // The same key and parser as getInfo, so it returns what getInfo last cached for this party.
    return cachedRead<Contact>(cacheKey(QStringLiteral("contact_%1").arg(contactId)), &contactOf);
}

std::optional<QList<Transaction>> ContactService::cachedTransactions(int contactId)
{
    return cachedRead<QList<Transaction>>(cacheKey(QStringLiteral("contact_%1_transactions").arg(contactId)),
                                          &transactionsOf);
}
