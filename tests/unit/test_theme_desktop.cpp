// A theme that follows the desktop, against a settings portal of the test's own on a
// bus of its own (the test runs under dbus-run-session): the very first start asks
// before it draws and keeps the answer; a later start draws with the kept answer and
// takes a new one when it asks again; a saved light or dark mode never asks.
#include "test_support.h"

#include "core/theme_mode.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <atomic>

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> scheme{1}; // 1 dark, 2 light, as the portal tells them
    std::atomic<int> asked{0};
public slots:
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        if (ns == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            ++asked;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(scheme))));
    }
};

class TestThemeDesktop : public QObject
{
    Q_OBJECT
    // The portal answers on a thread of its own, so a blocking question from this
    // thread does not wait for this thread's own loop.
    QThread m_portalThread;
    FakePortal *m_portal = nullptr;

    static QString kept() { return QSettings().value(QStringLiteral("theme_desktop")).toString(); }

    // A new start with that saved mode ("system" when none) and that kept answer of
    // the desktop (none kept when empty).
    static ThemeMode &newStart(const std::optional<QString> &mode, const QString &keptAnswer)
    {
        if (keptAnswer.isEmpty())
            QSettings().remove(QStringLiteral("theme_desktop"));
        else
            QSettings().setValue(QStringLiteral("theme_desktop"), keptAnswer);
        ThemeMode &t = ThemeMode::instance();
        t.forgetDesktopForTests();
        t.start(mode);
        return t;
    }

private slots:
    void initTestCase()
    {
        QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY2(portalBus.isConnected(), "this test needs a session bus");
        m_portal = new FakePortal;
        m_portal->moveToThread(&m_portalThread);
        m_portalThread.start();
        QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void cleanupTestCase()
    {
        m_portalThread.quit();
        m_portalThread.wait();
        delete m_portal;
    }

    void firstStartAsksAndKeepsTheAnswer()
    {
        ThemeMode &t = newStart(std::nullopt, {});
        m_portal->scheme = 1;
        const int before = m_portal->asked;
        QVERIFY(t.dark());
        QCOMPARE(m_portal->asked, before + 1);
        QCOMPARE(kept(), QStringLiteral("dark"));
    }

    // The desktop went light since the last start: the first frame is dark, as it was
    // left, and the answer asked for after it switches the theme.
    void laterStartDrawsWithTheKeptAnswer()
    {
        ThemeMode &t = newStart(std::nullopt, QStringLiteral("dark"));
        m_portal->scheme = 2;
        const int before = m_portal->asked;
        QVERIFY(t.dark());
        QCOMPARE(m_portal->asked, before);

        QSignalSpy changed(&t, &ThemeMode::changed);
        t.refreshDesktop();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!t.dark());
        QCOMPARE(m_portal->asked, before + 1);
        QCOMPARE(kept(), QStringLiteral("light"));

        // The same answer again changes nothing.
        t.refreshDesktop();
        QTRY_COMPARE(m_portal->asked, before + 2);
        QTest::qWait(50);
        QCOMPARE(changed.count(), 1);
    }

    void savedModeNeverAsks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void savedModeNeverAsks()
    {
        QFETCH(QString, mode);
        ThemeMode &t = newStart(mode, {});
        const int before = m_portal->asked;
        QCOMPARE(t.dark(), mode == QLatin1String("dark"));
        t.refreshDesktop();
        QTest::qWait(100);
        QCOMPARE(m_portal->asked, before);
    }
};

RAVANIK_TEST_MAIN(TestThemeDesktop)
#include "test_theme_desktop.moc"
