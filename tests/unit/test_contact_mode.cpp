// The contact sign-in mode against the stand-in backend: the sign-in and what it
// stores, refused sign-ins, the restore at start with and without the backend (and
// with one that does not answer in time), the reads that the contact's token may not
// make, and the sign-out followed by the owner's sign-in in the same run.
#include "test_support.h"

#include "async_test_support.h"
#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "controllers/contact_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/init_controllers.h"
#include "scripted_http_server.h"
#include "services/contact_service.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString kTitle = QStringLiteral("ورود طرف حساب ها");
const QString kPassword = QStringLiteral("secret1");

QString fmt(const char *pattern, qint64 a)
{
    return QString::fromLatin1(pattern).arg(a);
}

} // namespace

class TestContactMode : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    StandinProcess::Account owner;
    QTemporaryDir folder;
    const QString ownerEmail = QStringLiteral("owner@example.test");
    qint64 nasir = 0; // two transactions
    qint64 sara = 0;  // one transaction
    const QString nasirPhone = QStringLiteral("0700000011");
    const QString saraPhone = QStringLiteral("0700000022");

    StandinClient &client() { return backend.client(); }
    QString api(const QString &path) const { return backend.baseUrl() + path; }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }

    qint64 addContact(const QString &name, const QString &phone)
    {
        const StandinReply r = client().post(api(QStringLiteral("/user/%1/%2/contacts").arg(owner.userId).arg(owner.bookId)),
                                             {{"name", name}, {"phone", phone}, {"note", ""}, {"type", "customer"},
                                              {"username", phone}},
                                             owner.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    bool addTransaction(qint64 contact, const QString &type, const QString &amount)
    {
        return client()
            .post(api(fmt("/user/transactions/%1", owner.userId)),
                  {{"contact_id", QString::number(contact)}, {"transaction_no", ""}, {"type", type},
                   {"amount", amount}, {"transaction_date", "2025-03-01 09:30"}, {"description", "Flour"},
                   {"receipt", ""}},
                  owner.token)
            .success();
    }
    void fail(const QString &mode, const QString &path, int ms = 0, int count = 1)
    {
        StandinForm form{{"mode", mode}, {"path", path}, {"count", QString::number(count)}};
        if (ms)
            form.append({"ms", QString::number(ms)});
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    // The contact sign-in screen on top of the owner's, with its controller.
    ContactController *openSignInScreen()
    {
        Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
        Navigator::instance().push(QStringLiteral("auth/ContactAuthScreen"));
        auto *c = find<ContactController>();
        c->authFormKey()->attach();
        return c;
    }
    // The contact's page after an accepted sign-in: its controller, loaded.
    ContactController *signIn(const QString &phone)
    {
        ContactController *c = openSignInScreen();
        c->setPhoneController(phone);
        if (!ran(c->authenticateContactAsync()) || topScreen() != QLatin1String("pages/AuthContactDetailPage"))
            return nullptr;
        // The page's lookup: the sign-in screen's controller went with its route.
        QCoreApplication::processEvents();
        auto *page = find<ContactController>();
        if (!quiet() || !QTest::qWaitFor([page] { return !page->isLoading() && page->hasCurrentContact(); }, 5000))
            return nullptr;
        return page;
    }
    // A start of the contact mode: a new controller and the bounded restore.
    bool restart()
    {
        ControllerRegistry::instance().drop(QStringLiteral("ContactController"));
        QCoreApplication::processEvents();
        return QCoro::waitFor(restoreSignedInContact());
    }
    void forgetCachedCopies(qint64 contact)
    {
        for (const QString &key : {fmt("contact_%1", contact), fmt("contact_%1_transactions", contact)})
            CacheService::remove(ApiHelper::scopedKey(ContactService::cacheKey(key)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(backend.start({"--test-hooks"}));
        qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
        QCoro::waitFor(constant::loadProtected());
        QCoro::waitFor(constant::loadProtected(QStringLiteral("contact_token")));
        LocalStore::instance().open(folder.path());
        QVERIFY(CacheService::open(folder.path()));
        owner = backend.createAccount(ownerEmail, kPassword);
        QVERIFY(owner.ok());
        nasir = addContact("Nasir", nasirPhone);
        sara = addContact(u"سارا"_qs, saraPhone);
        QVERIFY(nasir && sara);
        QVERIFY(addTransaction(nasir, "credit", "1500"));
        QVERIFY(addTransaction(nasir, "debit", "250.5"));
        QVERIFY(addTransaction(sara, "debit", "90"));
        ControllerRegistry::instance().lazyPut<ContactController>([] { return new ContactController; });
    }

    // Every case starts signed out, with nothing of a contact stored.
    void init()
    {
        QVERIFY(quiet());
        qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        ControllerRegistry::instance().drop(QStringLiteral("ContactController"));
        constant::clearData({"id", "token", "book_id", "contact_id"});
        ContactService::clearSession();
        LocalStore::instance().write("isLogin", false);
        LocalStore::instance().write("isContactLogin", false);
        QSettings().remove(QStringLiteral("network/contact_restore_seconds"));
        Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
        QCoreApplication::processEvents();
        AlertQueue::instance().clear();
    }

    void cleanupTestCase()
    {
        ContactService::clearSession();
        QCoro::waitFor(constant::flushProtected());
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    void signInOpensTheContactsOwnAccount()
    {
        ContactController *c = openSignInScreen();
        // The user name follows the phone as it is typed.
        c->setPhoneController(" " + nasirPhone + " ");
        QCOMPARE(c->usernameController(), nasirPhone);
        RequestLog log;
        QVERIFY(ran(c->authenticateContactAsync()));
        QCOMPARE(alertTexts(), QStringList{kTitle + ": Welcome. (ok)"});
        QCOMPARE(topScreen(), "pages/AuthContactDetailPage");
        QCOMPARE(Navigator::instance().depth(), 1);

        // What the mode keeps: the flag, the id as a hint, and the session (the contact
        // and its own token) in the protected store; the owner's token slot stays empty.
        QVERIFY(LocalStore::instance().readBool("isContactLogin"));
        QCOMPARE(constant::getIntData("contact_id"), std::optional<int>(int(nasir)));
        const std::optional<ContactSession> session = ContactService::session();
        QVERIFY(session);
        QCOMPARE(session->contactId, int(nasir));
        QVERIFY(!session->token.isEmpty());
        QVERIFY(!constant::getData("token"));
        QVERIFY(!QSettings().contains("contact_token"));
        QCoro::waitFor(constant::flushProtected());
        if (constant::protectedStoreAvailable()) {
            constant::resetForTests();
            QCoro::waitFor(constant::loadProtected(QStringLiteral("contact_token")));
            QCOMPARE(ContactService::session()->token, session->token);
        }

        // With no owner signed in, only the contact's token can have opened these.
        QVERIFY(log.lines.contains("POST /auth/contact-auth"));
        QVERIFY(log.lines.contains(fmt("GET /user/contact/%1", nasir)));
        QVERIFY(log.lines.contains(fmt("GET /user/contact/transactions/%1", nasir)));
        QCoreApplication::processEvents();
        auto *page = find<ContactController>();
        QTRY_VERIFY(page->hasCurrentContact() && !page->isLoading());
        QCOMPARE(page->currentContact()->name, "Nasir");
        QCOMPARE(page->currentContact()->totalIn, std::optional<double>(1500));
        QCOMPARE(page->transactions().size(), 2);
        QVERIFY(!page->isContactLoading());
    }

    void refusedSignIn_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("fieldError");
        QTest::addColumn<QString>("alert");
        const QString noMatch = kTitle + ": No account matches this phone number and user name. (failed)";
        QTest::newRow("wrong user name") << nasirPhone << "wrong" << "" << noMatch;
        QTest::newRow("unknown phone") << "0799999999" << "0799999999" << "" << noMatch;
        QTest::newRow("another contact's user name") << nasirPhone << saraPhone << "" << noMatch;
        QTest::newRow("empty phone") << "  " << "nasir" << "phone=contact_auth_phone_required" << "";
        QTest::newRow("empty user name") << nasirPhone << "  " << "username=contact_auth_username_required" << "";
    }
    void refusedSignIn()
    {
        QFETCH(QString, phone);
        QFETCH(QString, username);
        QFETCH(QString, fieldError);
        QFETCH(QString, alert);
        ContactController *c = openSignInScreen();
        c->setPhoneController(phone);
        c->setUsernameController(username);
        RequestLog log;
        QVERIFY(!ran(c->authenticateContactAsync()));
        QVERIFY(quiet());
        QCOMPARE(alertTexts(), alert.isEmpty() ? QStringList{} : QStringList{alert});
        if (!fieldError.isEmpty()) {
            const QStringList parts = fieldError.split('=');
            QCOMPARE(c->authFormKey()->errorOf(parts[0]), parts[1]);
            QVERIFY(log.lines.isEmpty());
        }
        // Nothing is stored, the screen stays and its button is usable again.
        QVERIFY(!ContactService::session());
        QVERIFY(!LocalStore::instance().readBool("isContactLogin"));
        QVERIFY(!constant::getIntData("contact_id"));
        QCOMPARE(topScreen(), "auth/ContactAuthScreen");
        QVERIFY(!c->isContactLoading());
    }

    // A sign-in accepted without a token of its own could open nothing: it is refused
    // and stores nothing (the stand-in always answers one, so a scripted answer).
    void signInAnswerWithoutToken()
    {
        ScriptedHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer(200, "application/json",
                         R"({"success": true, "message": "Welcome.", "data": {"id": 5, "name": "X", "balance": 0}})");
        qputenv("RAVANIK_BACKEND_URL", server.url("/api").toUtf8());
        ContactController *c = openSignInScreen();
        c->setPhoneController(nasirPhone);
        QVERIFY(!ran(c->authenticateContactAsync()));
        QCOMPARE(alertTexts(), QStringList{kTitle + ": " + trk("contact_auth_no_token") + " (failed)"});
        QVERIFY(!ContactService::session());
        QVERIFY(!LocalStore::instance().readBool("isContactLogin"));
        QVERIFY(!constant::getIntData("contact_id"));
        QCOMPARE(topScreen(), "auth/ContactAuthScreen");
        QVERIFY(!c->isContactLoading());
    }

    // A sign-in whose contact cannot be read at once still shows that contact, never
    // what an earlier contact left on the controller.
    void signInClearsThePreviousContact()
    {
        ContactController *page = signIn(nasirPhone);
        QVERIFY(page);
        QCOMPARE(page->transactions().size(), 2);
        page->authFormKey()->attach();
        page->setPhoneController(saraPhone);
        fail("status500", fmt("/user/contact/%1", sara));
        QVERIFY(ran(page->authenticateContactAsync()));
        QCOMPARE(page->currentContact()->id, int(sara));
        QCOMPARE(page->currentContact()->name, u"سارا"_qs);
        QVERIFY(page->transactions().isEmpty());
        QVERIFY(page->allTransactions().isEmpty());
        QCOMPARE(ContactService::session()->contactId, int(sara));
        QVERIFY(alertTexts().contains("Server connection: Server request failed (500). (failed)"));
        // The sign-in form is emptied for whoever signs in next.
        QVERIFY(page->phoneController().isEmpty());
        QVERIFY(page->usernameController().isEmpty());
    }

    // The stored id is a hint: the restore shows the session's contact, and a copy
    // cached for another contact's session never answers for it.
    void restoreShowsTheSessionsContact()
    {
        QVERIFY(signIn(saraPhone));
        find<ContactController>()->logout();
        QVERIFY(signIn(nasirPhone));
        constant::saveIntData("contact_id", int(sara));
        RequestLog log;
        QVERIFY(restart());
        auto *c = find<ContactController>();
        QCOMPARE(c->currentContact()->id, int(nasir));
        QCOMPARE(constant::getIntData("contact_id"), std::optional<int>(int(nasir)));
        QVERIFY(!log.lines.contains(fmt("GET /user/contact/%1", sara)));

        // Sara's copies were cached under her own session: asked for under Nasir's,
        // the backend's refusal is what comes back.
        QVERIFY(!ran(c->getInfoAsync(int(sara))));
        QCOMPARE(c->currentContact()->id, int(nasir));
    }

    void readsTheContactTokenMayNotMake_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::newRow("another contact") << "info" << 403;
        QTest::newRow("another contact's transactions") << "transactions" << 403;
        // The owner's reads never carry the contact's token.
        QTest::newRow("the book's contacts") << "contacts" << 401;
    }
    void readsTheContactTokenMayNotMake()
    {
        QFETCH(QString, what);
        QFETCH(int, status);
        ContactController *c = signIn(nasirPhone);
        QVERIFY(c);
        AlertQueue::instance().clear();
        // As the screens start them: a failure ends there and is told.
        if (what == "info")
            c->getInfo(int(sara));
        else if (what == "transactions")
            c->getTransactions(int(sara));
        else
            c->getAll();
        QVERIFY(quiet());
        QTRY_VERIFY(!c->isLoading());
        // Refused by the backend and told, with the contact's own account kept.
        QCOMPARE(alertTexts(), QStringList{fmt("Server connection: Server request failed (%1). (failed)", status)});
        QCOMPARE(c->currentContact()->id, int(nasir));
        QVERIFY(c->contacts().isEmpty());
        QVERIFY(!c->isLoading());
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<QString>("backendState");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("ready");
        QTest::newRow("backend up") << "up" << false << true;
        QTest::newRow("no backend, cached copy") << "down" << true << true;
        QTest::newRow("no backend, nothing cached") << "down" << false << false;
        QTest::newRow("backend too slow, cached copy") << "slow" << true << true;
        QTest::newRow("backend too slow, nothing cached") << "slow" << false << false;
    }
    void restoreAtStart()
    {
        QFETCH(QString, backendState);
        QFETCH(bool, cached);
        QFETCH(bool, ready);
        QVERIFY(signIn(nasirPhone));
        if (!cached)
            forgetCachedCopies(nasir);
        QSettings().setValue(QStringLiteral("network/contact_restore_seconds"), 1);
        if (backendState == "down")
            qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:1/api");
        else if (backendState == "slow")
            fail("slow", "/user/contact/", 2000, 2);
        AlertQueue::instance().clear();

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(restart(), ready);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        if (ready) {
            auto *c = find<ContactController>();
            QCOMPARE(c->currentContact()->id, int(nasir));
            QCOMPARE(c->transactions().size(), 2);
            QVERIFY(!c->isLoading());
            QCOMPARE(alertTexts(), QStringList{});
        } else {
            QCOMPARE(alertTexts(), QStringList{trk("contact_auth_title") + ": " + trk("contact_restore_failed") + " (failed)"});
            // The start goes to the sign-in screen with a controller of its own.
            QVERIFY(!ControllerRegistry::instance().hasInstance(QStringLiteral("ContactController")));
        }
        // Stored as it was: the next start tries again.
        QVERIFY(ContactService::session());
        QVERIFY(LocalStore::instance().readBool("isContactLogin"));
        QVERIFY(quiet());
    }

    // The contact's sign-out forgets the session; an owner signing in afterwards in
    // the same run gets the owner's contacts.
    void signOutThenOwnerSignIn()
    {
        QPointer<ContactController> c = signIn(nasirPhone);
        QVERIFY(c);
        c->logout();
        QCOMPARE(topScreen(), "auth/LoginScreen");
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(!ContactService::session());
        QVERIFY(!constant::getIntData("contact_id"));
        QVERIFY(!LocalStore::instance().readBool("isContactLogin"));
        QVERIFY(!c->hasCurrentContact());
        QTRY_VERIFY(!c);

        AuthController auth;
        auth.setEmailController(ownerEmail);
        auth.setPasswordController(kPassword);
        QCoro::waitFor(auth.loginAsync());
        QCOMPARE(topScreen(), "pages/MainScreen");
        auto *contacts = find<ContactController>();
        QTRY_COMPARE(contacts->contacts().size(), 2);
        QVERIFY(!contacts->hasCurrentContact());
        QVERIFY(!constant::getData("token").value_or(QString()).isEmpty());
    }
};

RAVANIK_TEST_MAIN(TestContactMode)
#include "test_contact_mode.moc"
