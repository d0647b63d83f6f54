// The start-up PIN in the local store: enabling, checking, changing and turning it
// off, records left by an interrupted write or damaged, and the waits after wrong
// entries with a clock of the test's own, across a restart.
#include "test_support.h"

#include "constants/local_store.h"
#include "controllers/pin_controller.h"
#include "core/alert.h"
#include "core/translator.h"
#include "services/pin_security_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using Check = PinSecurityService::Check;
// Makes Check known to Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(Check)

namespace {

// Keys the service uses in local_store.json: the hashed record and the on/off flag. file() reads
// them straight from disk to check what was stored.
const QString kRecord = QStringLiteral("security_pin");
const QString kFlag = QStringLiteral("security_pin_enabled");

// Turns a Check into the spellings used in service_data's results column, so a whole run of
// entries compares as one QStringList and a mismatch prints every outcome at once.
QString checkName(Check c)
{
    switch (c) {
    case Check::Accepted: return QStringLiteral("accepted");
    case Check::Rejected: return QStringLiteral("rejected");
    case Check::Waiting: return QStringLiteral("waiting");
    }
    // Reached only for a value outside the three enumerators, whose empty name then fails the list
    // comparison.
    return {};
}

} // namespace

class TestPinSecurity : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The time the service sees, in milliseconds. Tests move it forward or back by hand instead of
    // sleeping, and init sets it to a fixed start again.
    qint64 m_now = 0;

    LocalStore &store() { return LocalStore::instance(); }
    // A restart: the store is read again from its file.
    void restart() { store().open(m_dir->path()); }
    // Reads the file directly rather than through LocalStore, so assertions see what reached the
    // disk. A missing or unreadable file, such as the folder put in its place in
    // aWriteThatFailsIsNotReportedAsEnabled, gives an empty object.
    QJsonObject file() const
    {
        QFile f(m_dir->filePath(QStringLiteral("local_store.json")));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Enters four zeros, a PIN no test enables, so each call is expected to be rejected and to add
    // one to the failure count.
    void wrong(int times)
    {
        for (int i = 0; i < times; ++i)
            QCOMPARE(PinSecurityService::verify(QStringLiteral("0000")), Check::Rejected);
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole run; the lambda captures this, so every test's m_now is
        // read without installing the clock again.
        PinSecurityService::setClockForTests([this] { return m_now; });
    }
    void init()
    {
        // A fresh empty folder per test, opened by restart(), so no record, flag or failure count
        // carries over between tests.
        m_dir = std::make_unique<QTemporaryDir>();
        // Only the size of the start value matters: it leaves room to set the clock back a whole
        // day (86 400 000 ms) in aClockSetBackDoesNotStretchTheWait without going negative.
        m_now = 1'800'000'000'000;
        restart();
    }

    // Steps: "enable:PIN", "disable", "write:KEY=JSON" (as an earlier version or an
    // interrupted write would leave it), "restart"; then each entry is checked.
    void service_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("results");

        // hasPin and enabled are the states expected after all steps have run; results line up one
        // to one with entries.
        QTest::newRow("nothing stored") << QStringList{} << false << false
                                        << QStringList{"1234"} << QStringList{"rejected"};
        // Only four ASCII digits match. The wrong PIN, three digits, Persian digits and five
        // digits are rejected, four failures in all, one short of the five that start a wait, so
        // the last entry is still accepted.
        QTest::newRow("enabled: right, wrong, short, non-ASCII digits")
            << QStringList{"enable:1234", "restart"} << true << true
            << QStringList{"1234", "4321", "123", "۱۲۳۴", "12345", "1234"}
            << QStringList{"accepted", "rejected", "rejected", "rejected", "rejected", "accepted"};
        QTest::newRow("changed: the old PIN no longer opens")
            << QStringList{"enable:1234", "enable:5678"} << true << true
            << QStringList{"1234", "5678"} << QStringList{"rejected", "accepted"};
        QTest::newRow("changed to the same PIN") << QStringList{"enable:1234", "enable:1234"} << true << true
                                                 << QStringList{"1234"} << QStringList{"accepted"};
        QTest::newRow("disabled") << QStringList{"enable:1234", "disable", "restart"} << false << false
                                  << QStringList{"1234"} << QStringList{"rejected"};
        // With the flag false and the record left in place, hasPin stays true but isEnabled is
        // false and no entry is accepted.
        QTest::newRow("stopped between disable's writes: flag off, record left")
            << QStringList{"enable:1234", "write:security_pin_enabled=false", "restart"} << true << false
            << QStringList{"1234"} << QStringList{"rejected"};
        // Null written over the record makes hasPin false, and the flag left on does not enable
        // the check on its own.
        QTest::newRow("flag on without a record")
            << QStringList{"enable:1234", "write:security_pin=null", "restart"} << false << false
            << QStringList{"1234"} << QStringList{"rejected"};
        // A record with the hash prefix but an unusable body counts as no PIN at all.
        QTest::newRow("damaged record")
            << QStringList{"enable:1234", "write:security_pin=\"$argon2id$v=19$m=65536,t=2,p=1$broken\""}
            << false << false << QStringList{"1234"} << QStringList{"rejected"};
        // A four-digit record in plain text is not taken as a PIN even with the flag set, so an
        // entry is never matched against stored text as it stands.
        QTest::newRow("PIN in plain text from an earlier store")
            << QStringList{"write:security_pin=\"1234\"", "write:security_pin_enabled=true"} << false << false
            << QStringList{"1234"} << QStringList{"rejected"};
        QTest::newRow("record that is not text")
            << QStringList{"enable:1234", "write:security_pin=1234"} << false << false
            << QStringList{"1234"} << QStringList{"rejected"};
        // The flag must be a JSON boolean: the string "true" leaves the PIN stored but not
        // enabled.
        QTest::newRow("flag that is not a boolean")
            << QStringList{"enable:1234", "write:security_pin_enabled=\"true\""} << true << false
            << QStringList{"1234"} << QStringList{"rejected"};
        // Each enable here is expected to fail, since service() compares enable's result with
        // isPinText, and none of them leaves a record behind.
        QTest::newRow("enable refuses what is not four digits")
            << QStringList{"enable:12a4", "enable:123", "enable:"} << false << false
            << QStringList{"12a4"} << QStringList{"rejected"};
    }
    void service()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, hasPin);
        QFETCH(bool, enabled);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, results);

        // Steps run in order against the real store. An enable step expects success exactly when
        // isPinText accepts the PIN, so valid and invalid PINs share one branch.
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("enable:"))) {
                const QString pin = step.mid(7);
                QCOMPARE(PinSecurityService::enable(pin), PinSecurityService::isPinText(pin));
            } else if (step == QLatin1String("disable")) {
                QVERIFY(PinSecurityService::disable());
            } else if (step == QLatin1String("restart")) {
                restart();
            } else {
                // Any other step is a write; mid(6) drops the "write:" prefix. section(…, 1) keeps
                // everything after the first '=', which matters for the damaged-record row, whose
                // value itself contains '=' signs.
                const QString assignment = step.mid(6);
                const QString key = assignment.section(QLatin1Char('='), 0, 0);
                const QString json = assignment.section(QLatin1Char('='), 1);
                // QJsonDocument::fromJson takes only an array or object at the top level, so the
                // value is wrapped in brackets. This lets bare null, a number or a quoted string
                // be parsed, and the value is then taken back out.
                const QJsonValue value = QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0);
                QVERIFY(store().write(key, value));
            }
        }
        QCOMPARE(PinSecurityService::hasPin(), hasPin);
        QCOMPARE(PinSecurityService::isEnabled(), enabled);
        QStringList got;
        for (const QString &entry : entries)
            got << checkName(PinSecurityService::verify(entry));
        QCOMPARE(got, results);
    }

    // Two enables of the same PIN must store different records, so each hash is salted afresh. The
    // file must not hold the PIN's digits anywhere, and the flag must be stored as a true boolean.
    void recordKeepsNoPinAndTakesANewSaltEachTime()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("2580")));
        const QString first = file().value(kRecord).toString();
        QVERIFY(PinSecurityService::enable(QStringLiteral("2580")));
        const QString second = file().value(kRecord).toString();
        QVERIFY(first.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(second.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(first != second);
        QVERIFY(!QJsonDocument(file()).toJson().contains("2580"));
        QCOMPARE(file().value(kFlag).toBool(), true);
    }

    void aWriteThatFailsIsNotReportedAsEnabled()
    {
        // The store's file cannot be replaced: a folder stands in its place.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("local_store.json")));
        // enable reports the failed save, and isEnabled stays false, so the state read back never
        // claims a PIN that was not stored.
        QVERIFY(!PinSecurityService::enable(QStringLiteral("1234")));
        QVERIFY(!PinSecurityService::isEnabled());
    }

    void waitsGrowAfterFiveWrongEntriesAndSurviveARestart()
    {
        // Trace: the fifth rejection starts a 30 000 ms wait, and 10 000 ms later 20 000 ms
        // remain. The count and the wait's start are read back after a restart, so the same 20 000
        // ms show.
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        wrong(4);
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(0));
        wrong(1);
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(30'000));

        // During the wait even the right PIN is not looked at, and nothing is counted.
        m_now += 10'000;
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1234")), Check::Waiting);
        QCOMPARE(PinSecurityService::verify(QStringLiteral("0000")), Check::Waiting);
        QCOMPARE(PinSecurityService::failedAttempts(), 5);

        restart();
        QCOMPARE(PinSecurityService::failedAttempts(), 5);
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(20'000));
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1234")), Check::Waiting);

        // Each further wrong entry doubles the wait, up to 15 minutes.
        const QList<qint64> waits{60'000, 120'000, 240'000, 480'000, 900'000, 900'000};
        for (qint64 expected : waits) {
            // Moves the clock exactly to the end of the current wait, so the next wrong entry is
            // counted rather than answered Waiting. Each count then doubles the wait: 60, 120, 240
            // and 480 s, then 900 s twice as the cap.
            m_now += PinSecurityService::waitRemainingMs();
            wrong(1);
            QCOMPARE(PinSecurityService::waitRemainingMs(), expected);
        }
        restart();
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(900'000));

        // Once the wait is over the right PIN opens and the count starts again.
        m_now += 900'000;
        // A success after the wait sets the count back to zero, so four new failures start no
        // wait.
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1234")), Check::Accepted);
        QCOMPARE(PinSecurityService::failedAttempts(), 0);
        wrong(4);
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(0));
    }

    void aClockSetBackDoesNotStretchTheWait()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        wrong(5);
        // The clock goes back a day after the lockout began, yet the remaining wait stays at the
        // full 30 s rather than growing by the day.
        m_now -= 24LL * 3600 * 1000;
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(30'000));
    }

    void newPinOrTurningOffClearsTheCount()
    {
        QVERIFY(PinSecurityService::enable(QStringLiteral("1234")));
        wrong(5);
        // A new PIN clears the wait at once. disable() then clears the count and removes the
        // failure key from the file entirely.
        QVERIFY(PinSecurityService::enable(QStringLiteral("9876")));
        QCOMPARE(PinSecurityService::waitRemainingMs(), qint64(0));
        QCOMPARE(PinSecurityService::verify(QStringLiteral("9876")), Check::Accepted);
        wrong(5);
        QVERIFY(PinSecurityService::disable());
        QCOMPARE(PinSecurityService::failedAttempts(), 0);
        QVERIFY(!file().contains(QStringLiteral("security_pin_failures")));
    }

    // Drives PinController rather than the service: check() returns the Check names as text, and
    // waitSeconds() gives the remaining wait in whole seconds.
    void controllerTellsTheOutcome()
    {
        PinController &pin = PinController::instance();
        AlertQueue::instance().clear();
        // The second argument picks the alert: false gives the enabled message and true the
        // changed one, as the history checked below shows.
        QVERIFY(pin.enable(QStringLiteral("1234"), false));
        QVERIFY(pin.enabled());
        QCOMPARE(pin.check(QStringLiteral("1111")), QStringLiteral("rejected"));
        // Four more failures make five, which starts the 30 s wait.
        for (int i = 0; i < 4; ++i)
            pin.check(QStringLiteral("1111"));
        QCOMPARE(pin.waitSeconds(), 30);
        QCOMPARE(pin.check(QStringLiteral("1234")), QStringLiteral("waiting"));
        // 29 001 ms into the 30 000 ms wait, 999 ms remain and waitSeconds shows 1, so part of a
        // second rounds up; refresh() is called before each read so the controller looks at the
        // clock again.
        m_now += 29'001;
        pin.refresh();
        QCOMPARE(pin.waitSeconds(), 1);
        m_now += 1'000;
        pin.refresh();
        QCOMPARE(pin.waitSeconds(), 0);
        QCOMPARE(pin.check(QStringLiteral("1234")), QStringLiteral("accepted"));
        QVERIFY(pin.enable(QStringLiteral("4321"), true));
        QVERIFY(pin.disable());
        QVERIFY(!pin.enabled());

        const QList<AlertQueue::Item> shown = AlertQueue::instance().history();
        // Exactly three alerts are expected, one each for enable, change and disable; the rejected
        // and waiting checks add none.
        QCOMPARE(shown.size(), 3);
        for (const AlertQueue::Item &item : shown) {
            QCOMPARE(item.title, trk("security_pin"));
            QVERIFY(item.status);
        }
        QCOMPARE(shown.at(0).message, trk("security_pin_enabled"));
        QCOMPARE(shown.at(1).message, trk("security_pin_changed"));
        QCOMPARE(shown.at(2).message, trk("security_pin_disabled"));
    }
};

RAVANIK_TEST_MAIN(TestPinSecurity)
#include "test_pin_security.moc"
