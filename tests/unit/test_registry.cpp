// Controller lifetimes in the registry, and the first-screen choice.
#include "test_support.h"

#include "core/controller_registry.h"
#include "core/first_screen.h"
#include "core/navigator.h"

#include <QSignalSpy>

namespace {

// Counts LazyController::onInit calls across every instance. init() zeroes it before each test, so
// the first instance a test makes sees 1.
int g_inits = 0;
// Counts LazyController::onClose calls. The tests use it to see whether an instance was dropped.
int g_closes = 0;

class LazyController : public ControllerBase
{
    Q_OBJECT
public:
    // Stores the value g_inits had at this instance's init. The first instance holds 1 and a
    // replacement holds 2, which tells the two apart.
    int data = 0;
    void onInit() override { ++g_inits; data = g_inits; }
    void onClose() override { ++g_closes; }
};

class PermanentController : public ControllerBase
{
    Q_OBJECT
public:
    // Counts onInit calls on this one instance. The test expects it to stay at 1 after a route
    // close and an explicit drop.
    int loads = 0;
    void onInit() override { ++loads; }
};

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test. The navigator and registry are reset, then objects already queued
    // for deferred deletion are destroyed here, so their teardown cannot fall into the new test's
    // counts. Only after that are the counters zeroed and the lazy factory registered again.
    void init()
    {
        Navigator::instance().reset();
        ControllerRegistry::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_inits = g_closes = 0;
        ControllerRegistry::instance().lazyPut<LazyController>([] { return new LazyController; });
    }

    void permanentRunsInitOnceAndIsNeverDropped()
    {
        auto &reg = ControllerRegistry::instance();
        // putPermanent runs onInit at once and returns the same pointer. The test then checks that
        // neither closing a route nor drop() by name removes it or runs init again.
        auto *p = reg.putPermanent(new PermanentController);
        QCOMPARE(p->loads, 1);
        const int route = Navigator::instance().push(QStringLiteral("x/Page"));
        QCOMPARE(reg.find<PermanentController>(), p);
        Navigator::instance().closeRoute(route);
        reg.drop(QStringLiteral("PermanentController"));
        QCOMPARE(reg.find<PermanentController>(), p);
        QCOMPARE(p->loads, 1);
    }

    void lazyInstanceIsMadeAtFirstLookupAndKept()
    {
        auto &reg = ControllerRegistry::instance();
        QVERIFY(!reg.hasInstance(QStringLiteral("LazyController")));
        // find builds the instance through the factory registered in init() and runs onInit once.
        // A second find returns the same pointer with no new init.
        auto *a = reg.find<LazyController>();
        QCOMPARE(g_inits, 1);
        QCOMPARE(reg.find<LazyController>(), a);
        QCOMPARE(g_inits, 1);
    }

    void lazyInstanceDroppedWithItsCreatorAndMadeAfresh()
    {
        auto &reg = ControllerRegistry::instance();
        auto *creator = new QObject;
        bool created = false;
        // lookup takes the asking object as creator and sets created to true only when this call
        // built the instance. data is 1 because this is the first init since init().
        auto *a = static_cast<LazyController *>(reg.lookup(QStringLiteral("LazyController"), creator, &created));
        QVERIFY(created);
        QCOMPARE(a->data, 1);
        // A second screen part finding the living instance is not its creator.
        auto *other = new QObject;
        bool again = true;
        QCOMPARE(reg.lookup(QStringLiteral("LazyController"), other, &again), a);
        QVERIFY(!again);
        // Deleting an object that only found the instance leaves it alive.
        delete other;
        QVERIFY(reg.hasInstance(QStringLiteral("LazyController")));

        // Deleting the creator drops the instance and runs onClose once. The next find builds a
        // new one, so g_inits and data both become 2.
        delete creator;
        QCOMPARE(g_closes, 1);
        QVERIFY(!reg.hasInstance(QStringLiteral("LazyController")));
        auto *b = reg.find<LazyController>();
        QCOMPARE(g_inits, 2);
        QCOMPARE(b->data, 2);
    }

