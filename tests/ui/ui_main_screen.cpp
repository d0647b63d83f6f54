// The navigation shell on screen: signed-in start through the lock, the bottom bar,
// the drawer's entries, its language, theme and calendar dialogs, the support dialog
// and sign-out; screenshots of the open drawer in Persian and English.
#include "../unit/test_support.h"
#include "screenshot_support.h"
#include "app_window.h"
#include "item_lookup.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/auth_controller.h"
#include "controllers/main_controller.h"
#include "core/calendar_choice.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/support_dialog.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "main/init_controllers.h"

#include <QDesktopServices>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <functional>

namespace {

// Stands in for the account controller: holds a user without asking the backend and
// records what the screen saw when sign-out started.
class FakeAuth : public AuthController
{
    Q_OBJECT
public:
    void onInit() override {}
    // Builds a new User with only the name filled and hands it to setUser; an empty name gives a
    // nameless user, which headerShowsAccountAndFallbacks uses to reach the header's fallback
    // text.
    void setUserName(const QString &name)
    {
        User user;
        user.name = name;
        setUser(user);
    }
    // Counts calls to logout, so signOut can compare against the count taken before it clicks.
    int logouts = 0;
    // Set by logout: true when, at the moment of sign-out, a dialog was the top route or the stack
    // held anything besides one screen; signOut requires it to stay false.
    bool dialogOpenAtLogout = false;
    // Takes the place of the account's sign-out for the screens.
    Q_INVOKABLE void logout()
    {
        ++logouts;
        Navigator &nav = Navigator::instance();
        // Read before replaceAll, so it records the stack the screens left behind, not the one
        // logout builds; a depth of 1 means only the shell remained.
        dialogOpenAtLogout = nav.isDialog(nav.topRoute()) || nav.depth() != 1;
        // Puts the sign-in screen alone on the stack; the sign-out tests then expect the shell's
        // MainController to be gone.
        nav.replaceAll(QStringLiteral("auth/LoginScreen"));
    }
};

// Receives the URLs that QDesktopServices::openUrl would hand to the system while it is registered
// as the https handler; the slot is looked up by its name "open", so renaming it breaks the
// registration.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Collected in call order; the support test expects exactly one URL per click.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Drives one window and one engine across all test functions; init puts the interface back into
// Persian and restarts the shell, so each test begins on the home page with the drawer closed.
class UiMainScreen : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    // The window returned by showApp; every lookup, click and screenshot goes through its content
    // item.
    QQuickWindow *m_window = nullptr;
    FakeAuth *m_auth = nullptr;

