// Guessing and floods: one-time codes per e-mail, token lifetimes and the reset, waits
// after failed sign-ins.
#include "backend_test_util.h"

#include <QElapsedTimer>

#include <sqlite3.h>

// Drives a StandinProcess server over HTTP to check its limits on repeated and stale requests: an
// hourly cap on codes sent to one e-mail, the end of user and contact tokens, sessions closed by a
// password reset, and growing waits after failed sign-ins. Each test starts its own process, some
// with options that shorten lifetimes and waits, so no counts or tokens carry from one test to the
// next. Private helpers join a path onto the process's base URL and post or get through its
// client. One helper reads the code table straight from the database file to count what the server
// kept.
class GuardTest : public QObject {
    Q_OBJECT

private:
    // The token defaults to an empty string for sign-up, sign-in and code routes that are called
    // before any session exists.
    static StandinReply post(StandinProcess &p, const QString &path, const StandinForm &form,
                             const QString &token = {})
    {
        return p.client().post(p.baseUrl() + path, form, token);
    }

    static StandinReply signIn(StandinProcess &p, const QString &email, const QString &password)
    {
        // Name, device_id and player_id are sent as empty strings so that only the e-mail and
        // password differ between calls.
        return post(p, "/login", {{"name", ""}, {"email", email}, {"password", password}, {"device_id", ""},
                                  {"player_id", ""}});
    }

    static StandinReply contactSignIn(StandinProcess &p, const QString &phone, const QString &username)
    {
        return post(p, "/auth/contact-auth", {{"phone", phone}, {"username", username}, {"player_id", ""}});
    }

    // Only the status is kept, so the book list works as a probe for a token: the tests expect 200
    // while it is live and 401 once it has ended or been revoked.
    static int booksStatus(StandinProcess &p, const StandinProcess::Account &a, const QString &token)
    {
        return p.client().get(p.baseUrl() + "/user/" + QString::number(a.userId) + "/books", token).status;
    }

    // Rows of the code table for an e-mail, read from the database file.
    static int storedCodes(StandinProcess &p, const QString &email)
    {
        sqlite3 *db = nullptr;
        // Starts at -1 so that a failed open, prepare or step returns a count that neither
        // comparison with 0 nor with 1 accepts.
        int n = -1;
        if (sqlite3_open_v2(p.dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            const QByteArray e = email.toUtf8();
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM otps WHERE email = ?1", -1, &st, nullptr) == SQLITE_OK) {
                // SQLITE_TRANSIENT makes SQLite take its own copy of the e-mail bytes before the
                // step runs.
                sqlite3_bind_text(st, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW)
                    n = sqlite3_column_int(st, 0);
            }
            // Finalizing a null statement does nothing, so this also runs when prepare failed.
            sqlite3_finalize(st);
        }
        // The handle is closed even when the open failed, because sqlite3_open_v2 can still hand
        // back a handle that must be released; a null handle is ignored.
        sqlite3_close(db);
        return n;
    }

    static qint64 addContact(StandinProcess &p, const StandinProcess::Account &a, const QString &phone,
                             const QString &username)
    {
        auto r = post(p, "/user/" + QString::number(a.userId) + "/" + QString::number(a.bookId) + "/contacts",
                      {{"name", "c"}, {"phone", phone}, {"note", ""}, {"type", "customer"}, {"username", username}},
                      a.token);
        // Returns the new contact's id, or 0 when the request fails, so callers can test the
        // result with QVERIFY.
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }

private slots:
    // Five codes an hour per e-mail, whichever route asks; the last one sent still works
    // and leaves no code behind; other e-mails are not held up.
    void codeFlood_data()
    {
        QTest::addColumn<QString>("route");
        // Whether the account is created and confirmed first, or left at a sign-up that has sent a
        // code but not been verified.
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("forgotten password") << "/auth/forgot-password" << true;
        QTest::newRow("code sent again") << "/auth/resend-otp" << false;
        QTest::newRow("sign-up repeated") << "/auth/sign-up" << false;
    }

