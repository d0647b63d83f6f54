// The contact sign-in mode in the whole application against the stand-in backend:
// the sign-in screen reached from the owner's (its checks and the user name that
// follows the phone), the contact's own page with its totals, count line, cards, local
// search and skeletons, its drawer (theme dialog, About page, sign-out through the exit
// dialog). Screenshots of the sign-in screen and of the contact's page in Persian and
// English.
#include "../unit/test_support.h"
#include "export_doubles.h"
#include "form_host.h"
#include "app_window.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/contact_controller.h"
#include "core/alert.h"
#include "core/app_info.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "services/contact_service.h"
#include "standin_session.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

// One backend process, one owner account and one application window serve every case. initTestCase
// seeds a contact with three transactions, signs the owner out and shows the app on the owner's
// sign-in screen. Each case then signs the contact in through the screens, and cleanup signs it
// out again, so no case relies on what an earlier one left.
class UiContactMode : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    // Filled by startSignedIn; its userId, bookId and token address the seeding requests made
    // straight to the backend.
    StandinProcess::Account m_account;
    // The data folder handed to startSignedIn; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    // Used as both the phone and the username of the seeded contact, so typing it into the phone
    // field alone is enough to sign in, since the user name follows the phone.
    const QString m_phone = QStringLiteral("0700000123");

    // The path is appended as it is, so it must begin with a slash.
    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // Its window is set only in initTestCase; item and click look items up through it.
    AppWindow m_app;

    // Returns null when no such item is shown, which the checks below use to mean "not on screen".
    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        // A missing item gives an empty string, so a comparison against a non-empty expectation
        // fails instead of dereferencing null.
        return i ? i->property("text").toString() : QString();
    }
    // No page transition running and no request of the application under way.
    bool settled() const
    {
        // Replies of a QNetworkAccessManager are its children, so an empty list means no request
        // is still open; this waits up to 8 seconds for that after the window settles.
        return m_app.settled()
            && QTest::qWaitFor([] { return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty(); }, 8000);
    }
    // Refuses to click until settled, so a click never lands on a page that is still moving or
    // still loading.
    bool click(const QString &name) { return settled() && m_app.click(name); }
    void typeInto(const QString &field, const QString &value)
    {
        // The field's child named input is the text editor; its sibling named error carries the
        // field's message.
        QQuickItem *input = childItem(item(field), "input");
        QVERIFY(input);
        input->forceActiveFocus();
        QMetaObject::invokeMethod(input, "selectAll");
        // Select-all followed by one Backspace replaces whatever text is there; on an empty field
        // no key is sent at all.
        if (!input->property("text").toString().isEmpty())
            QTest::keyClick(m_window, Qt::Key_Backspace);
        // The value goes to the input focused above, so its own handlers run, such as the user
        // name copying the phone.
        typeText(m_window, value);
    }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    // Only visible cards count, so cards hidden but still in the tree are left out.
    int cards() const
    {
        int n = 0;
        for (QQuickItem *i : itemsNamed(m_window->contentItem(), QStringLiteral("transactionCard")))
            n += i->isVisible() ? 1 : 0;
        return n;
    }
    // The sign-in screen on top of the owner's, as the owner's link opens it.
    void openSignInScreen()
    {
        // Resets the stack to the owner's sign-in screen alone, whatever the previous case left
        // behind.
        Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
        QVERIFY(settled());
        QVERIFY(click("contactAuthButton"));
        QTRY_VERIFY(item("contactAuthScreen"));
        QVERIFY(settled());
    }
    // Opens the drawer and waits until it is all the way out.
    bool openDrawer()
    {
        // The drawer is looked up as a QObject child of the window rather than through item(). The
        // result is false if there is no drawer or the menu click is refused.
        QObject *drawer = m_window->findChild<QObject *>(QStringLiteral("contactDrawer"));
        if (!drawer || !click("menuButton"))
            return false;
        // Position 1.0 means fully open; the wait gives up after 10 seconds.
        return QTest::qWaitFor([drawer] { return drawer->property("position").toReal() == 1.0; }, 10000);
    }
    void signIn()
    {
        // Only the phone is typed, because the user name fills itself in from it.
        openSignInScreen();
        typeInto("contactPhoneField", m_phone);
        QVERIFY(click("contactAuthSubmit"));
        QTRY_VERIFY(item("authContactDetailPage"));
        QVERIFY(settled());
        // The page shows before its data; balanceBox appears only once the contact's details have
        // loaded, as skeletonsWhileLoading shows.
        QTRY_VERIFY(item("balanceBox"));
    }

