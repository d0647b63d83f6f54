// The whole start-up as the host runs it, against the stand-in backend, one case per
// process (RAVANIK_STARTUP_CASE): a signed-out start shows the sign-in screen and no
// update prompt; a signed-in start restores the token from the protected store after
// its first frame and before the user is fetched; a newer published version brings the update prompt; a saved
// session whose token cannot be read back starts at the sign-in screen with a message.
#include "../unit/test_support.h"
#include "standin_process.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "controllers/store_profile_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "main/app_entry.h"
#include "main/app_main.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

class UiStartup : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    QString m_case;

    // The first shown item of that name.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : itemsNamed(root, name))
            if (item->isVisible())
                return item;
        return nullptr;
    }
    // The popups that are open (they live in the window's overlay).
    static int openPopups(QQuickWindow *window)
    {
        int n = 0;
        for (QObject *o : window->findChildren<QObject *>())
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        m_case = qEnvironmentVariable("RAVANIK_STARTUP_CASE");
        QVERIFY2(!m_case.isEmpty(), "RAVANIK_STARTUP_CASE is not set");
        QVERIFY(m_backend.start());
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
    }

    void start()
    {
        QString token;
        app_main::setIdentity();
        if (m_case == QLatin1String("signed_in")) {
            // A session left by an earlier run: its token only in the protected store.
            const auto account = m_backend.createAccount(QStringLiteral("start@example.test"));
            QVERIFY(account.ok());
            token = account.token;
            constant::saveData(QStringLiteral("token"), token);
            constant::saveData(QStringLiteral("id"), QString::number(account.userId));
            QCoro::waitFor(constant::flushProtected());
            QVERIFY2(constant::protectedStoreAvailable(), "this case needs the protected store");
            constant::resetForTests();
            QVERIFY(!constant::getData(QStringLiteral("token")));
            LocalStore::instance().open();
            LocalStore::instance().write(QStringLiteral("isLogin"), true);
            // A store profile kept in the cache box by an earlier run.
            QVERIFY(CacheService::open());
            StoreProfile kept;
            kept.name = QStringLiteral("فروشگاه نمونه");
            CacheService::save(StoreProfileController::storageKey(), kept.toMap());
            CacheService::close();
        } else if (m_case == QLatin1String("token_lost")) {
            // The flag says signed in, but the protected store holds no token.
            constant::clearData({QStringLiteral("token")});
            QCoro::waitFor(constant::flushProtected());
            constant::resetForTests();
            LocalStore::instance().open();
            LocalStore::instance().write(QStringLiteral("isLogin"), true);
            AlertQueue::instance().clear();
        } else if (m_case == QLatin1String("update")) {
            QSettings().setValue(QStringLiteral("update/published_version"), QStringLiteral("999.0.0"));
        }

        QVERIFY(QCoro::waitFor(app_main::main()));
        QQuickWindow *window = app_main::rootWindow();
        QVERIFY(window);
        // Nothing reads the cache box before the first frame: it opens after that frame.
        QVERIFY(!CacheService::isOpen());
        // The host shows the window after its first frame; here the test does.
        window->show();
        QVERIFY(windowReady(window));
        QTRY_VERIFY(CacheService::isOpen());

        if (m_case == QLatin1String("signed_in")) {
            // Read back once the first frame is drawn; the user request, held until
            // then, carries it (the stand-in refuses it otherwise).
            QTRY_COMPARE_WITH_TIMEOUT(constant::getData(QStringLiteral("token")).value_or(QString()), token, 8000);
            auto *auth = ControllerRegistry::instance().find<AuthController>();
            QVERIFY(auth);
            QVERIFY(QTest::qWaitFor([&] { return auth->hasUser(); }, 8000));
            QCOMPARE(auth->user().email, QStringLiteral("start@example.test"));
            QVERIFY(QTest::qWaitFor([&] { return find(window->contentItem(), QStringLiteral("mainScreen")); }, 5000));
            // Read once the box opened after the first frame.
            QCOMPARE(ControllerRegistry::instance().find<StoreProfileController>()->profile().name, QStringLiteral("فروشگاه نمونه"));
        } else if (m_case == QLatin1String("token_lost")) {
            QVERIFY(QTest::qWaitFor([&] { return find(window->contentItem(), QStringLiteral("loginScreen")); }, 5000));
            QTRY_VERIFY_WITH_TIMEOUT(!find(window->contentItem(), QStringLiteral("mainScreen")), 5000);
            // The session's requests were dropped unsent: a refused one would add an
            // alert of its own to the session's.
            QTest::qWait(300);
            QVERIFY(!LocalStore::instance().readBool(QStringLiteral("isLogin")));
            const auto history = AlertQueue::instance().history();
            QCOMPARE(history.size(), 1);
            QVERIFY(!history.first().status);
            QCOMPARE(history.first().message, trk("session_token_unreadable"));
            // The bar is made for this first alert and slides in with its message.
            QTRY_VERIFY_WITH_TIMEOUT(find(window->contentItem(), QStringLiteral("alertBox")), 3000);
            QQuickItem *box = find(window->contentItem(), QStringLiteral("alertBox"));
            QTRY_COMPARE_WITH_TIMEOUT(box->y(), 10.0, 3000);
            QCOMPARE(find(window->contentItem(), QStringLiteral("alertMessage"))->property("text").toString(),
                     trk("session_token_unreadable"));
            QVERIFY(showsSomething(saveScreenshot(window, QStringLiteral("startup_token_lost_alert"))));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return find(window->contentItem(), QStringLiteral("loginScreen")); }, 5000));
            const int expected = m_case == QLatin1String("update") ? 1 : 0;
            QTRY_COMPARE_WITH_TIMEOUT(openPopups(window), expected, 3000);
            // The prompt is there for a newer version only, and stays closed otherwise.
            QTest::qWait(300);
            QCOMPARE(openPopups(window), expected);
        }
    }

    void cleanupTestCase()
    {
        if (m_case == QLatin1String("signed_in") || m_case == QLatin1String("token_lost")) {
            constant::clearData({QStringLiteral("token")});
            QCoro::waitFor(constant::flushProtected());
        }
        ravanik_shutdown();
    }
};

RAVANIK_TEST_MAIN(UiStartup)
#include "ui_startup.moc"
