// The account requests against the stand-in backend: for each request what a good
// answer, a refusal, a failed status, an unreadable or mistyped answer and a lost
// connection give, what is shown and stored, and that no console line carries a
// password, a token or an answer body. Also the user record and the device id.
#include "test_support.h"
#include "auth_test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "core/translator.h"
#include "models/user.h"
#include "services/auth_service.h"
#include "services/cache_service.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace auth_test;

namespace {

const QString kPassword = QStringLiteral("Pw-7f3c9!k");
const QString kFixedToken = QStringLiteral("tok-3b1e9c55aa");

// The texts that must never reach the console.
QStringList secrets(const QString &extra = {})
{
    return {kPassword, kFixedToken, extra, QStringLiteral("Checking your browser"), QStringLiteral("\"success\""),
            QStringLiteral("Injected server error"), QStringLiteral("Signed in."), QStringLiteral("Bearer")};
}

QString userAnswer(const QString &envelopeStart, const QString &user)
{
    return QStringLiteral("{%1\"data\":%2,\"token\":\"%3\",\"book_id\":5}").arg(envelopeStart, user, kFixedToken);
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

    StandinProcess m_backend;
    QString m_base;
    QString m_ownerEmail = QStringLiteral("owner@example.test");
    int m_serial = 0;

    QString freshEmail(const char *what) { return QStringLiteral("%1%2@example.test").arg(QLatin1String(what)).arg(++m_serial); }

    // A sign-up whose code waits for confirmation; returns the code.
    QString pendingSignUp(const QString &email)
    {
        const StandinReply r = m_backend.client().post(m_base + QStringLiteral("/auth/sign-up"),
                                                       {{"name", "Pending"}, {"email", email}, {"password", kPassword},
                                                        {"device_id", ""}, {"player_id", ""}});
        return r.success() ? m_backend.otpFor(email) : QString();
    }

    // The token of a confirmed reset code for a new account.
    QString resetToken(const QString &email)
    {
        if (!m_backend.createAccount(email, kPassword).ok())
            return {};
        m_backend.client().post(m_base + QStringLiteral("/auth/forgot-password"), {{"email", email}});
        const StandinReply r = m_backend.client().post(m_base + QStringLiteral("/auth/verify-otp"),
                                                       {{"email", email}, {"otp", m_backend.otpFor(email)}});
        return r.object().value(QStringLiteral("token")).toString();
    }

    // Applies the row's fault to the request on `path`; "down" points the application
    // at an address where nothing listens.
    bool applyFault(const QString &fault, const QString &path, const QString &body)
    {
        if (fault == QLatin1String("down")) {
            qputenv("RAVANIK_BACKEND_URL", deadBaseUrl().toUtf8());
            return true;
        }
        if (fault.isEmpty() || fault == QLatin1String("refused"))
            return true;
        return setFault(m_backend, fault, QStringLiteral("/api") + path, body);
    }

    void checkAlert(const QString &title, const QString &message, bool green)
    {
        const QList<AlertQueue::Item> shown = alerts();
        if (title.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).title + QStringLiteral(": ") + shown.value(0).message));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, title);
        if (message == QLatin1String("*"))
            QVERIFY(!shown.first().message.isEmpty());
        else
            QCOMPARE(shown.first().message, message);
        QCOMPARE(shown.first().status, green);
    }

    // "" = nothing stored, "*" = a token of the stand-in, else that token.
    void checkStoredToken(const QString &expected)
    {
        const std::optional<QString> token = constant::getData(QStringLiteral("token"));
        const std::optional<int> book = constant::getIntData(QStringLiteral("book_id"));
        if (expected.isEmpty()) {
            QVERIFY2(!token, "a failed answer stored a token");
            QVERIFY2(!book, "a failed answer stored a book id");
        } else {
            QVERIFY(token && !token->isEmpty());
            if (expected != QLatin1String("*"))
                QCOMPARE(*token, expected);
            QVERIFY(book && *book > 0);
        }
    }

    void checkConsole(const QString &expectedLine, const QString &extraSecret = {})
    {
        const QString leak = lineWithAny(secrets(extraSecret));
        QVERIFY2(leak.isEmpty(), qPrintable(QStringLiteral("console line leaks: ") + leak));
        if (!expectedLine.isEmpty())
            QVERIFY2(!lineWithAny({expectedLine}).isEmpty(), qPrintable(console().join(u'\n')));
    }

    // The four outcomes common to the code and password requests.
    static void addCodeRows(const QString &title, const QString &failTitle, const QString &failMessage,
                            const QString &acceptedBody)
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("console");
        const QString any = QStringLiteral("*");
        QTest::newRow("accepted") << "" << "" << true << title << any << true << "";
        QTest::newRow("refused") << "refused" << "" << false << title << any << false << "";
        QTest::newRow("status 500") << "status500" << "" << false << failTitle << failMessage << false << "";
        QTest::newRow("status 404") << "status404" << "" << false << failTitle << failMessage << false << "";
        QTest::newRow("web page") << "html" << "" << false << failTitle << failMessage << false << failTitle;
        QTest::newRow("broken json") << "malformed" << "" << false << failTitle << failMessage << false << failTitle;
        QTest::newRow("invalid utf-8") << "invalid_utf8" << "" << false << failTitle << failMessage << false << failTitle;
        QTest::newRow("message absent") << "answer" << acceptedBody << true << title << "" << true << "";
        QTest::newRow("success absent") << "answer" << "{\"message\":\"no verdict\"}" << false << title << "no verdict"
                                        << false << "";
        QTest::newRow("message not text") << "answer" << "{\"success\":true,\"message\":7}" << false << failTitle
                                          << failMessage << false << failTitle;
        QTest::newRow("success not boolean") << "answer" << "{\"success\":\"true\",\"message\":\"x\"}" << false
                                             << failTitle << failMessage << false << failTitle;
        QTest::newRow("backend down") << "down" << "" << false << failTitle << failMessage << false << failTitle;
    }

    // Sign-in and sign-up: failed statuses and unreadable answers show nothing.
    static void addSignInRows(const QString &title, bool messageMayBeAbsent, const QString &statusLine)
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("stored");
        const QString any = QStringLiteral("*");
        const QString user = QStringLiteral("{\"id\":99,\"name\":\"Answer User\",\"email\":\"a@example.test\"}");
        const QString unreadable = trk("auth_answer_unreadable");
        QTest::newRow("accepted") << "" << "" << true << title << any << true << "" << any;
        QTest::newRow("refused") << "refused" << "" << false << title << any << false << "" << "";
        QTest::newRow("status 500") << "status500" << "" << false << "" << "" << false << statusLine << "";
        QTest::newRow("status 404") << "status404" << "" << false << "" << "" << false << statusLine << "";
        QTest::newRow("web page") << "html" << "" << false << "" << "" << false << "failed" << "";
        QTest::newRow("broken json") << "malformed" << "" << false << "" << "" << false << "failed" << "";
        QTest::newRow("invalid utf-8") << "invalid_utf8" << "" << false << "" << "" << false << "failed" << "";
        if (messageMayBeAbsent)
            QTest::newRow("message absent") << "answer" << userAnswer("\"success\":true,", user) << true << title << ""
                                            << true << "" << kFixedToken;
        else
            QTest::newRow("message absent") << "answer" << userAnswer("\"success\":true,", user) << false << "" << ""
                                            << false << "failed" << "";
        QTest::newRow("success absent") << "answer" << userAnswer("\"message\":\"hello\",", user) << false << ""
                                        << "" << false << "failed" << "";
        QTest::newRow("message not text") << "answer" << userAnswer("\"success\":true,\"message\":[],", user) << false
                                          << "" << "" << false << "failed" << "";
        QTest::newRow("success not boolean")
            << "answer" << userAnswer("\"success\":1,\"message\":\"hello\",", user) << false << "" << "" << false
            << "failed" << "";
        // A user that cannot be read signs nobody in, whatever `success` says.
        QTest::newRow("user without id")
            << "answer" << userAnswer("\"success\":true,\"message\":\"Signed in.\",", "{\"name\":\"No Id\"}") << false
            << title << unreadable << false << "" << "";
        QTest::newRow("user id in quotes")
            << "answer" << userAnswer("\"success\":true,\"message\":\"Signed in.\",", "{\"id\":\"99\",\"name\":\"Q\"}")
            << false << title << unreadable << false << "" << "";
        QTest::newRow("no user at all")
            << "answer" << QStringLiteral("{\"success\":true,\"message\":\"Signed in.\",\"token\":\"%1\"}").arg(kFixedToken)
            << false << title << unreadable << false << "" << "";
        QTest::newRow("backend down") << "down" << "" << false << "" << "" << false << "failed" << "";
    }

