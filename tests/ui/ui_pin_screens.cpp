// The PIN lock screen and the PIN settings page driven through their keys: wrong and
// right entries, a delete or a fifth digit during the pause after the fourth, the
// wait after five wrong entries, the lock taking the shell's place at the next
// rebuild, and the settings page's enable, change and disable flows and the ways
// out of them; screenshots in Persian and English.
#include "../unit/test_support.h"
#include "screenshot_support.h"
#include "app_window.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/pin_controller.h"
#include "core/alert.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "platform/haptics.h"
#include "services/pin_security_service.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <functional>

// Each test drives the real QML window held in m_app by clicking items found by object name.
// Digits are typed as clicks on the "key" items, and the helpers read back the dots, the error
// line, the subtitle and the alert history. A test that needs the lock enables the PIN itself
// before showLock or openSettings. Waits go through QTRY or qWaitFor because the entry checks a
// PIN only after a pause, and the settings page fades between its list and its PIN view.
class UiPinScreens : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    // Milliseconds handed out by the test clock in keypadWaitsAfterFiveWrongEntries; only the test
    // moves it forward.
    qint64 m_now = 0;

    AppWindow m_app;

    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    bool settled() const { return m_app.settled(); }
    bool click(const QString &name) const { return m_app.click(name); }
    // Clicks "key" plus each character, so "12" clicks key1 then key2. It returns false at the
    // first key not found, and later digits stay untyped.
    bool typePin(const QString &digits)
    {
        for (QChar c : digits)
            if (!click(QStringLiteral("key") + c))
                return false;
        return true;
    }
    QQuickItem *entry() const { return item(QStringLiteral("pinEntry")); }
    // Counts the filled ones among pinDot0 to pinDot3 and skips any dot not found, so the result
    // runs from 0 to 4.
    int dotsFilled() const
    {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (QQuickItem *dot = item(QStringLiteral("pinDot%1").arg(i)); dot && dot->property("filled").toBool())
                ++n;
        return n;
    }
    // Empty both when the error item is missing and when it shows no text, so comparing with an
    // empty string covers both.
    QString shownError() const
    {
        QQuickItem *e = item(QStringLiteral("pinError"));
        return e ? e->property("text").toString() : QString();
    }
    // Assumes the subtitle item exists; call it only while a PIN view is shown.
    QString subtitle() const { return item(QStringLiteral("pinSubtitle"))->property("text").toString(); }
    // The entry has been answered: nothing waits for its check.
    bool answered() const
    {
        return QTest::qWaitFor([&] { return entry() && !entry()->property("checking").toBool(); }, 10000);
    }
    // The settings page shows its PIN view (on) or its list (off), the fade done.
    bool inFlow(bool on) const
    {
        return QTest::qWaitFor([&] {
            QQuickItem *list = itemsNamed(m_window->contentItem(), QStringLiteral("pinSettingsList")).value(0);
            QQuickItem *view = list ? itemsNamed(list->parentItem(), QStringLiteral("pinEntry")).value(0) : nullptr;
            // Within a hair: an animation's last frame on a loaded machine may stop short.
            auto near = [](qreal a, qreal b) { return qAbs(a - b) < 0.001; };
            return view && near(list->opacity(), on ? 0.0 : 1.0) && near(view->opacity(), on ? 1.0 : 0.0);
        }, 10000); // only against a hang: a busy machine draws the fade slowly
    }
    // Message of the newest alert, or empty when none has been shown since init cleared the queue.
    QString lastAlert() const
    {
        const auto shown = AlertQueue::instance().history();
        return shown.isEmpty() ? QString() : shown.last().message;
    }

    // Replacing the whole stack leaves the lock screen as the only page; with the PIN off it shows
    // the shell straight away.
    void showLock()
    {
        Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
        QTRY_VERIFY(item(QStringLiteral("pinLockScreen")));
        QVERIFY(settled());
    }
    // Over the shell, through the lock when it is on (its PIN is 1234 then).
    void openSettings()
    {
        showLock();
        if (PinSecurityService::isEnabled())
            QVERIFY(typePin(QStringLiteral("1234")));
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        Navigator::instance().push(QStringLiteral("pages/settings/SecurityPinPage"));
        QTRY_VERIFY(item(QStringLiteral("securityPinPage")));
        QVERIFY(settled());
    }

