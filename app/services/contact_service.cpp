#include "services/contact_service.h"

#include "constants/local_store.h"
#include "models/json_read.h"
#include "services/auth_service.h"
#include "services/ledger_paths.h"

using namespace ledger_paths;

namespace {

QMap<QString, QString> directHeaders()
{
    QMap<QString, QString> h = bearerHeader();
    h.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    return h;
}

template<class T> QCoro::Task<QList<T>> directList(QByteArray method, QString address, FormBody body = {})
{
    const ApiAnswer answer = co_await ApiHelper::send(std::move(method), std::move(address), std::move(body),
                                                      directHeaders());
    if (answer.status != 200)
        co_return QList<T>{};
    co_return json_read::dataList<T>(answer.json());
}

} // namespace

QCoro::Task<QList<Contact>> ContactService::contacts()
{
    co_return co_await ApiHelper::fetchWithCache<QList<Contact>>(
        QStringLiteral("contacts"), [](const QJsonValue &v) { return json_read::dataList<Contact>(v); },
        url(QStringLiteral("/user/%1/%2/contacts").arg(userId()).arg(bookId())), bearerHeader());
}

QCoro::Task<Contact> ContactService::getInfo(int contactId)
{
    co_return co_await ApiHelper::fetchWithCache<Contact>(
        QStringLiteral("contact_%1").arg(contactId),
        [](const QJsonValue &v) {
            const std::optional<QJsonObject> data = json_read::dataMap(v);
            if (!data)
                throw ParseError(QStringLiteral("The contact answer has no data."));
            return Contact::fromMap(*data);
        },
        url(QStringLiteral("/user/contact/%1").arg(contactId)), bearerHeader());
}

QCoro::Task<QList<Transaction>> ContactService::transactions(int contactId)
{
    co_return co_await ApiHelper::fetchWithCache<QList<Transaction>>(
        QStringLiteral("contact_%1_transactions").arg(contactId),
        [](const QJsonValue &v) { return json_read::dataList<Transaction>(v); },
        url(QStringLiteral("/user/contact/transactions/%1").arg(contactId)), bearerHeader());
}

QCoro::Task<WriteAnswer> ContactService::add(Contact contact)
{
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"),
                                  url(QStringLiteral("/user/%1/%2/contacts").arg(userId()).arg(bookId())),
                                  contact.toMap(), bearerHeader());
}

QCoro::Task<WriteAnswer> ContactService::update(Contact contact, int contactId)
{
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
    return QString::fromLatin1(QUrl::toPercentEncoding(query));
}

bool ContactService::isSendableSegment(const QString &query)
{
    return !query.isEmpty() && query != QLatin1String(".") && query != QLatin1String("..");
}

QCoro::Task<QList<Contact>> ContactService::search(QString query)
{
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
    FormBody body;
    body.add(QStringLiteral("start_date"), startDate.value_or(QString()))
        .add(QStringLiteral("end_date"), endDate.value_or(QString()))
        .add(QStringLiteral("type"), type);
    const ApiAnswer answer = co_await ApiHelper::send(
        QByteArrayLiteral("POST"), url(QStringLiteral("/user/filter-contacts-transactions/%1").arg(contactId)),
        std::move(body), directHeaders());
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
    return ApiHelper::writeAnswer(QByteArrayLiteral("POST"), url(QStringLiteral("/auth/contact-auth")),
                                  std::move(body), headers);
}

std::optional<Contact> ContactService::signInContact(const WriteAnswer &answer)
{
    if (!answer.answered || !answer.success)
        return std::nullopt;
    const std::optional<QJsonObject> data = json_read::dataMap(answer.body);
    if (!data)
        throw ParseError(QStringLiteral("The sign-in answer has no contact."));
    const Contact contact = Contact::fromMap(*data);
    // A backend that gives the contact a token of its own has the contact's reads
    // carry it.
    const QJsonValue token = answer.body.toObject().value(QLatin1String("token"));
    if (token.isString() && !token.toString().isEmpty())
        constant::saveData(QStringLiteral("token"), token.toString());
    LocalStore::instance().write(QStringLiteral("isContactLogin"), true);
    constant::saveIntData(QStringLiteral("contact_id"),
                          json_read::integer(data->value(QLatin1String("id"))).value_or(contact.id));
    return contact;
}
