/*
 * Prepares a benchmark session against a backend process started locally. start points HOME and
 * XDG_CONFIG_HOME at a temporary home and signs up one account. signIn must follow: it points the
 * application at that backend, opens the cache box and stores the session's id, token and book.
 * fetchData is an authorised GET made outside the application's helpers.
 */
#include "bench_backend.h"

#include "constants/constant.h"
#include "helpers/api_helper.h"
#include "constants/cache_service.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>

namespace bench {

bool Backend::start()
{
    // The application's stores live in the home of the run.
    qputenv("HOME", m_home.path().toUtf8());
    // These are set before the backend starts and before any store is opened, so nothing reads the
    // real home.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
    if (!m_backend.start()) {
        std::fprintf(stderr, "the stand-in backend did not start\n");
        return false;
    }
    m_account = m_backend.createAccount("bench@example.test");
    if (!m_account.ok()) {
        std::fprintf(stderr, "no account\n");
        return false;
    }
    return true;
}

bool Backend::signIn()
{
    // Existing connections are closed so that later requests start fresh against the backend now
    // named.
    m_backend.client().closeConnections();
    qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
    // The protected store is loaded before the session values are saved into it.
    QCoro::waitFor(constant::loadProtected());
    if (!CacheService::open(m_home.path())) {
        std::fprintf(stderr, "no cache box\n");
        return false;
    }
    constant::saveData("id", uid());
    constant::saveData("token", m_account.token);
    constant::saveIntData("book_id", int(m_account.bookId));
    return true;
}

QCoro::Task<QJsonValue> fetchData(QString url, QString token)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = ApiHelper::network().get(request);
    co_await reply;
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    // A body that is not a JSON object yields an undefined value.
    co_return QJsonDocument::fromJson(body).object().value(QLatin1String("data"));
}

} // namespace bench
