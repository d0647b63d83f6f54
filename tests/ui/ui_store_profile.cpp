// The store profile form: filled from the saved profile, the blank name refused, the
// texts saved trimmed, the logo removed; screenshots in Persian and English.
#include "../unit/test_support.h"
#include "../unit/auth_test_support.h"
#include "screenshot_support.h"
#include "app_window.h"

#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/store_profile_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "main/init_controllers.h"

#include <QBuffer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace auth_test;

class UiStoreProfile : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    // This account is created in initTestCase. Its id and token are stored before the controllers
    // are registered.
    StandinProcess::Account m_account;
    QQmlApplicationEngine *m_engine = nullptr;
    StoreProfileController *m_store = nullptr;
    // This holds the window, and item() looks names up in it.
    AppWindow m_app;

    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    QQuickItem *input(const QString &field) const
    {
        // This is the first item named input inside the named field. value(0) gives nullptr when
        // the field or its input is missing, so callers check the result.
        return itemsNamed(item(field), QStringLiteral("input")).value(0);
    }
    // Draws a 120 by 120 image with a square of a second colour over pixels 30 to 89 in both
    // directions. It is encoded as PNG and returned as base64 text, so the form has a real logo to
    // show.
    static QString logoBase64()
    {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(QColor(0xE0, 0x8A, 0x2C));
        for (int y = 30; y < 90; ++y)
            for (int x = 30; x < 90; ++x)
                image.setPixelColor(x, y, QColor(0x1E, 0x3A, 0x8A));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    }
    // The save button lies below the fold: its action, as the button runs it.
    bool pressSave() const
    {
        QVariant saved;
        // Runs the page's QML save function directly and reads its return value as a bool. A
        // refused save, and an empty QVariant if the call does not run, both read as false.
        QMetaObject::invokeMethod(item(QStringLiteral("storeProfilePage")), "save", Q_RETURN_ARG(QVariant, saved));
        return saved.toBool();
    }
    void open()
    {
        // The stack is replaced before the page is pushed, so each test starts from the main
        // screen rather than from a page left by the previous test.
        Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        // The window must have settled before the push, and again after it, so the checks that
        // follow see the finished page.
        QVERIFY(m_app.settled());
        Navigator::instance().push(QStringLiteral("pages/settings/StoreProfilePage"));
        QTRY_VERIFY(item(QStringLiteral("storeProfilePage")));
        QVERIFY(m_app.settled());
    }

private slots:
    void initTestCase()
    {
        // The backend is started and its address exported before the engine and the controllers
        // are created.
        QVERIFY(m_backend.start());
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
        app_main::setIdentity();
        QCoreApplication::setApplicationName(QStringLiteral("UiStoreProfile"));
        Translator::instance().restore();
        LocalStore::instance().open();
        QVERIFY(CacheService::open());
        // The protected store is loaded before the id and token are saved into it.
        QCoro::waitFor(constant::loadProtected());
        m_account = m_backend.createAccount(QStringLiteral("karim@example.test"), QStringLiteral("secret1"),
                                            QStringLiteral("Karim"));
        QVERIFY(m_account.ok());
        constant::saveData(QStringLiteral("id"), QString::number(m_account.userId));
        constant::saveData(QStringLiteral("token"), m_account.token);
        m_engine = app_main::createEngine();
        // The controllers are registered only after the token and id are saved.
        QCoro::waitFor(registerControllers(false));
        m_store = ControllerRegistry::instance().find<StoreProfileController>();
        QVERIFY(m_store);
        ThemeMode::instance().start(QStringLiteral("light"));
        // The window is loaded last, once the store profile controller exists.
        QVERIFY(m_app.load(m_engine, true));
    }

    void formScreenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void formScreenshots()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        const bool fa = language == QLatin1String("fa");
        // The profile is saved through the controller, not the form. The phone field holds two
        // lines, and the logo comes from logoBase64, so the remove-logo button appears.
        QVERIFY(m_store->saveFields(fa ? QStringLiteral("\u0641\u0631\u0648\u0634\u06AF\u0627\u0647 \u06A9\u0631\u06CC\u0645\u06CC")
                                       : QStringLiteral("Karimi Store"),
                                    QStringLiteral("Kabul, Shar-e Naw"), QStringLiteral("0700 111 222\n0799 333 444"),
                                    fa ? QStringLiteral("\u062A\u0627\u0632\u0647 \u0647\u0631 \u0631\u0648\u0632")
                                       : QStringLiteral("Fresh every day"),
                                    logoBase64()));
        // Cleared so that no earlier alert shows in the screenshot.
        AlertQueue::instance().clear();
        open();
        // Field texts are compared with the controller's profile rather than with literals, so the
        // same check holds in both languages.
        QCOMPARE(input(QStringLiteral("nameField"))->property("text").toString(), m_store->profile().name);
        QCOMPARE(input(QStringLiteral("phoneField"))->property("text").toString(), m_store->profile().phoneNumbers);
        QTRY_VERIFY(item(QStringLiteral("logoImage")));
        // The remove button exists only while a logo is shown.
        QVERIFY(item(QStringLiteral("removeLogoButton")));
        QVERIFY(showsSomething(saveScreenshot(m_app.window, QStringLiteral("store_profile_%1").arg(language), 600)));
    }

    void savingFromTheForm()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        // Starts from a known name with a logo, so the remove-logo button is available later.
        QVERIFY(m_store->saveFields(QStringLiteral("Old Name"), {}, {}, {}, logoBase64()));
        open();
        // A name of blanks is refused in the field, nothing saved.
        input(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("   "));
        AlertQueue::instance().clear();
        // A name made only of blanks makes save return false.
        QVERIFY(!pressSave());
        QQuickItem *error = itemsNamed(item(QStringLiteral("nameField")), QStringLiteral("error")).value(0);
        QVERIFY(error);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), trk("store_name_required"));
        QCOMPARE(m_store->profile().name, QStringLiteral("Old Name"));
        // The refusal shows under the field and raises no alert.
        QVERIFY(!AlertQueue::instance().showing());

        // Trimmed texts and the logo removed.
        input(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("  New Name "));
        input(QStringLiteral("sloganField"))->setProperty("text", QStringLiteral(" Best prices  "));
        // Removing the logo swaps it for the storefront icon before anything is saved.
        QVERIFY(m_app.click(QStringLiteral("removeLogoButton")));
        QTRY_VERIFY(!item(QStringLiteral("removeLogoButton")));
        QTRY_VERIFY(item(QStringLiteral("storefrontIcon")));
        QVERIFY(pressSave());
        // Retried because the saved profile may only update after the save completes. The leading
        // and trailing blanks are gone.
        QTRY_COMPARE(m_store->profile().name, QStringLiteral("New Name"));
        QCOMPARE(m_store->profile().slogan, QStringLiteral("Best prices"));
        QCOMPARE(m_store->profile().logoBase64, QString());
        QCOMPARE(AlertQueue::instance().message(), trk("store_profile_saved"));
        // A successful save does not close the page.
        QVERIFY(item(QStringLiteral("storeProfilePage"))); // the page stays open
    }

    void cleanupTestCase()
    {
        // The engine is deleted at the end of the run.
        delete m_engine;
    }
};

RAVANIK_TEST_MAIN(UiStoreProfile)
#include "ui_store_profile.moc"
