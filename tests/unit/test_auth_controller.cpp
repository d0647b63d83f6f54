// The account controller: its validators and code digits, and its flows against the
// stand-in backend (sign-up, code, shell; forgotten password, code, reset, sign-in;
// failed sign-ins; sign-out and what it leaves behind).
#include "test_support.h"
#include "auth_test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "core/navigator.h"
#include "constants/cache_service.h"

#include <QCoroTask>
#include <QSettings>
#include <memory>

using namespace auth_test;

namespace {
const QString kPassword = QStringLiteral("Pw-7f3c9!k");

// Gives the screen name of the route on top of the navigator stack. The flows compare it to see
// which screen a step ended on.
QString topScreen()
{
    return Navigator::instance().screenOf(Navigator::instance().topRoute());
}
} // namespace

// One backend process serves every test in the case, so accounts outlive single tests. The
// controller, by contrast, is rebuilt before each test.
class TestAuthController : public QObject
{
    Q_OBJECT

    StandinProcess m_backend;
    // Replaced in init(), which destroys the previous controller. Each test therefore starts with
    // empty fields and no attached form keys.
    std::unique_ptr<AuthController> m_auth;
    // Counts e-mails across the whole run so no two tests register the same address with the
    // long-lived backend.
    int m_serial = 0;

    QString freshEmail(const char *what) { return QStringLiteral("%1%2@example.test").arg(QLatin1String(what)).arg(++m_serial); }

private slots:
    // Runs once, in this order. The console is captured before anything logs, and the backend is
    // started with its test hooks. Its URL goes into the environment before init() builds the
    // first controller. The stores are opened, and the protected values are loaded before any test
    // reads the token.
    void initTestCase()
    {
        captureConsole();
        QVERIFY(m_backend.start({QStringLiteral("--test-hooks")}));
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
        LocalStore::instance().open();
        QVERIFY(CacheService::open());
        QCoro::waitFor(constant::loadProtected());
    }

    // Puts every shared singleton back to a signed-out login screen. The controller is created
    // last, after the stores and navigator are reset.
    void init()
    {
        // Removes any fault injected by failedSignInStoresNothing, so later requests reach the
        // normal handlers.
        clearFaults(m_backend);
        LocalStore::instance().erase();
        // Only these four keys are cleared. Others, such as device_id, survive from test to test.
        constant::clearData({QStringLiteral("token"), QStringLiteral("book_id"), QStringLiteral("id"), QStringLiteral("email")});
        Navigator::instance().reset();
        // Leaves exactly one route, so every depth count below starts at 1.
        Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
        AlertQueue::instance().clear();
        console().clear();
        m_auth = std::make_unique<AuthController>();
    }

