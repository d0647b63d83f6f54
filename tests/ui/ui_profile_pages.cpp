// The user profile page against the stand-in backend, with a picture on the
// backend's site, without one, with one that cannot be loaded and with one on
// another site; the About and privacy pages in Persian and English. Screenshots of
// each.
#include "../unit/test_support.h"
#include "../unit/auth_test_support.h"
#include "screenshot_support.h"
#include "app_window.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "services/app_calendar.h"
#include "constants/cache_service.h"

#include <QBuffer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace auth_test;

// A Qt Test object whose private slots run in declaration order. initTestCase starts the backend,
// signs in and loads the window once, init resets the backend's faults and the language before
// each test, and cleanupTestCase deletes the engine.
class UiProfilePages : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    // Created in initTestCase and deleted in cleanupTestCase.
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    // Looked up from the controller registry after the controllers are registered, so it is null
    // until then.
    AuthController *m_auth = nullptr;
    // Read once, in the language in use at start. infoPages compares each page's intro against it
    // even after the language has changed.
    QString m_title;

    AppWindow m_app;

    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    bool settled() const { return m_app.settled(); }
    QString row(const QString &name) const
    {
        QQuickItem *r = item(name);
        QQuickItem *sub = itemsNamed(r, QStringLiteral("tileSubtitle")).value(0);
        return sub ? sub->property("text").toString() : QStringLiteral("<none>");
    }
    // The text of an item without the direction marks it is shown with.
    QString plain(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString().remove(QChar(0x200E)).remove(QChar(0x200F)) : QStringLiteral("<none>");
    }
    // The avatar text the account answers from now on ("<failed>" when the hook refused).
    QString setAvatar(const QString &field, const QString &value)
    {
        // The email picks the account. The field is "path" for an address stored as given, or
        // "image" for base64 picture data that the backend stores itself.
        StandinForm form{{QStringLiteral("email"), m_account.email}, {field, value}};
        const StandinReply r = m_backend.client().post(m_backend.siteRoot() + QStringLiteral("/__test/avatar"), form);
        // On success the reply's data object carries the avatar text the account now holds.
        return r.success() ? r.data().toObject().value(QStringLiteral("avatar")).toString() : QStringLiteral("<failed>");
    }
    // A 96×96 orange picture with a blue block from x 30 to 65 and y 20 to 75 (36×56 pixels),
    // saved as PNG and returned as base64 for the "image" field.
    static QString pngBase64()
    {
        QImage image(96, 96, QImage::Format_RGB32);
        image.fill(QColor(0xE0, 0x8A, 0x2C));
        for (int y = 20; y < 76; ++y)
            for (int x = 30; x < 66; ++x)
                image.setPixelColor(x, y, QColor(0x42, 0x7A, 0xB5));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    }
    // Replaces the whole stack with the lock screen and waits for the main screen first, so every
    // page is pushed onto the same fresh stack. That also makes the page ask for the account
    // again.
    void open(const QString &screen, const QString &objectName)
    {
        Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        QVERIFY(settled());
        Navigator::instance().push(screen);
        QTRY_VERIFY(item(objectName));
        QVERIFY(settled());
    }

