/*
 * Runs the server binary named at build time as a child process on a loopback port, backed by a
 * temporary SQLite database and OTP log, and talks to it over HTTP for tests. start builds default
 * arguments, launches the binary, and reads its stdout until a "listening on " line yields the
 * base URL and port; stop ends it and records how it exited. StandinClient sends form-encoded
 * requests synchronously by spinning a local event loop with a 30-second abort timer.
 * createAccount signs up, reads the one-time code from the OTP log and verifies it. login posts
 * credentials; both fill the Account's ids and token only on success.
 */
#include "standin_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#ifndef RAVANIK_STANDIN_PATH
#error "RAVANIK_STANDIN_PATH must name the ravanik-standin binary"
#endif

// One network manager serves every request from this client. A non-empty ca replaces the default
// CA list on each request.
struct StandinClient::Private {
    QNetworkAccessManager nam;
    QList<QSslCertificate> ca;
};

StandinClient::StandinClient() : d(std::make_unique<Private>()) {}
StandinClient::~StandinClient() = default;

void StandinClient::setCaCertificates(const QList<QSslCertificate> &certs)
{
    d->ca = certs;
}

// Drops cached keep-alive connections; stop calls this before terminating the server.
void StandinClient::closeConnections()
{
    d->nam.clearConnectionCache();
}

// Pairs become key=value joined by '&', in form order, with both sides percent-encoded. An empty
// form gives an empty body.
QByteArray StandinClient::encodeForm(const StandinForm &form)
{
    QByteArray out;
    for (const auto &kv : form) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(kv.first) + '=' + QUrl::toPercentEncoding(kv.second);
    }
    return out;
}

StandinReply StandinClient::send(const QByteArray &method, const QString &url, const QByteArray &body,
                                 const QString &token, const QByteArray &contentType)
{
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    // A null token sends no Authorization header, but an empty non-null token still sends "Bearer
    // ".
    if (!token.isNull())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // POST and PUT always get a Content-Type, even with an empty body, defaulting to form
    // encoding.
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      contentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : contentType);
    if (!d->ca.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(d->ca);
        req.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = body.isEmpty() && method != "POST" && method != "PUT"
                               ? d->nam.sendCustomRequest(req, method)
                               : d->nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // On timeout the reply is aborted, and abort emits finished, so the loop quits in either case.
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(30000);
    // If the reply has already finished, its finished signal is gone, and exec would wait the full
    // 30 seconds.
    if (!reply->isFinished())
        loop.exec();

    StandinReply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Status 0 means no HTTP response arrived, for example a refused connection or the timeout
    // abort.
    if (r.status == 0)
        r.error = reply->errorString();
    QJsonParseError err{};
    // A non-JSON body leaves json null; err is not reported.
    r.json = QJsonDocument::fromJson(r.body, &err);
    // The manager owns the reply; deleteLater frees it once an event loop next runs.
    reply->deleteLater();
    return r;
}

StandinReply StandinClient::get(const QString &url, const QString &token)
{
    return send("GET", url, {}, token);
}

StandinReply StandinClient::post(const QString &url, const StandinForm &form, const QString &token)
{
    return send("POST", url, encodeForm(form), token);
}

StandinReply StandinClient::put(const QString &url, const StandinForm &form, const QString &token)
{
    return send("PUT", url, encodeForm(form), token);
}

StandinReply StandinClient::del(const QString &url, const StandinForm &form, const QString &token)
{
    return send("DELETE", url, encodeForm(form), token);
}

StandinProcess::StandinProcess() : client_(std::make_unique<StandinClient>()) {}

StandinProcess::~StandinProcess()
{
    stop();
}

QString StandinProcess::binaryPath()
{
    return QStringLiteral(RAVANIK_STANDIN_PATH);
}

