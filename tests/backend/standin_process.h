// Starts the stand-in backend for a test and talks to it.
//
//   StandinProcess backend;
//   QVERIFY(backend.start({"--test-hooks"}));
//   auto account = backend.createAccount("a@example.test", "secret1");
//   StandinClient client;
//   auto r = client.get(backend.baseUrl() + "/user/" + QString::number(account.userId) + "/books",
//                       account.token);
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One answer of the stand-in.
struct StandinReply {
    int status = 0;                 // HTTP status; 0 when the request failed in transport
    QByteArray body;
    QByteArray contentType;
    QString error;                  // transport error text, empty when there was an answer
    QJsonDocument json;             // parsed body (null when it is not JSON)

    QJsonObject object() const { return json.object(); }
    bool success() const { return json.object().value("success").toBool(); }
    QString message() const { return json.object().value("message").toString(); }
    QJsonValue data() const { return json.object().value("data"); }
};

using StandinForm = QList<QPair<QString, QString>>;

// Blocking HTTP requests (a local event loop) for tests; forms are URL-encoded with
// every key and value percent-encoded, as the application sends them.
class StandinClient {
public:
    StandinClient();
    ~StandinClient();

    // Certificates to trust for HTTPS (the stand-in's test certificate).
    void setCaCertificates(const QList<QSslCertificate> &certs);

    StandinReply get(const QString &url, const QString &token = {});
    StandinReply post(const QString &url, const StandinForm &form, const QString &token = {});
    StandinReply put(const QString &url, const StandinForm &form, const QString &token = {});
    // A DELETE, with a form body when one is given.
    StandinReply del(const QString &url, const StandinForm &form = {}, const QString &token = {});
    // Any method with a raw body (sent as a form content type unless contentType says otherwise).
    StandinReply send(const QByteArray &method, const QString &url, const QByteArray &body,
                      const QString &token = {}, const QByteArray &contentType = {});

    static QByteArray encodeForm(const StandinForm &form);

    // Drops idle keep-alive connections (the server stops sooner without them).
    void closeConnections();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class StandinProcess {
public:
    struct Account {
        qint64 userId = 0;
        qint64 bookId = 0;
        QString token;
        QString email;
        QString password;
        bool ok() const { return userId > 0 && !token.isEmpty(); }
    };

    StandinProcess();
    ~StandinProcess();  // stops the server

    // Starts the server on 127.0.0.1, port 0, with a database and a code log in a
    // temporary folder (kept until this object goes). extraArgs are appended, e.g.
    // "--demo", "--test-hooks", "--tls-cert", ...; an extra "--db" replaces the temporary
    // database. Waits for the listening line (15 s at most).
    bool start(QStringList extraArgs = {});
    void stop();  // SIGTERM, then waits; kills after 5 s
    bool isRunning() const;
    qint64 processId() const;  // 0 when not running

    QString baseUrl() const;   // http(s)://127.0.0.1:PORT/api
    QString siteRoot() const;  // http(s)://127.0.0.1:PORT
    int port() const;
    QString dbPath() const;
    QString otpLogPath() const;
    QString tempDir() const;   // the temporary folder of this run
    int exitCode() const;      // after stop(); -1 while running or after a crash
    QProcess::ExitStatus exitStatus() const;
    QString startupOutput() const;  // what the server printed before its listening line

    // The last one-time code written for that e-mail, read from the code log; empty when none.
    QString otpFor(const QString &email) const;

    // Signs up, confirms the code and answers the session (ok() false on any failure).
    Account createAccount(const QString &email, const QString &password = QStringLiteral("secret1"),
                          const QString &name = QStringLiteral("Test User"));
    Account login(const QString &email, const QString &password);

    // The client used by createAccount/login (HTTPS trust can be set on it).
    StandinClient &client();

    static QString binaryPath();

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<QProcess> proc_;
    std::unique_ptr<StandinClient> client_;
    QString base_, root_, db_, otpLog_, startup_;
    int port_ = 0;
    int exitCode_ = -1;
    QProcess::ExitStatus exitStatus_ = QProcess::NormalExit;
};