private slots:
    // The contact and its transactions are seeded through the backend client before any engine
    // exists. The owner's data is then cleared, so the app starts on the owner's sign-in screen.
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "contactmode@example.test", m_account));
        QCoro::waitFor(constant::loadProtected(QStringLiteral("contact_token")));
        StandinClient &client = m_backend.client();
        const StandinReply c = client.post(api(QStringLiteral("/user/%1/%2/contacts").arg(m_account.userId).arg(m_account.bookId)),
                                           {{"name", u"احمد کریمی"_qs}, {"phone", m_phone}, {"note", ""},
                                            {"type", "customer"}, {"username", m_phone}},
                                           m_account.token);
        QVERIFY(c.success());
        // The new id comes back as a number and is sent back as text in each transaction's
        // contact_id field.
        const QString id = QString::number(c.data().toObject().value("id").toInteger());
        // Credits are 15000 + 1200 = 16200 received and the debit is 2500.5 paid, leaving a
        // balance of 16200 − 2500.5 = 13699.5, the figures contactsPage checks. Of the amounts,
        // only 15000 contains "1500", which the search checks rely on.
        const struct { const char *type; const char *amount; const char *date; QString description; } rows[] = {
            {"credit", "15000", "2025-01-05 10:00", u"خرید آرد"_qs},
            {"debit", "2500.5", "2025-01-09 12:30", u"پرداخت نقدی"_qs},
            {"credit", "1200", "2025-02-01 09:15", u"شکر"_qs},
        };
        for (const auto &r : rows)
            QVERIFY(client.post(api(QStringLiteral("/user/transactions/%1").arg(m_account.userId)),
                                {{"contact_id", id}, {"transaction_no", ""}, {"type", r.type}, {"amount", r.amount},
                                 {"transaction_date", r.date}, {"description", r.description}, {"receipt", ""}},
                                m_account.token)
                        .success());
        // The owner is signed out: nothing of the owner's session stays.
        constant::clearData({"id", "token", "book_id"});

        // Persian and the light theme are set before the engine is created, so the first screen
        // already comes up in them.
        Translator::instance().setLanguage("fa");
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        m_window = showApp(m_engine, false);
        QVERIFY(m_window);
        // Must happen before any item() call, since lookups go through m_app's window.
        m_app.window = m_window;
        QTRY_VERIFY(item("loginScreen"));
    }
    void init()
    {
        Translator::instance().setLanguage("fa");
        ThemeMode::instance().setMode(QStringLiteral("light"));
        AlertQueue::instance().clear();
        // Clears any failure mode set on the backend, such as the slow mode skeletonsWhileLoading
        // sets, so that it does not carry into the next case.
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }
    void cleanup()
    {
        // Waiting first keeps the sign-out below from racing a request that is still open.
        QVERIFY(settled());
        // Signed out again, whatever the case left.
        ContactService::clearSession();
        constant::clearData({"contact_id"});
        LocalStore::instance().write("isContactLogin", false);
        // Removes this case's ContactController from the registry, so the next case's sign-in does
        // not reuse it.
        ControllerRegistry::instance().drop(QStringLiteral("ContactController"));
    }
    void cleanupTestCase()
    {
        // Protected writes are flushed before the app closes.
        QCoro::waitFor(constant::flushProtected());
        closeApp(m_engine);
    }

    void signInScreen()
    {
        openSignInScreen();
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_auth_fa")));
        // Checked only when submitted; nothing is sent.
        QVERIFY(click("contactAuthSubmit"));
        // Errors appear only after the submit click, hence the retrying compare here; the user
        // name error is already shown by the time the phone error is.
        QTRY_COMPARE(childItem(item("contactPhoneField"), "error")->property("text").toString(),
                     trk("contact_auth_phone_required"));
        QCOMPARE(childItem(item("contactUsernameField"), "error")->property("text").toString(),
                 trk("contact_auth_username_required"));
        // Still on the contact sign-in screen: with empty fields nothing was submitted.
        QCOMPARE(topScreen(), "auth/ContactAuthScreen");
        // The user name starts as the phone and can then be edited.
        typeInto("contactPhoneField", "0700");
        // Typing "0700" into the phone field copies the same text into the user name input.
        QTRY_COMPARE(childItem(item("contactUsernameField"), "input")->property("text").toString(), "0700");
        QVERIFY(!childItem(item("contactPhoneField"), "error")->isVisible());
        QVERIFY(!childItem(item("contactUsernameField"), "error")->isVisible());
        Translator::instance().setLanguage("en");
        // Waits for the screen again, since changing the language redraws it.
        QTRY_VERIFY(item("contactAuthScreen"));
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_auth_en")));
        // Back to the owner's sign-in screen.
        QVERIFY(click("contactAuthBack"));
        QTRY_COMPARE(topScreen(), "auth/LoginScreen");
    }

    void contactsPage()
    {
        signIn();
        // Depth 1: signing in replaces the whole stack instead of pushing the page over the two
        // sign-in screens.
        QCOMPARE(Navigator::instance().depth(), 1);
        QCOMPARE(text("appTitle"), AppInfo().title());
        // Totals are shown with thousands separators and one decimal, so 15000 + 1200 reads
        // "16,200.0".
        QVERIFY(childItem(item("receivedBox"), "totalValue")->property("text").toString().contains("16,200.0"));
        QVERIFY(childItem(item("paidBox"), "totalValue")->property("text").toString().contains("2,500.5"));
        QVERIFY(text("balanceLine").contains("13,699.5"));
        QCOMPARE(text("balanceStatus"), u"طلبکار"_qs);
        QCOMPARE(text("transactionCount"), u"3 تراکنش"_qs);
        QTRY_COMPARE(cards(), 3);
        // Read only: no way to the owner's screens, no filter, no record buttons.
        QVERIFY(!item("filterButton"));
        QVERIFY(!item("moneyReceivedButton"));
        // The sign-in's welcome has gone from over the app bar.
        QTRY_VERIFY_WITH_TIMEOUT(!AlertQueue::instance().showing(), 6000);
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_page_fa")));
        Translator::instance().setLanguage("en");
        QTRY_VERIFY(item("authContactDetailPage"));
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_page_en")));
        // Back to Persian, because the count line and empty message below are compared in Persian.
        Translator::instance().setLanguage("fa");

        // The local search and its count line.
        QQuickItem *search = item("transactionSearch");
        QVERIFY(search);
        search->forceActiveFocus();
        // "1500" leaves only the 15000 transaction; adding "9" makes "15009", which matches none
        // and brings up the empty message.
        typeText(m_window, "1500");
        QTRY_COMPARE(text("transactionCount"), u"1 تراکنش"_qs);
        typeText(m_window, "9");
        QTRY_VERIFY(item("noTransactions"));
        QCOMPARE(text("noTransactions"), u"هیچ تراکنشی یافت نشد."_qs);
    }

    // The statement export takes the contact's name and the transactions shown.
    void statementExports()
    {
        signIn();
        // Test doubles replace printing and sharing; the share double keeps the bytes and file
        // name it receives.
        CancelledPrint printing;
        KeptShare share;
        Printing::setInstance(&printing);
        Share::setInstance(&share);
        QQuickItem *search = item("transactionSearch");
        QVERIFY(search);
        search->forceActiveFocus();
        typeText(m_window, "1500");
        QTRY_COMPARE(text("transactionCount"), u"1 تراکنش"_qs);
        QVERIFY(click("pdfButton"));
        // After the print dialog the share dialog asks what to do with the document.
        QTRY_VERIFY(item("option_save") && item("option_save")->isVisible());
        QTest::qWait(300);
        QVERIFY(click("option_save"));
        QTRY_VERIFY(!share.bytes.isEmpty());
        QTRY_VERIFY(!item("option_save"));
        // The file name is built from the contact's name.
        QVERIFY2(share.fileName == u"صورت حساب احمد کریمی.pdf"_qs, qPrintable(share.fileName));
        QTemporaryDir dir;
        QFile pdf(dir.filePath("statement.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(share.bytes);
        pdf.close();
        QProcess text;
        // pdftotext (which must be on the PATH) writes the document's text to standard output,
        // given as "-".
        text.start("pdftotext", {"-layout", pdf.fileName(), "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        // The export holds only the row the search left: 15,000 is present and the 2,500.5 debit
        // is absent.
        QVERIFY2(shown.contains("15,000") && !shown.contains("2,500.5"), qPrintable(shown));

        // The workbook goes the same way (saved where downloads go); here only its button.
        QTRY_VERIFY(item("excelButton")->isEnabled());
        // Unset before the local doubles go out of scope at return.
        Printing::setInstance(nullptr);
        Share::setInstance(nullptr);
    }

    void skeletonsWhileLoading()
    {
        signIn();
        auto *c = ControllerRegistry::instance().find<ContactController>();
        // Delays backend requests whose path contains /user/contact/ by 1500 ms; init clears this
        // for the next case.
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail",
                                         {{"mode", "slow"}, {"path", "/user/contact/"}, {"ms", "1500"}})
                     .status,
                 200);
        // Reloading the current contact while requests are delayed makes the skeleton replace the
        // balance and the count line; the 5-second wait below covers the 1.5-second delay.
        c->getInfo(c->currentContact()->id);
        QTRY_VERIFY(item("detailSkeleton"));
        QVERIFY(!item("balanceBox"));
        QVERIFY(!item("transactionCount"));
        QTRY_VERIFY_WITH_TIMEOUT(item("balanceBox"), 5000);
        QVERIFY(!item("detailSkeleton"));
    }

    void drawerThemeAboutAndSignOut()
    {
        signIn();
        QVERIFY(openDrawer());
        QCOMPARE(text("drawerContactName"), u"احمد کریمی"_qs);
        QCOMPARE(text("drawerContactPhone"), m_phone);
        QCOMPARE(text("themeModeName"), u"روشن"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!AlertQueue::instance().showing(), 6000);
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_drawer_fa", 400)));

        // The theme dialog sets the mode through the switcher, which keeps it.
        QVERIFY(click("themeEntry"));
        QTRY_VERIFY(item("option_dark"));
        QVERIFY(settled());
        QVERIFY(click("option_dark"));
        // The new mode is both applied and saved.
        QTRY_COMPARE(ThemeMode::instance().mode(), "dark");
        QCOMPARE(ThemeMode::savedMode(), std::optional<QString>("dark"));
        QTRY_VERIFY(!item("option_dark"));
        QTest::qWait(400);
        // The drawer closed when the dialog opened, so it is opened again to read the new mode
        // name.
        QVERIFY(openDrawer());
        QCOMPARE(text("themeModeName"), u"تاریک"_qs);

        QVERIFY(click("aboutEntry"));
        QTRY_COMPARE(topScreen(), "pages/settings/AboutPage");
        QVERIFY(settled());
        // Back from the About page returns to the contact's page, which stayed under it.
        Navigator::instance().back();
        QTRY_COMPARE(topScreen(), "pages/AuthContactDetailPage");

        // Sign-out asks first; "no" keeps the contact signed in.
        QVERIFY(openDrawer());
        QVERIFY(click("signOutEntry"));
        QTRY_VERIFY(item("noButton"));
        // Answering no closes the dialog and leaves the contact's session in place.
        QVERIFY(click("noButton"));
        QTRY_VERIFY(!item("noButton"));
        QVERIFY(ContactService::session());
        QVERIFY(openDrawer());
        QVERIFY(click("signOutEntry"));
        QTRY_VERIFY(item("yesButton"));
        QVERIFY(click("yesButton"));
        // Answering yes returns to the owner's sign-in screen as the only screen, with the session
        // and the contact-login flag cleared.
        QTRY_VERIFY(item("loginScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(!ContactService::session());
        QVERIFY(!LocalStore::instance().readBool("isContactLogin"));
    }
};

RAVANIK_TEST_MAIN(UiContactMode)
#include "ui_contact_mode.moc"
