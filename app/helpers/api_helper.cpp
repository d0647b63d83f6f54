#include "helpers/api_helper.h"

#include "base/log.h"
#include "constants/constant.h"
#include "constants/cache_service.h"
#include "constants/preferences.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};

// The media type (lower case) and the charset parameter (empty when none) of a
// Content-Type value.
std::pair<QString, QString> splitContentType(const QString &contentType)
{
    const QStringList parts = contentType.split(u';');
    const QString mime = parts.value(0).trimmed().toLower();
    QString charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith(u'"') && charset.endsWith(u'"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    return {mime, charset};
}

bool isUtf8Name(const QString &charset)
{
    const QString c = charset.toLower();
    return c == QLatin1String("utf-8") || c == QLatin1String("utf8");
}

bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An answer body read as text: whether it counts as JSON, and the text without its
// leading white space as UTF-8 bytes for the JSON parser.
struct ReadBody {
    bool isJson = false;
    QByteArray utf8;
};

// Whether the bytes are valid UTF-8. Checked in slices cut between characters, so
// a large answer is never copied into a string just to be checked.
bool isValidUtf8(QByteArrayView bytes)
{
    constexpr qsizetype kSlice = 8192;
    QChar buffer[kSlice];
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = std::min(at + kSlice, bytes.size());
        for (qsizetype back = 0; end < bytes.size() && back < 3 && (uchar(bytes[end]) & 0xC0) == 0x80; ++back)
            --end;
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        decoder.appendToBuffer(buffer, bytes.sliced(at, end - at));
        if (decoder.hasError())
            return false;
        at = end;
    }
    return true;
}

// Reads the body in the charset the answer declares (application/json without one
// is UTF-8, anything else without one Latin-1). Throws ApiTransportError when the
// bytes do not decode. With `parsedNext`, a UTF-8 body that counts as JSON is left
// for the JSON parser to check, which rejects bad UTF-8 just the same.
ReadBody readBody(const QByteArray &body, const QString &contentType, bool parsedNext)
{
    const auto [mime, charset] = splitContentType(contentType);
    const bool jsonType = contentType.toLower().contains(QLatin1String("application/json"));
    const bool utf8 = charset.isEmpty() ? mime == QLatin1String("application/json") : isUtf8Name(charset);
    ReadBody out;

    if (utf8) {
        // With only ASCII blanks in front, the JSON bytes are the body itself.
        qsizetype b = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (b < body.size() && isAsciiBlank(body.at(b)))
            ++b;
        if (b == body.size() || uchar(body.at(b)) < 0x80) {
            const char first = b < body.size() ? body.at(b) : '\0';
            out.isJson = jsonType || first == '{' || first == '[';
            if (!(parsedNext && out.isJson) && !isValidUtf8(body))
                throw ApiTransportError(QStringLiteral("The answer does not decode in its charset."));
            out.utf8 = b == 0 ? body : body.sliced(b);
            return out;
        }
    }

    QStringDecoder decoder = charset.isEmpty()
        ? QStringDecoder(utf8 ? QStringConverter::Utf8 : QStringConverter::Latin1, QStringConverter::Flag::Stateless)
        : QStringDecoder(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        throw ApiTransportError(QStringLiteral("The answer's charset is not supported."));
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw ApiTransportError(QStringLiteral("The answer does not decode in its charset."));

    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QChar first = start < text.size() ? text.at(start) : QChar();
    out.isJson = jsonType || first == u'{' || first == u'[';
    out.utf8 = QStringView(text).sliced(start).toUtf8();
    return out;
}

QJsonValue parseJson(const QByteArray &utf8)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
    if (err.error != QJsonParseError::NoError)
        throw ApiTransportError(QStringLiteral("The answer is not valid JSON."));
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

// Caller headers replace the given ones of the same name, whatever their case.
void mergeHeaders(QMap<QString, QString> &into, const QMap<QString, QString> &extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        for (auto old = into.begin(); old != into.end();) {
            if (old.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                old = into.erase(old);
            else
                ++old;
        }
        into.insert(it.key(), it.value());
    }
}

// Errors Qt reports for an HTTP status it received (as opposed to a failed transfer).
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

QString backendBaseUrl()
{
#ifdef RAVANIK_ALLOW_BACKEND_OVERRIDE
    QString over = qEnvironmentVariable("RAVANIK_BACKEND_URL").trimmed();
    while (over.endsWith(u'/'))
        over.chop(1);
    if (!over.isEmpty())
        return over;
#endif
    return QStringLiteral(RAVANIK_BACKEND_BASE_URL);
}

QString backendSiteRoot()
{
    QString base = backendBaseUrl();
    if (base.endsWith(QLatin1String("/api")))
        base.chop(4);
    return base;
}

namespace {
const QString kAuthorization = QStringLiteral("Authorization");
// Stands for the owner's bearer header until send() puts the stored token in.
const QString kStoredBearer = QStringLiteral("Bearer \x01stored-token");
} // namespace

QMap<QString, QString> bearerHeader()
{
    return {{kAuthorization, kStoredBearer}};
}

bool ApiAnswer::isJson() const
{
    try {
        return readBody(body, contentType, false).isJson;
    } catch (const ApiTransportError &) {
        return contentType.toLower().contains(QLatin1String("application/json"));
    }
}

QJsonValue ApiAnswer::json() const
{
    return parseJson(readBody(body, contentType, true).utf8);
}

int ApiHelper::requestTimeoutMs()
{
    bool ok = false;
    const int seconds = preferences::value(QStringLiteral("network/timeout_seconds"), 30).toInt(&ok);
    return (ok && seconds > 0 ? seconds : 30) * 1000;
}

namespace {
// Requests made while the start holds them wait for `released`.
class RequestHold : public QObject
{
    Q_OBJECT
public:
    static RequestHold &instance()
    {
        static RequestHold h;
        return h;
    }
    bool held = false;
    // The saved session's token could not be read back: until a token is stored,
    // requests that need it fail unsent.
    bool withoutSession = false;
signals:
    void released();
};
} // namespace

void ApiHelper::holdRequests()
{
    RequestHold::instance().held = true;
}

namespace {
void release(bool withoutSession)
{
    RequestHold &hold = RequestHold::instance();
    hold.withoutSession = withoutSession;
    if (!hold.held)
        return;
    hold.held = false;
    emit hold.released();
}
} // namespace

void ApiHelper::releaseRequests()
{
    release(false);
}

void ApiHelper::releaseRequestsWithoutSession()
{
    release(true);
}

bool ApiHelper::requestsHeld()
{
    return RequestHold::instance().held;
}

QNetworkAccessManager &ApiHelper::network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects are checked one by one in send().
        manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *manager;
}