// A repeated start stops the old process but reuses the temporary directory, so the default
// database and OTP log carry over.
bool StandinProcess::start(QStringList extraArgs)
{
    stop();
    if (!tmp_) {
        tmp_ = std::make_unique<QTemporaryDir>();
        if (!tmp_->isValid())
            return false;
    }
    db_ = tmp_->filePath(QStringLiteral("standin.sqlite"));
    otpLog_ = tmp_->filePath(QStringLiteral("otp.log"));
    // A "--db path" pair overrides the database path. A trailing "--db" without a value still
    // suppresses the default --db argument.
    int dbAt = extraArgs.indexOf(QStringLiteral("--db"));
    if (dbAt >= 0 && dbAt + 1 < extraArgs.size())
        db_ = extraArgs.at(dbAt + 1);
    QStringList args;
    // Port 0 lets the OS choose; the real port comes from the startup line.
    if (!extraArgs.contains(QStringLiteral("--listen")))
        args << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
    if (dbAt < 0)
        args << QStringLiteral("--db") << db_;
    if (!extraArgs.contains(QStringLiteral("--otp-log")))
        args << QStringLiteral("--otp-log") << otpLog_;
    args << extraArgs;

    proc_ = std::make_unique<QProcess>();
    proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_->start(binaryPath(), args);
    if (!proc_->waitForStarted(5000))
        return false;

    QByteArray pending;
    startup_.clear();
    QDeadlineTimer deadline(15000);
    // Polls in 100 ms steps for up to 15 s and gives up early if the process exits. Lines before
    // the listening line are kept in startup_.
    while (!deadline.hasExpired()) {
        if (!proc_->canReadLine() && !proc_->waitForReadyRead(100)) {
            if (proc_->state() == QProcess::NotRunning)
                return false;
            continue;
        }
        while (proc_->canReadLine()) {
            const QString line = QString::fromUtf8(proc_->readLine()).trimmed();
            static const QString prefix = QStringLiteral("listening on ");
            if (line.startsWith(prefix)) {
                base_ = line.mid(prefix.size());
                root_ = base_.endsWith(QStringLiteral("/api")) ? base_.chopped(4) : base_;
                port_ = QUrl(base_).port();
                // QUrl::port returns -1 when the URL has no port, which makes start fail.
                return port_ > 0;
            }
            startup_ += line + QLatin1Char('\n');
        }
    }
    stop();
    return false;
}

// SIGTERM with a 5 s wait, then kill with a 2 s wait. A crash is recorded as exit code -1.
void StandinProcess::stop()
{
    if (!proc_)
        return;
    if (proc_->state() != QProcess::NotRunning) {
        client_->closeConnections();
        proc_->terminate();  // SIGTERM
        if (!proc_->waitForFinished(5000)) {
            proc_->kill();
            proc_->waitForFinished(2000);
        }
    }
    exitStatus_ = proc_->exitStatus();
    exitCode_ = exitStatus_ == QProcess::NormalExit ? proc_->exitCode() : -1;
    proc_.reset();
}

bool StandinProcess::isRunning() const
{
    return proc_ && proc_->state() == QProcess::Running;
}

qint64 StandinProcess::processId() const
{
    return isRunning() ? proc_->processId() : 0;
}

QString StandinProcess::baseUrl() const { return base_; }
QString StandinProcess::siteRoot() const { return root_; }
int StandinProcess::port() const { return port_; }
QString StandinProcess::dbPath() const { return db_; }
QString StandinProcess::otpLogPath() const { return otpLog_; }
QString StandinProcess::tempDir() const { return tmp_ ? tmp_->path() : QString(); }
int StandinProcess::exitCode() const { return exitCode_; }
QProcess::ExitStatus StandinProcess::exitStatus() const { return exitStatus_; }
QString StandinProcess::startupOutput() const { return startup_; }
StandinClient &StandinProcess::client() { return *client_; }

// Each log line is "email code", split at the last space and compared case-insensitively. The last
// matching line wins, so the newest code is returned. A missing file gives an empty string.
QString StandinProcess::otpFor(const QString &email) const
{
    QFile f(otpLog_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString wanted = email.trimmed().toLower();
    QString code;
    const auto lines = f.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int blank = line.lastIndexOf(QLatin1Char(' '));
        if (blank > 0 && line.left(blank).toLower() == wanted)
            code = line.mid(blank + 1);
    }
    return code;
}

// If either step fails, the Account comes back with only email and password set.
StandinProcess::Account StandinProcess::createAccount(const QString &email, const QString &password,
                                                      const QString &name)
{
    Account a;
    a.email = email;
    a.password = password;
    StandinReply up = client_->post(base_ + QStringLiteral("/auth/sign-up"),
                                    {{"name", name}, {"email", email}, {"password", password},
                                     {"device_id", ""}, {"player_id", ""}});
    if (up.status != 200 || !up.success())
        return a;
    StandinReply verified = client_->post(base_ + QStringLiteral("/auth/verify-otp"),
                                          {{"email", email}, {"otp", otpFor(email)}});
    if (verified.status != 200 || !verified.success())
        return a;
    const QJsonObject o = verified.object();
    // The user id sits under data, while book_id and token are top-level fields.
    a.userId = o.value("data").toObject().value("id").toInteger();
    a.bookId = o.value("book_id").toInteger();
    a.token = o.value("token").toString();
    return a;
}

StandinProcess::Account StandinProcess::login(const QString &email, const QString &password)
{
    Account a;
    a.email = email;
    a.password = password;
    // Sends the same fields as sign-up with an empty name.
    StandinReply r = client_->post(base_ + QStringLiteral("/login"),
                                   {{"name", ""}, {"email", email}, {"password", password},
                                    {"device_id", ""}, {"player_id", ""}});
    if (r.status != 200 || !r.success())
        return a;
    const QJsonObject o = r.object();
    a.userId = o.value("data").toObject().value("id").toInteger();
    a.bookId = o.value("book_id").toInteger();
    a.token = o.value("token").toString();
    return a;
}