    void codeFlood()
    {
        QFETCH(QString, route);
        QFETCH(bool, confirmed);

        StandinProcess p;
        QVERIFY(p.start());
        const QString email = "flood@example.test";
        const StandinForm signUp{{"name", "F"}, {"email", email}, {"password", "secret1"}, {"device_id", ""},
                                 {"player_id", ""}};
        // Either way exactly one code has gone out before the loop, so the four sends below bring
        // the hour's total to five.
        if (confirmed)
            QVERIFY(p.createAccount(email).ok());  // its sign-up code is the first of the hour
        else
            QVERIFY(post(p, "/auth/sign-up", signUp).success());
        // Repeating sign-up needs the whole sign-up form; the other two routes take only the
        // e-mail.
        const StandinForm form = route == "/auth/sign-up" ? signUp : StandinForm{{"email", email}};
        // Counts from 1 because the first code was sent above: requests two to five must all be
        // accepted.
        for (int i = 1; i < 5; ++i) {
            auto r = post(p, route, form);
            QCOMPARE(r.status, 200);
            QVERIFY2(r.success(), r.body.constData());
        }
        // The code recorded after the fifth send; the refused requests below must not change it.
        const QString lastCode = p.otpFor(email);
        // Every request past the fifth is refused with 429, and the message must name the wait in
        // minutes.
        for (int i = 0; i < 3; ++i) {
            auto flood = post(p, route, form);
            QCOMPARE(flood.status, 429);
            QCOMPARE(flood.object().value("success"), QJsonValue(false));
            QVERIFY2(flood.message().contains("Too many codes"), qPrintable(flood.message()));
            QVERIFY2(flood.message().contains("minutes"), qPrintable(flood.message()));
        }
        QCOMPARE(p.otpFor(email), lastCode);  // nothing new was sent
        // A single row left shows each accepted send replaced the previous code instead of adding
        // one.
        QCOMPARE(storedCodes(p, email), 1);   // earlier codes were dropped when replaced

        // Another e-mail still gets through while this one is capped.
        QVERIFY(p.createAccount("other@example.test").ok());
        // The cap only stops new codes: the last one sent is still accepted, and once used it is
        // removed from the table.
        auto verified = post(p, "/auth/verify-otp", {{"email", email}, {"otp", lastCode}});
        QVERIFY2(verified.success(), verified.body.constData());
        QCOMPARE(storedCodes(p, email), 0);
    }