QString ApiHelper::scopedKey(const QString &key)
{
    const std::optional<QString> id = constant::getData(QStringLiteral("id"));
    const std::optional<int> book = constant::getIntData(QStringLiteral("book_id"));
    return (id && !id->isEmpty() ? *id : QStringLiteral("guest")) + u':' + QString::number(book.value_or(0)) + u':'
        + key;
}

// QJsonValue maps always have text keys and copies are implicitly shared, so the
// normalised copy is the value itself.
QJsonValue ApiHelper::_deepNormalize(const QJsonValue &value)
{
    return value;
}

bool ApiHelper::isSameOrigin(const QUrl &from, const QUrl &to)
{
    const QUrl target = from.resolved(to);
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return isAllowedUrl(target) && target.scheme() == from.scheme()
        && target.host().compare(from.host(), Qt::CaseInsensitive) == 0 && port(target) == port(from);
}

bool ApiHelper::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

namespace {
int effectivePort(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
} // namespace

QUrl ApiHelper::siteAddress(const QString &path, const QString &siteRoot)
{
    const QString text = path.trimmed();
    const QUrl root(siteRoot.trimmed(), QUrl::StrictMode);
    if (text.isEmpty() || !root.isValid() || root.host().isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    if (url.isRelative()) {
        // A path on the site; never a scheme-relative address of another host.
        if (!url.host().isEmpty() || text.startsWith(QLatin1String("//")))
            return {};
        QUrl base = root;
        QString basePath = base.path();
        if (!basePath.endsWith(QLatin1Char('/')))
            base.setPath(basePath + QLatin1Char('/'));
        url = base.resolved(text.startsWith(QLatin1Char('/')) ? QUrl(text.mid(1)) : url);
    }
    url = url.adjusted(QUrl::NormalizePathSegments);
    if (url.scheme().compare(root.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(root.host(), Qt::CaseInsensitive) != 0 || effectivePort(url) != effectivePort(root)
        || !url.userInfo().isEmpty() || !isAllowedUrl(url))
        return {};
    QString rootPath = root.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    while (rootPath.endsWith(QLatin1Char('/')))
        rootPath.chop(1);
    const QString urlPath = url.path(QUrl::FullyDecoded);
    if (!urlPath.startsWith(rootPath + QLatin1Char('/')) || urlPath.size() <= rootPath.size() + 1
        || urlPath.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    return url;
}

QCoro::Task<void> ApiHelper::fetchJsonWithCache(QString key, QString url, QMap<QString, QString> headers,
                                                std::function<void(const QJsonValue &)> consume)
{
    const QString scoped = scopedKey(key);
    QMap<QString, QString> all{{QStringLiteral("Accept"), QStringLiteral("application/json")},
                               {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    mergeHeaders(all, headers);

    std::exception_ptr failure;
    try {
        const ApiAnswer answer = co_await send(QByteArrayLiteral("GET"), url, {}, all);
        const ReadBody read = readBody(answer.body, answer.contentType, answer.status == 200);
        if (answer.status == 200 && read.isJson) {
            // Kept until after the cache write: freeing a large document just before
            // the write's large buffers are allocated makes the allocator hand memory
            // back and fault it in again.
            const QJsonValue fresh = _deepNormalize(parseJson(read.utf8));
            consume(fresh);
            // Only an answer that parsed replaces the cached copy; the caller already
            // has the fresh result, so a failed cache write costs only the copy.
            try {
                CacheService::saveRaw(scoped, read.utf8);
            } catch (const std::exception &) {
                qCWarning(lcApi, "could not cache the answer for %s", qPrintable(key));
            }
            co_return;
        }
        throw ApiUnavailableException(
            read.isJson ? QStringLiteral("Server request failed (%1).").arg(answer.status)
                        : QStringLiteral("The server returned a web verification page instead of API data."));
    } catch (const RequestDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }

    if (const std::optional<QJsonValue> cached = CacheService::get(scoped)) {
        consume(_deepNormalize(*cached));
        co_return;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ApiAnswer> ApiHelper::send(QByteArray method, QString url, FormBody body, QMap<QString, QString> headers)
{
    const QUrl target(url);
    if (!isAllowedUrl(target))
        throw ApiTransportError(QStringLiteral("Refused to send to an address that is not https: ") + target.host());

    while (requestsHeld())
        co_await qCoro(&RequestHold::instance(), &RequestHold::released);
    const auto bearer = headers.find(kAuthorization);
    if (bearer != headers.end() && *bearer == kStoredBearer) {
        const QString token = constant::getData(QStringLiteral("token")).value_or(QString());
        if (token.isEmpty() && RequestHold::instance().withoutSession)
            throw RequestDropped();
        *bearer = QStringLiteral("Bearer ") + token;
    }

    method = method.toUpper();
    QNetworkRequest request(target);
    // A backend that takes the connection and never answers must not hold a screen.
    request.setTransferTimeout(requestTimeoutMs());
    const QByteArray payload = body.encode();
    const bool carriesBody = method == "POST" || method == "PUT" || (method == "DELETE" && !payload.isEmpty());
    if (carriesBody)
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    QNetworkAccessManager &nam = network();
    QNetworkReply *raw = nullptr;
    if (method == "GET")
        raw = nam.get(request);
    else if (method == "POST")
        raw = nam.post(request, payload);
    else if (method == "PUT")
        raw = nam.put(request, payload);
    else if (method == "DELETE")
        raw = payload.isEmpty() ? nam.deleteResource(request) : nam.sendCustomRequest(request, "DELETE", payload);
    else
        throw ApiTransportError(QStringLiteral("Unsupported request method."));
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

    // Follow a redirect only to an allowed address with the same scheme, host and
    // port, so neither the bearer token nor the body leaves for another service.
    const QString host = target.host();
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, target](const QUrl &to) {
        if (isSameOrigin(target, to))
            emit raw->redirectAllowed();
        else
            raw->abort();
    });

    co_await raw;

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error != QNetworkReply::NoError && !(isHttpStatusError(error) && status.isValid())) {
        qCWarning(lcApi, "request to %s failed (network error %d)", qPrintable(host), int(error));
        throw ApiTransportError(raw->errorString());
    }
    ApiAnswer answer;
    answer.status = status.toInt();
    answer.contentType = QString::fromLatin1(raw->rawHeader("Content-Type"));
    answer.body = raw->readAll();
    co_return answer;
}

QCoro::Task<WriteAnswer> ApiHelper::writeAnswer(QByteArray method, QString url, FormBody body,
                                                 QMap<QString, QString> headers)
{
    const ApiAnswer answer = co_await send(std::move(method), std::move(url), std::move(body), std::move(headers));
    WriteAnswer out;
    out.status = answer.status;
    if (answer.status != 200) {
        // A refusal that says why (a text too long, a value out of range): its message
        // is kept for the user; anything else about it is left unread.
        try {
            const QJsonValue message = answer.json().toObject().value(QLatin1String("message"));
            if (message.isString())
                out.message = message.toString();
        } catch (const std::exception &) {
        }
        co_return out;
    }

    const QJsonValue value = answer.json();
    if (!value.isObject())
        throw ParseError(QStringLiteral("The answer is not a JSON object."));
    const QJsonObject o = value.toObject();
    // Absent (or null) `message` counts as "", absent `success` as false; present
    // with another type, the answer is unreadable.
    const QJsonValue message = o.value(QLatin1String("message"));
    const QJsonValue success = o.value(QLatin1String("success"));
    if (!(message.isString() || message.isUndefined() || message.isNull()))
        throw ParseError(QStringLiteral("The answer's message is not text."));
    if (!(success.isBool() || success.isUndefined() || success.isNull()))
        throw ParseError(QStringLiteral("The answer's success is not a boolean."));
    out.answered = true;
    out.success = success.toBool(false);
    out.message = message.toString();
    out.body = value;
    co_return out;
}

#include "api_helper.moc"
