// The account requests against the stand-in backend: for each request what a good
// answer, a refusal, a failed status, an unreadable or mistyped answer and a lost
// connection give, what the account controller shows for it and what is stored, and that no console line carries a
// password, a token or an answer body. Also the user record and the device id.
#include "test_support.h"
#include "auth_test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "core/translator.h"
#include "models/user.h"
#include "services/auth_service.h"
#include "constants/cache_service.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace auth_test;

namespace {

// The password every account in these tests is created with. It is listed in secrets(), so any
// console line containing it fails the row. The refused login swaps it for a different password.
const QString kPassword = QStringLiteral("Pw-7f3c9!k");
// The token carried by the bodies built with userAnswer. Rows where the client accepts such an
// injected body expect exactly this token to be stored.
const QString kFixedToken = QStringLiteral("tok-3b1e9c55aa");

// The texts that must never reach the console.
QStringList secrets(const QString &extra = {})
{
    // checkConsole passes this list to lineWithAny. `extra` is the token actually stored after the
    // request, so a token the backend issued also counts. The quoted "success" key, the injected
    // error text, "Signed in." and "Bearer" catch raw answer bodies and authorization headers
    // echoed to the console.
    return {kPassword, kFixedToken, extra, QStringLiteral("Checking your browser"), QStringLiteral("\"success\""),
            QStringLiteral("Injected server error"), QStringLiteral("Signed in."), QStringLiteral("Bearer")};
}

// Builds a sign-in shaped body by splicing `envelopeStart` in front of "data". Callers pass fields
// ending in a comma, so "\"success\":true," gives
// {"success":true,"data":<user>,"token":"<kFixedToken>","book_id":5}.
QString userAnswer(const QString &envelopeStart, const QString &user)
{
    return QStringLiteral("{%1\"data\":%2,\"token\":\"%3\",\"book_id\":5}").arg(envelopeStart, user, kFixedToken);
}

// A row of a request's answer table. fault: "" none, "refused" a request the stand-in
// refuses, "answer" the stand-in answers `body`, "down" nothing listens, else a fault
// of the stand-in's. ok: the request succeeds. title, message, green: the alert shown
// (no title: none; message "*": any text). console: a line the console must show.
// stored (sign-in requests): "" nothing stored, "*" a token of the stand-in's, else that token.
struct Answer
{
    QString fault;
    QString body;
    // Defaults to false, so a row that names only a fault and an alert expects the request to
    // fail. Likewise `stored` defaults to empty, meaning nothing may be stored.
    bool ok = false;
    QString title;
    QString message;
    bool green = false;
    QString console;
    QString stored;
};

// The outcome for another fault (and answer body).
Answer with(Answer outcome, const QString &fault, const QString &body = {})
{
    // `outcome` is taken by value, so the shared templates (failedStatus, unreadable) stay
    // unchanged while each row gets its own fault and body.
    outcome.fault = fault;
    outcome.body = body;
    return outcome;
}

// The rows of failed statuses and of answers that do not read as JSON.
void addFaultRows(const Answer &failedStatus, const Answer &unreadable)
{
    // Must run after the caller has added the "answer" column. The two status faults share one
    // expected outcome, and the three unreadable-body faults share another.
    QTest::newRow("status 500") << with(failedStatus, "status500");
    QTest::newRow("status 404") << with(failedStatus, "status404");
    QTest::newRow("web page") << with(unreadable, "html");
    QTest::newRow("broken json") << with(unreadable, "malformed");
    QTest::newRow("invalid utf-8") << with(unreadable, "invalid_utf8");
}

} // namespace

// Lets QTest data columns hold Answer values. It sits at global scope, after the struct is
// complete.
Q_DECLARE_METATYPE(Answer)

class TestAuthService : public QObject
{
    Q_OBJECT

    StandinProcess m_backend;
    // The backend's base URL, recorded once. init and cleanup write it back into
    // RAVANIK_BACKEND_URL, because "down" rows and resetPassword redirect that variable.
    QString m_base;
    // Created once in initTestCase with a known name. It is the login account, the duplicate
    // address for refused sign-ups, the target of forgotPassword and the account read by getInfo.
    QString m_ownerEmail = QStringLiteral("owner@example.test");
    int m_serial = 0;