private slots:
    void initTestCase()
    {
        // Started with the test hooks, because the tests post to its /__test/ paths.
        QVERIFY(m_backend.start({QStringLiteral("--test-hooks")}));
        // Set before the engine and the controllers are created, so the application talks to this
        // backend.
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
        app_main::setIdentity();
        // A protected-store entry of its own: other screen tests sign in and out beside it.
        QCoreApplication::setApplicationName(QStringLiteral("UiProfilePages"));
        Translator::instance().restore();
        // The title is fixed in the language of the start.
        m_title = constant::appTitle(Translator::instance().code());
        // The start language must give the Persian title; the about and privacy intros rely on it.
        QCOMPARE(m_title, QStringLiteral("راوا نیک"));
        LocalStore::instance().open();
        QVERIFY(CacheService::open());
        // Blocks until the protected store is loaded, which must happen before the id and token
        // are saved into it.
        QCoro::waitFor(constant::loadProtected());
        m_account = m_backend.createAccount(QStringLiteral("maryam@example.test"), QStringLiteral("secret1"),
                                            QStringLiteral("مریم احمدی"));
        QVERIFY(m_account.ok());
        // With an id and token stored, the application starts signed in but holds no user yet.
        constant::saveData(QStringLiteral("id"), QString::number(m_account.userId));
        constant::saveData(QStringLiteral("token"), m_account.token);
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        m_auth = ControllerRegistry::instance().find<AuthController>();
        QVERIFY(m_auth);
        // The theme is set before the window loads, so the screenshots are taken in light mode.
        ThemeMode::instance().start(QStringLiteral("light"));
        QVERIFY(m_app.load(m_engine, true));
        m_window = m_app.window;
    }

    void init()
    {
        // Undoes faults set by an earlier test, such as the slow mode that
        // profileFillsInWhenTheAccountArrives sets for twenty requests.
        clearFaults(m_backend);
        // Each test starts in Persian and switches language itself where it needs to.
        Translator::instance().setLanguage(QStringLiteral("fa"));
    }

    // The first opening: no account held yet, so every row shows "-" until the
    // request started by the page answers.
    void profileFillsInWhenTheAccountArrives()
    {
        // Holds only because this is the first test slot, and nothing has fetched the user before
        // it.
        QVERIFY(!m_auth->hasUser());
        // Every request under the user's path is slow: the shell's own reads of the
        // book take the first ones.
        QVERIFY(m_backend.client()
                    .post(m_backend.siteRoot() + QStringLiteral("/__test/fail"),
                          {{QStringLiteral("mode"), QStringLiteral("slow")},
                           {QStringLiteral("path"), QStringLiteral("/user/")},
                           {QStringLiteral("count"), QStringLiteral("20")}})
                    .success());
        open(QStringLiteral("pages/settings/UserProfilePage"), QStringLiteral("userProfilePage"));
        QCOMPARE(row(QStringLiteral("nameRow")), QStringLiteral("-"));
        QCOMPARE(row(QStringLiteral("emailRow")), QStringLiteral("-"));
        QCOMPARE(row(QStringLiteral("joinDateRow")), QStringLiteral("-"));
        QVERIFY(item(QStringLiteral("avatarPlaceholder")));
        // The long timeout covers the slowed requests under /user/.
        QTRY_VERIFY_WITH_TIMEOUT(m_auth->hasUser(), 8000);
        QCOMPARE(row(QStringLiteral("nameRow")), QStringLiteral("مریم احمدی"));
        QCOMPARE(row(QStringLiteral("emailRow")), m_account.email);
        const QString date = m_auth->user().date;
        QVERIFY(!date.isEmpty());
        // The join date is shown through AppCalendar.format. The next check makes sure it is not
        // the raw date string.
        QCOMPARE(row(QStringLiteral("joinDateRow")), AppCalendar::format(date));
        QVERIFY(row(QStringLiteral("joinDateRow")) != date);
    }

    // field and value go to the avatar hook. onSite says whether the controller builds an avatar
    // URL, and shown says whether the picture replaces the placeholder.
    void avatar_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("onSite");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << "path" << "" << false << false;
        QTest::newRow("picture on the site") << "image" << pngBase64() << true << true;
        QTest::newRow("picture gone from the site")
            << "path" << "storage/avatars/0123456789abcdef0123456789abcdef.png" << true << false;
        QTest::newRow("picture on another site") << "path" << "https://elsewhere.example/a.png" << false << false;
        QTest::newRow("scheme-relative address of another host") << "path" << "//elsewhere.example/a.png" << false << false;
    }
    void avatar()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, onSite);
        QFETCH(bool, shown);
        const QString avatar = setAvatar(field, value);
        QVERIFY(avatar != QLatin1String("<failed>"));
        open(QStringLiteral("pages/settings/UserProfilePage"), QStringLiteral("userProfilePage"));
        // Waits until the page's own request has brought the new avatar text.
        QTRY_COMPARE(m_auth->user().avatarPath(), avatar);
        // Only addresses on the backend's site give a URL, and the check below ties it to siteRoot
        // followed by a slash.
        QTRY_COMPARE(!m_auth->avatarUrl().isEmpty(), onSite);
        if (onSite)
            QVERIFY(m_auth->avatarUrl().toString().startsWith(m_backend.siteRoot() + QLatin1Char('/')));
        // Searched among all window content, so the picture item is held even when item() does not
        // return it, as in the rows where it is not shown.
        auto *picture = itemsNamed(m_window->contentItem(), QStringLiteral("avatarImage")).value(0);
        QVERIFY(picture);
        if (shown) {
            QTRY_VERIFY(item(QStringLiteral("avatarImage")));
            QVERIFY(!item(QStringLiteral("avatarPlaceholder")));
        } else {
            // Loading ends (or never starts) and the placeholder stays.
            QTRY_VERIFY(picture->property("status").toInt() != 2); // Image.Loading
            QVERIFY(item(QStringLiteral("avatarPlaceholder")));
            QVERIFY(!item(QStringLiteral("avatarImage")));
        }
        // Off-site addresses leave the source empty, so no request is made for them.
        if (!onSite)
            QCOMPARE(picture->property("source").toUrl(), QUrl());
    }

    void profileScreenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void profileScreenshots()
    {
        QFETCH(QString, language);
        // The picture is uploaded before each language, so the screenshot always shows one; stored
        // pictures live under storage/avatars/.
        QVERIFY(setAvatar(QStringLiteral("image"), pngBase64()).startsWith(QLatin1String("storage/avatars/")));
        Translator::instance().setLanguage(language);
        open(QStringLiteral("pages/settings/UserProfilePage"), QStringLiteral("userProfilePage"));
        QTRY_VERIFY(item(QStringLiteral("avatarImage")));
        QVERIFY(showsSomething(saveScreenshot(m_window, QStringLiteral("profile_%1").arg(language), 600)));
    }

    void infoPages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("heading");
        // Four rows: about and privacy, each in Persian and English. heading is the translation
        // key of the page's heading.
        for (const char *language : {"fa", "en"}) {
            QTest::addRow("about %s", language) << language << "AboutPage" << "about_page_title";
            QTest::addRow("privacy %s", language) << language << "PrivacyPolicyPage" << "privacy_policy";
        }
    }
    void infoPages()
    {
        QFETCH(QString, language);
        QFETCH(QString, screen);
        QFETCH(QString, heading);
        Translator::instance().setLanguage(language);
        // Lowercases the first letter, so "AboutPage" becomes "aboutPage" and "PrivacyPolicyPage"
        // becomes "privacyPolicyPage".
        const QString objectName = screen.left(1).toLower() + screen.mid(1);
        open(QStringLiteral("pages/settings/") + screen, objectName);
        QCOMPARE(item(QStringLiteral("appBarTitle"))->property("text").toString(),
                 trk(screen == QLatin1String("AboutPage") ? "about_us" : "privacy_policy"));
        QCOMPARE(plain(QStringLiteral("infoHeading")), trk(heading));
        // The title fixed at start, whatever the language is now.
        const QString intro = screen == QLatin1String("AboutPage") ? "about_page_description" : "privacy_policy_intro";
        // The intro's placeholder is filled with the title from the start language, not the
        // current one.
        QCOMPARE(plain(QStringLiteral("infoIntro")), trk(intro).arg(m_title));
        const QString name = QStringLiteral("%1_%2").arg(screen == QLatin1String("AboutPage") ? "about" : "privacy", language);
        saveScreenshot(m_window, name, 600);

        // The whole text can be scrolled to; its end is not cut.
        QQuickItem *page = item(objectName);
        QObject *flick = nullptr;
        // Keeps the last Flickable found among the page's descendants.
        for (QObject *o : page->findChildren<QObject *>())
            if (o->inherits("QQuickFlickable"))
                flick = o;
        QVERIFY(flick);
        const QList<QQuickItem *> texts = itemsNamed(page, QStringLiteral("infoSectionText"));
        // The About page has 3 sections and the privacy page has 7. The last one found is the one
        // checked for being cut.
        QCOMPARE(texts.size(), screen == QLatin1String("AboutPage") ? 3 : 7);
        QQuickItem *last = texts.last();
        QVERIFY(!last->property("text").toString().isEmpty());
        auto *content = qobject_cast<QQuickItem *>(flick->property("contentItem").value<QObject *>());
        // Maps the bottom edge of the last section into the Flickable's content coordinates. If
        // that point lies beyond contentHeight, the end of the text could never be scrolled to.
        const qreal bottom = last->mapToItem(content, QPointF(0, last->height())).y();
        QVERIFY2(bottom <= flick->property("contentHeight").toReal(), qPrintable(QString::number(bottom)));
        // The furthest scroll position. For example, contentHeight 1500 and height 900 give 600.
        // When the text fits, end is at most 0 and no end screenshot is taken.
        const qreal end = flick->property("contentHeight").toReal() - flick->property("height").toReal();
        if (end > 0) {
            flick->setProperty("contentY", end);
            saveScreenshot(m_window, name + QStringLiteral("_end"), 400);
        }
    }

    void cleanupTestCase()
    {
        // The engine is deleted here; the window holder and the backend process go with the test
        // object afterwards.
        delete m_engine;
    }
};

RAVANIK_TEST_MAIN(UiProfilePages)
#include "ui_profile_pages.moc"
