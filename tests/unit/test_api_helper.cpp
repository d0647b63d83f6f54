// Backend access against a scripted HTTP server on loopback: the cached read with
// its fallbacks and the alerts its caller shows, charsets, scoped cache keys, form
// bodies, the shared write answers, and the addresses and certificates that are refused.
#include "test_support.h"

#include "scripted_http_server.h"

#include "constants/constant.h"
#include "core/alert.h"
#include "core/request_alerts.h"
#include "helpers/api_helper.h"
#include "constants/cache_service.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// The two texts differ and are both non-ASCII, so a result shows whether it came from the server
// or from the cached copy, and multi-byte decoding is exercised on the way.
const QString kFresh = QStringLiteral("تازه");
const QString kCached = QStringLiteral("کهنه");
// This is the message expected in the alert when an HTML page stands in for API data.
const QString kWebPage = QStringLiteral("The server returned a web verification page instead of API data.");

// The parser of these tests: the envelope's `data` must be text.
QString dataText(const QJsonValue &v)
{
    // A value that is not an object reads as empty, so its data is undefined and also ends in a
    // ParseError.
    const QJsonValue data = v.toObject().value(QLatin1String("data"));
    if (!data.isString())
        throw ParseError(QStringLiteral("data is not text"));
    return data.toString();
}

// What a call ended with: its result, or the kind of error and its text.
struct Outcome {
    // Empty on error; for a bool task it holds "true" or "false".
    QString result;
    QString error; // "", "unavailable", "transport" or "parse"
    QString message;
};

// QCoro::waitFor does not pass exceptions on, so the outcome is caught inside a task.
// A failure is told as a screen's load tells it (request_alerts::showFailure).
template<class T>
QCoro::Task<Outcome> capture(QCoro::Task<T> task)
{
    Outcome o;
    // The outer handlers are tried in order, so the specific error types must stay ahead of
    // std::exception, which would otherwise take them as "other".
    try {
        // The inner try shows any std::exception once, then rethrows it so the outer handlers can
        // sort it by type.
        try {
            // if constexpr picks the conversion at compile time: a QString is taken as it is, a
            // bool becomes "true" or "false", and any other result is awaited and dropped.
            if constexpr (std::is_same_v<T, QString>)
                o.result = co_await std::move(task);
            else if constexpr (std::is_same_v<T, bool>)
                o.result = (co_await std::move(task)) ? QStringLiteral("true") : QStringLiteral("false");
            else
                co_await std::move(task);
        } catch (const std::exception &) {
            // Adds the alert, if any, that tests later read back through alerts(); which failures
            // give one is what fetchWithCache, transportError and writeAnswer check.
            request_alerts::showFailure(std::current_exception(), false, lcApi);
            throw;
        }
    } catch (const ApiUnavailableException &e) {
        o.error = QStringLiteral("unavailable");
        o.message = e.message();
    } catch (const ApiTransportError &e) {
        o.error = QStringLiteral("transport");
        o.message = QString::fromStdString(e.what());
    } catch (const ParseError &e) {
        o.error = QStringLiteral("parse");
        o.message = QString::fromStdString(e.what());
    } catch (const std::exception &e) {
        o.error = QStringLiteral("other");
        o.message = QString::fromStdString(e.what());
    }
    co_return o;
}

template<class T>
Outcome run(QCoro::Task<T> task)
{
    // Blocks in a nested event loop until the wrapped task ends; no exception gets past capture,
    // because each one is already recorded in the Outcome.
    return QCoro::waitFor(capture(std::move(task)));
}

QCoro::Task<QString> fetch(const QString &url, const QMap<QString, QString> &headers = {},
                           const QString &key = QStringLiteral("contacts"))
{
    // Every read uses the cache key "contacts" unless told otherwise, and ApiHelper scopes that
    // key by user and book; see cacheIsScopedByUserAndBook.
    return ApiHelper::fetchWithCache<QString>(key, dataText, url, headers);
}

// A write whose answer is shown as a controller shows it.
QCoro::Task<bool> told(QCoro::Task<WriteAnswer> write, QString title)
{
    // Turns the write's answer into the bool the caller gets and into an alert titled `title`; the
    // rows of writeAnswer_data list both.
    co_return request_alerts::showAnswer(co_await std::move(write), title);
}

QCoro::Task<void> postForm(QString url)
{
    // A form with one field, so that a write carrying a body can be shown not to reach a redirect
    // target.
    FormBody body;
    body.add(QStringLiteral("secret"), QStringLiteral("body"));
    co_await ApiHelper::writeAnswer(QByteArrayLiteral("POST"), url, body, bearerHeader());
}

QByteArray envelope(const QString &data)
{
    // Builds the success envelope that dataText accepts, with `data` as text.
    return QJsonDocument(QJsonObject{{"success", true}, {"message", "ok"}, {"data", data}}).toJson();
}