private slots:
    void initTestCase()
    {
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:9/api");
        app_main::setIdentity();
        Translator::instance().restore();
        LocalStore::instance().open();
        Haptics::instance().setSilent(true);
        m_engine = app_main::createEngine();
        // waitFor blocks until every controller is registered, before the window is loaded.
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().start(QStringLiteral("light"));
        QVERIFY(m_app.load(m_engine, true));
        m_window = m_app.window;
    }

    // Every test starts in Persian, on the real clock, with the PIN off and no alerts, whatever
    // the previous test left behind.
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        PinSecurityService::setClockForTests({});
        QVERIFY(PinSecurityService::disable());
        AlertQueue::instance().clear();
    }

    void lockOffShowsTheShellAtOnce()
    {
        // With the PIN off, neither the lock view nor its number pad is built.
        showLock();
        QVERIFY(item(QStringLiteral("mainScreen")));
        QVERIFY(!item(QStringLiteral("pinLockView")));
        QVERIFY(!item(QStringLiteral("numberPad")));
    }

    void wrongPinShowsTheErrorAndTheRightOneOpens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void wrongPinShowsTheErrorAndTheRightOneOpens()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        showLock();
        QVERIFY(item(QStringLiteral("pinLockView")));
        QVERIFY(!item(QStringLiteral("mainScreen")));
        // The lock's title is the application title in the current language, not a fixed string.
        QCOMPARE(item(QStringLiteral("pinTitle"))->property("text").toString(), constant::appTitle(Translator::instance().code()));

        // Started before the first key, so its count covers the whole wrong entry: five plays, the
        // last a vibrate.
        QSignalSpy haptics(&Haptics::instance(), &Haptics::played);
        QVERIFY(typePin(QStringLiteral("4321")));
        QTRY_COMPARE(shownError(), trk("security_pin_invalid"));
        QCOMPARE(dotsFilled(), 0);
        QVERIFY(item(QStringLiteral("pinDots"))->property("hasError").toBool());
        QCOMPARE(haptics.count(), 5);
        QCOMPARE(haptics.last().at(0).value<Haptics::Kind>(), Haptics::Vibrate);
        saveScreenshot(m_window, QStringLiteral("pin_lock_error_%1").arg(language), 600);

        // The next digit clears the error.
        QVERIFY(typePin(QStringLiteral("1")));
        QTRY_COMPARE(shownError(), QString());
        QVERIFY(typePin(QStringLiteral("234")));
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        QCOMPARE(haptics.last().at(0).value<Haptics::Kind>(), Haptics::LightImpact);
        // The right entry resets the one failed attempt recorded just before it.
        QCOMPARE(PinSecurityService::failedAttempts(), 0);
    }

    void digitsFromTheKeyboardCountLikeTheKeypad()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        showLock();
        // Key events go to the focused item, so the entry must hold focus first.
        QTRY_VERIFY(entry()->hasActiveFocus());
        for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_9})
            QTest::keyClick(m_window, key);
        QTRY_COMPARE(dotsFilled(), 3);
        // Backspace removes the 9 and leaves 1 and 2; then 3 and 4 complete 1234, which opens the
        // shell.
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTest::keyClick(m_window, Qt::Key_3);
        QTest::keyClick(m_window, Qt::Key_4);
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
    }

    // Keys pressed during the pause after the fourth digit change nothing: the four
    // digits are checked, once.
    void keysDuringThePauseAreIgnored_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("duringPause");
        QTest::addColumn<bool>("opens");
        QTest::newRow("delete, right PIN") << "1234" << "D" << true;
        QTest::newRow("fifth digit, right PIN") << "1234" << "5" << true;
        // Had the keys counted in the last row, they would still leave 9999. Only the single
        // failed attempt then shows that one check ran.
        QTest::newRow("delete and the digit again, wrong PIN") << "9999" << "D9" << false;
    }
    void keysDuringThePauseAreIgnored()
    {
        QFETCH(QString, pin);
        QFETCH(QString, duringPause);
        QFETCH(bool, opens);
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        showLock();
        QVERIFY(typePin(pin));
        for (QChar c : duringPause)
            QVERIFY(click(c == u'D' ? QStringLiteral("keyDelete") : QStringLiteral("key") + c));
        if (opens) {
            QTRY_VERIFY(item(QStringLiteral("mainScreen")));
            return;
        }
        QTRY_COMPARE(shownError(), trk("security_pin_invalid"));
        QVERIFY(answered());
        // Leaves time for a second check to land before the count is read.
        QTest::qWait(300);
        QCOMPARE(PinSecurityService::failedAttempts(), 1);
        QCOMPARE(dotsFilled(), 0);
    }

    void keypadWaitsAfterFiveWrongEntries()
    {
        // From here the service reads the time from m_now, so the wait advances only when the test
        // moves it.
        m_now = 1'800'000'000'000;
        PinSecurityService::setClockForTests([this] { return m_now; });
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        showLock();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(typePin(QStringLiteral("1111")));
            QTRY_COMPARE(dotsFilled(), 0);
            QVERIFY(answered());
        }
        // The remaining time sits between Unicode isolate marks, so it keeps its own direction
        // inside the translated text.
        const QString wait = trk("security_pin_wait").arg(QStringLiteral("\u2066" "0:30" "\u2069"));
        QTRY_COMPARE(shownError(), wait);
        saveScreenshot(m_window, QStringLiteral("pin_lock_wait_fa"), 400);

        // The keys take nothing while the wait runs, not even the right PIN.
        QVERIFY(typePin(QStringLiteral("1234")));
        QCOMPARE(dotsFilled(), 0);
        QTest::qWait(200);
        QVERIFY(item(QStringLiteral("pinLockView")));

        // Twenty of the thirty seconds pass. refresh makes the controller read the moved clock,
        // and 0:10 is left.
        m_now += 20'000;
        PinController::instance().refresh();
        QTRY_COMPARE(shownError(), trk("security_pin_wait").arg(QStringLiteral("\u2066" "0:10" "\u2069")));
        // At thirty seconds the wait is over, and the error line falls back to the invalid-PIN
        // text.
        m_now += 10'000;
        PinController::instance().refresh();
        QTRY_COMPARE(shownError(), trk("security_pin_invalid"));
        QVERIFY(typePin(QStringLiteral("1234")));
        QTRY_VERIFY(item(QStringLiteral("mainScreen")));
        // The right PIN clears all five failures.
        QCOMPARE(PinSecurityService::failedAttempts(), 0);
    }

    void lockTakesTheShellsPlaceAtTheNextRebuild()
    {
        showLock();
        QVERIFY(item(QStringLiteral("mainScreen")));
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        // Enabling and refreshing leave the shell in place. Only the rebuild started by the
        // language change swaps in the lock.
        PinController::instance().refresh();
        QTest::qWait(100);
        QVERIFY(item(QStringLiteral("mainScreen")));
        Translator::instance().setLanguage(QStringLiteral("en"));
        QTRY_VERIFY(item(QStringLiteral("pinLockView")));
        QVERIFY(!item(QStringLiteral("mainScreen")));
    }

    void enableFlowTurnsTheLockOn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void enableFlowTurnsTheLockOn()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        openSettings();
        // With the PIN off, the change tile is absent.
        QVERIFY(!item(QStringLiteral("pinChangeTile")));
        saveScreenshot(m_window, QStringLiteral("pin_settings_off_%1").arg(language), 400);

        QVERIFY(click(QStringLiteral("pinSwitch")));
        // Pressing the switch opens the enable flow instead of turning the lock on directly.
        QVERIFY(inFlow(true));
        QVERIFY(item(QStringLiteral("closeButton")));
        QCOMPARE(item(QStringLiteral("pinTitle"))->property("text").toString(), trk("security_pin_enable_title"));
        QCOMPARE(subtitle(), trk("security_pin_enter_new"));
        QVERIFY(typePin(QStringLiteral("2468")));
        QTRY_COMPARE(subtitle(), trk("security_pin_enter_confirm"));
        // The first entry is taken, and the dots are cleared for the confirmation.
        QCOMPARE(dotsFilled(), 0);
        saveScreenshot(m_window, QStringLiteral("pin_settings_confirm_%1").arg(language), 400);
        QVERIFY(typePin(QStringLiteral("2468")));

        // A matching second entry is what turns the lock on, and the page fades back to its list.
        QVERIFY(inFlow(false));
        QVERIFY(item(QStringLiteral("pinChangeTile")));
        QVERIFY(PinSecurityService::isEnabled());
        QVERIFY(item(QStringLiteral("pinSwitch"))->property("checked").toBool());
        QCOMPARE(lastAlert(), trk("security_pin_enabled"));
        QVERIFY(item(QStringLiteral("backButton")));
        saveScreenshot(m_window, QStringLiteral("pin_settings_on_%1").arg(language), 600);
        QCOMPARE(PinSecurityService::verify(QStringLiteral("2468")), PinSecurityService::Check::Accepted);
    }

    void mismatchAsksForTheNewPinAgain()
    {
        openSettings();
        QVERIFY(click(QStringLiteral("pinSwitch")));
        QVERIFY(inFlow(true));
        QSignalSpy haptics(&Haptics::instance(), &Haptics::played);
        QVERIFY(typePin(QStringLiteral("1234")));
        QTRY_COMPARE(subtitle(), trk("security_pin_enter_confirm"));
        QVERIFY(typePin(QStringLiteral("1243")));
        QTRY_COMPARE(shownError(), trk("security_pin_mismatch"));
        // A mismatch drops back to the first step, stores nothing and vibrates.
        QCOMPARE(subtitle(), trk("security_pin_enter_new"));
        QCOMPARE(haptics.last().at(0).value<Haptics::Kind>(), Haptics::Vibrate);
        QVERIFY(!PinSecurityService::hasPin());
        // From the start again: the earlier first entry is forgotten.
        QVERIFY(typePin(QStringLiteral("1243")));
        QTRY_COMPARE(subtitle(), trk("security_pin_enter_confirm"));
        QVERIFY(typePin(QStringLiteral("1243")));
        QVERIFY(inFlow(false));
        QVERIFY(item(QStringLiteral("pinChangeTile")));
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1243")), PinSecurityService::Check::Accepted);
    }

    // However the enable flow is left, the lock stays off and the switch shows it.
    void leavingTheEnableFlowDoesNotEnable_data()
    {
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("leave");
        QTest::newRow("cross before any digit") << "" << "cross";
        // The confirmation 1234 matches the first entry, so these rows leave just as the flow
        // could finish.
        QTest::newRow("cross during the pause") << "1234" << "cross";
        QTest::newRow("page closed during the pause") << "1234" << "back";
    }
    void leavingTheEnableFlowDoesNotEnable()
    {
        QFETCH(QString, confirm);
        QFETCH(QString, leave);
        openSettings();
        QVERIFY(click(QStringLiteral("pinSwitch")));
        QVERIFY(inFlow(true));
        if (!confirm.isEmpty()) {
            QVERIFY(typePin(QStringLiteral("1234")));
            QTRY_COMPARE(subtitle(), trk("security_pin_enter_confirm"));
            QVERIFY(typePin(confirm));
        }
        if (leave == QLatin1String("cross"))
            QVERIFY(click(QStringLiteral("closeButton")));
        else
            Navigator::instance().back();
        // Lets the pause run out, so a save started by the last digit would show in the checks
        // below.
        QTest::qWait(400);
        QVERIFY(!PinSecurityService::hasPin());
        QVERIFY(!PinSecurityService::isEnabled());
        QVERIFY(AlertQueue::instance().history().isEmpty());
        // Only the cross keeps the page up; going back removes it, so the list is checked just in
        // this case.
        if (leave == QLatin1String("cross")) {
            QVERIFY(inFlow(false));
            QVERIFY(!item(QStringLiteral("pinSwitch"))->property("checked").toBool());
            QVERIFY(!item(QStringLiteral("pinChangeTile")));
        }
    }

    // Signing out erases the local store behind the controller's back.
    void pageShowsTheStoreAfterItWasErased()
    {
        // The lock is turned on through the controller, so the controller itself holds it as
        // enabled when the store is erased.
        QVERIFY(PinController::instance().enable(QStringLiteral("1234"), false));
        QVERIFY(PinController::instance().enabled());
        QVERIFY(LocalStore::instance().erase());
        openSettings();
        // The page follows the erased store, not the controller's earlier state.
        QVERIFY(!item(QStringLiteral("pinSwitch"))->property("checked").toBool());
        QVERIFY(!item(QStringLiteral("pinChangeTile")));
    }

    void changeFlowAsksForTheCurrentPinFirst()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        openSettings();
        QVERIFY(click(QStringLiteral("pinChangeTile")));
        QVERIFY(inFlow(true));
        QCOMPARE(item(QStringLiteral("pinTitle"))->property("text").toString(), trk("security_pin_change_title"));
        QCOMPARE(subtitle(), trk("security_pin_enter_current"));
        QVERIFY(typePin(QStringLiteral("4321")));
        // A wrong current PIN keeps the flow at its first step.
        QTRY_COMPARE(shownError(), trk("security_pin_current_invalid"));
        QCOMPARE(subtitle(), trk("security_pin_enter_current"));
        // Waiting for the check to end keeps the retyped digits from falling into the pause.
        QVERIFY(answered());
        QVERIFY(typePin(QStringLiteral("1234")));
        QTRY_COMPARE(subtitle(), trk("security_pin_enter_new"));
        QVERIFY(typePin(QStringLiteral("5678")));
        QTRY_COMPARE(subtitle(), trk("security_pin_enter_confirm"));
        QVERIFY(typePin(QStringLiteral("5678")));
        QVERIFY(inFlow(false));
        QVERIFY(item(QStringLiteral("pinChangeTile")));
        QCOMPARE(lastAlert(), trk("security_pin_changed"));
        // The old PIN no longer opens once the change is done.
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1234")), PinSecurityService::Check::Rejected);
        QCOMPARE(PinSecurityService::verify(QStringLiteral("5678")), PinSecurityService::Check::Accepted);
    }

    void disableFlowTurnsTheLockOff()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        openSettings();
        QVERIFY(click(QStringLiteral("pinSwitch")));
        QVERIFY(inFlow(true));
        QCOMPARE(item(QStringLiteral("pinTitle"))->property("text").toString(), trk("security_pin_disable_title"));
        QCOMPARE(subtitle(), trk("security_pin_enter_current"));
        // The switch shows the store, not the press, until the flow is done.
        QVERIFY(PinSecurityService::isEnabled());
        // The current PIN alone ends the disable flow; no new PIN is asked for.
        QVERIFY(typePin(QStringLiteral("1234")));
        QVERIFY(inFlow(false));
        QVERIFY(!item(QStringLiteral("pinChangeTile")));
        QVERIFY(!item(QStringLiteral("pinSwitch"))->property("checked").toBool());
        QVERIFY(!PinSecurityService::hasPin());
        // Disabling removes the stored PIN entry, not just the enabled flag.
        QVERIFY(!LocalStore::instance().contains(QStringLiteral("security_pin")));
        QCOMPARE(lastAlert(), trk("security_pin_disabled"));
    }

    void cleanupTestCase()
    {
        // The real clock comes back, and the engine is deleted here because the test object holds
        // only a raw pointer to it.
        PinSecurityService::setClockForTests({});
        delete m_engine;
    }
};

RAVANIK_TEST_MAIN(UiPinScreens)
#include "ui_pin_screens.moc"
