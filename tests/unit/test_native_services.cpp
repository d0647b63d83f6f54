/*
 * Tests the native service layer of the desktop host. ravanik_register_plugin maps a plug-in name
 * to one of the service singletons and binds it to the given window. DesktopWindowControl holds
 * back its ready-to-show continuation until a window is attached, and centres that window using
 * whichever ScreenInfo instance is installed, which a test can swap for FixedScreens. The file
 * saver, URL launcher and share service are checked through their static helpers and singletons:
 * cleaned file names, write results, the link allow-list and text copied to the clipboard.
 */
#include "test_support.h"

#include "main/app_entry.h"
#include "platform/file_saver.h"
#include "platform/file_selector.h"
#include "platform/printing.h"
#include "platform/screen_info.h"
#include "platform/share.h"
#include "platform/url_launcher.h"
#include "platform/window_control.h"

#include <QClipboard>
#include <QCoroTask>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

// Displays and a cursor of the test's choosing.
class FixedScreens : public ScreenInfo
{
public:
    // Returned as given by displays(). Its first entry is the primary display.
    QList<DisplayInfo> list;
    QPoint cursor;
    QList<DisplayInfo> displays() const override { return list; }
    std::optional<DisplayInfo> primaryDisplay() const override
    {
        // An empty list reports no primary display at all.
        return list.isEmpty() ? std::nullopt : std::optional<DisplayInfo>(list.first());
    }
    QPoint cursorPosition() const override { return cursor; }
};

} // namespace