std::optional<QString> cachedData(const QString &key = QStringLiteral("contacts"))
{
    // Reads through the scoped key, so the copy checked belongs to the current user and book.
    const auto v = CacheService::get(ApiHelper::scopedKey(key));
    if (!v)
        return std::nullopt;
    return v->toObject().value(QLatin1String("data")).toString();
}

void putCached(const QString &data, const QString &key = QStringLiteral("contacts"))
{
    // Only the data field is stored, since that is all dataText reads.
    CacheService::save(ApiHelper::scopedKey(key), QJsonObject{{"data", data}});
}

QString alerts()
{
    QStringList out;
    // Each alert becomes "title|message|+", or "-" in place of "+" for a failure status, with one
    // alert per line, so an empty string means none was shown.
    for (const auto &a : AlertQueue::instance().history())
        out << a.title + u'|' + a.message + u'|' + (a.status ? u'+' : u'-');
    return out.join(u'\n');
}

void setUser(const std::optional<QString> &id, std::optional<int> book)
{
    // A missing id or book is cleared, not saved as empty; with both cleared the scoped key starts
    // with "guest:0".
    if (id)
        constant::saveData(QStringLiteral("id"), *id);
    else
        constant::clearData({QStringLiteral("id")});
    if (book)
        constant::saveIntData(QStringLiteral("book_id"), *book);
    else
        constant::clearData({QStringLiteral("book_id")});
}

} // namespace

// One scripted server serves the whole case; each test scripts its answer before it makes any
// call.
class TestApiHelper : public QObject
{
    Q_OBJECT

    ScriptedHttpServer m_server;
    // The cache gets a folder of its own, removed when the test object goes.
    QTemporaryDir m_cacheDir;

private slots:
    void initTestCase()
    {
        // A server that failed to bind would make every later test fail in confusing ways, so this
        // is checked first.
        QVERIFY(m_server.isListening());
        // Protected settings are loaded before the cache opens and before any request is made.
        QCoro::waitFor(constant::loadProtected());
        QVERIFY(CacheService::open(m_cacheDir.path()));
    }

    void init()
    {
        // Every test starts as user 7 in book 3, with no cached contacts, no alerts and an empty
        // request log, so no row sees another row's state.
        setUser(QStringLiteral("7"), 3);
        CacheService::remove(ApiHelper::scopedKey(QStringLiteral("contacts")));
        AlertQueue::instance().clear();
        m_server.clearRequests();
    }

    // Status × body × cached copy: what the caller gets, what is shown, what stays cached.
    void fetchWithCache_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("result");  // the data returned, empty on error
        QTest::addColumn<QString>("error");   // error kind
        QTest::addColumn<QString>("alert");   // message of the "Server connection" alert, empty for none