    // An empty message means the text is accepted. The other column is only read by the
    // confirmation rows, as the password that was typed first.
    void validators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in e-mail") << "loginEmail" << "shop@example.com" << "" << "";
        // E-mails are not trimmed before checking. A single trailing blank or newline is enough to
        // reject one.
        QTest::newRow("sign-in e-mail, trailing blank") << "loginEmail" << "shop@example.com " << "" << "login_email_invalid";
        QTest::newRow("sign-in e-mail, trailing newline") << "loginEmail" << "shop@example.com\n" << "" << "login_email_invalid";
        QTest::newRow("sign-in e-mail, no domain dot") << "loginEmail" << "shop@example" << "" << "login_email_invalid";
        // Quoted local parts and bracketed address literals are accepted, while a doubled dot is
        // not.
        QTest::newRow("sign-in e-mail, quoted local part") << "loginEmail" << "\"a b\"@example.com" << "" << "";
        QTest::newRow("sign-in e-mail, address literal") << "loginEmail" << "a@[10.0.0.1]" << "" << "";
        QTest::newRow("sign-in e-mail, double dot") << "loginEmail" << "a..b@example.com" << "" << "login_email_invalid";
        QTest::newRow("sign-in e-mail, no-break space") << "loginEmail" << "a\u00A0b@example.com" << "" << "login_email_invalid";
        QTest::newRow("sign-in password") << "loginPassword" << "x" << "" << "";
        QTest::newRow("sign-in password, blanks only") << "loginPassword" << "   " << "" << "login_password_required";
        QTest::newRow("sign-up name") << "signupName" << "" << "" << "signup_name_required";
        // The backend counts characters: 200 Persian letters fit, 201 do not.
        QTest::newRow("sign-up name, 200 Persian letters") << "signupName" << QString(200, u'ش') << "" << "";
        // One character past the limit gives text_too_long rather than a required message.
        QTest::newRow("sign-up name, 201 Persian letters") << "signupName" << QString(201, u'ش') << "" << "text_too_long";
        // Each of these letters takes two UTF-16 units, so the QString is 400 units long. Its
        // acceptance shows the limit counts code points, not units.
        QTest::newRow("sign-up name, 200 letters outside the basic plane")
            << "signupName" << QString::fromUcs4(std::u32string(200, U'𝐀').c_str()) << "" << "";
        QTest::newRow("sign-up e-mail") << "signupEmail" << "no-at-sign" << "" << "signup_email_required";
        QTest::newRow("sign-up password, five") << "signupPassword" << "12345" << "" << "signup_password_required";
        QTest::newRow("sign-up password, six") << "signupPassword" << "123456" << "" << "";
        QTest::newRow("sign-up password, six blanks") << "signupPassword" << "      " << "" << "signup_password_required";
        // Nine characters in all, yet rejected. The length of six is checked on the text without
        // its outer blanks.
        QTest::newRow("sign-up password, padded five") << "signupPassword" << "  12345  " << "" << "signup_password_required";
        QTest::newRow("forgotten e-mail") << "forgotEmail" << "" << "" << "forgot_password_required";
        QTest::newRow("new password, empty") << "newPassword" << "" << "" << "reset_password_new_required";
        QTest::newRow("new password, blanks") << "newPassword" << "       " << "" << "reset_password_new_required";
        QTest::newRow("new password, short") << "newPassword" << "abc" << "" << "reset_password_minimum_length";
        // A new password of 257 characters is over the limit and reports text_too_long.
        QTest::newRow("new password, 257") << "newPassword" << QString(257, u'x') << "" << "text_too_long";
        QTest::newRow("confirmation, empty") << "confirm" << "" << "abcdef" << "reset_password_confirm_required";
        QTest::newRow("confirmation, differs") << "confirm" << "abcdeg" << "abcdef" << "reset_password_mismatch";
        // A trailing blank on the confirmation still matches the first entry.
        QTest::newRow("confirmation, same as sent") << "confirm" << "abcdef " << "abcdef" << "";
    }
    // Sends each row to the validator named in its field column. Any name not listed falls through
    // to the confirmation check.
    void validators()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, message);
        QString got;
        if (field == QLatin1String("loginEmail"))
            got = AuthController::validateLoginEmail(text);
        else if (field == QLatin1String("loginPassword"))
            got = AuthController::validateLoginPassword(text);
        else if (field == QLatin1String("signupName"))
            got = AuthController::validateSignupName(text);
        else if (field == QLatin1String("signupEmail"))
            got = AuthController::validateSignupEmail(text);
        else if (field == QLatin1String("signupPassword"))
            got = AuthController::validateSignupPassword(text);
        else if (field == QLatin1String("forgotEmail"))
            got = AuthController::validateForgotEmail(text);
        else if (field == QLatin1String("newPassword"))
            got = AuthController::validateNewPassword(text);
        else
            got = AuthController::validateConfirmPassword(text, other);
        // Validators return a message key, not translated text, so the keys are compared directly.
        QCOMPARE(got, message);
    }

    // ASCII, Persian and Arabic-Indic digits are kept and mapped to ASCII. Everything else,
    // including other digit forms, is dropped, and at most six are kept.
    void otpDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("hyphen and blank") << "12-34 56" << "123456";
        QTest::newRow("more than six") << "12345678" << "123456";
        QTest::newRow("persian digits") << "۱۲۳۴۵۶" << "123456";
        QTest::newRow("arabic-indic digits") << "١٢٣-٤٥٦" << "123456";
        QTest::newRow("mixed scripts") << "1۲٣4" << "1234";
        QTest::newRow("letters dropped") << "a1b2c" << "12";
        QTest::newRow("other digit forms dropped") << "１２३" << "";
    }
    // Checks the static filter and the setter together. This shows the stored code is filtered the
    // moment it is set.
    void otpDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(AuthController::otpDigits(typed), kept);
        m_auth->setOtpController(typed);
        QCOMPARE(m_auth->otpController(), kept);
    }

    // Validation only records errors once a form key is attached, which stands for its screen
    // being shown.
    void formsCheckOnlyWhileShown()
    {
        AuthController &c = *m_auth;
        c.setNameController(QStringLiteral("Ali"));
        c.setEmailController(QStringLiteral("ali@example.test"));
        c.setPasswordController(QStringLiteral("      "));
        // The check already fails here, but while the key is detached no error is recorded.
        QVERIFY(!c.validSingUp());
        QVERIFY(c.signupFormKey()->errors().isEmpty());
        c.signupFormKey()->attach();
        QVERIFY(!c.validSingUp());
        QCOMPARE(c.signupFormKey()->errorOf(QStringLiteral("password")), QStringLiteral("signup_password_required"));
        // Only the password fails, so name and e-mail passed with the same check.
        QCOMPARE(c.signupFormKey()->errors().size(), 1);
        // Six blanks are no password: nothing is sent.
        QCoro::waitFor(c.signUpAsync());
        QVERIFY(alerts().isEmpty());
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QVERIFY(!constant::getData(QStringLiteral("email")));

        FormKey login;
        c.setEmailController(QString());
        c.setPasswordController(QString());
        QVERIFY(!c.validateLogin(&login));
        QCOMPARE(login.errorOf(QStringLiteral("email")), QStringLiteral("login_email_invalid"));
        QCOMPARE(login.errorOf(QStringLiteral("password")), QStringLiteral("login_password_required"));
        c.setEmailController(QStringLiteral("ali@example.test"));
        c.setPasswordController(QStringLiteral("x"));
        // Valid input still fails while the key is not attached.
        QVERIFY(!c.validateLogin(&login)); // not shown
        QVERIFY(login.errors().isEmpty());
        login.attach();
        QVERIFY(c.validateLogin(&login));
        // The code form behaves the same way: false until its key is attached.
        QVERIFY(!c.validOtp());
        c.otpFormKey()->attach();
        QVERIFY(c.validOtp());
    }

    // Walks sign-up, a wrong code, then the right code, ending on the main screen.
    void signUpConfirmCodeReachTheShell()
    {
        AuthController &c = *m_auth;
        const QString email = freshEmail("new");
        Navigator::instance().replaceAll(QStringLiteral("auth/SignupScreen"));
        c.signupFormKey()->attach();
        c.setNameController(QStringLiteral("  مریم احمدی "));
        c.setEmailController(QStringLiteral(" ") + email + QStringLiteral(" "));
        c.setPasswordController(kPassword);
        // The form checks the e-mail as typed: the blanks fail it.
        QCoro::waitFor(c.signUpAsync());
        QCOMPARE(c.signupFormKey()->errorOf(QStringLiteral("email")), QStringLiteral("signup_email_required"));
        c.setEmailController(email);
        QCoro::waitFor(c.signUpAsync());
        QVERIFY(!c.isLoading());
        // The code screen is pushed over the sign-up screen, giving a depth of 2.
        QCOMPARE(topScreen(), QStringLiteral("auth/VerifyOtpScreen"));
        QCOMPARE(Navigator::instance().depth(), 2);
        QCOMPARE(c.otpEmailController(), email);
        // After sign-up, the name and password fields are cleared. The e-mail stays, and is copied
        // into the code field's e-mail.
        QCOMPARE(c.nameController(), QString());
        QCOMPARE(c.passwordController(), QString());
        QCOMPARE(c.emailController(), email);
        QCOMPARE(c.user().name, QStringLiteral("مریم احمدی"));
        QVERIFY(!c.isResetFlow());
        // Not signed in until the code is confirmed.
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("isLogin")));
        QVERIFY(!constant::getData(QStringLiteral("id")));
        QCOMPARE(constant::getData(QStringLiteral("email")), std::optional<QString>(email));

        c.otpFormKey()->attach();
        // Reads the code the backend issued for this address through its test hooks.
        const QString code = m_backend.otpFor(email);
        // A rejected code keeps the entry as typed and the screen.
        QString wrong = code;
        // Changes only the sixth digit, so the wrong code always differs from the real one. For
        // example, 482910 becomes 482911 and 482911 becomes 482910.
        wrong[5] = wrong[5] == u'0' ? u'1' : u'0';
        c.setOtpController(wrong);
        QCoro::waitFor(c.verifyOtpAsync());
        QCOMPARE(topScreen(), QStringLiteral("auth/VerifyOtpScreen"));
        QCOMPARE(c.otpController(), wrong);
        QCOMPARE(alerts().last().status, false);

        // For a code of 123456 this types "123-456". The setter drops the hyphen, so the stored
        // value equals the code.
        c.setOtpController(QStringLiteral("%1-%2").arg(code.left(3), code.mid(3)));
        QCOMPARE(c.otpController(), code);
        QCoro::waitFor(c.verifyOtpAsync());
        QCOMPARE(topScreen(), QStringLiteral("pages/MainScreen"));
        // Confirming replaces the whole stack with the main screen.
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(LocalStore::instance().readBool(QStringLiteral("isLogin")));
        QCOMPARE(constant::getData(QStringLiteral("id")), std::optional<QString>(QString::number(c.user().id)));
        QVERIFY(c.user().id > 0);
        QVERIFY(!constant::getData(QStringLiteral("email")));
        QCOMPARE(c.otpController(), QString());
        QCOMPARE(c.otpEmailController(), QString());
        // Only confirming the code saves the id and a non-empty token and sets isLogin.
        QVERIFY(!constant::getData(QStringLiteral("token")).value_or(QString()).isEmpty());
    }

    // The stack grows by one screen per step, with nothing popped: login 1, forgot 2, code 3,
    // reset 4, then a new login screen 5.
    void forgottenPasswordCodeResetSignIn()
    {
        AuthController &c = *m_auth;
        const QString email = freshEmail("forgot");
        QVERIFY(m_backend.createAccount(email, kPassword).ok());
        c.setEmailController(email + QStringLiteral("  "));
        // Copies the sign-in e-mail, without its trailing blanks, into the forgotten-password
        // field and turns the reset flag on.
        c.prepareForgotPassword();
        QCOMPARE(c.forgotEmailController(), email);
        QVERIFY(c.isResetFlow());
        Navigator::instance().push(QStringLiteral("auth/ForgotPassword"));
        c.forgotFormKey()->attach();
        QCoro::waitFor(c.forgotPasswordAsync());
        QCOMPARE(topScreen(), QStringLiteral("auth/VerifyOtpScreen"));
        QCOMPARE(c.otpEmailController(), email);
        QVERIFY(c.isResetFlow());

        c.otpFormKey()->attach();
        c.setOtpController(m_backend.otpFor(email));
        QCoro::waitFor(c.verifyOtpAsync());
        QCOMPARE(topScreen(), QStringLiteral("auth/ResetPasswordScreen"));
        // Once a reset code is accepted, the flag is turned off and the reset screen is pushed
        // instead of the shell.
        QVERIFY(!c.isResetFlow());
        QCOMPARE(c.otpController(), QString());
        // A reset code saves its token but signs nobody in.
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("isLogin")));
        QVERIFY(!constant::getData(QStringLiteral("id")));
        QVERIFY(!constant::getData(QStringLiteral("token")).value_or(QString()).isEmpty());
        // The reset goes with the token the code answered, whatever is stored since.
        constant::saveData(QStringLiteral("token"), QStringLiteral("replaced-meanwhile"));

        c.resetFormKey()->attach();
        const QString newPassword = QStringLiteral("N3w-pass!x");
        c.setNewPasswordController(newPassword);
        c.setConfirmPasswordController(QStringLiteral("different"));
        // A mismatched confirmation only records the form error and stays on the reset screen.
        QCoro::waitFor(c.resetPasswordAsync());
        QCOMPARE(c.resetFormKey()->errorOf(QStringLiteral("confirmPassword")), QStringLiteral("reset_password_mismatch"));
        QCOMPARE(topScreen(), QStringLiteral("auth/ResetPasswordScreen"));
        c.setConfirmPasswordController(newPassword);
        QCoro::waitFor(c.resetPasswordAsync());
        QCOMPARE(alerts().last().title, QStringLiteral("Reset Password"));
        QVERIFY(alerts().last().status);
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QCOMPARE(Navigator::instance().depth(), 5);

        // The new password signs in; the old one no longer does.
        c.setEmailController(email);
        // The old password fails, so the user stays on the login screen.
        c.setPasswordController(kPassword);
        QCoro::waitFor(c.loginAsync());
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        // The new password still signs in when padded with blanks.
        c.setPasswordController(QStringLiteral(" ") + newPassword + QStringLiteral(" "));
        QCoro::waitFor(c.loginAsync());
        QCOMPARE(topScreen(), QStringLiteral("pages/MainScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(LocalStore::instance().readBool(QStringLiteral("isLogin")));
        // A successful sign-in clears both sign-in fields.
        QCOMPARE(c.emailController(), QString());
        QCOMPARE(c.passwordController(), QString());
        // Both passwords went through sign-in and reset, yet no captured console line may contain
        // either one.
        QVERIFY(lineWithAny({newPassword, kPassword}).isEmpty());
    }

    // A sign-in whose answer cannot be used keeps the user where they were.
    void failedSignInStoresNothing_data()
    {
        // An empty mode means no fault and a wrong password. The answer mode replaces the sign-in
        // reply with the body column, and status500 makes it fail. The last column says whether an
        // alert is expected.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("alertShown");
        QTest::newRow("wrong password") << "" << "" << true;
        // The reply claims success and carries a token, but its user has no id. Nothing from it
        // may be kept.
        QTest::newRow("user without id")
            << "answer" << R"({"success":true,"message":"Signed in.","data":{"name":"x"},"token":"t-1","book_id":4})" << true;
        // A server error shows no alert at all.
        QTest::newRow("server error") << "status500" << "" << false;
    }
    void failedSignInStoresNothing()
    {
        QFETCH(QString, mode);
        QFETCH(QString, body);
        QFETCH(bool, alertShown);
        AuthController &c = *m_auth;
        const QString email = freshEmail("failing");
        QVERIFY(m_backend.createAccount(email, kPassword).ok());
        if (!mode.isEmpty())
            QVERIFY(setFault(m_backend, mode, QStringLiteral("/api/login"), body));
        c.setEmailController(email);
        // Only the no-fault row uses a wrong password. The faulted rows use the right one, so
        // their failure comes from the fault alone.
        c.setPasswordController(mode.isEmpty() ? QStringLiteral("not-it") : kPassword);
        QCoro::waitFor(c.loginAsync());
        QVERIFY(!c.isLoading());
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QVERIFY(!c.hasUser());
        // The typed e-mail stays in the field after a failure.
        QCOMPARE(c.emailController(), email);
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("isLogin")));
        QVERIFY(!constant::getData(QStringLiteral("id")));
        // The token in the faulted reply must not be stored.
        QVERIFY(!constant::getData(QStringLiteral("token")));
        QCOMPARE(alerts().size(), alertShown ? 1 : 0);
        if (alertShown)
            QVERIFY(!alerts().first().status);
    }

    // Signs in, adds session and settings values, and signs out. It then checks which keys were
    // erased and which were kept.
    void signOutErasesTheSession()
    {
        AuthController &c = *m_auth;
        const QString email = freshEmail("leaving");
        QVERIFY(m_backend.createAccount(email, kPassword).ok());
        c.setEmailController(email);
        c.setPasswordController(kPassword);
        QCoro::waitFor(c.loginAsync());
        QCOMPARE(topScreen(), QStringLiteral("pages/MainScreen"));
        // Waits until the token is written to the protected store, so the reload at the end shows
        // sign-out removed it there too.
        QCoro::waitFor(constant::flushProtected());
        LocalStore &local = LocalStore::instance();
        // These settings are written only to show that sign-out erases them.
        local.write(QStringLiteral("security_pin"), QStringLiteral("salt:hash"));
        local.write(QStringLiteral("security_pin_enabled"), true);
        local.write(QStringLiteral("calendar_type"), QStringLiteral("gregorian"));
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر فروش"));
        constant::saveIntData(QStringLiteral("currency_id"), 2);
        // The e-mail and contact_id are written to show that they survive sign-out.
        constant::saveData(QStringLiteral("email"), QStringLiteral("kept@example.test"));
        constant::saveIntData(QStringLiteral("contact_id"), 9);
        // The device id exists after sign-in and must be the same after sign-out.
        const QString deviceId = constant::getData(QStringLiteral("device_id")).value_or(QString());
        QVERIFY(!deviceId.isEmpty());

        QCoro::waitFor(c.logoutAsync());
        QVERIFY(!c.isLoading());
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        // Each key name is passed as the failure message, so a failure shows which key survived.
        for (const char *key : {"isLogin", "security_pin", "security_pin_enabled", "calendar_type", "user"})
            QVERIFY2(!local.contains(QLatin1String(key)), key);
        for (const char *key : {"id", "book_id", "token", "book", "currency_id"})
            QVERIFY2(!constant::getData(QLatin1String(key)), key);
        QCOMPARE(constant::getData(QStringLiteral("email")), std::optional<QString>(QStringLiteral("kept@example.test")));
        QCOMPARE(constant::getIntData(QStringLiteral("contact_id")), std::optional<int>(9));
        QCOMPARE(constant::getData(QStringLiteral("device_id")), std::optional<QString>(deviceId));
        // The protected store holds no token either: read it back afresh.
        constant::resetForTests();
        QCoro::waitFor(constant::loadProtected());
        QVERIFY(!constant::getData(QStringLiteral("token")));
        // Without a protected store, the reload has nothing to read back, and the test only logs
        // that.
        if (!constant::protectedStoreAvailable())
            qInfo("no protected store in this run; the token was held in memory only");
    }

    // Saves an id, a token and isLogin as an earlier session would. It then checks that onInit
    // loads that account from the backend.
    void startSignedInReadsTheAccount()
    {
        const QString email = freshEmail("back");
        const StandinProcess::Account a = m_backend.createAccount(email, kPassword, QStringLiteral("بازگشته"));
        QVERIFY(a.ok());
        constant::saveData(QStringLiteral("id"), QString::number(a.userId));
        constant::saveData(QStringLiteral("token"), a.token);
        LocalStore::instance().write(QStringLiteral("isLogin"), true);
        // A separate controller, built after the session values are in place.
        AuthController c;
        c.onInit();
        // onInit loads the account asynchronously, so these checks poll until the user arrives and
        // loading ends.
        QTRY_VERIFY(c.hasUser());
        QTRY_VERIFY(!c.isLoading());
        QCOMPARE(c.user().name, QStringLiteral("بازگشته"));
        // The name and e-mail come back from the backend for the saved id and token.
        QCOMPARE(c.user().email, email);
    }
};

RAVANIK_TEST_MAIN(TestAuthController)
#include "test_auth_controller.moc"