    void lazyInstanceDroppedWithTheRouteOnTopAtItsCreation()
    {
        auto &reg = ControllerRegistry::instance();
        auto &nav = Navigator::instance();
        nav.replaceAll(QStringLiteral("x/Home"));
        const int page = nav.push(QStringLiteral("x/Detail"));
        // The instance is made while Detail is on top, so it belongs to Detail. A dialog opened
        // and closed over it leaves it alive. back() pops Detail and drops it.
        reg.find<LazyController>();
        const int dialog = nav.openDialog(QStringLiteral("x/Dialog"));
        nav.closeRoute(dialog);
        QVERIFY(reg.hasInstance(QStringLiteral("LazyController")));
        nav.back();
        QVERIFY(!nav.isDialog(page));
        QVERIFY(!reg.hasInstance(QStringLiteral("LazyController")));
        QCOMPARE(g_closes, 1);
    }

    void replacingTheStackDropsBeforeTheNewPageLooksUp()
    {
        auto &reg = ControllerRegistry::instance();
        auto &nav = Navigator::instance();
        nav.replaceAll(QStringLiteral("x/Home"));
        // This instance belongs to Home. The handler runs during replaceAll. sawFresh proves the
        // old instance was already gone when the signal fired, and g_inits of 2 shows the instance
        // built there survives.
        reg.find<LazyController>();
        // The new page's lookup happens inside replaceAllRequested.
        bool sawFresh = false;
        auto c = connect(&nav, &Navigator::replaceAllRequested, this, [&] {
            sawFresh = !reg.hasInstance(QStringLiteral("LazyController"));
            reg.find<LazyController>();
        });
        nav.replaceAll(QStringLiteral("x/Other"));
        // Disconnects the lambda, which captures locals by reference, so later replaceAll calls
        // cannot reach them.
        disconnect(c);
        QVERIFY(sawFresh);
        QCOMPARE(g_inits, 2);
        QVERIFY(reg.hasInstance(QStringLiteral("LazyController")));
    }

    void replacingTheStackClosesOpenDialogs()
    {
        auto &nav = Navigator::instance();
        nav.replaceAll(QStringLiteral("x/Home"));
        const int dialog = nav.openDialog(QStringLiteral("x/Dialog"));
        // replaceAll emits closeRequested once for each open dialog, carrying that dialog's route
        // id. Depth 1 afterwards means only the new page remains.
        QSignalSpy closed(&nav, &Navigator::closeRequested);
        nav.replaceAll(QStringLiteral("x/Login"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toInt(), dialog);
        QCOMPARE(nav.depth(), 1);
    }

    void instanceMadeWithoutRouteBelongsToNone()
    {
        auto &reg = ControllerRegistry::instance();
        // The navigator was reset in init(), so no route is on top here and the instance has no
        // owning route. Two stack replacements leave it alive.
        reg.find<LazyController>();
        auto &nav = Navigator::instance();
        nav.replaceAll(QStringLiteral("x/Home"));
        nav.replaceAll(QStringLiteral("x/Other"));
        QVERIFY(reg.hasInstance(QStringLiteral("LazyController")));
    }

    void firstScreen_data()
    {
        QTest::addColumn<bool>("isLogin");
        QTest::addColumn<bool>("isContactLogin");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("guardsContact");
        // Each row maps the two sign-in flags to the first screen and to whether the PIN lock
        // guards the contact's page. When both flags are set the result matches plain signed-in.
        QTest::newRow("no flags") << false << false << "auth/LoginScreen" << false;
        QTest::newRow("signed in") << true << false << "auth/PinLockScreen" << false;
        // The contact's page, behind the PIN lock as the owner's shell is.
        QTest::newRow("contact mode") << false << true << "auth/PinLockScreen" << true;
        QTest::newRow("both: the owner wins") << true << true << "auth/PinLockScreen" << false;
    }
    void firstScreen()
    {
        QFETCH(bool, isLogin);
        QFETCH(bool, isContactLogin);
        QFETCH(QString, screen);
        QFETCH(bool, guardsContact);
        QCOMPARE(FirstScreen::choose(isLogin, isContactLogin), screen);
        QCOMPARE(FirstScreen::guardsContact(isLogin, isContactLogin), guardsContact);
    }
};

RAVANIK_TEST_MAIN(TestRegistry)
#include "test_registry.moc"