        struct Body {
            const char *name;
            QByteArray contentType;
            QByteArray bytes;
        };
        // The four bodies are a proper envelope, an HTML check page, JSON after leading whitespace
        // under a non-JSON type, and JSON holding bytes that are invalid in UTF-8.
        const Body bodies[] = {
            {"json", "application/json", envelope(kFresh)},
            {"html page", "text/html; charset=utf-8",
             "<!DOCTYPE html><html><body>Checking your browser...</body></html>"},
            {"leading-blank json", "text/plain", " \r\n\t" + QJsonDocument(QJsonObject{{"data", "fresh"}}).toJson()},
            {"invalid utf-8", "application/json", "{\"data\":\"\xC3\x28\xFF\"}"},
        };
        // Each status is crossed with each body, and each of those with and without a cached copy:
        // 3 × 4 × 2 = 24 rows.
        for (int status : {200, 404, 500}) {
            const QString failed = QStringLiteral("Server request failed (%1).").arg(status);
            for (const Body &b : bodies) {
                const QString kind = QString::fromLatin1(b.name);
                // Only a 200 with parseable JSON counts as fresh. The leading-blank body carries
                // the ASCII text "fresh" because its text/plain type is decoded as Latin-1.
                const bool fresh = status == 200 && (kind == "json" || kind == "leading-blank json");
                const QString freshData = kind == "json" ? kFresh : QStringLiteral("fresh");
                // Without a cached copy.
                QString error, alert;
                if (!fresh) {
                    // Bad UTF-8 is a transport error whatever the status, and it shows no alert.
                    if (kind == "invalid utf-8") {
                        error = QStringLiteral("transport");
                    } else {
                        error = QStringLiteral("unavailable");
                        // For example, status 404 with the JSON body gives "Server request failed
                        // (404)."; an HTML page gives kWebPage for every status, 200 included.
                        alert = kind == "html page" ? kWebPage : failed;
                    }
                }
                QTest::addRow("%d %s, no cache", status, b.name)
                    << status << b.contentType << b.bytes << false << (fresh ? freshData : QString()) << error << alert;
                // With a cached copy no row errs or alerts: a fresh answer is returned as it is,
                // and anything else falls back to kCached.
                QTest::addRow("%d %s, cached", status, b.name)
                    << status << b.contentType << b.bytes << true << (fresh ? freshData : kCached) << QString()
                    << QString();
            }
        }
    }

    void fetchWithCache()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, cached);
        QFETCH(QString, result);
        QFETCH(QString, error);
        QFETCH(QString, alert);

        // The copy is stored under the scope of user 7 and book 3 that init set.
        if (cached)
            putCached(kCached);
        m_server.setAnswer(status, contentType, body);

        // The URL names user 7, matching the scope, so the request path can be checked below.
        const Outcome o = run(fetch(m_server.url(QStringLiteral("/api/user/7/contacts"))));
        QCOMPARE(o.result, result);
        QCOMPARE(o.error, error);
        if (error == QLatin1String("unavailable"))
            QCOMPARE(o.message, alert);
        // An expected alert is always titled "Server connection" and has a failure status.
        QCOMPARE(alerts(), alert.isEmpty() ? QString() : QStringLiteral("Server connection|") + alert + QStringLiteral("|-"));

        // Only a fresh answer replaces the cached copy; failures leave it as it was.
        const bool fresh = error.isEmpty() && result != kCached;
        // The copy expected afterwards is the fresh result, or else kCached if one was stored, or
        // else none.
        QCOMPARE(cachedData(), fresh ? std::optional<QString>(result)
                                     : cached ? std::optional<QString>(kCached) : std::nullopt);

        // Exactly one request was made, so a failure is not retried.
        QCOMPARE(m_server.requests().size(), 1);
        const auto &r = m_server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QByteArray("/api/user/7/contacts"));
        // A read sends Accept and Content-Type as application/json by default, even though it
        // carries no body.
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    // A 200 answer that does not parse, or that the parser rejects, never replaces
    // the last good copy; with no copy its error reaches the caller, with no alert.
    void unparsableFreshAnswerKeepsCachedCopy_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("error");
        const QList<QPair<const char *, QByteArray>> bodies = {
            {"truncated json", "{\"data\":\"" + kFresh.toUtf8()},
            {"json then garbage", envelope(kFresh) + "<html>"},
            {"parser rejects", "{\"data\":5}"},
        };
        for (const auto &[name, bytes] : bodies) {
            // Text that is not valid JSON counts as a transport error, while valid JSON that
            // dataText refuses is a parse error.
            const QString error = QByteArray(name) == "parser rejects" ? "parse" : "transport";
            // With a copy, the caller gets kCached and no error.
            QTest::addRow("%s, cached", name) << bytes << true << QString();
            QTest::addRow("%s, no cache", name) << bytes << false << error;
        }
    }

    void unparsableFreshAnswerKeepsCachedCopy()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, cached);
        QFETCH(QString, error);
        if (cached)
            putCached(kCached);
        m_server.setAnswer(200, "application/json", body);

        const Outcome o = run(fetch(m_server.url(QStringLiteral("/api/x"))));
        QCOMPARE(o.error, error);
        QCOMPARE(o.result, cached ? kCached : QString());
        QCOMPARE(cachedData(), cached ? std::optional<QString>(kCached) : std::nullopt);
        // None of these rows shows an alert, whether a copy was stored or not.
        QCOMPARE(alerts(), QString());
    }

    // A cached copy that no longer decodes counts as none: the failure is shown and
    // passed on, and the next good answer replaces the copy.
    void damagedCachedCopyCountsAsNone()
    {
        // saveRaw stores bytes cut off in the middle of a string, which can't be decoded as JSON.
        CacheService::saveRaw(ApiHelper::scopedKey(QStringLiteral("contacts")), "{\"data\":\"" + kCached.toUtf8());
        m_server.setAnswer(500, "application/json", "{\"success\":false}");
        const QString url = m_server.url(QStringLiteral("/api/user/7/contacts"));
        const Outcome failed = run(fetch(url));
        // The 500 surfaces as "unavailable" because the damaged copy can't serve as a fallback.
        QCOMPARE(failed.error, QStringLiteral("unavailable"));
        QCOMPARE(alerts(), QStringLiteral("Server connection|Server request failed (500).|-"));

        m_server.setAnswer(200, "application/json", envelope(kFresh));
        // The next good answer is returned and written over the damaged copy.
        QCOMPARE(run(fetch(url)).result, kFresh);
        QCOMPARE(cachedData(), std::optional<QString>(kFresh));
    }

    void charset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result"); // empty: a decoding error
        // The UTF-8 envelope is re-encoded for each declared charset, so every row that decodes
        // right yields kFresh.
        const QByteArray utf8 = envelope(kFresh);
        QStringEncoder arabic("windows-1256");
        QStringEncoder utf16(QStringConverter::Utf16LE);
        QTest::newRow("json without charset is UTF-8") << QByteArray("application/json") << utf8 << kFresh;
        QTest::newRow("declared UTF-8") << QByteArray("application/json; charset=UTF-8") << utf8 << kFresh;
        QTest::newRow("quoted charset") << QByteArray("application/json;charset=\"utf-8\"") << utf8 << kFresh;
        QTest::newRow("declared windows-1256")
            << QByteArray("application/json; charset=windows-1256") << QByteArray(arabic(QString::fromUtf8(utf8)))
            << kFresh;
        QTest::newRow("declared UTF-16LE") << QByteArray("application/json; charset=utf-16le")
                                           << QByteArray(utf16(QString::fromUtf8(utf8))) << kFresh;
        // A leading UTF-8 byte order mark is dropped before parsing.
        QTest::newRow("UTF-8 byte order mark") << QByteArray("application/json") << "\xEF\xBB\xBF" + utf8 << kFresh;
        // With no charset, a non-JSON type is read as Latin-1, so each UTF-8 byte of kFresh
        // becomes a character of its own.
        QTest::newRow("other type without charset is Latin-1")
            << QByteArray("text/plain") << utf8 << QString::fromLatin1(kFresh.toUtf8());
        // Long enough to be checked in several slices, with characters across their edges.
        const QString longText = QString(kFresh + u' ').repeated(20000);
        QTest::newRow("long Persian text") << QByteArray("application/json") << envelope(longText) << longText;
        QByteArray broken = envelope(longText);
        // One byte near the middle is set to 0xFF, which never occurs in valid UTF-8, so a check
        // that covered only the start or the end would not see it.
        broken[broken.size() / 2 + 1] = '\xFF';
        QTest::newRow("bad byte deep in a long text") << QByteArray("application/json") << broken << QString();
        // C0 AF is an overlong form and ED A0 80 encodes a surrogate; both are invalid UTF-8 and
        // must fail rather than decode.
        QTest::newRow("overlong UTF-8") << QByteArray("application/json") << QByteArray("{\"data\":\"\xC0\xAF\"}")
                                        << QString();
        QTest::newRow("encoded surrogate") << QByteArray("application/json")
                                           << QByteArray("{\"data\":\"\xED\xA0\x80\"}") << QString();
        // A charset the converter doesn't know fails the read instead of falling back to another
        // charset.
        QTest::newRow("unknown charset") << QByteArray("application/json; charset=x-no-such") << utf8 << QString();
    }

    void charset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        m_server.setAnswer(200, contentType, body);
        const Outcome o = run(fetch(m_server.url(QStringLiteral("/api/x"))));
        QCOMPARE(o.result, result);
        // Every decoding failure is expected as a transport error.
        QCOMPARE(o.error, result.isEmpty() ? QStringLiteral("transport") : QString());
    }

    // An answer cached for user 7 in book 3 is served to no other user or book.
    void cacheIsScopedByUserAndBook_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<int>>("book");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("served");
        QTest::newRow("same user and book") << std::optional<QString>("7") << std::optional<int>(3) << "7:3:contacts"
                                            << true;
        QTest::newRow("other user, same book") << std::optional<QString>("8") << std::optional<int>(3)
                                               << "8:3:contacts" << false;
        QTest::newRow("same user, other book") << std::optional<QString>("7") << std::optional<int>(4)
                                               << "7:4:contacts" << false;
        // With neither an id nor a book, the key begins with "guest:0".
        QTest::newRow("no user, no book") << std::optional<QString>() << std::optional<int>() << "guest:0:contacts"
                                          << false;
    }

    void cacheIsScopedByUserAndBook()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<int>, book);
        QFETCH(QString, key);
        QFETCH(bool, served);
        // Copies under the other scopes are removed, because one left behind by an earlier row
        // would be served and hide the scoping.
        for (const QString &k : {QStringLiteral("8:3:contacts"), QStringLiteral("7:4:contacts"),
                                 QStringLiteral("guest:0:contacts")})
            CacheService::remove(k);

        m_server.setAnswer(200, "application/json", envelope(kFresh));
        // A first fresh fetch under scope 7:3 fills the cache.
        QCOMPARE(run(fetch(m_server.url(QStringLiteral("/api/c")))).result, kFresh);

        setUser(id, book);
        QCOMPARE(ApiHelper::scopedKey(QStringLiteral("contacts")), key);
        // The 500 then forces a fallback to the cache, which only the same scope finds.
        m_server.setAnswer(500, "application/json", "{\"success\":false}");
        const Outcome o = run(fetch(m_server.url(QStringLiteral("/api/c"))));
        QCOMPARE(o.result, served ? kFresh : QString());
        QCOMPARE(o.error, served ? QString() : QStringLiteral("unavailable"));
    }

    void callerHeadersReplaceDefaults()
    {
        constant::saveData(QStringLiteral("token"), QStringLiteral("tok-42"));
        m_server.setAnswer(200, "application/json", envelope(kFresh));
        // bearerHeader is built after the token is saved. The lower-case "accept" must replace the
        // default Accept, not add a second one.
        QMap<QString, QString> headers = bearerHeader();
        headers.insert(QStringLiteral("accept"), QStringLiteral("application/vnd.test+json"));
        headers.insert(QStringLiteral("X-Client"), QStringLiteral("ravanik"));
        QCOMPARE(run(fetch(m_server.url(QStringLiteral("/api/h")), headers)).result, kFresh);

        const auto &r = m_server.requests().value(0);
        // headerValues is used so that a duplicate Accept would show up as two entries.
        QCOMPARE(r.headerValues("Accept"), QList<QByteArray>{"application/vnd.test+json"});
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-42"));
        QCOMPARE(r.header("X-Client"), QByteArray("ravanik"));
    }

    // The server down: the cached copy if there is one, else the transport error, silently.
    void transportError_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("cached") << true;
        QTest::newRow("no cache") << false;
    }

    void transportError()
    {
        QFETCH(bool, cached);
        // The listener closes at the end of the block, so the port was free a moment ago and
        // nothing listens on it now.
        quint16 closedPort = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            closedPort = s.serverPort();
        }
        if (cached)
            putCached(kCached);
        const Outcome o = run(fetch(QStringLiteral("http://127.0.0.1:%1/api/x").arg(closedPort)));
        QCOMPARE(o.result, cached ? kCached : QString());
        QCOMPARE(o.error, cached ? QString() : QStringLiteral("transport"));
        // A refused connection shows no alert, with or without a copy.
        QCOMPARE(alerts(), QString());
    }

    void plainHttpOnlyOnLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere") << "https://api.example.com/api/books" << true;
        QTest::newRow("http to a public host") << "http://example.com/api/books" << false;
        QTest::newRow("http to a private address") << "http://10.0.0.5/api/books" << false;
        QTest::newRow("http to a look-alike name") << "http://127.0.0.1.example.com/api" << false;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/api" << true;
        QTest::newRow("http to 127.8.9.10") << "http://127.8.9.10/api" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080/api" << true;
        QTest::newRow("http to localhost") << "http://LocalHost/api" << true;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/api" << false;
        QTest::newRow("relative") << "/api/books" << false;
    }

    void plainHttpOnlyOnLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(ApiHelper::isAllowedUrl(QUrl(url)), allowed);
        if (allowed)
            return;
        // Refused before anything is sent: the task has already failed, without waiting.
        QCoro::Task<ApiAnswer> task = ApiHelper::send("POST", url, FormBody{{"a", "b"}}, bearerHeader());
        // A task that is already finished shows the URL was refused before any network step was
        // taken.
        QVERIFY(task.isReady());
        QCOMPARE(run(std::move(task)).error, QStringLiteral("transport"));
        // The cached read refuses the same URL too, also without an alert.
        QCOMPARE(run(fetch(url)).error, QStringLiteral("transport"));
        QCOMPARE(alerts(), QString());
    }

    // Redirects are followed on the same scheme, host and port only, so the bearer
    // token (and a 307's body) stays with the service it was meant for.
    void redirects_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("status");
        // In the to column, "same" means the redirect stays on m_server; any other value is the
        // address of the second server.
        QTest::newRow("same host") << "same" << 302;
        QTest::newRow("other host") << "127.0.0.2" << 302;
        QTest::newRow("same host, other port") << "127.0.0.1" << 302;
        QTest::newRow("307 to another port") << "127.0.0.1" << 307;
    }

    void redirects()
    {
        QFETCH(QString, to);
        QFETCH(int, status);
        const bool same = to == QLatin1String("same");
        ScriptedHttpServer other(QHostAddress(same ? QStringLiteral("127.0.0.2") : to));
        QVERIFY(other.isListening());
        other.setAnswer(200, "application/json", envelope(kFresh));
        const QString target = (same ? m_server : other).url(QStringLiteral("/api/moved"));
        // /api/old answers with the row's status, an empty HTML body and a Location header that
        // points at the target.
        m_server.setAnswerFor("/api/old", {status, "text/html", "", {{"Location", target.toUtf8()}}});
        m_server.setAnswerFor("/api/moved", {200, "application/json", envelope(kFresh), {}});

        const Outcome o = run(fetch(m_server.url(QStringLiteral("/api/old")), bearerHeader()));
        QCOMPARE(o.result, same ? kFresh : QString());
        QCOMPARE(o.error, same ? QString() : QStringLiteral("transport"));
        // On the same host there are two requests, the old path and the moved one; otherwise only
        // the first is made and the redirect is refused.
        QCOMPARE(m_server.requests().size(), same ? 2 : 1);
        QCOMPARE(other.requests().size(), 0);

        if (status == 307) {
            // A 307 would resend the POST and its body, so the write must fail without reaching
            // the other server.
            const Outcome w = run(postForm(m_server.url(QStringLiteral("/api/old"))));
            QCOMPARE(w.error, QStringLiteral("transport"));
            QCOMPARE(other.requests().size(), 0);
        }
    }

    // A backend that takes the connection and never answers: after the time-out a read
    // falls back to its cached copy (or fails), and a write reports that it did not go
    // through.
    void silentBackendTimesOut_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("cached") << true;
        QTest::newRow("no cache") << false;
    }

    void silentBackendTimesOut()
    {
        QFETCH(bool, cached);
        // This server accepts connections and keeps the sockets open, but never reads or answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = silent.nextPendingConnection())
                held << s;
        });
        // The time-out is read from settings, and one second keeps the test short.
        QSettings().setValue(QStringLiteral("network/timeout_seconds"), 1);
        const QString url = QStringLiteral("http://127.0.0.1:%1/api/x").arg(silent.serverPort());
        if (cached)
            putCached(kCached);

        QElapsedTimer timer;
        timer.start();
        const Outcome read = run(fetch(url));
        QCOMPARE(read.result, cached ? kCached : QString());
        QCOMPARE(read.error, cached ? QString() : QStringLiteral("transport"));
        // At least 900 ms shows the client really waited; under ten seconds shows the one-second
        // setting took effect.
        QVERIFY(timer.elapsed() >= 900 && timer.elapsed() < 10000);
        QCOMPARE(run(postForm(url)).error, QStringLiteral("transport"));
        // The held sockets prove the client did connect, so the failure came from the time-out and
        // not from a refused connection.
        QVERIFY(!held.isEmpty());
        QSettings().remove(QStringLiteral("network/timeout_seconds"));
    }

    // A certificate that does not verify is never accepted.
    void tlsErrorsAreNotIgnored_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("cached") << true;
        QTest::newRow("no cache") << false;
    }

    void tlsErrorsAreNotIgnored()
    {
        QFETCH(bool, cached);
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // The test is skipped rather than failed when openssl is not installed or can't make the
        // certificate.
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            QSKIP("openssl could not make a test certificate");
        QFile certFile(dir.filePath("cert.pem")), keyFile(dir.filePath("key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        // QSslServer does the TLS handshake on each accepted connection; the client is expected to
        // reject this certificate.
        QSslServer tls;
        tls.setSslConfiguration(config);
        QVERIFY(tls.listen(QHostAddress::LocalHost, 0));

        if (cached)
            putCached(kCached);
        const Outcome o = run(fetch(QStringLiteral("https://127.0.0.1:%1/api/x").arg(tls.serverPort())));
        QCOMPARE(o.result, cached ? kCached : QString());
        QCOMPARE(o.error, cached ? QString() : QStringLiteral("transport"));
        // A rejected certificate is treated like a refused connection: a fallback to the copy if
        // there is one, and never an alert.
        QCOMPARE(alerts(), QString());
    }

    // Every key and value percent-encoded, for every method that carries a form.
    void formBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }

    void formBody()
    {
        QFETCH(QByteArray, method);
        constant::saveData(QStringLiteral("token"), QStringLiteral("tok-42"));
        m_server.setAnswer(200, "application/json", "{\"success\":true,\"message\":\"Saved\"}");
        // The keys and values hold +, &, =, spaces, non-ASCII letters and an empty value, each of
        // which must be encoded or kept.
        const FormBody body{{"a+b&c=d", "1 + 1 = 2 & more"}, {"name", "علی رضا"}, {"plus", "+"}, {"empty", ""}};
        QCOMPARE(run(told(ApiHelper::writeAnswer(method, m_server.url("/api/t/5"), body, bearerHeader()), "Transactions")).result,
                 QStringLiteral("true"));

        const auto &r = m_server.requests().value(0);
        QCOMPARE(r.method, method);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-42"));
        // Spaces become %20, not +, and + itself becomes %2B, so a decoder can't take one for the
        // other.
        QCOMPARE(r.body, QByteArray("a%2Bb%26c%3Dd=1%20%2B%201%20%3D%202%20%26%20more"
                                    "&name=%D8%B9%D9%84%DB%8C%20%D8%B1%D8%B6%D8%A7&plus=%2B&empty="));
        // And a standard form decoder gets back exactly the fields.
        QList<QPair<QString, QString>> decoded;
        // Plain percent-decoding leaves + as it is; the round trip matches only because spaces
        // were sent as %20.
        for (const QByteArray &pair : r.body.split('&')) {
            const auto kv = pair.split('=');
            decoded.append({QString::fromUtf8(QByteArray::fromPercentEncoding(kv.value(0))),
                            QString::fromUtf8(QByteArray::fromPercentEncoding(kv.value(1)))});
        }
        QCOMPARE(decoded, body.fields());
    }

    void deleteWithoutBodySendsNoForm()
    {
        m_server.setAnswer(200, "application/json", "{\"success\":true,\"message\":\"Deleted\"}");
        // An empty form on a DELETE sends no body and no Content-Type header at all.
        QCOMPARE(run(told(ApiHelper::writeAnswer("DELETE", m_server.url("/api/t/5"), {}), "Transactions")).result,
                 QStringLiteral("true"));
        const auto &r = m_server.requests().value(0);
        QCOMPARE(r.method, QByteArray("DELETE"));
        QVERIFY(r.body.isEmpty());
        QVERIFY(r.header("Content-Type").isEmpty());
    }

    // The shared handling of write answers.
    void writeAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result"); // "true", "false" or "" on error
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("alert"); // "title|message|status"
        const QByteArray json = "application/json";
        QTest::newRow("200 success") << 200 << json << QByteArray("{\"success\":true,\"message\":\"ذخیره شد\"}")
                                     << "true" << "" << "Products|ذخیره شد|+";
        QTest::newRow("200 refused") << 200 << json << QByteArray("{\"success\":false,\"message\":\"Name taken\"}")
                                     << "false" << "" << "Products|Name taken|-";
        QTest::newRow("200 without message") << 200 << json << QByteArray("{\"success\":true}") << "true" << ""
                                             << "Products||+";
        // A missing success field counts as false.
        QTest::newRow("200 without success") << 200 << json << QByteArray("{\"message\":\"Hmm\"}") << "false" << ""
                                             << "Products|Hmm|-";
        // success given as the text "true", or a message given as a number, is a parse error:
        // success must be a JSON bool and message must be text.
        QTest::newRow("200 success as text") << 200 << json << QByteArray("{\"success\":\"true\",\"message\":\"x\"}")
                                             << "" << "parse" << "";
        QTest::newRow("200 message not text") << 200 << json << QByteArray("{\"success\":true,\"message\":5}") << ""
                                              << "parse" << "";
        QTest::newRow("200 array") << 200 << json << QByteArray("[1]") << "" << "parse" << "";
        // An HTML page is a transport error under 200, but under 500 it is a refusal with no
        // alert.
        QTest::newRow("200 html page") << 200 << QByteArray("text/html") << QByteArray("<html></html>") << ""
                                       << "transport" << "";
        // A refusal says why.
        QTest::newRow("422 json") << 422 << json << QByteArray("{\"success\":false,\"message\":\"Invalid\"}")
                                  << "false" << "" << "Products|Invalid|-";
        // A refusal without a message shows no alert at all, and neither does an error page.
        QTest::newRow("403 json without message") << 403 << json << QByteArray("{\"success\":false}") << "false"
                                                  << "" << "";
        QTest::newRow("500 html page") << 500 << QByteArray("text/html") << QByteArray("<html></html>") << "false"
                                       << "" << "";
    }

    void writeAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        QFETCH(QString, error);
        QFETCH(QString, alert);
        m_server.setAnswer(status, contentType, body);
        // Each row posts one field and shows the answer under the title "Products".
        const Outcome o = run(told(ApiHelper::writeAnswer("POST", m_server.url("/api/p"), FormBody{{"name", "x"}}), "Products"));
        QCOMPARE(o.result, result);
        QCOMPARE(o.error, error);
        QCOMPARE(alerts(), alert);
    }

    // Nobody awaits this read: it still runs to its end, its caller's alert is
    // shown, and the program carries on.
    void unawaitedFailureEndsQuietly()
    {
        m_server.setAnswer(503, "application/json", "{\"success\":false}");
        {
            // The task is dropped at the end of the block without being awaited; it still runs,
            // and its alert appears after the fact.
            auto task = capture(fetch(m_server.url(QStringLiteral("/api/x"))));
        }
        // QTRY_COMPARE keeps the event loop turning until the alert arrives or the wait times out.
        QTRY_COMPARE(alerts(), QStringLiteral("Server connection|Server request failed (503).|-"));
    }

    // The read and the write show nothing themselves.
    void requestsShowNothing()
    {
        m_server.setAnswer(500, "application/json", "{\"success\":false}");
        // The error is caught here directly, not through capture, so showFailure is never called
        // and any alert would have to come from ApiHelper itself.
        const Outcome read = QCoro::waitFor([](QString url) -> QCoro::Task<Outcome> {
            Outcome o;
            try {
                co_await fetch(url);
            } catch (const ApiUnavailableException &) {
                o.error = QStringLiteral("unavailable");
            }
            co_return o;
        }(m_server.url(QStringLiteral("/api/x"))));
        QCOMPARE(read.error, QStringLiteral("unavailable"));
        m_server.setAnswer(200, "application/json", "{\"success\":true,\"message\":\"Saved\"}");
        const WriteAnswer written = QCoro::waitFor(ApiHelper::writeAnswer("POST", m_server.url("/api/p"), {}));
        // A 200 success envelope sets both answered and success.
        QVERIFY(written.answered && written.success);
        QCOMPARE(written.message, QStringLiteral("Saved"));
        QCOMPARE(alerts(), QString());
    }

    // Requests made while held are not sent until released; then every one goes.
    void heldRequestsWaitForRelease()
    {
        m_server.setAnswer(200, "application/json", "{\"success\":true}");
        ApiHelper::holdRequests();
        std::vector<int> done;
        // done is captured by reference, which works because it lives until QTRY_COMPARE has seen
        // both tasks end.
        auto send = [&done](QString url, int n) -> QCoro::Task<void> {
            co_await ApiHelper::send("GET", url);
            done.push_back(n);
        };
        auto first = send(m_server.url(QStringLiteral("/api/first")), 1);
        auto second = send(m_server.url(QStringLiteral("/api/second")), 2);
        // 200 ms is long enough for a request that was not held to reach the loopback server.
        QTest::qWait(200);
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(done.empty());
        ApiHelper::releaseRequests();
        QTRY_COMPARE(done.size(), size_t(2));
        QList<QByteArray> paths;
        for (const auto &r : m_server.requests())
            paths.append(r.path);
        // The paths are sorted because the order of release is not checked, only that both
        // requests went.
        std::sort(paths.begin(), paths.end());
        QCOMPARE(paths, (QList<QByteArray>{"/api/first", "/api/second"}));
        QVERIFY(!ApiHelper::requestsHeld());
    }

    // A held request carries the token stored by the time it goes, not the one (none)
    // there was when it was made: the start reads the token back while requests wait.
    void heldRequestCarriesTheTokenReadMeanwhile()
    {
        constant::clearData({QStringLiteral("token")});
        m_server.setAnswer(200, "application/json", envelope(kFresh));
        ApiHelper::holdRequests();
        // The header map is built now, while no token is stored, and the request is held before it
        // is sent.
        auto task = capture(fetch(m_server.url(QStringLiteral("/api/held")), bearerHeader()));
        constant::saveData(QStringLiteral("token"), QStringLiteral("read-back"));
        ApiHelper::releaseRequests();
        QCOMPARE(QCoro::waitFor(std::move(task)).result, kFresh);
        QCOMPARE(m_server.requests().value(0).header("Authorization"), QByteArray("Bearer read-back"));
    }

    // Released without the session: held and later requests that need its token fail
    // unsent, a read shows neither its cached copy nor an alert; a request without the
    // token goes, and once a token is stored so do the others.
    void releasedWithoutSession()
    {
        constant::clearData({QStringLiteral("token")});
        m_server.setAnswer(200, "application/json", envelope(kFresh));
        putCached(kCached);
        ApiHelper::holdRequests();
        // A read and a write that both carry the bearer header, plus a read with no headers under
        // the key "currencies".
        auto read = capture(fetch(m_server.url(QStringLiteral("/api/read")), bearerHeader()));
        auto write = capture(ApiHelper::writeAnswer("POST", m_server.url(QStringLiteral("/api/write")), {}, bearerHeader()));
        auto open = capture(fetch(m_server.url(QStringLiteral("/api/currencies")), {}, QStringLiteral("currencies")));
        ApiHelper::releaseRequestsWithoutSession();
        QVERIFY(!ApiHelper::requestsHeld());
        const Outcome r = QCoro::waitFor(std::move(read));
        QCOMPARE(r.result, QString());
        QCOMPARE(r.error, QStringLiteral("transport"));
        QCOMPARE(QCoro::waitFor(std::move(write)).error, QStringLiteral("transport"));
        // A request made after the release also fails unsent while no token is stored.
        QCOMPARE(run(fetch(m_server.url(QStringLiteral("/api/later")), bearerHeader())).error, QStringLiteral("transport"));
        QCOMPARE(QCoro::waitFor(std::move(open)).result, kFresh);
        // Only the request without a token ever reached the server.
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().value(0).path, QByteArray("/api/currencies"));
        QCOMPARE(alerts(), QString());

        constant::saveData(QStringLiteral("token"), QStringLiteral("signed-in"));
        // Once a token is stored, a bearer request goes out and carries it; it is the server's
        // second request.
        QCOMPARE(run(fetch(m_server.url(QStringLiteral("/api/after")), bearerHeader())).result, kFresh);
        QCOMPARE(m_server.requests().value(1).header("Authorization"), QByteArray("Bearer signed-in"));
        ApiHelper::releaseRequests();
    }

    void baseAddress()
    {
#ifdef RAVANIK_ALLOW_BACKEND_OVERRIDE
        // A trailing slash is dropped from the override, and the site root is the base without
        // "/api".
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:5555/api/");
        QCOMPARE(backendBaseUrl(), QStringLiteral("http://127.0.0.1:5555/api"));
        QCOMPARE(backendSiteRoot(), QStringLiteral("http://127.0.0.1:5555"));
        qunsetenv("RAVANIK_BACKEND_URL");
#endif
        // With the variable unset, the base set at build time is used.
        QCOMPARE(backendBaseUrl(), QStringLiteral(RAVANIK_BACKEND_BASE_URL));
        QVERIFY(backendBaseUrl().endsWith(QLatin1String("/api")));
        // The site root and the base always differ by exactly "/api".
        QCOMPARE(backendSiteRoot() + QStringLiteral("/api"), backendBaseUrl());
    }
};

RAVANIK_TEST_MAIN(TestApiHelper)
#include "test_api_helper.moc"