    // The first shown item of that name in the window, popups included.
    QQuickItem *item(const QString &name) const { return firstShown(m_window->contentItem(), name); }
    // The drawer of the shell on screen (a replaced shell may linger until its deferred deletion).
    QObject *drawer() const
    {
        // Searches inside the shown mainScreen, so a drawer of a replaced shell is not picked up;
        // returns null when no shell is on screen, and openDrawer and drawerClosed dereference it,
        // so they need a shell.
        QQuickItem *screen = item(QStringLiteral("mainScreen"));
        return screen ? screen->findChild<QObject *>(QStringLiteral("mainDrawer")) : nullptr;
    }
    // Waits until no page transition is running.
    bool settled() const
    {
        // Collects every StackView once, before waiting; a StackView created while waiting is not
        // watched.
        QList<QQuickItem *> all;
        // A std::function so the lambda can call itself for each child in the item tree.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->inherits("QQuickStackView"))
                all << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(m_window->contentItem());
        // Polls for up to 10 seconds; false means some StackView still reported busy when time ran
        // out.
        return QTest::qWaitFor([&] {
            for (QQuickItem *s : all)
                if (s->property("busy").toBool())
                    return false;
            return true;
        }, 10000);
    }
    // Checks hasInstance before find, so after sign-out the result is null instead of a lookup of
    // a controller that is gone; startShell and the sign-out tests poll on this.
    QObject *controller() const { return ControllerRegistry::instance().hasInstance(QStringLiteral("MainController"))
                                              ? ControllerRegistry::instance().find<MainController>() : nullptr; }
    // The item's middle in scene coordinates, which are the window coordinates QTest::mouseClick
    // takes.
    QPointF center(QQuickItem *i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)); }
    // Left edge in the scene; the direction tests compare these to tell which of two items sits
    // further left.
    qreal sceneX(QQuickItem *i) const { return i->mapToScene(QPointF(0, 0)).x(); }

    // Sends a real press at the item's centre, so whatever lies on top there receives it; returns
    // false with a warning instead of clicking while a page moves or when the item is missing or
    // hidden, letting QVERIFY fail with the reason in the log.
    bool click(const QString &name)
    {
        if (!settled()) {
            qWarning("click %s: page transition still running", qPrintable(name));
            return false;
        }
        // The first shown item of that name, so with two shells briefly alive the one on screen is
        // clicked.
        QQuickItem *i = item(name);
        if (!i || !i->isVisible()) {
            qWarning("click %s: no such item on screen", qPrintable(name));
            return false;
        }
        QTest::mouseClick(m_window, Qt::LeftButton, {}, center(i).toPoint());
        return true;
    }
    // Waits until no popup is on screen or on its way out (its dimming blocks clicks).
    bool overlayIdle() const
    {
        // Popups are children of the QQuickOverlay; any visible one counts as busy unless it holds
        // an item named alertBox, which is left out of the check.
        return QTest::qWaitFor([&] {
            for (QQuickItem *c : m_window->contentItem()->childItems())
                if (c->inherits("QQuickOverlay"))
                    for (QQuickItem *p : c->childItems())
                        if (p->isVisible() && !p->findChild<QQuickItem *>(QStringLiteral("alertBox")))
                            return false;
            return true;
        }, 10000);
    }
    // Waits for the overlay first because a leftover dim layer would swallow the press on the menu
    // button.
    bool openDrawer()
    {
        if (!overlayIdle() || !click(QStringLiteral("menuButton")))
            return false;
        // Position reaches exactly 1.0 only when the opening motion has finished, so the entries
        // are at their final places before anything clicks them.
        return QTest::qWaitFor([&] { return drawer()->property("position").toReal() == 1.0; }, 10000);
    }
    bool drawerClosed()
    {
        // Waits on visibility rather than position, since the drawer turns invisible only after
        // its closing motion ends.
        return QTest::qWaitFor([&] { return !drawer()->property("visible").toBool(); }, 10000);
    }
    // Maps the top route to its screen path, the form the tests compare against such as
    // "widgets/LanguageDialog".
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    bool dialogOnTop() const { return Navigator::instance().isDialog(Navigator::instance().topRoute()); }

    // A signed-in start: the lock passes straight to the shell.
    void startShell()
    {
        // Replacing the whole stack also clears whatever the previous test left, for example the
        // sign-in screen after signOut.
        Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
        // Waiting for the controller as well means the tests can pass controller() straight to
        // invokeMethod.
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        QTRY_VERIFY(controller());
    }

