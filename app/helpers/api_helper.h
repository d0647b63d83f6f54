#pragma once

#include "app_export.h"
#include "base/errors.h"
#include "base/form_body.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QUrl;

// The backend's base address (ends in "/api") and its site root (without "/api").
APP_EXPORT QString backendBaseUrl();
APP_EXPORT QString backendSiteRoot();
// {"Authorization": "Bearer <stored token>"}, with the token as stored when the
// request is sent: a request the start holds goes with the token read back meanwhile.
APP_EXPORT QMap<QString, QString> bearerHeader();

// A raw answer of a direct request.
struct APP_EXPORT ApiAnswer
{
    int status = 0;
    QByteArray body;
    QString contentType;
    bool isJson() const;
    // The decoded JSON body; throws ApiTransportError when it does not decode.
    QJsonValue json() const;
};

// What a write's answer said. `answered` is a 200 answer with a readable JSON object;
// a status other than 200 did not go through: only `message` may be set then, when
// the refusal's body is JSON with a text `message`.
struct APP_EXPORT WriteAnswer
{
    int status = 0;
    bool answered = false;
    // The answer's `success`; false when absent.
    bool success = false;
    // The answer's `message`; "" when absent.
    QString message;
    // The decoded 200 answer.
    QJsonValue body;
};

class APP_EXPORT ApiHelper
{
public:
    // The one network access manager of the process.
    static QNetworkAccessManager &network();

    // How long a request may go without any transfer before it is given up: the
    // setting "network/timeout_seconds", 30 s by default.
    static int requestTimeoutMs();

    // "<id or guest>:<book_id or 0>:<key>".
    static QString scopedKey(const QString &key);

    // Network first; the cached copy whenever the request fails (see the .cpp). Shows
    // nothing: with no copy the failure passes to the caller, which tells the user.
    template<class T>
    static QCoro::Task<T> fetchWithCache(QString key, std::function<T(const QJsonValue &)> parser, QString url,
                                         QMap<QString, QString> headers = {})
    {
        std::optional<T> result;
        co_await fetchJsonWithCache(std::move(key), std::move(url), std::move(headers),
                                    [&parser, &result](const QJsonValue &v) { result.emplace(parser(v)); });
        co_return std::move(*result);
    }

    // The untyped core of fetchWithCache: hands the normalised fresh answer to
    // `consume` (the parser) and caches it only when that did not throw; on any
    // failure hands it the cached copy instead, or passes the error on.
    static QCoro::Task<void> fetchJsonWithCache(QString key, QString url, QMap<QString, QString> headers,
                                                std::function<void(const QJsonValue &)> consume);

    static QJsonValue _deepNormalize(const QJsonValue &value);

    // A direct request (never cached), given up after requestTimeoutMs() without any
    // transfer. Throws ApiTransportError on
    // transport errors and, without sending, for an address isAllowedUrl refuses.
    // Redirects are followed only to allowed addresses on the same host.
    static QCoro::Task<ApiAnswer> send(QByteArray method, QString url, FormBody body = {},
                                       QMap<QString, QString> headers = {});

    // While held, requests wait before they are sent; released, the waiting ones go in
    // the order they were made. The start holds them while it builds its first screen,
    // so that screen is drawn before their answers are read, and while it reads the
    // saved session's token back. Released without the session (its token could not be
    // read), those that carry bearerHeader() fail with RequestDropped, unsent, until a
    // token is stored or requests are released again; the others go.
    static void holdRequests();
    static void releaseRequests();
    static void releaseRequestsWithoutSession();
    static bool requestsHeld();

    // A write that shows nothing: the answer as WriteAnswer. A `message` that is not
    // text or a `success` that is not a boolean throws ParseError; transport errors (a
    // 200 body that is not JSON among them) propagate. The caller tells the user.
    static QCoro::Task<WriteAnswer> writeAnswer(QByteArray method, QString url, FormBody body,
                                                QMap<QString, QString> headers = {});

    // Whether a redirect from `from` to `to` stays on the same scheme, host and port
    // (and `to` is allowed).
    static bool isSameOrigin(const QUrl &from, const QUrl &to);

    // Whether a URL may be used: https anywhere, plain http only on loopback.
    static bool isAllowedUrl(const QUrl &url);
    // The address of a file on the backend's own site (same scheme, host and port,
    // under the site root's path); a path relative to the site root is resolved
    // against it. Empty otherwise.
    static QUrl siteAddress(const QString &path, const QString &siteRoot = backendSiteRoot());
};