class TestNativeServices : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a registration name with the singleton that registration should bind.
    void registrationBindsEachServiceToTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QObject *>("service");
        QTest::newRow("file saving") << "FileSaverPlugin" << static_cast<QObject *>(&FileSaver::instance());
        QTest::newRow("file selection") << "FileSelectorPlugin" << static_cast<QObject *>(&FileSelector::instance());
        QTest::newRow("printing") << "PrintingPlugin" << static_cast<QObject *>(&Printing::instance());
        QTest::newRow("screen information") << "ScreenInfoPlugin" << static_cast<QObject *>(&ScreenInfo::instance());
        QTest::newRow("sharing") << "SharePlugin" << static_cast<QObject *>(&Share::instance());
        QTest::newRow("url launching") << "UrlLauncherPlugin" << static_cast<QObject *>(&UrlLauncher::instance());
        QTest::newRow("window management") << "WindowManagerPlugin" << static_cast<QObject *>(&WindowControl::instance());
    }

    void registrationBindsEachServiceToTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(QObject *, service);
        QQuickWindow window;
        const QByteArray n = name.toUtf8();
        // The UTF-8 bytes are kept in n so the pointer taken by constData stays valid while the
        // registrar holds it.
        const RavanikPluginRegistrar registrar{n.constData(), &window};
        QCOMPARE(ravanik_register_plugin(&registrar), 0);
        // The check reads window() from the singleton itself, so a successful registration is
        // visible through instance() everywhere.
        QCOMPARE(qobject_cast<NativeService *>(service)->window(), &window);
    }

    // Registration fails with -1 for a name not on the list, for a null window and for a null
    // registrar.
    void registrationRefusesWhatItDoesNotKnow()
    {
        QQuickWindow window;
        const RavanikPluginRegistrar unknown{"CameraPlugin", &window};
        QCOMPARE(ravanik_register_plugin(&unknown), -1);
        const RavanikPluginRegistrar noView{"SharePlugin", nullptr};
        QCOMPARE(ravanik_register_plugin(&noView), -1);
        QCOMPARE(ravanik_register_plugin(nullptr), -1);
    }

    // Start-up's window set-up waits for the host's window manager plug-in.
    void windowControlIsReadyOnceRegistered()
    {
        DesktopWindowControl control;
        bool ready = false;
        // The continuation only sets a flag. One processEvents pass lets anything already queued
        // run, which shows that readiness waits for attach.
        control.waitUntilReadyToShow().then([&ready] { ready = true; });
        QCoreApplication::processEvents();
        QVERIFY(!ready);
        QQuickWindow window;
        control.attach(&window);
        // QTRY_VERIFY keeps processing events, since the continuation can run after attach
        // returns.
        QTRY_VERIFY(ready);
    }

    // Centring uses the second rectangle, the available area. For example, a cursor at (1500, 100)
    // lies on the second display, so x = 1000 + (800 - 410) / 2 = 1195 and y = 30. A cursor
    // outside every display falls back to the primary display, giving (295, 65).
    void centringUsesTheDisplayUnderTheCursor_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("second display") << QPoint(1500, 100) << QPoint(1000 + (800 - 410) / 2, 30 + (770 - 770) / 2);
        QTest::newRow("outside every display: the primary") << QPoint(-50, -50) << QPoint((1000 - 410) / 2, (900 - 770) / 2);
    }

    void centringUsesTheDisplayUnderTheCursor()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, position);
        // The test owns screens. The instance is reset to nullptr before the delete, so the
        // ScreenInfo singleton is not left pointing at freed memory.
        auto *screens = new FixedScreens;
        screens->list = {DisplayInfo{"primary", QRect(0, 0, 1000, 900), QRect(0, 0, 1000, 900), 1.0},
                         DisplayInfo{"second", QRect(1000, 0, 800, 800), QRect(1000, 30, 800, 770), 2.0}};
        screens->cursor = cursor;
        ScreenInfo::setInstance(screens);
        QQuickWindow window;
        DesktopWindowControl control;
        control.attach(&window);
        control.setSize(QSize(410, 770));
        control.center();
        QCOMPARE(window.position(), position);
        ScreenInfo::setInstance(nullptr);
        delete screens;
    }

    // Slashes, backslashes, colons and control characters become underscores, while Persian
    // letters and spaces are kept. The six leading characters of ../../ come out as four
    // underscores, an empty name becomes document, and long names are cut to 120 characters.
    void fileNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << "statement.pdf" << "statement.pdf";
        QTest::newRow("persian") << "صورت حساب احمد.pdf" << "صورت حساب احمد.pdf";
        QTest::newRow("separators") << "a/b\\c:d.xlsx" << "a_b_c_d.xlsx";
        QTest::newRow("parent folder") << "../../etc/passwd" << "____etc_passwd";
        QTest::newRow("control characters") << QString("a\nb\tc") << "a_b_c";
        QTest::newRow("empty") << "" << "document";
        QTest::newRow("too long") << QString(300, u'x') << QString(120, u'x');
    }

    void fileNamesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(FileSaver::cleanFileName(name), clean);
    }

    void aFailedWriteIsReported()
    {
        QTemporaryDir dir;
        // A write into an existing folder stores the bytes unchanged. The next write targets a
        // subfolder that does not exist, and it must fail with a message instead of creating the
        // folder.
        const FileSaveResult ok = FileSaver::writeFile(dir.filePath("report.pdf"), "%PDF-1.4");
        QCOMPARE(ok.status, FileSaveResult::Saved);
        QFile f(dir.filePath("report.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4"));

        const FileSaveResult failed = FileSaver::writeFile(dir.filePath("missing/report.pdf"), "x");
        QCOMPARE(failed.status, FileSaveResult::Failed);
        QVERIFY(!failed.error.isEmpty());
    }

    // Only http and https links with a host, tel links with a number, mailto and sms are accepted.
    // Empty links, file links, script links and other schemes are refused.
    void onlyWebMailAndTelephoneLinksAreLaunched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("launchable");
        QTest::newRow("https") << "https://wa.me/93700000001?text=salam" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("telephone") << "tel:+93700000001" << true;
        QTest::newRow("mail") << "mailto:support@example.org" << true;
        QTest::newRow("sms") << "sms:+93700000001" << true;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty telephone") << "tel:" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("other program") << "steam://run/1" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyWebMailAndTelephoneLinksAreLaunched()
    {
        QFETCH(QString, url);
        QFETCH(bool, launchable);
        QCOMPARE(UrlLauncher::isLaunchable(QUrl(url)), launchable);
        // Only refused URLs are passed to launch, which must then return false.
        if (!launchable)
            QVERIFY(!UrlLauncher::instance().launch(QUrl(url)));
    }

    void sharedTextIsCopied()
    {
        const QString text = QStringLiteral("مانده حساب: 1,500");
        // shareText is a coroutine task, and waitFor blocks until it finishes. Here it reports
        // Copied and leaves the text on the clipboard exactly as given.
        const ShareResult r = QCoro::waitFor(Share::instance().shareText(text));
        QCOMPARE(r.status, ShareResult::Copied);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
};

RAVANIK_TEST_MAIN(TestNativeServices)
#include "test_native_services.moc"