private slots:
    void initTestCase()
    {
        // Requests of the controllers started at registration stay on this machine.
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:9/api");
        app_main::setIdentity();
        Translator::instance().restore();
        LocalStore::instance().open();
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        // The account controller is replaced by the stand-in for the whole run.
        m_auth = new FakeAuth;
        ControllerRegistry::instance().putPermanent(QStringLiteral("AuthController"), m_auth);
        // The name the header test expects in the drawer.
        m_auth->setUserName(QStringLiteral("احمد کریمی"));
        // Fixes the system's dark flag, so the "system" theme row does not depend on the machine
        // running the tests.
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        // Stored before the window opens, so the app bar shows it from the first frame; several
        // tests compare against this exact name.
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر فروشگاه مرکزی"));
        // This flag makes the start a signed-in one; signOutWithTheAccountController checks that
        // the real sign-out clears it.
        LocalStore::instance().write(QStringLiteral("isLogin"), true);

        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
    }

    // Runs before every test: languageSwitchTurnsTheLayout leaves Pashto selected, and the
    // sign-out tests leave the sign-in screen on top.
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        startShell();
    }

    // The lock route stays on top while the shell and its home page are shown inside it; the
    // window must fit within 410 by 770.
    void signedInStartShowsTheShellWithTheStoredBook()
    {
        QVERIFY(item(QStringLiteral("pinLockScreen")));
        QCOMPARE(topScreen(), QStringLiteral("auth/PinLockScreen"));
        QCOMPARE(item(QStringLiteral("bookName"))->property("text").toString(), QStringLiteral("دفتر فروشگاه مرکزی"));
        QVERIFY(item(QStringLiteral("homePage")));
        QVERIFY(m_window->width() <= 410 && m_window->height() <= 770);
        QVERIFY(showsSomething(saveScreenshot(m_window, QStringLiteral("main_shell_fa"))));
    }

    // The bottom bar switches only the body; the page that is left is disposed.
    void bottomBarSwitchesPages_data()
    {
        // Each row pairs a bottom-bar index with the QML file the body must load for it.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::newRow("home") << 0 << "HomePage";
        QTest::newRow("contacts") << 1 << "ContactPage";
        QTest::newRow("transactions") << 2 << "TransactionPage";
        QTest::newRow("income and expenses") << 3 << "IncomeExpensePage";
        QTest::newRow("products") << 4 << "ProductPage";
    }
    void bottomBarSwitchesPages()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        auto *body = item(QStringLiteral("pageBody"));
        // A QPointer turns null when the page it points to is deleted, which is how disposal of
        // the left page is seen.
        QPointer<QObject> before = body->property("item").value<QObject *>();
        QVERIFY(click(QStringLiteral("destination%1").arg(index)));
        QTRY_COMPARE(controller()->property("pageIndex").toInt(), index);
        // Only the file name is matched, so the test does not depend on the URL's prefix.
        QTRY_VERIFY(body->property("source").toString().endsWith(page + QStringLiteral(".qml")));
        // Row 0 clicks the home page that is already shown, so no disposal is expected there.
        if (index != 0)
            QTRY_VERIFY(!before);
        // Switching pages pushes no route.
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    void drawerEntriesOpenTheirPages_data()
    {
        // Each row pairs a drawer item's object name with the screen its route must open.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::newRow("account") << "entry_profile" << "pages/settings/UserProfilePage";
        QTest::newRow("books") << "entry_books" << "pages/settings/BookSettingPage";
        QTest::newRow("store") << "entry_store" << "pages/settings/StoreProfilePage";
        QTest::newRow("pin") << "entry_pin" << "pages/settings/SecurityPinPage";
        QTest::newRow("about") << "entry_about" << "pages/settings/AboutPage";
        QTest::newRow("privacy") << "entry_privacy" << "pages/settings/PrivacyPolicyPage";
        QTest::newRow("current book strip") << "bookStrip" << "pages/settings/DefaultBookPage";
    }
    void drawerEntriesOpenTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        // Moves the shell to page 3 first, so the check after going back shows the shell kept that
        // page rather than starting over on home.
        QMetaObject::invokeMethod(controller(), "togglePage", Q_ARG(int, 3));
        QVERIFY(openDrawer());
        QVERIFY(click(entry));
        QVERIFY(drawerClosed());
        QTRY_COMPARE(topScreen(), screen);
        // The shell plus the one pushed page.
        QCOMPARE(Navigator::instance().depth(), 2);
        if (entry == QLatin1String("entry_about"))
            saveScreenshot(m_window, QStringLiteral("main_pushed_placeholder_fa"), 600);
        // Back returns to the shell as it was left.
        QVERIFY(click(QStringLiteral("backButton")));
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        // Still page 3: the shell was kept beneath the pushed page, not rebuilt.
        QCOMPARE(controller()->property("pageIndex").toInt(), 3);
    }

    void appBarBookOpensTheBookChoice()
    {
        // The app bar's book button leads to the same page as the drawer's current-book strip; the
        // test leaves through Navigator instead of a click.
        QVERIFY(click(QStringLiteral("bookButton")));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().depth(), 1);
    }

    void headerShowsAccountAndFallbacks()
    {
        QVERIFY(openDrawer());
        QCOMPARE(item(QStringLiteral("userName"))->property("text").toString(), QStringLiteral("احمد کریمی"));
        QCOMPARE(item(QStringLiteral("drawerBookName"))->property("text").toString(), QStringLiteral("دفتر فروشگاه مرکزی"));
        // No store profile yet: the asset logo and the product title.
        QCOMPARE(item(QStringLiteral("shopName"))->property("text").toString(), trk("app_title"));
        QCOMPARE(item(QStringLiteral("shopLogo"))->property("status").toInt(), 1 /* Image.Ready */);
        // An empty name makes the header fall back to the translated entry title; the name is put
        // back right after so later tests see it.
        m_auth->setUserName(QString());
        QTRY_COMPARE(item(QStringLiteral("userName"))->property("text").toString(), trk("user_account"));
        m_auth->setUserName(QStringLiteral("احمد کریمی"));
        // A new current book shows at once in the header strip and the app bar.
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر دوم"));
        QMetaObject::invokeMethod(controller(), "getInfo");
        QTRY_COMPARE(item(QStringLiteral("bookName"))->property("text").toString(), QStringLiteral("دفتر دوم"));
        QCOMPARE(item(QStringLiteral("drawerBookName"))->property("text").toString(), QStringLiteral("دفتر دوم"));
        // Restores the original book in the store and in the controller, since later tests compare
        // against it.
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر فروشگاه مرکزی"));
        QMetaObject::invokeMethod(controller(), "getInfo");
        QMetaObject::invokeMethod(drawer(), "close");
        QVERIFY(drawerClosed());
    }

    // The drawer's language switch turns the whole interface at once, the layout
    // direction included, and the Persian one turns it back.
    void languageSwitchTurnsTheLayout()
    {
        // Persian lays out right to left: the menu button sits right of the book button and the
        // drawer slides in from the right edge.
        QVERIFY(openDrawer());
        auto *menu = item(QStringLiteral("menuButton"));
        auto *book = item(QStringLiteral("bookButton"));
        QVERIFY(sceneX(menu) > sceneX(book));
        QCOMPARE(drawer()->property("edge").toInt(), int(Qt::RightEdge));
        const QImage fa = saveScreenshot(m_window, QStringLiteral("main_drawer_fa"));
        QVERIFY(showsSomething(fa));

        QVERIFY(click(QStringLiteral("entry_language")));
        QVERIFY(drawerClosed());
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/LanguageDialog"));
        // The dialog's rows follow the direction too: the check mark sits at the end.
        auto *check = item(QStringLiteral("checkMark"));
        QVERIFY(check && check->isVisible());
        auto *faRow = item(QStringLiteral("option_fa"));
        QVERIFY(sceneX(check) < sceneX(faRow) + faRow->width() / 2);
        saveScreenshot(m_window, QStringLiteral("main_language_dialog_fa"), 600);
        // Choosing English closes the dialog, switches the translator to "en" and turns the
        // window's locale left to right.
        QVERIFY(click(QStringLiteral("option_en")));
        QTRY_VERIFY(!dialogOnTop());
        QCOMPARE(Translator::instance().code(), QStringLiteral("en"));
        QCOMPARE(m_window->property("locale").value<QLocale>().textDirection(), Qt::LeftToRight);

        // The menu and book items found before the switch are used again, so the app bar must be
        // mirrored in place; a rebuilt bar would leave these pointers stale.
        QTRY_VERIFY(sceneX(menu) < sceneX(book));
        QCOMPARE(item(QStringLiteral("appTitle"))->property("text").toString(), QStringLiteral("Ravanik"));
        saveScreenshot(m_window, QStringLiteral("main_shell_en"));
        QVERIFY(openDrawer());
        QCOMPARE(drawer()->property("edge").toInt(), int(Qt::LeftEdge));
        // The drawer's content item must lie in the left half of the window once it opens from the
        // left edge.
        auto *popupItem = drawer()->property("contentItem").value<QQuickItem *>();
        QVERIFY(popupItem);
        QVERIFY(sceneX(popupItem) < m_window->width() / 2);
        auto *entry = item(QStringLiteral("entry_language"));
        auto *title = entry->findChild<QQuickItem *>(QStringLiteral("title"));
        QVERIFY(title);
        // Checks that the entry's title starts in the left third of its row.
        QVERIFY2(title->mapToItem(entry, QPointF(0, 0)).x() < entry->width() / 3, "the title starts at the left in English");
        // The entry's title carries the name of the language in use.
        QCOMPARE(title->property("text").toString(), QStringLiteral("Language - English"));
        const QImage en = saveScreenshot(m_window, QStringLiteral("main_drawer_en"));
        QVERIFY(showsSomething(en));

        // Choosing the language already selected changes nothing.
        QVERIFY(click(QStringLiteral("entry_language")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/LanguageDialog"));
        // The spy is attached before the click, so an emission caused by choosing English again
        // would be counted.
        QSignalSpy changed(&Translator::instance(), &Translator::languageChanged);
        QVERIFY(click(QStringLiteral("option_en")));
        QTRY_VERIFY(!dialogOnTop());
        QCOMPARE(changed.count(), 0);

        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_language")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/LanguageDialog"));
        // Pashto is also right to left: the menu goes back to the right and the drawer to the
        // right edge; the test ends in Pashto and init returns to Persian.
        QVERIFY(click(QStringLiteral("option_ps")));
        QTRY_VERIFY(!dialogOnTop());
        QTRY_VERIFY(sceneX(menu) > sceneX(book));
        QCOMPARE(Translator::instance().code(), QStringLiteral("ps"));
        saveScreenshot(m_window, QStringLiteral("main_shell_ps"));
        QVERIFY(openDrawer());
        QCOMPARE(drawer()->property("edge").toInt(), int(Qt::RightEdge));
        saveScreenshot(m_window, QStringLiteral("main_drawer_ps"));
    }

    void themeDialogSetsTheMode_data()
    {
        // The rows end with light, the mode started in initTestCase, so later tests see the light
        // theme.
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("system") << "system";
        QTest::newRow("light") << "light";
    }
    void themeDialogSetsTheMode()
    {
        QFETCH(QString, mode);
        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_theme")));
        QVERIFY(drawerClosed());
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/ThemeDialog"));
        if (mode == QLatin1String("dark"))
            saveScreenshot(m_window, QStringLiteral("main_theme_dialog_fa"), 600);
        // Each option's object name is "option_" followed by the mode.
        QVERIFY(click(QStringLiteral("option_") + mode));
        QTRY_VERIFY(!dialogOnTop());
        // Both the live mode and the stored one must match; savedMode gives an empty optional when
        // nothing is stored, which fails the comparison.
        QCOMPARE(ThemeMode::instance().mode(), mode);
        QCOMPARE(ThemeMode::savedMode().value_or(QString()), mode);
        if (mode == QLatin1String("dark")) {
            QVERIFY(openDrawer());
            saveScreenshot(m_window, QStringLiteral("main_drawer_dark_fa"));
            QMetaObject::invokeMethod(drawer(), "close");
            QVERIFY(drawerClosed());
        }
    }

    // The calendar dialog leaves the drawer open; a choice is stored and re-renders
    // the dates on screen, dismissing changes nothing.
    void calendarChoice()
    {
        // Starts from no stored choice, so the dismissal check below can see that nothing got
        // written.
        LocalStore::instance().remove(QStringLiteral("calendar_type"));
        // The comma expression makes the text binding depend on CalendarChoice.revision, so it is
        // evaluated again when the choice changes, while its value is the formatted date alone.
        QQmlComponent probe(m_engine);
        probe.setData("import QtQuick\nimport Ravanik\n"
                      "Text { text: (CalendarChoice.revision, AppCalendar.format(\"2024-03-05 14:30:00\")) }",
                      QUrl(QStringLiteral("qrc:/test/DateProbe.qml")));
        std::unique_ptr<QObject> date(probe.create());
        QVERIFY2(date, qPrintable(probe.errorString()));
        // With no stored choice the probe shows 2024-03-05 as the Jalali 1402/12/15.
        QCOMPARE(date->property("text").toString(), QStringLiteral("1402/12/15"));

        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_calendar")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/CalendarDialog"));
        // Unlike the other entries, the calendar entry leaves the drawer open under its dialog.
        QVERIFY(drawer()->property("visible").toBool());
        saveScreenshot(m_window, QStringLiteral("main_calendar_dialog_fa"), 600);
        // Dismissed: nothing is stored.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!dialogOnTop());
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("calendar_type")));
        QCOMPARE(date->property("text").toString(), QStringLiteral("1402/12/15"));

        // The drawer is opened again only if dismissing the dialog closed it.
        if (!drawer()->property("visible").toBool())
            QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_calendar")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/CalendarDialog"));
        QVERIFY(click(QStringLiteral("option_gregorian")));
        // The choice is stored as "gregorian", and the probe re-renders 2024-03-05 in ISO form
        // without being created again.
        QTRY_COMPARE(LocalStore::instance().readString(QStringLiteral("calendar_type")), QStringLiteral("gregorian"));
        QTRY_COMPARE(date->property("text").toString(), QStringLiteral("2024-03-05"));
        QTRY_VERIFY(!dialogOnTop());
        // The shell keeps its state: no rebuild of the screens.
        QCOMPARE(Navigator::instance().depth(), 1);
        // Returns to the Jalali display so the probe shows 1402/12/15 again and the later tests
        // see the Jalali calendar.
        CalendarChoice::instance().choose(false);
        QTRY_COMPARE(date->property("text").toString(), QStringLiteral("1402/12/15"));
        QMetaObject::invokeMethod(drawer(), "close");
        QVERIFY(drawerClosed());
    }

    void supportDialogOpensTheChatOfALine_data()
    {
        // Each row pairs a line's button with the phone number its chat link must be built from.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("phone");
        QTest::newRow("service") << "line_service" << support_dailog::servicePhone();
        QTest::newRow("customer") << "line_customer" << support_dailog::customerPhone();
    }
    void supportDialogOpensTheChatOfALine()
    {
        QFETCH(QString, line);
        QFETCH(QString, phone);
        UrlCatcher catcher;
        // While registered, openUrl calls for https URLs reach catcher.open instead of the system;
        // it is unregistered before the stack-local catcher goes at the end of the test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_support")));
        QVERIFY(drawerClosed());
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/SupportDialog"));
        if (line == QLatin1String("line_service"))
            saveScreenshot(m_window, QStringLiteral("main_support_dialog_fa"), 600);
        QVERIFY(click(line));
        QTRY_COMPARE(catcher.urls.size(), 1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The opened URL must equal the chat link built for that row's phone number.
        QCOMPARE(catcher.urls.first(), support_dailog::chatLink(phone));
        // The dialog stays open after the line is chosen, so the test closes it through Navigator.
        Navigator::instance().back();
        QTRY_VERIFY(!dialogOnTop());
    }

    // Sign-out closes the drawer, asks, and on "yes" closes its dialog before the
    // action replaces the route stack.
    void signOut()
    {
        const int before = m_auth->logouts;
        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_logout")));
        QVERIFY(drawerClosed());
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/ExitDialog"));
        saveScreenshot(m_window, QStringLiteral("main_exit_dialog_fa"), 600);
        // "No" closes the dialog without signing out.
        QVERIFY(click(QStringLiteral("noButton")));
        QTRY_VERIFY(!dialogOnTop());
        QCOMPARE(m_auth->logouts, before);

        QVERIFY(openDrawer());
        QVERIFY(click(QStringLiteral("entry_logout")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/ExitDialog"));
        QVERIFY(click(QStringLiteral("yesButton")));
        QTRY_COMPARE(m_auth->logouts, before + 1);
        // The flag was taken inside FakeAuth::logout, after the "yes" click but before the stack
        // was replaced.
        QVERIFY2(!m_auth->dialogOpenAtLogout, "the dialog was still a route when the stack was replaced");
        QCOMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        // Once the shell leaves the stack its MainController is taken out of the registry and the
        // shell item goes away.
        QTRY_VERIFY(!ControllerRegistry::instance().hasInstance(QStringLiteral("MainController")));
        QTRY_VERIFY(!item(QStringLiteral("mainScreen")));
    }

    // The same road with the account controller itself: the session ends and the
    // sign-in screen replaces the shell.
    void signOutWithTheAccountController()
    {
        ControllerRegistry::instance().putPermanent(QStringLiteral("AuthController"), new AuthController);
        m_auth = nullptr;
        startShell();
        QVERIFY(openDrawer());
        // No account read yet: the header names the entry instead.
        QCOMPARE(item(QStringLiteral("userName"))->property("text").toString(), trk("user_account"));
        QVERIFY(click(QStringLiteral("entry_logout")));
        QTRY_COMPARE(topScreen(), QStringLiteral("widgets/ExitDialog"));
        QVERIFY(click(QStringLiteral("yesButton")));
        QTRY_COMPARE(topScreen(), QStringLiteral("auth/LoginScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        // The real sign-out clears the signed-in flag that initTestCase set.
        QVERIFY(!LocalStore::instance().readBool(QStringLiteral("isLogin")));
        QTRY_VERIFY(!ControllerRegistry::instance().hasInstance(QStringLiteral("MainController")));
    }

    void cleanupTestCase()
    {
        delete m_engine;
        m_engine = nullptr;
    }
};

RAVANIK_TEST_MAIN(UiMainScreen)
#include "ui_main_screen.moc"
