// The signed-out screens in the real window against the stand-in backend: the sign-in
// and code screens in Persian (right to left) and English with screenshots, the code
// entry's typing and pasting, screens that wait while a request runs, and sign-out
// from its confirmation dialog.
#include "../unit/test_support.h"
#include "../unit/auth_test_support.h"
#include "screenshot_support.h"
#include "app_window.h"
#include "item_lookup.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "constants/cache_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

using namespace auth_test;

namespace {
// One password for every account these tests create; signInInProgress also checks that no captured
// console line contains it.
const QString kPassword = QStringLiteral("Pw-7f3c9!k");
}

// Each test starts from init: backend faults cleared, Persian selected, alerts and the auth
// controller cleared, and the sign-in screen alone on the route stack. Tests therefore leave
// whatever they push behind them without harm.
class UiAuthScreens : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    // Found in the registry after registerControllers; settledOn and the tests read its loading
    // flag and field values directly.
    AuthController *m_auth = nullptr;
    int m_serial = 0;

    // The visible item of that name on the topmost screen.
    QQuickItem *item(const QString &name) const
    {
        // itemsNamed lists items in draw order, so walking from the end finds the copy on the
        // screen pushed last first; the opacity test skips an older screen's item that is still
        // fading out during a transition.
        const QList<QQuickItem *> found = itemsNamed(m_window->contentItem(), name);
        for (auto it = found.crbegin(); it != found.crend(); ++it)
            if ((*it)->isVisible() && (*it)->opacity() > 0)
                return *it;
        return nullptr;
    }
    // Returns the last name in this list that has a shown item, not the one drawn on top: if both
    // loginScreen and mainScreen are shown, mainScreen wins. settledOn only uses it as a non-null
    // check.
    QQuickItem *screen() const
    {
        QQuickItem *found = nullptr;
        for (const char *name : {"loginScreen", "signupScreen", "verifyOtpScreen", "forgotPasswordScreen",
                                 "resetPasswordScreen", "mainScreen"})
            if (QQuickItem *i = item(QLatin1String(name)))
                found = i;
        return found;
    }
    // Scene coordinates of the item's middle: a 200 by 48 item placed at scene (10, 100) gives
    // (110, 124).
    QPointF center(QQuickItem *i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)); }
    // A real mouse click at the item's centre, so it reaches whatever is drawn there and honours
    // disabled state; false only when no shown item has that name, not when the click has no
    // effect.
    bool click(const QString &name)
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        QTest::mouseClick(m_window, Qt::LeftButton, {}, center(i).toPoint());
        return true;
    }
    // Types into the text field of an AuthField as the keyboard would.
    bool type(const QString &field, const QString &text)
    {
        QQuickItem *f = item(field);
        if (!f)
            return false;
        auto *input = f->findChild<QQuickItem *>(QStringLiteral("input"));
        input->forceActiveFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(input, &commit);
        return true;
    }
    // Reads Navigator, not the drawn items, so it can change before the page transition has
    // started or ended.
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    // The screen is on top and its page transition is over (a busy stack takes no clicks).
    bool settledOn(const QString &screenName)
    {
        // The stack view is looked up once, before waiting; if several exist the last one found is
        // used. Without one the second wait fails after its 10 s bound.
        QObject *stack = nullptr;
        for (QObject *o : m_window->findChildren<QObject *>())
            if (o->inherits("QQuickStackView"))
                stack = o;
        // Two waits in order: up to 8 s for Navigator's top route and an idle controller, then up
        // to 10 s for a shown screen and a stack no longer busy, since clicks during a transition
        // are ignored.
        return QTest::qWaitFor([&] { return topScreen() == screenName && !m_auth->isLoading(); }, 8000)
            && QTest::qWaitFor([&] { return screen() && stack && !stack->property("busy").toBool(); }, 10000);
    }
    // The counter is incremented before formatting, so the first address ends in 1.
    QString freshEmail(const char *what) { return QStringLiteral("%1%2@example.test").arg(QLatin1String(what)).arg(++m_serial); }
    // Empty while the message item is hidden, so QTRY_COMPARE against an expected message keeps
    // polling until it appears.
    QString errorUnder(const QString &field) const
    {
        QQuickItem *f = item(field);
        auto *error = f ? f->findChild<QQuickItem *>(QStringLiteral("error")) : nullptr;
        return error && error->isVisible() ? error->property("text").toString() : QString();
    }

    // Alerts and controller state are cleared before the stack is replaced so the new sign-in
    // screen shows no earlier input or messages.
    void showSignIn()
    {
        AlertQueue::instance().clear();
        m_auth->clear();
        Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
        QVERIFY(QTest::qWaitFor([&] { return item(QStringLiteral("loginScreen")) != nullptr; }, 10000));
    }