    // User and contact tokens end after their lifetime; a fresh sign-in works again.
    void tokensExpire()
    {
        StandinProcess p;
        // A short lifetime is passed so that both tokens end within the polling timeouts below.
        QVERIFY(p.start({"--token-lifetime", "3"}));
        auto a = p.createAccount("life@example.test");
        QVERIFY(a.ok());
        const qint64 cid = addContact(p, a, "0700111222", "life");
        QVERIFY(cid);
        auto contact = contactSignIn(p, "0700111222", "life");
        const QString contactToken = contact.object().value("token").toString();
        const QString contactUrl = p.baseUrl() + "/user/contact/" + QString::number(cid);
        // Both tokens are checked as working first, so the later 401 can come only from their age.
        QCOMPARE(booksStatus(p, a, a.token), 200);
        QCOMPARE(p.client().get(contactUrl, contactToken).status, 200);

        // Polls until the user token is refused or 8000 ms pass; the contact token was issued
        // after it, so a further 3000 ms is enough for it to end too.
        QTRY_COMPARE_WITH_TIMEOUT(booksStatus(p, a, a.token), 401, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(p.client().get(contactUrl, contactToken).status, 401, 3000);
        // A new sign-in gives a fresh token that works again for the same user id.
        auto again = p.login("life@example.test", "secret1");
        QVERIFY(again.ok());
        QCOMPARE(booksStatus(p, a, again.token), 200);
    }

    // A password reset ends every session of the account, not those of other accounts.
    void resetEndsSessions()
    {
        StandinProcess p;
        QVERIFY(p.start());
        auto a = p.createAccount("reset@example.test");
        auto other = p.createAccount("keep@example.test");
        // A second session of the same account, so the reset must end more than the newest token.
        auto second = p.login("reset@example.test", "secret1");
        QVERIFY(a.ok() && other.ok() && second.ok());

        // The reset runs in three steps: forgot-password sends a code, verify-otp trades it for a
        // token, and reset-password takes that token as bearer.
        QVERIFY(post(p, "/auth/forgot-password", {{"email", "reset@example.test"}}).success());
        auto verified = post(p, "/auth/verify-otp", {{"email", "reset@example.test"}, {"otp", p.otpFor("reset@example.test")}});
        QVERIFY(verified.success());
        auto reset = post(p, "/auth/reset-password", {{"email", "reset@example.test"}, {"password", "new-secret"}},
                          verified.object().value("token").toString());
        QVERIFY2(reset.success(), reset.body.constData());

        // Both earlier sessions are refused while the untouched account's token still works.
        QCOMPARE(booksStatus(p, a, a.token), 401);
        QCOMPARE(booksStatus(p, a, second.token), 401);
        QCOMPARE(booksStatus(p, other, other.token), 200);
        // Only a sign-in with the new password is tried, and its token must work.
        auto fresh = p.login("reset@example.test", "new-secret");
        QVERIFY(fresh.ok());
        QCOMPARE(booksStatus(p, a, fresh.token), 200);
    }

    // After the free failures each try waits, longer each time; the right password works
    // once the wait is over, and clears the count. Contacts are held by their phone.
    void signInWaits_data()
    {
        QTest::addColumn<bool>("contact");
        QTest::newRow("account") << false;
        QTest::newRow("contact phone") << true;
    }

    void signInWaits()
    {
        QFETCH(bool, contact);

        StandinProcess p;
        // Three failures are free, and the first wait is one unit long, which the messages below
        // report as "1 second" and then "2 seconds".
        QVERIFY(p.start({"--sign-in-failures", "3", "--sign-in-wait", "1"}));
        auto a = p.createAccount("wait@example.test");
        auto bystander = p.createAccount("bystander@example.test");
        QVERIFY(a.ok() && bystander.ok());
        QVERIFY(addContact(p, a, "0700999000", "right"));
        QVERIFY(addContact(p, a, "0700999001", "other"));
        // In the contact case the phone stays the same and only the username is wrong, so failures
        // are counted against the phone.
        auto wrong = [&] {
            return contact ? contactSignIn(p, "0700999000", "wrong") : signIn(p, "wait@example.test", "wrong-pass");
        };
        auto right = [&] {
            return contact ? contactSignIn(p, "0700999000", "right") : signIn(p, "wait@example.test", "secret1");
        };

        // Failed sign-ins still answer 200 with success false; only held tries get 429.
        for (int i = 0; i < 3; ++i) {
            auto r = wrong();
            QCOMPARE(r.status, 200);
            QVERIFY(!r.success());
        }
        // Timed from the third failure, which is when the first wait begins.
        QElapsedTimer sinceFailure;
        sinceFailure.start();
        // Even the right credentials are refused during the wait, and no token comes back.
        auto held = right();
        QCOMPARE(held.status, 429);
        QVERIFY2(held.message().contains("1 second"), qPrintable(held.message()));
        QVERIFY(held.object().value("token").isUndefined());
        // Others are not held.
        QVERIFY(signIn(p, "bystander@example.test", "secret1").success());
        // This phone belongs to the same account, so the hold applies to the one phone and not to
        // the whole account.
        QVERIFY(contactSignIn(p, "0700999001", "other").success());

        // Sleeps until 1100 ms after the failure, 100 ms past the one-second wait; qMax stops a
        // negative wait if that time has already passed.
        QTest::qWait(int(qMax<qint64>(0, 1100 - sinceFailure.elapsed())));
        // Once the wait is over a wrong try is not refused with 429 but counted as the fourth
        // failure, which doubles the wait.
        QCOMPARE(wrong().status, 200);  // the fourth failure: two seconds now
        sinceFailure.restart();
        auto longer = right();
        QCOMPARE(longer.status, 429);
        QVERIFY2(longer.message().contains("2 seconds"), qPrintable(longer.message()));
        // At 1200 ms the two-second wait is still running, so the right password is held again.
        QTest::qWait(int(qMax<qint64>(0, 1200 - sinceFailure.elapsed())));
        QCOMPARE(right().status, 429);
        // After 2100 ms the wait has ended, and the right password signs in and returns a token.
        QTest::qWait(int(qMax<qint64>(0, 2100 - sinceFailure.elapsed())));
        auto in = right();
        QCOMPARE(in.status, 200);
        QVERIFY2(in.success(), in.body.constData());
        QVERIFY(!in.object().value("token").toString().isEmpty());

        // The count starts again after a success.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(wrong().status, 200);
        // The three wrong tries above answered 200 rather than 429, which shows the success reset
        // the count to zero; the fourth try is then held again.
        QCOMPARE(right().status, 429);
    }
};

// Runs the tests under a core application with no GUI; the moc include that follows is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(GuardTest)
#include "tst_standin_guard.moc"