    QString freshEmail(const char *what) { return QStringLiteral("%1%2@example.test").arg(QLatin1String(what)).arg(++m_serial); }

    // A sign-up whose code waits for confirmation; returns the code.
    QString pendingSignUp(const QString &email)
    {
        // Posts straight to the backend rather than through AuthService, so a pending code exists
        // before the row's fault is injected on the request under test.
        const StandinReply r = m_backend.client().post(m_base + QStringLiteral("/auth/sign-up"),
                                                       {{"name", "Pending"}, {"email", email}, {"password", kPassword},
                                                        {"device_id", ""}, {"player_id", ""}});
        // Reads the code the backend holds for `email`. A failed sign-up yields an empty string,
        // which the callers' size or emptiness checks then reject.
        return r.success() ? m_backend.otpFor(email) : QString();
    }

    // The token of a confirmed reset code for a new account.
    QString resetToken(const QString &email)
    {
        // An empty result here makes resetPassword's QVERIFY on the token fail.
        if (!m_backend.createAccount(email, kPassword).ok())
            return {};
        // The answer is ignored; only the code this request makes on the backend matters for the
        // verify-otp call that follows.
        m_backend.client().post(m_base + QStringLiteral("/auth/forgot-password"), {{"email", email}});
        const StandinReply r = m_backend.client().post(m_base + QStringLiteral("/auth/verify-otp"),
                                                       {{"email", email}, {"otp", m_backend.otpFor(email)}});
        // The "token" field of the verify answer, or an empty string if it is absent.
        return r.object().value(QStringLiteral("token")).toString();
    }

    // Applies the row's fault to the request on `path`; "down" points the application
    // at an address where nothing listens.
    bool applyFault(const QString &fault, const QString &path, const QString &body)
    {
        // The redirect changes only the environment variable. init and cleanup put m_base back so
        // the next row reaches the backend again.
        if (fault == QLatin1String("down")) {
            qputenv("RAVANIK_BACKEND_URL", deadBaseUrl().toUtf8());
            return true;
        }
        // Neither case injects anything. A refusal comes from the test's own inputs instead: a
        // wrong password, a taken address, an altered code, an unknown address or a password the
        // backend rejects.
        if (fault.isEmpty() || fault == QLatin1String("refused"))
            return true;
        // Faults are registered under the API-prefixed path, e.g. "/login" becomes "/api/login". A
        // false return fails the caller's QVERIFY before the request is sent.
        return setFault(m_backend, fault, QStringLiteral("/api") + path, body);
    }