private slots:
    // The backend starts first so its address can be put in the environment before the controllers
    // and window are made. The identity is set before the stores open, and controllers exist
    // before showApp loads the signed-out root.
    void initTestCase()
    {
        captureConsole();
        QVERIFY(m_backend.start({QStringLiteral("--test-hooks")}));
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
        app_main::setIdentity();
        Translator::instance().restore();
        LocalStore::instance().open();
        QVERIFY(CacheService::open());
        QCoro::waitFor(constant::loadProtected());
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        m_auth = ControllerRegistry::instance().find<AuthController>();
        QVERIFY(m_auth);
        ThemeMode::instance().start(QStringLiteral("light"));
        m_window = showApp(m_engine, false);
        QVERIFY(m_window);
        // Later layout checks compare scene rectangles with 410 by 770, so the window must have
        // exactly that size.
        QCOMPARE(m_window->size(), QSize(410, 770));
    }

    void init()
    {
        clearFaults(m_backend);
        Translator::instance().setLanguage(QStringLiteral("fa"));
        showSignIn();
    }

    // Every language except "en" is treated as right to left by signInScreen, so both "fa" and
    // "ps" expect the icon on the right.
    void signInScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("ps") << "ps";
        QTest::newRow("en") << "en";
    }
    void signInScreen()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        const QImage shot = saveScreenshot(m_window, QStringLiteral("auth_login_") + language);
        QVERIFY(showsSomething(shot));
        // The whole form fits the window: nothing to scroll to reach the button.
        QQuickItem *button = item(QStringLiteral("loginButton"));
        QVERIFY(button);
        const QRectF inScene = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(QRectF(0, 0, 410, 770).contains(inScene), "the sign-in button lies outside the window");
        // The e-mail icon sits at the start of the field: right in Persian, left in English.
        QQuickItem *field = item(QStringLiteral("emailField"));
        auto *input = field->findChild<QQuickItem *>(QStringLiteral("input"));
        const bool rtl = language != QLatin1String("en");
        // The start side's padding: rightPadding in right-to-left languages, leftPadding in
        // English; 44 leaves room for the icon.
        const qreal textStart = rtl ? input->property("rightPadding").toReal() : input->property("leftPadding").toReal();
        QCOMPARE(textStart, 44.0);
        const QString hint = input->property("placeholderText").toString();
        // trk gives the string of the language just set, so the hint is checked against the
        // current translation.
        QCOMPARE(hint, trk("login_email_hint"));
        // Typed e-mail and hidden password as the user sees them.
        QVERIFY(type(QStringLiteral("emailField"), QStringLiteral("shop.owner@example.com")));
        QVERIFY(type(QStringLiteral("passwordField"), QStringLiteral("secret")));
        // After clear the password is hidden until the user reveals it.
        QVERIFY(m_auth->obscurePassword());
        saveScreenshot(m_window, QStringLiteral("auth_login_filled_") + language, 400);
    }

    // The other signed-out screens: nothing wider than the window, each reaches its
    // submit button, and a screenshot of each in Persian and English.
    void otherScreens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("button");
        for (const char *lang : {"fa", "en"}) {
            QTest::addRow("sign-up %s", lang) << lang << "auth/SignupScreen" << "signupButton";
            QTest::addRow("forgotten password %s", lang) << lang << "auth/ForgotPassword" << "sendButton";
            QTest::addRow("reset %s", lang) << lang << "auth/ResetPasswordScreen" << "resetButton";
        }
    }
    void otherScreens()
    {
        QFETCH(QString, language);
        QFETCH(QString, screenName);
        QFETCH(QString, button);
        Translator::instance().setLanguage(language);
        // Pushed over the sign-in screen set up by init, so the stack holds two routes.
        Navigator::instance().push(screenName);
        QVERIFY(settledOn(screenName));
        QQuickItem *submit = item(button);
        QVERIFY(submit);
        const QRectF r = submit->mapRectToScene(QRectF(0, 0, submit->width(), submit->height()));
        QVERIFY2(r.left() >= 0 && r.right() <= 410, "the form is wider than the window");
        QVERIFY2(r.bottom() <= 770, "the submit button lies below the window");
        // mid(5) drops "auth/", giving names such as auth_SignupScreen_fa.
        saveScreenshot(m_window, QStringLiteral("auth_%1_%2").arg(screenName.mid(5), language), 400);
    }

    void emptySignInShowsBothMessagesAndSendsNothing()
    {
        // An empty form: both fields fail their checks on the client.
        QVERIFY(click(QStringLiteral("loginButton")));
        QTRY_COMPARE(errorUnder(QStringLiteral("emailField")), trk("login_email_invalid"));
        QCOMPARE(errorUnder(QStringLiteral("passwordField")), trk("login_password_required"));
        // Gives a request, had one been sent, time to raise an alert before the alert list is
        // checked.
        QTest::qWait(200);
        QVERIFY(alerts().isEmpty());
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        saveScreenshot(m_window, QStringLiteral("auth_login_errors_fa"), 400);
    }

    void codeEntry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void codeEntry()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        // The address and an empty code are set before the push so the screen shows that address
        // from its first frame.
        m_auth->setOtpEmailController(QStringLiteral("shop.owner@example.com"));
        m_auth->setOtpController(QString());
        Navigator::instance().push(QStringLiteral("auth/VerifyOtpScreen"));
        QVERIFY(settledOn(QStringLiteral("auth/VerifyOtpScreen")));
        QTRY_VERIFY(item(QStringLiteral("otpEntry")));
        QQuickItem *entry = item(QStringLiteral("otpEntry"));
        auto *input = entry->findChild<QQuickItem *>(QStringLiteral("otpInput"));
        QTRY_VERIFY(input->hasActiveFocus());
        // Persian and Arabic-Indic digits typed through the keyboard count as theirs.
        QInputMethodEvent commit;
        // A Persian one, an Arabic-Indic two, a hyphen and a Latin three: the digits become "123"
        // and the hyphen is dropped.
        commit.setCommitString(QStringLiteral("۱٢-3"));
        QCoreApplication::sendEvent(input, &commit);
        QTRY_COMPARE(m_auth->otpController(), QStringLiteral("123"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("123"));
        QVERIFY(input->hasActiveFocus());
        const QImage shot = saveScreenshot(m_window, QStringLiteral("auth_code_") + language);
        QVERIFY(showsSomething(shot));
        // The cells read left to right in both languages.
        QQuickItem *first = item(QStringLiteral("otpCell0"));
        QQuickItem *last = item(QStringLiteral("otpCell5"));
        QVERIFY(first && last);
        // The code cells keep left-to-right order even when the layout is mirrored.
        QVERIFY(first->mapToScene(QPointF()).x() < last->mapToScene(QPointF()).x());
        QCOMPARE(item(QStringLiteral("bandNote"))->property("text").toString(), QStringLiteral("shop.owner@example.com"));
        // Pasting a code written with a hyphen and a blank keeps its six digits, and the
        // sixth digit ends the entry's focus.
        m_auth->setOtpController(QString());
        input->forceActiveFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("12-34 56"));
        QTest::keySequence(m_window, QKeySequence::Paste);
        QTRY_COMPARE(m_auth->otpController(), QStringLiteral("123456"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("123456"));
        QTRY_VERIFY(!input->hasActiveFocus());
        input->forceActiveFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("98765432"));
        // With all text selected the paste replaces it, and of eight pasted digits only the first
        // six are kept.
        QMetaObject::invokeMethod(input, "selectAll");
        QTest::keySequence(m_window, QKeySequence::Paste);
        QTRY_COMPARE(m_auth->otpController(), QStringLiteral("987654"));
    }

    // While a sign-in runs the sign-in button starts nothing more and the screen's
    // links stay usable: leaving drops the sign-in's late answer (no session, no
    // message, no busy screen), staying lets it sign the account in.
    void signInInProgress_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("leadsTo");
        QTest::newRow("stay") << "" << "pages/MainScreen";
        QTest::newRow("forgotten password") << "forgotButton" << "auth/ForgotPassword";
        QTest::newRow("sign up") << "signUpButton" << "auth/SignupScreen";
    }

    // The row's link is either empty, meaning stay and let the slow sign-in finish, or the object
    // name of a link to follow while it runs.
    void signInInProgress()
    {
        QFETCH(QString, link);
        QFETCH(QString, leadsTo);
        // Removing the flag first makes the readBool checks below reflect only this sign-in.
        LocalStore::instance().remove(QStringLiteral("isLogin"));
        const QString email = freshEmail("slow");
        QVERIFY(m_backend.createAccount(email, kPassword).ok());
        QVERIFY(type(QStringLiteral("emailField"), email));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QCOMPARE(m_auth->emailController(), email);
        // The backend answers /api/login slowly, about 2 s, which keeps the controller loading
        // long enough to act during the request.
        QVERIFY(setFault(m_backend, QStringLiteral("slow"), QStringLiteral("/api/login")));
        QVERIFY(click(QStringLiteral("loginButton")));
        QTRY_VERIFY(m_auth->isLoading());
        QVERIFY(click(QStringLiteral("loginButton"))); // busy: starts nothing more
        // Staying: the screen does not change at once, then the sign-in completes and replaces the
        // whole stack with the main screen, hence depth 1.
        if (link.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
            QVERIFY(settledOn(leadsTo));
            QCOMPARE(Navigator::instance().depth(), 1);
            QVERIFY(LocalStore::instance().readBool(QStringLiteral("isLogin")));
        } else {
            // Links must stay enabled while the sign-in runs.
            QVERIFY2(item(link)->isEnabled(), qPrintable(link));
            QVERIFY(click(link));
            QVERIFY(settledOn(leadsTo));
            QVERIFY(!m_auth->isLoading());
            // The slow answer (2 s) arrives and is dropped.
            QTest::qWait(2600);
            QCOMPARE(topScreen(), leadsTo);
            QVERIFY(!LocalStore::instance().readBool(QStringLiteral("isLogin")));
            QVERIFY(AlertQueue::instance().history().isEmpty());
        }
        // Checks the captured console for any line holding the password, across both the stay and
        // leave paths.
        QVERIFY(lineWithAny({kPassword}).isEmpty());
    }

    void signUpInProgressHoldsTheScreen()
    {
        Navigator::instance().replaceAll(QStringLiteral("auth/SignupScreen"));
        QVERIFY(settledOn(QStringLiteral("auth/SignupScreen")));
        const QString email = freshEmail("joining");
        QVERIFY(type(QStringLiteral("nameField"), QStringLiteral("فروشگاه نو")));
        QVERIFY(type(QStringLiteral("emailField"), email));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(setFault(m_backend, QStringLiteral("slow"), QStringLiteral("/api/auth/sign-up")));
        QVERIFY(click(QStringLiteral("signupButton")));
        QTRY_VERIFY(m_auth->isLoading());
        // During sign-up the link back to sign-in is disabled; the click below still lands but
        // must leave the screen in place.
        QVERIFY(!item(QStringLiteral("loginButton"))->isEnabled());
        QVERIFY(click(QStringLiteral("loginButton")));
        QTest::qWait(100);
        QCOMPARE(topScreen(), QStringLiteral("auth/SignupScreen"));
        // Once the sign-up answers, the code screen is pushed over the sign-up screen, giving
        // depth 2.
        QVERIFY(settledOn(QStringLiteral("auth/VerifyOtpScreen")));
        QCOMPARE(Navigator::instance().depth(), 2);
        QCOMPARE(m_auth->otpEmailController(), email);
        // The code finishes the sign-up: the shell replaces the whole stack.
        QQuickItem *input = item(QStringLiteral("otpEntry"))->findChild<QQuickItem *>(QStringLiteral("otpInput"));
        QInputMethodEvent commit;
        // The backend's test hooks hand out the code sent to that address.
        commit.setCommitString(m_backend.otpFor(email));
        QCoreApplication::sendEvent(input, &commit);
        // Waits for all six digits to reach the controller before pressing verify.
        QTRY_COMPARE(m_auth->otpController().size(), 6);
        QVERIFY(click(QStringLiteral("verifyButton")));
        QVERIFY(settledOn(QStringLiteral("pages/MainScreen")));
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    // Sign-out from its dialog: the dialog is closed before the stack is replaced.
    void signOutClosesItsDialogFirst()
    {
        const QString email = freshEmail("out");
        QVERIFY(m_backend.createAccount(email, kPassword).ok());
        QVERIFY(type(QStringLiteral("emailField"), email));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(click(QStringLiteral("loginButton")));
        QVERIFY(settledOn(QStringLiteral("pages/MainScreen")));

        // A small QML object opens the exit dialog through Navigator with an onYes callback that
        // calls logout on the controller set below.
        QQmlComponent helper(m_engine);
        helper.setData("import QtQuick\nimport Ravanik\nQtObject {\n  property var auth\n"
                       "  function signOut() { Navigator.openDialog(\"widgets/ExitDialog\", "
                       "{ onYes: function() { auth.logout() } }) }\n}",
                       QUrl(QStringLiteral("qrc:/test/SignOut.qml")));
        std::unique_ptr<QObject> h(helper.create());
        QVERIFY2(h, qPrintable(helper.errorString()));
        h->setProperty("auth", QVariant::fromValue<QObject *>(m_auth));
        QMetaObject::invokeMethod(h.get(), "signOut");
        QTRY_VERIFY(item(QStringLiteral("yesButton")));
        QQuickItem *yes = item(QStringLiteral("yesButton"));
        QObject *popup = nullptr;
        // Walks up the parent chain and keeps the outermost popup ancestor of the yes button.
        for (QObject *o = yes; o; o = o->parent())
            if (o->inherits("QQuickPopup"))
                popup = o;
        QVERIFY(popup);
        // QPointer because the popup may be destroyed once closed. openAtReplace starts true, so
        // the test also fails if replaceAllRequested never fires.
        QPointer<QObject> watched = popup;
        bool openAtReplace = true;
        // Records whether the dialog was still open at the moment the stack replacement was
        // requested.
        auto c = connect(&Navigator::instance(), &Navigator::replaceAllRequested, this,
                         [&] { openAtReplace = watched && watched->property("opened").toBool(); });
        QTest::mouseClick(m_window, Qt::LeftButton, {}, center(yes).toPoint());
        QVERIFY(settledOn(QStringLiteral("auth/LoginScreen")));
        // The lambda holds references to locals of this function, so it is disconnected before
        // they go out of scope.
        disconnect(c);
        QVERIFY2(!openAtReplace, "the sign-out dialog was still open when the stack was replaced");
        QCOMPARE(Navigator::instance().depth(), 1);
        QTRY_VERIFY(!watched || !watched->property("visible").toBool());
        // Logout removes the signed-in flag and the stored token, not just their values.
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("isLogin")));
        QVERIFY(!constant::getData(QStringLiteral("token")));
        QVERIFY(item(QStringLiteral("loginScreen")));
    }
};

RAVANIK_TEST_MAIN(UiAuthScreens)
#include "ui_auth_screens.moc"
