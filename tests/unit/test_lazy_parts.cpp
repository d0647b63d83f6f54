// Parts loaded on first use (spreadsheet, scanner, printing, the cache box, the
// protected store's keychain, the PIN's hashing): the start links none of
// their libraries, the first use loads the part beside the application library, and a missing part or entry is
// reported instead of ending the run.
#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "export/statement_xlsx.h"
#include "platform/barcode_scanner.h"
#include "base/lazy_part.h"
#include "platform/printing.h"
#include "services/pin_security_service.h"

#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

class TestLazyParts : public QObject
{
    Q_OBJECT

    static bool mapped(const char *library)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    }

private slots:
    // Runs first: nothing has used a part yet.
    void theSpreadsheetPartLoadsOnTheFirstExport()
    {
        QVERIFY(!mapped("libapp_xlsx.so"));
        QVERIFY(!mapped("libxlsxwriter"));
        QTemporaryDir dir;
        exports::StatementInfo info;
        info.language = QStringLiteral("en");
        info.title = QStringLiteral("Statement");
        QString error;
        const QString path = dir.filePath(QStringLiteral("s.xlsx"));
        QVERIFY2(exports::writeStatementXlsx(info, {}, path, &error), qPrintable(error));
        QVERIFY(QFile(path).size() > 0);
        QVERIFY(mapped("libapp_xlsx.so"));
        QVERIFY(mapped("libxlsxwriter"));
    }

    void theScannerPartLoadsWithTheFirstScanner()
    {
        QVERIFY(!mapped("libapp_scanner.so"));
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("libZXing"));
        BarcodeScanner scanner;
        QVERIFY(mapped("libapp_scanner.so"));
        QVERIFY(mapped("libQt6Multimedia"));
        QVERIFY(mapped("libZXing"));
        // A picture without a code decodes to none through the part.
        QImage blank(64, 64, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(barcode::decode(blank), QStringList());
    }

    void thePrintingPartLoadsWithTheFirstPrintDialog()
    {
        QVERIFY(!mapped("libapp_print.so"));
        QVERIFY(!mapped("libQt6PrintSupport"));
        DesktopPrinting printing;
        bool painted = false;
        // The user closes the dialog without printing.
        QTimer::singleShot(0, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
        const PrintResult result = QCoro::waitFor(printing.printDocument(
            [&painted](QPagedPaintDevice *) { return painted = true; }, QStringLiteral("job")));
        QCOMPARE(result, PrintResult::Cancelled);
        QVERIFY(!painted);
        QVERIFY(mapped("libapp_print.so"));
        QVERIFY(mapped("libQt6PrintSupport"));
    }

    void theCachePartLoadsWithTheFirstOpening()
    {
        // A box that was never opened reads nothing and loads nothing.
        QVERIFY(!CacheService::get(QStringLiteral("k")));
        QVERIFY(!mapped("libapp_cache.so"));
        QVERIFY(!mapped("libsqlite3"));
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        QVERIFY(mapped("libapp_cache.so"));
        QVERIFY(mapped("libsqlite3"));
        CacheService::save(QStringLiteral("k"), QJsonValue(7));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::optional<QJsonValue>(QJsonValue(7)));
        CacheService::close();
        QVERIFY(!CacheService::get(QStringLiteral("k")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CacheService::save(QStringLiteral("k"), QJsonValue(8)));
    }

    void theKeychainPartLoadsWithTheFirstProtectedEntry()
    {
        QVERIFY(!mapped("libapp_keychain.so"));
        QVERIFY(!mapped("libqt6keychain"));
        // Answered or not (a machine without a keyring), the read went through the part.
        QCoro::waitFor(constant::loadProtected(QStringLiteral("token")));
        QVERIFY(mapped("libapp_keychain.so"));
        QVERIFY(mapped("libqt6keychain"));
    }

    void thePinPartLoadsWithTheFirstPin()
    {
        QTemporaryDir dir;
        LocalStore::instance().open(dir.path());
        QVERIFY(!PinSecurityService::hasPin());
        QVERIFY(!mapped("libapp_pin.so"));
        QVERIFY(!mapped("libsodium"));
        QVERIFY(PinSecurityService::enable(QStringLiteral("4821")));
        QVERIFY(mapped("libapp_pin.so"));
        QVERIFY(mapped("libsodium"));
        QCOMPARE(PinSecurityService::verify(QStringLiteral("1111")), PinSecurityService::Check::Rejected);
        QCOMPARE(PinSecurityService::verify(QStringLiteral("4821")), PinSecurityService::Check::Accepted);
    }

    void aMissingPartOrEntryIsReported()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("part libapp_nothing.so cannot be loaded")));
        QCOMPARE(lazy_part::resolve("libapp_nothing.so", "ravanik_anything"), nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("part libapp_xlsx.so has no ravanik_anything")));
        QCOMPARE(lazy_part::resolve("libapp_xlsx.so", "ravanik_anything"), nullptr);
        // A name is looked up in the application library's own folder only.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a file name of the application's folder")));
        QCOMPARE(lazy_part::resolve("../data/libapp_xlsx.so", "ravanik_write_statement_xlsx"), nullptr);
        QVERIFY(lazy_part::resolve("libapp_xlsx.so", "ravanik_write_statement_xlsx") != nullptr);
    }
};

QTEST_MAIN(TestLazyParts)
#include "test_lazy_parts.moc"