private slots:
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

    void init()
    {
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
        clearFaults(m_backend);
        constant::clearData({QStringLiteral("token"), QStringLiteral("book_id"), QStringLiteral("id")});
        AlertQueue::instance().clear();
        console().clear();
    }

    void cleanup()
    {
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
    }

    void login_data() { addSignInRows(QStringLiteral("ورود"), false, QString()); }
    void login()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        QFETCH(QString, stored);
        User credentials;
        credentials.email = m_ownerEmail;
        credentials.password = fault == QLatin1String("refused") ? QStringLiteral("wrong-password") : kPassword;
        QVERIFY(applyFault(fault, QStringLiteral("/login"), body));
        const std::optional<User> user = QCoro::waitFor(AuthService::login(credentials));
        QCOMPARE(user.has_value(), ok);
        if (user && fault.isEmpty()) {
            QVERIFY(user->id > 0);
            QCOMPARE(user->email, m_ownerEmail);
            QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), QStringLiteral("صاحب فروشگاه"));
        }
        checkAlert(title, message, green);
        checkStoredToken(stored);
        checkConsole(console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void signUp_data() { addSignInRows(QStringLiteral("ثبت نام"), true, QStringLiteral("Sign up failed")); }
    void signUp()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        QFETCH(QString, stored);
        User account;
        account.name = QStringLiteral("نام تازه");
        account.email = fault == QLatin1String("refused") ? m_ownerEmail : freshEmail("signup");
        account.password = kPassword;
        QVERIFY(applyFault(fault, QStringLiteral("/auth/sign-up"), body));
        const std::optional<User> user = QCoro::waitFor(AuthService::signUp(account));
        QCOMPARE(user.has_value(), ok);
        if (user && fault.isEmpty())
            QCOMPARE(user->email, account.email);
        checkAlert(title, message, green);
        checkStoredToken(stored);
        checkConsole(console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void verifyOtp_data()
    {
        addCodeRows(QStringLiteral("OTP ویرفای"), QStringLiteral("OTP Verification"), QStringLiteral("OTP verification failed."),
                    userAnswer("\"success\":true,", "{\"id\":41,\"name\":\"Coded\"}"));
        const QString fail = QStringLiteral("OTP verification failed.");
        QTest::newRow("user without id")
            << "answer" << userAnswer("\"success\":true,\"message\":\"ok\",", "{\"name\":\"No Id\"}") << false
            << "OTP Verification" << fail << false << "";
        QTest::newRow("user name not text")
            << "answer" << userAnswer("\"success\":true,\"message\":\"ok\",", "{\"id\":4,\"name\":12}") << false
            << "OTP Verification" << fail << false << "";
    }
    void verifyOtp()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        const QString email = freshEmail("verify");
        QString code = pendingSignUp(email);
        QCOMPARE(code.size(), 6);
        if (fault == QLatin1String("refused"))
            code[0] = code[0] == u'1' ? u'2' : u'1';
        QVERIFY(applyFault(fault, QStringLiteral("/auth/verify-otp"), body));
        const std::optional<User> user = QCoro::waitFor(AuthService::verifyOtp(email, code));
        QCOMPARE(user.has_value(), ok);
        checkAlert(title, message, green);
        // A confirmed code saves its token and book id; nothing else does.
        checkStoredToken(ok ? (fault.isEmpty() ? QStringLiteral("*") : kFixedToken) : QString());
        checkConsole(console, constant::getData(QStringLiteral("token")).value_or(QString()));
    }

    void resendOtp_data()
    {
        addCodeRows(QStringLiteral("Resend OTP"), QStringLiteral("Resend OTP"), QStringLiteral("Failed to resend OTP."),
                    QStringLiteral("{\"success\":true}"));
    }
    void resendOtp()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        const QString email = freshEmail("resend");
        const QString first = pendingSignUp(email);
        QVERIFY(!first.isEmpty());
        QVERIFY(applyFault(fault, QStringLiteral("/auth/resend-otp"), body));
        const bool sent = QCoro::waitFor(
            AuthService::resendOtp(fault == QLatin1String("refused") ? QStringLiteral("nobody@example.test") : email));
        QCOMPARE(sent, ok);
        checkAlert(title, message, green);
        checkStoredToken(QString());
        checkConsole(console);
    }

    void forgotPassword_data()
    {
        addCodeRows(QStringLiteral("فرواش رمز عبور"), QStringLiteral("Forgot Password"),
                    QStringLiteral("Password reset request failed."), QStringLiteral("{\"success\":true}"));
    }
    void forgotPassword()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        QVERIFY(applyFault(fault, QStringLiteral("/auth/forgot-password"), body));
        const bool sent = QCoro::waitFor(AuthService::forgotPassword(
            fault == QLatin1String("refused") ? QStringLiteral("nobody@example.test") : m_ownerEmail));
        QCOMPARE(sent, ok);
        checkAlert(title, message, green);
        checkStoredToken(QString());
        checkConsole(console);
    }

    void resetPassword_data()
    {
        addCodeRows(QStringLiteral("Reset Password"), QStringLiteral("Reset Password"),
                    QStringLiteral("Failed to reset password."), QStringLiteral("{\"success\":true}"));
        const QString fail = QStringLiteral("Failed to reset password.");
        // The stand-in takes a reset only with the token of a confirmed reset code.
        QTest::newRow("no confirmed code") << "no token" << "" << false << "Reset Password" << fail << false << "";
        QTest::newRow("a sign-in token") << "sign-in token" << "" << false << "Reset Password" << fail << false << "";
    }
    void resetPassword()
    {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, green);
        QFETCH(QString, console);
        const QString email = freshEmail("reset");
        QString token = resetToken(email);
        QVERIFY(!token.isEmpty());
        if (fault == QLatin1String("no token"))
            token.clear();
        if (fault == QLatin1String("sign-in token"))
            token = m_backend.login(email, kPassword).token;
        const QString newPassword = fault == QLatin1String("refused") ? QStringLiteral("abc") : QStringLiteral("N3w-pass!x");
        QVERIFY(applyFault(fault.contains(u' ') ? QString() : fault, QStringLiteral("/auth/reset-password"), body));
        const bool changed = QCoro::waitFor(AuthService::resetPassword(email, newPassword, token));
        QCOMPARE(changed, ok);
        checkAlert(title, message, green);
        checkConsole(console, token);
        QVERIFY(lineWithAny({newPassword}).isEmpty());
        // Only a reset that went through changes the password.
        qputenv("RAVANIK_BACKEND_URL", m_base.toUtf8());
        const bool newWorks = m_backend.login(email, newPassword).ok();
        QCOMPARE(newWorks, ok && fault.isEmpty());
        if (!ok)
            QVERIFY(m_backend.login(email, kPassword).ok());
    }

    // The stored account through the response cache: fresh, then served from the copy.
    void getInfoServesTheCachedAccount()
    {
        const StandinProcess::Account a = m_backend.login(m_ownerEmail, kPassword);
        QVERIFY(a.ok());
        constant::saveData(QStringLiteral("id"), QString::number(a.userId));
        constant::saveData(QStringLiteral("token"), a.token);
        constant::saveIntData(QStringLiteral("book_id"), int(a.bookId));
        const User fresh = QCoro::waitFor(AuthService::getInfo());
        QCOMPARE(fresh.id, int(a.userId));
        QCOMPARE(fresh.name, QStringLiteral("صاحب فروشگاه"));
        QVERIFY(setFault(m_backend, QStringLiteral("status500"), QStringLiteral("/api/user/")));
        const User cached = QCoro::waitFor(AuthService::getInfo());
        QCOMPARE(cached, fresh);
        QVERIFY(alerts().isEmpty());
        QVERIFY(lineWithAny({a.token}).isEmpty());
    }

    void getInfoWithoutCopyFails()
    {
        constant::saveData(QStringLiteral("id"), QStringLiteral("987654"));
        QVERIFY(setFault(m_backend, QStringLiteral("status500"), QStringLiteral("/api/user/")));
        // QCoro's waitFor cannot carry an exception out; catch it inside.
        const bool unavailable = QCoro::waitFor([]() -> QCoro::Task<bool> {
            try {
                co_await AuthService::getInfo();
            } catch (const ApiUnavailableException &) {
                co_return true;
            }
            co_return false;
        }());
        QVERIFY(unavailable);
        QCOMPARE(alerts().size(), 1);
        QCOMPARE(alerts().first().title, QStringLiteral("Server connection"));
    }

    void userFromMap_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("full") << R"({"id":7,"name":"علی","email":"a@b.co","date":"2024-01-02","avatar":"img/a.png"})"
                              << true << 7 << "img/a.png";
        QTest::newRow("nulls count as absent") << R"({"id":null,"name":null,"avatar":null})" << true << 0 << "";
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
        LocalStore::instance().write(QStringLiteral("user"), QStringLiteral("before"));
        const QJsonObject map = QJsonDocument::fromJson(json.toUtf8()).object();
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(ParseError, User::fromMap(map));
            // An unreadable record leaves the stored name alone.
            QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), QStringLiteral("before"));
            return;
        }
        const User u = User::fromMap(map);
        QCOMPARE(u.id, id);
        QCOMPARE(u.avatarPath(), avatar);
        QCOMPARE(u.hasAvatar(), !avatar.isEmpty());
        QCOMPARE(LocalStore::instance().readString(QStringLiteral("user")), u.name);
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
        QCOMPARE(keys, (QStringList{"name", "email", "password", "device_id", "player_id"}));
        QCOMPARE(form.fields().at(0).second, QString());
        QCOMPARE(form.encode(), QByteArray("name=&email=a%2Bb%40example.test&password=p%26q%3Dr&device_id=dev-1&player_id="));
    }

    void deviceIdIsStableAndThereIsNoPushId()
    {
        const QString first = auth_service::getDeviceId();
        QVERIFY(first.size() >= 16);
        QCOMPARE(auth_service::getDeviceId(), first);
        // Sign-out keeps it; only clearing every preference makes a new one.
        constant::clearData({QStringLiteral("id"), QStringLiteral("book_id"), QStringLiteral("token")});
        QCOMPARE(auth_service::getDeviceId(), first);
        QCOMPARE(auth_service::playerId(), QString());
    }
};

RAVANIK_TEST_MAIN(TestAuthService)
#include "test_auth_service.moc"
