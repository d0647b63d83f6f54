// The stand-in as a process: start and stop, arguments, HTTPS, test hooks and demo data.
#include "backend_test_util.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <sqlite3.h>

#include <csignal>

// Most slots start their own StandinProcess. hooked is shared and started once with --test-hooks.
// A fault set through fail() acts on hooked's later requests, so each fault test uses up or clears
// what it sets, and accounts made on hooked use distinct emails.
class ServerTest : public QObject {
    Q_OBJECT

private:
    StandinProcess hooked;  // started with --test-hooks

    // The hook path sits under siteRoot, outside /api. The reply is returned so callers can check
    // success or the 422 given to bad settings.
    StandinReply fail(const StandinForm &form)
    {
        return hooked.client().post(hooked.siteRoot() + "/__test/fail", form);
    }

private slots:
    // The slots that use hooked depend on this start.
    void initTestCase() { QVERIFY(hooked.start({"--test-hooks"})); }

    void listeningLineAndStop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void listeningLineAndStop()
    {
        QFETCH(int, signal);
        StandinProcess p;
        QVERIFY(p.start());
        QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:\\d+/api$").match(p.baseUrl()).hasMatch(),
                 qPrintable(p.baseUrl()));
        QCOMPARE(p.siteRoot() + "/api", p.baseUrl());
        QCOMPARE(p.client().get(p.baseUrl() + "/currencies").status, 200);
        // The account is created before the stop so the restart below can check it is still there.
        QVERIFY(p.createAccount("stop@example.test").ok());
        // The signal is sent straight to the server's pid. NormalExit with code 0 shows it handled
        // the signal; dying from it would show as CrashExit.
        QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!p.isRunning(), 5000);
        p.stop();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The records survive the stop.
        QVERIFY(p.start());
        QVERIFY(p.login("stop@example.test", "secret1").ok());
    }

    // A database of the earlier layout (no stored running sums, tokens without an end)
    // is brought up to date: balances, totals and sessions are as they were.
    void earlierDatabase()
    {
        // Data is built with the current layout first, then rolled back to the earlier one with
        // sqlite while the server is stopped.
        StandinProcess p;
        QVERIFY(p.start());
        auto a = p.createAccount("layout@example.test");
        QVERIFY(a.ok());
        const QString uid = QString::number(a.userId);
        auto c = p.client().post(p.baseUrl() + "/user/" + uid + "/" + QString::number(a.bookId) + "/contacts",
                                 {{"name", "c"}, {"phone", ""}, {"note", ""}, {"type", "vendor"}, {"username", ""}},
                                 a.token);
        const QString cid = QString::number(c.data().toObject().value("id").toInteger());
        // All three rows are 10.5, and dates are out of insert order. Oldest first they are debit
        // 03-01, credit 03-03, credit 03-05.
        const QList<QPair<QString, QString>> rows{{"credit", "2025-03-05 10:00"}, {"debit", "2025-03-01 10:00"},
                                                  {"credit", "2025-03-03 10:00"}};
        for (const auto &[type, date] : rows)
            QVERIFY(p.client()
                        .post(p.baseUrl() + "/user/transactions/" + uid,
                              {{"contact_id", cid}, {"transaction_no", ""}, {"type", type}, {"amount", "10.5"},
                               {"transaction_date", date}, {"description", ""}, {"receipt", ""}},
                              a.token)
                        .success());
        p.stop();

        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(p.dbPath().toUtf8().constData(), &db), SQLITE_OK);
        // This drops the stored running sums and contact totals, the otp table and two token
        // indexes. It clears every token's expiry and marks the schema as version 1.
        const char *earlier = "ALTER TABLE transactions DROP COLUMN run_in; ALTER TABLE transactions DROP COLUMN run_out;"
                              "ALTER TABLE transactions DROP COLUMN run_balance; ALTER TABLE contacts DROP COLUMN total_in;"
                              "ALTER TABLE contacts DROP COLUMN total_out; DROP TABLE otp_requests;"
                              "DROP INDEX tokens_user; DROP INDEX tokens_expiry; UPDATE tokens SET expires_at = NULL;"
                              "PRAGMA user_version = 1;";
        char *err = nullptr;
        const int rc = sqlite3_exec(db, earlier, nullptr, nullptr, &err);
        // sqlite3_exec allocates err. It is copied into message before sqlite3_free and
        // sqlite3_close, so QVERIFY2 can still report it.
        const QString message = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));

        QVERIFY(p.start());
        // The old token, whose expiry is now NULL, must still be accepted.
        QCOMPARE(p.client().get(p.baseUrl() + "/user/" + uid + "/books", a.token).status, 200);
        const QJsonObject contact = p.client().get(p.baseUrl() + "/user/contact/" + cid, a.token).data().toObject();
        // Totals rebuilt from the rows: 10.5 + 10.5 = 21 in, 10.5 out.
        QCOMPARE(contact.value("total_in").toDouble(), 21.0);
        QCOMPARE(contact.value("total_out").toDouble(), 10.5);
        QList<double> balances;  // newest first
        for (const auto &v : p.client().get(p.baseUrl() + "/user/contact/transactions/" + cid, a.token).data().toArray())
            balances << v.toObject().value("balance_after").toDouble();
        // Newest first: 10.5 after both credits, 0 after the first credit, -10.5 after the opening
        // debit.
        QCOMPARE(balances, (QList<double>{10.5, 0.0, -10.5}));
        // A new sign-up must still work after otp_requests was dropped.
        QVERIFY(p.createAccount("after@example.test").ok());
    }

    // Each case must be rejected before anything runs: exit code 2, nothing on stdout, and no
    // database file created.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no database") << QStringList{"--listen", "127.0.0.1:0"};
        QTest::newRow("listen without port") << QStringList{"--listen", "127.0.0.1", "--db", "x.sqlite"};
        // 70000 is above the largest TCP port, 65535.
        QTest::newRow("port out of range") << QStringList{"--listen", "127.0.0.1:70000", "--db", "x.sqlite"};
        QTest::newRow("certificate without key") << QStringList{"--db", "x.sqlite", "--tls-cert", "c.pem"};
        QTest::newRow("unknown option") << QStringList{"--db", "x.sqlite", "--verbose"};
        QTest::newRow("no workers") << QStringList{"--db", "x.sqlite", "--workers", "0"};
        QTest::newRow("lifetime in words") << QStringList{"--db", "x.sqlite", "--token-lifetime", "month"};
        QTest::newRow("wait without a value") << QStringList{"--db", "x.sqlite", "--sign-in-wait"};
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        // The process runs in a temporary working directory, so a relative x.sqlite would appear
        // there and the last check would see it.
        QTemporaryDir dir;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(StandinProcess::binaryPath(), args);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        // A bad argument must be refused before the database file is opened or created.
        QVERIFY(!QFile::exists(dir.filePath("x.sqlite")));
    }

    // The bounds only detect a hang (a sign-in stuck on something), with a wide
    // margin for a busy machine.
    void signInDoesNotHang()
    {
        // Runs on the shared hooked process with its own email.
        StandinProcess &p = hooked;
        QElapsedTimer t;
        t.start();
        QVERIFY(p.createAccount("quick@example.test", "quick-pass").ok());
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        t.restart();
        QVERIFY(p.login("quick@example.test", "quick-pass").ok());
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }

    void https()
    {
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"});
        QVERIFY(openssl.waitForFinished(20000));
        QCOMPARE(openssl.exitCode(), 0);

        StandinProcess p;
        QVERIFY(p.start({"--tls-cert", cert, "--tls-key", key}));
        QVERIFY2(p.baseUrl().startsWith("https://127.0.0.1:"), qPrintable(p.baseUrl()));

        // Untrusted certificate: refused by the client.
        StandinClient strict;
        auto refused = strict.get(p.baseUrl() + "/currencies");
        QCOMPARE(refused.status, 0);
        QVERIFY(!refused.error.isEmpty());

        // Trusting the generated certificate lets p's client complete the TLS handshake.
        p.client().setCaCertificates(QSslCertificate::fromPath(cert));
        auto r = p.client().get(p.baseUrl() + "/currencies");
        QCOMPARE(r.status, 200);
        QVERIFY(r.json.isArray());
        auto account = p.createAccount("tls@example.test");
        QVERIFY(account.ok());
        QCOMPARE(p.client().get(p.baseUrl() + "/user/" + QString::number(account.userId), account.token).status, 200);

        // Receipt addresses follow the scheme.
        const QString uid = QString::number(account.userId);
        auto c = p.client().post(p.baseUrl() + "/user/" + uid + "/" + QString::number(account.bookId) + "/contacts",
                                 {{"name", "t"}, {"phone", "0700000000"}, {"note", ""}, {"type", "bank"}, {"username", "t"}},
                                 account.token);
        // The eight-byte PNG signature followed by 64 filler bytes, sent base64-encoded as the
        // receipt.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');
        auto t = p.client().post(p.baseUrl() + "/user/transactions/" + uid,
                                 {{"contact_id", QString::number(c.data().toObject().value("id").toInteger())},
                                  {"transaction_no", ""}, {"type", "credit"}, {"amount", "1.0"},
                                  {"transaction_date", "2025-01-01 10:00"}, {"description", ""},
                                  {"receipt", QString::fromLatin1(png.toBase64())}},
                                 account.token);
        const QString receipt = t.data().toObject().value("receipt").toString();
        // The stored receipt's URL must use siteRoot, so it carries the https scheme. Fetching it
        // must return the exact bytes sent.
        QVERIFY2(receipt.startsWith(p.siteRoot() + "/storage/receipts/"), qPrintable(receipt));
        QCOMPARE(p.client().get(receipt).body, png);
        p.stop();
        QCOMPARE(p.exitCode(), 0);
    }

    void faultModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");  // prefix
        QTest::addColumn<QString>("body");            // envelope, html, broken, bad-utf8, blank-array

        // Each mode is set for /api/currencies. The body column names the shape checked in
        // faultModes.
        QTest::newRow("status500") << "status500" << 500 << QByteArray("application/json") << "envelope";
        QTest::newRow("status404") << "status404" << 404 << QByteArray("application/json") << "envelope";
        QTest::newRow("html") << "html" << 200 << QByteArray("text/html") << "html";
        QTest::newRow("malformed") << "malformed" << 200 << QByteArray("application/json") << "broken";
        QTest::newRow("invalid_utf8") << "invalid_utf8" << 200 << QByteArray("application/json; charset=utf-8")
                                      << "bad-utf8";
        QTest::newRow("leading_blank") << "leading_blank" << 200 << QByteArray("text/plain") << "blank-array";
    }

    // A fault is set on hooked, one currencies request shows its effect, and the next request must
    // be normal again.
    void faultModes()
    {
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, body);

        auto set = fail({{"mode", mode}, {"path", "/api/currencies"}});
        QVERIFY2(set.success(), set.body.constData());
        auto r = hooked.client().get(hooked.baseUrl() + "/currencies");
        QCOMPARE(r.status, status);
        QVERIFY2(r.contentType.startsWith(contentType), r.contentType.constData());
        if (body == "envelope") {
            QVERIFY(r.json.isObject());
            QCOMPARE(r.object().value("success"), QJsonValue(false));
        } else if (body == "html") {
            QVERIFY(r.json.isNull());
            QVERIFY(r.body.trimmed().startsWith('<'));
        } else if (body == "broken") {
            QVERIFY(r.json.isNull());
            QVERIFY(r.body.startsWith('{'));
        } else if (body == "bad-utf8") {
            // Decoding the whole body as UTF-8 must raise an error. The decoded text itself is not
            // used.
            auto decode = QStringDecoder(QStringDecoder::Utf8);
            QString text = decode(r.body);
            QVERIFY(decode.hasError());
        } else {
            // The body starts with whitespace, yet once trimmed it is a valid JSON array.
            QVERIFY(r.body.at(0) == ' ' || r.body.at(0) == '\n');
            QVERIFY(QJsonDocument::fromJson(r.body.trimmed()).isArray());
        }
        // One answer only.
        auto next = hooked.client().get(hooked.baseUrl() + "/currencies");
        QCOMPARE(next.status, 200);
        QVERIFY(next.json.isArray());
    }

    void answerMode()
    {
        // The next matching request is answered with the given status and JSON body.
        const QString body = R"({"success":true,"data":{"name":"no id"}})";
        // The body and status are returned verbatim for the next /api/currencies request only.
        QVERIFY(fail({{"mode", "answer"}, {"status", "201"}, {"body", body}, {"path", "/api/currencies"}}).success());
        auto r = hooked.client().get(hooked.baseUrl() + "/currencies");
        QCOMPARE(r.status, 201);
        QVERIFY2(r.contentType.startsWith("application/json"), r.contentType.constData());
        QCOMPARE(QString::fromUtf8(r.body), body);
        QCOMPARE(hooked.client().get(hooked.baseUrl() + "/currencies").status, 200);
        // Status 9 is refused with 422.
        QCOMPARE(fail({{"mode", "answer"}, {"status", "9"}, {"body", "{}"}}).status, 422);
    }

    void faultCountPathAndClear()
    {
        StandinProcess &p = hooked;
        auto account = p.createAccount("faults@example.test");
        QVERIFY(account.ok());
        const QString books = p.baseUrl() + "/user/" + QString::number(account.userId) + "/books";
        // Two 500s for requests whose path matches /user/. The currencies request next neither
        // fails nor uses up the count.
        QVERIFY(fail({{"mode", "status500"}, {"count", "2"}, {"path", "/user/"}}).success());
        QCOMPARE(p.client().get(p.baseUrl() + "/currencies").status, 200);  // other paths pass
        // A failed write is not carried out.
        QCOMPARE(p.client().post(books, {{"name", "lost"}, {"currency_id", "1"}}, account.token).status, 500);
        QCOMPARE(p.client().get(books, account.token).status, 500);
        // The count of 2 is spent by the POST and the GET above, so this request passes.
        auto list = p.client().get(books, account.token);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.data().toArray().size(), 1);

        // The clear must cancel all five pending 404s.
        QVERIFY(fail({{"mode", "status404"}, {"count", "5"}}).success());
        QVERIFY(fail({{"mode", "clear"}}).success());
        QCOMPARE(p.client().get(books, account.token).status, 200);
        // An unknown mode and a non-numeric ms are both refused with 422.
        QCOMPARE(fail({{"mode", "explode"}}).status, 422);
        QCOMPARE(fail({{"mode", "slow"}, {"ms", "forever"}}).status, 422);
    }

    void slowAnswer()
    {
        // Only the next /api/currencies request is delayed by 400 ms.
        QVERIFY(fail({{"mode", "slow"}, {"ms", "400"}, {"path", "/api/currencies"}}).success());
        QElapsedTimer t;
        t.start();
        auto r = hooked.client().get(hooked.baseUrl() + "/currencies");
        // 380 rather than 400 leaves slack for timer granularity. The answer itself must be the
        // normal one.
        QVERIFY(t.elapsed() >= 380);
        QCOMPARE(r.status, 200);
        QVERIFY(r.json.isArray());
    }

    // Senders that trickle a request hold a worker only for a bounded time: a normal
    // request still answers soon, senders past the head or body time are cut off, and
    // the server still stops at once. Loopback only; every sender ends with the test.
    void slowSenders_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("senders");
        QTest::addColumn<bool>("inBody");   // a whole head, then the body a byte at a time
        QTest::addColumn<int>("answerMs");  // the normal request answers within this
        QTest::addColumn<bool>("cut");      // the senders are disconnected

        // Default settings, 64 incomplete heads. A normal request must still answer within 1.5 s,
        // and no timeout is set to cut the senders.
        QTest::newRow("64 heads beside the workers") << QStringList{} << 64 << false << 1500 << false;
        QTest::newRow("more heads than workers")
            << QStringList{"--workers", "4", "--head-timeout", "1"} << 8 << false << 4500 << true;
        QTest::newRow("more bodies than workers")
            << QStringList{"--workers", "4", "--body-timeout", "1"} << 8 << true << 4500 << true;
    }

    void slowSenders()
    {
        QFETCH(QStringList, args);
        QFETCH(int, senders);
        QFETCH(bool, inBody);
        QFETCH(int, answerMs);
        QFETCH(bool, cut);

        StandinProcess p;
        QVERIFY(p.start(args));
        // In body mode the head is complete but announces 100000 body bytes. In head mode the
        // X-Slow header line is never ended. The trickled bytes keep either one unfinished.
        const QByteArray start = inBody ? QByteArray("POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                     "Content-Type: application/x-www-form-urlencoded\r\n"
                                                     "Content-Length: 100000\r\n\r\nemail=")
                                        : QByteArray("GET /api/currencies HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        // owner parents every socket, so all are deleted when the test returns, whether it passes
        // or fails.
        QObject owner;
        QList<QTcpSocket *> sockets;
        for (int i = 0; i < senders; ++i) {
            auto *s = new QTcpSocket(&owner);
            s->connectToHost(QHostAddress::LocalHost, quint16(p.port()));
            QVERIFY(s->waitForConnected(2000));
            s->write(start);
            sockets << s;
        }
        // Every 100 ms each still-connected socket gets one more byte, so no sender ever goes idle
        // or finishes.
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, &owner, [&] {
            for (auto *s : sockets)
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->write("a");
        });
        trickle.start(100);
        QTest::qWait(300);  // every sender is taken by a worker or waits for one

        QElapsedTimer t;
        t.start();
        // Timed from here. With 4 workers and 8 senders, this request waits for a slot that the
        // timeout frees.
        auto r = p.client().get(p.baseUrl() + "/currencies");
        QCOMPARE(r.status, 200);
        QVERIFY2(t.elapsed() < answerMs, qPrintable(QString::number(t.elapsed()) + " ms"));
        if (cut) {
            // Counts the senders still connected. QTRY spins the event loop, so each socket sees
            // the server close it.
            auto connected = [&] {
                return std::count_if(sockets.cbegin(), sockets.cend(), [](QTcpSocket *s) {
                    return s->state() == QAbstractSocket::ConnectedState;
                });
            };
            QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, 5000);
        }
        // The server must exit 0 within 3 s even while senders are still connected, as in the
        // first row.
        QElapsedTimer stopping;
        stopping.start();
        p.stop();
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(stopping.elapsed() < 3000, qPrintable(QString::number(stopping.elapsed()) + " ms"));
    }

    void otpHook()
    {
        // The sign-up must succeed so an OTP exists for this email.
        QVERIFY(hooked.client()
                    .post(hooked.baseUrl() + "/auth/sign-up",
                          {{"name", "o"}, {"email", "otp@example.test"}, {"password", "secret1"},
                           {"device_id", ""}, {"player_id", ""}})
                    .success());
        // %40 is the encoded @ in the query.
        auto r = hooked.client().get(hooked.siteRoot() + "/__test/otp?email=otp%40example.test");
        QCOMPARE(r.status, 200);
        const QString code = r.data().toObject().value("otp").toString();
        QVERIFY(QRegularExpression("^\\d{6}$").match(code).hasMatch());
        // The hook endpoint and StandinProcess::otpFor must give the same code.
        QCOMPARE(code, hooked.otpFor("otp@example.test"));
        // An email with no pending code gets 404.
        QCOMPARE(hooked.client().get(hooked.siteRoot() + "/__test/otp?email=none%40example.test").status, 404);
    }

    void demoData()
    {
        StandinProcess p;
        QVERIFY(p.start({"--demo"}));
        QVERIFY(p.startupOutput().contains("demo@ravanik.test"));
        // demoData expects this address in the startup output and this password to sign in.
        auto demo = p.login("demo@ravanik.test", "demo1234");
        QVERIFY(demo.ok());
        StandinClient &c = p.client();
        const QString uid = QString::number(demo.userId), bid = QString::number(demo.bookId);

        // Six list sizes: books, contacts, transactions, income and expense entries, sale invoices
        // and purchase invoices.
        auto counts = [&] {
            QList<int> n;
            n << dataList(c.get(p.baseUrl() + "/user/" + uid + "/books", demo.token)).size()
              << dataList(c.get(p.baseUrl() + "/user/" + uid + "/" + bid + "/contacts", demo.token)).size()
              << dataList(c.get(p.baseUrl() + "/user/" + uid + "/transactions/" + bid, demo.token)).size()
              << dataList(c.get(p.baseUrl() + "/user/" + uid + "/income-expenses/" + bid, demo.token)).size()
              << dataList(c.get(p.baseUrl() + "/user/" + uid + "/products/" + bid + "/invoices/sale", demo.token)).size()
              << dataList(c.get(p.baseUrl() + "/user/" + uid + "/products/" + bid + "/invoices/purchase", demo.token)).size();
            return n;
        };
        const QList<int> first = counts();
        // Exactly two demo books. The other counts are only lower bounds.
        QCOMPARE(first[0], 2);
        QVERIFY(first[1] >= 12);
        QVERIFY(first[2] >= 30);
        QVERIFY(first[3] >= 10);
        QVERIFY(first[4] >= 2 && first[5] >= 1);

        const auto contacts = dataList(c.get(p.baseUrl() + "/user/" + uid + "/" + bid + "/contacts", demo.token));
        QSet<QString> statuses;
        for (const auto &v : contacts) {
            const double balance = v.toObject().value("balance").toDouble();
            // Classified by the sign of balance, as in the status lists. All three classes must
            // occur among the demo contacts.
            statuses << (balance > 0 ? "creditor" : balance < 0 ? "debtor" : "balanced");
            QVERIFY(v.toObject().value("name").toString().front().unicode() > 0x600);  // Persian names
        }
        QCOMPARE(statuses.size(), 3);

        // Dates spread over months before today.
        const auto txs = dataList(c.get(p.baseUrl() + "/user/" + uid + "/transactions/" + bid, demo.token));
        // Lists come newest first, so the first entry is the newest. left(10) keeps the YYYY-MM-DD
        // part.
        const QDate newest = QDate::fromString(txs.first().toObject().value("transaction_date").toString().left(10), Qt::ISODate);
        const QDate oldest = QDate::fromString(txs.last().toObject().value("transaction_date").toString().left(10), Qt::ISODate);
        QVERIFY(newest <= QDate::currentDate());
        // The oldest demo transaction must be at least 90 days before the day the test runs.
        QVERIFY(oldest.daysTo(QDate::currentDate()) >= 90);

        const auto report = c.get(p.baseUrl() + "/user/" + uid + "/products/" + bid + "/report", demo.token).data().toObject();
        QVERIFY(report.value("products").toArray().size() >= 6);
        // Exactly two products are low on stock, and at least six products exist.
        QCOMPARE(report.value("low_stock").toArray().size(), 2);
        QVERIFY(!report.value("best_sellers").toArray().isEmpty());

        // A second start on the same database seeds nothing more.
        p.stop();
        QVERIFY(p.start({"--demo"}));
        // The second start on the same database must no longer print the password.
        QVERIFY(!p.startupOutput().contains("demo1234"));
        demo = p.login("demo@ravanik.test", "demo1234");
        QVERIFY(demo.ok());
        // The second start adds no rows, so every count matches the first start.
        QCOMPARE(counts(), first);
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_standin_server.moc"