    // With no expected title the queue must be empty; the failure text shows the first alert, and
    // value(0) yields an empty item if there is none. Otherwise exactly one alert must have the
    // expected title, message and colour.
    void checkAlert(const Answer &expected)
    {
        const QList<AlertQueue::Item> shown = alerts();
        if (expected.title.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).title + QStringLiteral(": ") + shown.value(0).message));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, expected.title);
        if (expected.message == QLatin1String("*"))
            QVERIFY(!shown.first().message.isEmpty());
        else
            QCOMPARE(shown.first().message, expected.message);
        // The alert's status flag is true for a success (green) alert.
        QCOMPARE(shown.first().status, expected.green);
    }

    // "" = nothing stored, "*" = a token of the stand-in, else that token.
    void checkStoredToken(const QString &expected)
    {
        // init cleared both keys, so any value found here was written by the request under test.
        const std::optional<QString> token = constant::getData(QStringLiteral("token"));
        const std::optional<int> book = constant::getIntData(QStringLiteral("book_id"));
        if (expected.isEmpty()) {
            QVERIFY2(!token, "a failed answer stored a token");
            QVERIFY2(!book, "a failed answer stored a book id");
        } else {
            QVERIFY(token && !token->isEmpty());
            if (expected != QLatin1String("*"))
                QCOMPARE(*token, expected);
            // The book id must be positive; injected bodies carry book_id 5, and the backend
            // supplies its own.
            QVERIFY(book && *book > 0);
        }
    }

    void checkConsole(const QString &expectedLine, const QString &extraSecret = {})
    {
        // The leak check runs for every row, whether or not a console line is expected.
        const QString leak = lineWithAny(secrets(extraSecret));
        QVERIFY2(leak.isEmpty(), qPrintable(QStringLiteral("console line leaks: ") + leak));
        if (!expectedLine.isEmpty())
            QVERIFY2(!lineWithAny({expectedLine}).isEmpty(), qPrintable(console().join(u'\n')));
    }

    // The outcomes common to the code and password requests.
    static void addCodeRows(const QString &title, const QString &failTitle, const QString &failMessage,
                            const QString &acceptedBody)
    {
        // The column is added here, so callers must not add it again; rows they append afterwards
        // reuse it.
        QTest::addColumn<Answer>("answer");
        // The request's failure alert; unreadable answers also leave a console line.
        const Answer failed{.title = failTitle, .message = failMessage};
        // Unreadable answers also require a console line containing the failure title, e.g.
        // "Resend OTP".
        const Answer unreadable{.title = failTitle, .message = failMessage, .console = failTitle};
        // The real backend answers: any non-empty message, a green alert, and success.
        QTest::newRow("accepted") << Answer{.ok = true, .title = title, .message = "*", .green = true};
        // A refusal shows the request's own title with the backend's message, not green and not
        // the failure title.
        QTest::newRow("refused") << Answer{.fault = "refused", .title = title, .message = "*"};
        addFaultRows(failed, unreadable);
        // The body says success but has no message. The row still succeeds, and the alert's
        // message is compared with an empty expected message.
        QTest::newRow("message absent")
            << Answer{.fault = "answer", .body = acceptedBody, .ok = true, .title = title, .green = true};
        // Without a success field the request fails, yet the body's message is still shown under
        // the request's title.
        QTest::newRow("success absent")
            << Answer{.fault = "answer", .body = "{\"message\":\"no verdict\"}", .title = title, .message = "no verdict"};
        // A mistyped field makes the whole body unreadable, even though success is true.
        QTest::newRow("message not text") << with(unreadable, "answer", "{\"success\":true,\"message\":7}");
        QTest::newRow("success not boolean") << with(unreadable, "answer", "{\"success\":\"true\",\"message\":\"x\"}");
        // A lost connection gives the same alert and console line as an unreadable body.
        QTest::newRow("backend down") << with(unreadable, "down");
    }

    // Sign-in and sign-up: failed statuses and unreadable answers show nothing.
    static void addSignInRows(const QString &title, bool messageMayBeAbsent, const QString &statusLine)
    {
        // Unlike the code requests, a failed status or an unreadable body shows no alert here;
        // only the console records it.
        QTest::addColumn<Answer>("answer");
        const QString user = QStringLiteral("{\"id\":99,\"name\":\"Answer User\",\"email\":\"a@example.test\"}");
        // Requires a console line containing "failed" and no alert.
        const Answer unreadable{.console = "failed"};
        // A well-formed envelope with a bad user record raises an alert carrying the translated
        // auth_answer_unreadable text.
        const Answer unreadableUser{.title = title, .message = trk("auth_answer_unreadable")};
        QTest::newRow("accepted") << Answer{.ok = true, .title = title, .message = "*", .green = true, .stored = "*"};
        QTest::newRow("refused") << Answer{.fault = "refused", .title = title, .message = "*"};
        // Failed statuses need the given console line; login passes an empty one, so no line is
        // required for it.
        addFaultRows(Answer{.console = statusLine}, unreadable);
        // Sign-up accepts a body without a message and stores kFixedToken; login treats the same
        // body as unreadable.
        if (messageMayBeAbsent)
            QTest::newRow("message absent") << Answer{.fault = "answer", .body = userAnswer("\"success\":true,", user),
                                                      .ok = true, .title = title, .green = true, .stored = kFixedToken};
        else
            QTest::newRow("message absent") << with(unreadable, "answer", userAnswer("\"success\":true,", user));
        QTest::newRow("success absent") << with(unreadable, "answer", userAnswer("\"message\":\"hello\",", user));
        QTest::newRow("message not text")
            << with(unreadable, "answer", userAnswer("\"success\":true,\"message\":[],", user));
        QTest::newRow("success not boolean")
            << with(unreadable, "answer", userAnswer("\"success\":1,\"message\":\"hello\",", user));
        // A user that cannot be read signs nobody in, whatever `success` says.
        const QString signedIn = QStringLiteral("\"success\":true,\"message\":\"Signed in.\",");
        // These rows all say success with a message, so only the user record decides the outcome.
        QTest::newRow("user without id") << with(unreadableUser, "answer", userAnswer(signedIn, "{\"name\":\"No Id\"}"));
        QTest::newRow("user id in quotes")
            << with(unreadableUser, "answer", userAnswer(signedIn, "{\"id\":\"99\",\"name\":\"Q\"}"));
        QTest::newRow("no user at all")
            << with(unreadableUser, "answer",
                    QStringLiteral("{\"success\":true,\"message\":\"Signed in.\",\"token\":\"%1\"}").arg(kFixedToken));
        QTest::newRow("backend down") << with(unreadable, "down");
    }

private slots:
    // The console is captured first so every later line is recorded. The backend URL is exported
    // before the stores open and the protected data loads. The owner account is created last, with
    // the name later compared by login and getInfo.
    void initTestCase()
    {
        captureConsole();
        QVERIFY(m_backend.start({QStringLiteral("--test-hooks")}));
        m_base = m_backend.baseUrl();
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
        LocalStore::instance().open();
        QVERIFY(CacheService::open());
        QCoro::waitFor(constant::loadProtected());
        QVERIFY(m_backend.createAccount(m_ownerEmail, kPassword, QStringLiteral("صاحب فروشگاه")).ok());
    }

    // Each row starts with the real backend URL, no injected faults, no stored token, book id or
    // user id, no alerts and an empty console.
    void init()
    {
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
        clearFaults(m_backend);
        constant::clearData({QStringLiteral("token"), QStringLiteral("book_id"), QStringLiteral("id")});
        AlertQueue::instance().clear();
        console().clear();
    }

    // This also runs when a row stops early at a failed check, so a redirect never outlives its
    // row.
    void cleanup()
    {
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
    }

    // Login uses no console line for failed statuses and does not accept a body without a message.
    void login_data() { addSignInRows(QStringLiteral("ورود"), false, QString()); }
    void login()
    {
        QFETCH(Answer, answer);
        User credentials;
        credentials.email = m_ownerEmail;
        // A refusal is produced by a wrong password for the existing owner account.
        credentials.password = answer.fault == QLatin1String("refused") ? QStringLiteral("wrong-password") : kPassword;
        QVERIFY(applyFault(answer.fault, QStringLiteral("/login"), answer.body));
        const AuthAnswer outcome = QCoro::waitFor(AuthService::login(credentials));
        // tell raises the alert for the outcome and returns whether the request succeeded; this
        // must match both the row and whether a user came back.
        QCOMPARE(AuthController::tell(AuthController::Request::Login, outcome), answer.ok);
        const std::optional<User> &user = outcome.user;
        QCOMPARE(user.has_value(), answer.ok);
        // The field checks apply only to real backend answers; injected bodies carry a different
        // user.
        if (user && answer.fault.isEmpty()) {
            QVERIFY(user->id > 0);
            QCOMPARE(user->email, m_ownerEmail);
            // A real login writes the user's name under "user", and it must match the name given
            // in initTestCase.
            QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), QStringLiteral("صاحب فروشگاه"));
        }
        checkAlert(answer);
        checkStoredToken(answer.stored);
        // The token actually stored becomes an extra secret, so a backend-issued token must not be
        // logged either.
        checkConsole(answer.console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void signUp_data() { addSignInRows(QStringLiteral("ثبت نام"), true, QStringLiteral("Sign up failed")); }
    void signUp()
    {
        QFETCH(Answer, answer);
        User account;
        account.name = QStringLiteral("نام تازه");
        // A refused sign-up reuses the owner's address, which already has an account.
        account.email = answer.fault == QLatin1String("refused") ? m_ownerEmail : freshEmail("signup");
        account.password = kPassword;
        QVERIFY(applyFault(answer.fault, QStringLiteral("/auth/sign-up"), answer.body));
        const AuthAnswer outcome = QCoro::waitFor(AuthService::signUp(account));
        QCOMPARE(AuthController::tell(AuthController::Request::SignUp, outcome), answer.ok);
        const std::optional<User> &user = outcome.user;
        QCOMPARE(user.has_value(), answer.ok);
        if (user && answer.fault.isEmpty())
            QCOMPARE(user->email, account.email);
        checkAlert(answer);
        checkStoredToken(answer.stored);
        checkConsole(answer.console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void verifyOtp_data()
    {
        // The body for the "message absent" row carries a user with id 41 plus kFixedToken, so a
        // confirmation without a message still yields a user.
        addCodeRows(QStringLiteral("تأیید کد"), QStringLiteral("OTP Verification"), QStringLiteral("OTP verification failed."),
                    userAnswer("\"success\":true,", "{\"id\":41,\"name\":\"Coded\"}"));
        // A confirmation with a bad user record gives the general failure alert, not the
        // unreadable-user text used by sign-in.
        const Answer failed{.title = "OTP Verification", .message = "OTP verification failed."};
        const QString confirmed = QStringLiteral("\"success\":true,\"message\":\"ok\",");
        QTest::newRow("user without id") << with(failed, "answer", userAnswer(confirmed, "{\"name\":\"No Id\"}"));
        QTest::newRow("user name not text") << with(failed, "answer", userAnswer(confirmed, "{\"id\":4,\"name\":12}"));
    }
    void verifyOtp()
    {
        QFETCH(Answer, answer);
        const QString email = freshEmail("verify");
        QString code = pendingSignUp(email);
        // Pending codes are six characters; the refused row depends on altering one of them.
        QCOMPARE(code.size(), 6);
        if (answer.fault == QLatin1String("refused"))
            code[0] = code[0] == u'1' ? u'2' : u'1';
        QVERIFY(applyFault(answer.fault, QStringLiteral("/auth/verify-otp"), answer.body));
        const AuthAnswer outcome = QCoro::waitFor(AuthService::verifyOtp(email, code));
        QCOMPARE(AuthController::tell(AuthController::Request::VerifyOtp, outcome), answer.ok);
        QCOMPARE(outcome.user.has_value(), answer.ok);
        checkAlert(answer);
        // A confirmed code saves its token and book id; nothing else does.
        checkStoredToken(answer.ok ? (answer.fault.isEmpty() ? QStringLiteral("*") : kFixedToken) : QString());
        checkConsole(answer.console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void resendOtp_data()
    {
        addCodeRows(QStringLiteral("Resend OTP"), QStringLiteral("Resend OTP"), QStringLiteral("Failed to resend OTP."),
                    QStringLiteral("{\"success\":true}"));
    }
    void resendOtp()
    {
        QFETCH(Answer, answer);
        const QString email = freshEmail("resend");
        const QString first = pendingSignUp(email);
        // A pending sign-up must exist so that the resend has a code to replace.
        QVERIFY(!first.isEmpty());
        QVERIFY(applyFault(answer.fault, QStringLiteral("/auth/resend-otp"), answer.body));
        const AuthAnswer outcome = QCoro::waitFor(
            AuthService::resendOtp(answer.fault == QLatin1String("refused") ? QStringLiteral("nobody@example.test") : email));
        QCOMPARE(AuthController::tell(AuthController::Request::ResendOtp, outcome), answer.ok);
        checkAlert(answer);
        // A resend never stores a token or book id, whatever the answer.
        checkStoredToken(QString());
        checkConsole(answer.console);
    }

    void forgotPassword_data()
    {
        addCodeRows(QStringLiteral("فراموشی رمز عبور"), QStringLiteral("Forgot Password"),
                    QStringLiteral("Password reset request failed."), QStringLiteral("{\"success\":true}"));
    }
    void forgotPassword()
    {
        QFETCH(Answer, answer);
        QVERIFY(applyFault(answer.fault, QStringLiteral("/auth/forgot-password"), answer.body));
        // Forgot-password is refused for an address with no account; otherwise it targets the
        // owner account.
        const AuthAnswer outcome = QCoro::waitFor(AuthService::forgotPassword(
            answer.fault == QLatin1String("refused") ? QStringLiteral("nobody@example.test") : m_ownerEmail));
        QCOMPARE(AuthController::tell(AuthController::Request::ForgotPassword, outcome), answer.ok);
        checkAlert(answer);
        checkStoredToken(QString());
        checkConsole(answer.console);
    }

    void resetPassword_data()
    {
        addCodeRows(QStringLiteral("Reset Password"), QStringLiteral("Reset Password"),
                    QStringLiteral("Failed to reset password."), QStringLiteral("{\"success\":true}"));
        const Answer failed{.title = "Reset Password", .message = "Failed to reset password."};
        // The stand-in takes a reset only with the token of a confirmed reset code.
        QTest::newRow("no confirmed code") << with(failed, "no token");
        // The backend also rejects a valid sign-in token for this request, so only the reset
        // code's token works.
        QTest::newRow("a sign-in token") << with(failed, "sign-in token");
    }
    void resetPassword()
    {
        QFETCH(Answer, answer);
        const QString email = freshEmail("reset");
        QString token = resetToken(email);
        QVERIFY(!token.isEmpty());
        if (answer.fault == QLatin1String("no token"))
            token.clear();
        if (answer.fault == QLatin1String("sign-in token"))
            token = m_backend.login(email, kPassword).token;
        // The refused row sends a password the backend rejects; every other row sends a valid one.
        const QString newPassword = answer.fault == QLatin1String("refused") ? QStringLiteral("abc") : QStringLiteral("N3w-pass!x");
        // Fault names containing a space are set up by the test itself, not by the backend, so no
        // fault is registered for them.
        QVERIFY(applyFault(answer.fault.contains(u' ') ? QString() : answer.fault, QStringLiteral("/auth/reset-password"),
                           answer.body));
        const AuthAnswer outcome = QCoro::waitFor(AuthService::resetPassword(email, newPassword, token));
        QCOMPARE(AuthController::tell(AuthController::Request::ResetPassword, outcome), answer.ok);
        checkAlert(answer);
        // The token used, whether real, cleared or a sign-in token, must not appear on the
        // console.
        checkConsole(answer.console, token);
        // The new password must not be logged either, since it is not among the fixed secrets.
        QVERIFY(lineWithAny({newPassword}).isEmpty());
        // Only a reset that went through changes the password.
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
        // The new password works only after a real reset; injected success answers leave the
        // backend password unchanged.
        const bool newWorks = m_backend.login(email, newPassword).ok();
        QCOMPARE(newWorks, answer.ok && answer.fault.isEmpty());
        if (!answer.ok)
            QVERIFY(m_backend.login(email, kPassword).ok());
    }

    // The stored account through the response cache: fresh, then served from the copy.
    void getInfoServesTheCachedAccount()
    {
        // Signs in directly on the backend and stores the id, token and book id as a signed-in
        // session would.
        const StandinProcess::Account a = m_backend.login(m_ownerEmail, kPassword);
        QVERIFY(a.ok());
        constant::saveData(QStringLiteral("id"), QString::number(a.userId));
        constant::saveData(QStringLiteral("token"), a.token);
        constant::saveIntData(QStringLiteral("book_id"), int(a.bookId));
        // Writing "before" lets the next checks prove that getInfo replaced the stored name.
        LocalStore::instance().write(QStringLiteral("user"), QStringLiteral("before"));
        const User fresh = QCoro::waitFor(AuthService::getInfo());
        QCOMPARE(fresh.id, int(a.userId));
        QCOMPARE(fresh.name, QStringLiteral("صاحب فروشگاه"));
        QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), fresh.name);
        // With the user endpoint failing, getInfo must return the copy from the first call, raise
        // no alert and log no token.
        QVERIFY(setFault(m_backend, QStringLiteral("status500"), QStringLiteral("/api/user/")));
        const User cached = QCoro::waitFor(AuthService::getInfo());
        QCOMPARE(cached, fresh);
        QVERIFY(alerts().isEmpty());
        QVERIFY(lineWithAny({a.token}).isEmpty());
    }

    // The request itself shows nothing; the controller that asked tells the user.
    void getInfoWithoutCopyFails()
    {
        // An id with no cached copy, plus a failing endpoint, leaves getInfo nothing to return.
        constant::saveData(QStringLiteral("id"), QStringLiteral("987654"));
        QVERIFY(setFault(m_backend, QStringLiteral("status500"), QStringLiteral("/api/user/")));
        // QCoro's waitFor cannot carry an exception out; catch it inside.
        const auto unavailable = [](QCoro::Task<void> task) {
            return QCoro::waitFor([](QCoro::Task<void> t) -> QCoro::Task<bool> {
                try {
                    co_await std::move(t);
                } catch (const ApiUnavailableException &) {
                    co_return true;
                }
                co_return false;
            }(std::move(task)));
        };
        // The lambda coroutine turns getInfo's task into a Task<void> so it fits the helper.
        QVERIFY(unavailable([]() -> QCoro::Task<void> { co_await AuthService::getInfo(); }()));
        QVERIFY(alerts().isEmpty());

        AuthController controller;
        // The controller lets the same exception through but first raises one "Server connection"
        // alert and keeps no user.
        QVERIFY(unavailable(controller.getInfoAsync()));
        QCOMPARE(alerts().size(), 1);
        QCOMPARE(alerts().first().title, QStringLiteral("Server connection"));
        QVERIFY(!controller.hasUser());
    }

    void userFromMap_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("full") << R"({"id":7,"name":"علی","email":"a@b.co","date":"2024-01-02","avatar":"img/a.png"})"
                              << true << 7 << "img/a.png";
        // Null values read as absent: the id becomes 0 and there is no avatar.
        QTest::newRow("nulls count as absent") << R"({"id":null,"name":null,"avatar":null})" << true << 0 << "";
        // Each remaining row has a field of the wrong type (quoted id, fractional id, numeric
        // name, object avatar) and must throw ParseError.
        QTest::newRow("id in quotes") << R"({"id":"7","name":"x"})" << false << 0 << "";
        QTest::newRow("id with a fraction") << R"({"id":7.5})" << false << 0 << "";
        QTest::newRow("number as name") << R"({"id":7,"name":5})" << false << 0 << "";
        QTest::newRow("avatar not text") << R"({"id":7,"avatar":{}})" << false << 0 << "";
    }
    void userFromMap()
    {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(int, id);
        QFETCH(QString, avatar);
        // Writing "before" lets the last check show that fromMap leaves the stored name alone.
        LocalStore::instance().write(QStringLiteral("user"), QStringLiteral("before"));
        const QJsonObject map = QJsonDocument::fromJson(json.toUtf8()).object();
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(ParseError, User::fromMap(map));
        } else {
            const User u = User::fromMap(map);
            QCOMPARE(u.id, id);
            QCOMPARE(u.avatarPath(), avatar);
            // hasAvatar must agree with whether the avatar path is non-empty.
            QCOMPARE(u.hasAvatar(), !avatar.isEmpty());
        }
        // Reading a record stores nothing: the sign-in code keeps the name.
        QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), QStringLiteral("before"));
    }

    void userToMapGivesTheSignInFields()
    {
        User u;
        u.email = QStringLiteral("a+b@example.test");
        u.password = QStringLiteral("p&q=r");
        const FormBody form = u.toMap(QStringLiteral("dev-1"), QString());
        QStringList keys;
        for (const auto &f : form.fields())
            keys << f.first;
        // The field order is fixed, and the name is sent even when empty.
        QCOMPARE(keys, (QStringList{"name", "email", "password", "device_id", "player_id"}));
        QCOMPARE(form.fields().at(0).second, QString());
        // Reserved characters are percent-encoded ('+' %2B, '@' %40, '&' %26, '=' %3D), so the
        // password "p&q=r" cannot split into extra fields; empty values encode as nothing after
        // '='.
        QCOMPARE(form.encode(), QByteArray("name=&email=a%2Bb%40example.test&password=p%26q%3Dr&device_id=dev-1&player_id="));
    }

    void deviceIdIsStableAndThereIsNoPushId()
    {
        const QString first = auth_service::getDeviceId();
        // The id must be at least 16 characters and identical on repeated calls.
        QVERIFY(first.size() >= 16);
        QCOMPARE(auth_service::getDeviceId(), first);
        // Sign-out keeps it; only clearing every preference makes a new one.
        constant::clearData({QStringLiteral("id"), QStringLiteral("book_id"), QStringLiteral("token")});
        QCOMPARE(auth_service::getDeviceId(), first);
        // No push id exists, so playerId is always empty.
        QCOMPARE(auth_service::playerId(), QString());
    }
};

RAVANIK_TEST_MAIN(TestAuthService)
#include "test_auth_service.moc"
