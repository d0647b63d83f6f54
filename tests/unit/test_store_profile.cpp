// The store profile kept in the cache box, the logo the form takes, and the printed
// invoice as a reader sees it (poppler's tools).
#include "test_support.h"
#include "pdf_reading.h"

#include "constants/cache_service.h"
#include "controllers/store_profile_controller.h"
#include "core/alert.h"
#include "core/translator.h"
#include "export/invoice_pdf.h"
#include "export/report_parts.h"
#include "platform/image_picker.h"
#include "platform/printing.h"
#include "services/app_calendar.h"
#include "services/store_logo.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// An image picker whose pick finishes at once with whatever `next` holds. A path stands for a
// chosen file and an empty optional for a cancelled dialog. initTestCase installs it as the global
// picker, so StoreProfileController::pickLogoAsync reaches it.
class ScriptedPicker : public ImagePicker
{
public:
    // Each pickImage call reads this without clearing it, so the same answer repeats until a test
    // changes it.
    std::optional<QString> next;
    QCoro::Task<std::optional<QString>> pickImage() override
    {
        // The coroutine copies the value out, so the finished task holds its own answer even if a
        // test later changes `next`.
        std::optional<QString> answer = next;
        co_return answer;
    }
};



// Builds one invoice item whose amount is quantity times price, e.g. 2.5 × 1200 = 3000 and 3 ×
// 45000 = 135000. productId is fixed at 1 because the print checks look only at names, units and
// numbers.
ProductInvoiceItemModel line(const QString &name, const QString &unit, double quantity, double price)
{
    ProductInvoiceItemModel l;
    l.productId = 1;
    l.productName = name;
    l.productUnit = unit;
    l.quantity = quantity;
    l.unitPrice = price;
    l.amount = quantity * price;
    return l;
}

// Builds a two-item invoice of the given type. The invoice number depends on the type, and
// printedInvoice expects "s-0012" printed as S-12 and "p-0003" as P-3. The total is 3000 + 135000
// = 138000, which is expected in print as 138,000. The description has blanks around it, and only
// the inner words are looked for in the output.
ProductInvoice invoice(const QString &type)
{
    ProductInvoice inv;
    inv.id = 7;
    inv.type = type;
    inv.invoiceNo = type == QLatin1String("sale") ? QStringLiteral("s-0012") : QStringLiteral("p-0003");
    inv.invoiceDate = QStringLiteral("2025-03-20");
    inv.description = QStringLiteral("  paid in cash  ");
    // The first item's name is non-Latin text, so right-to-left shaping is exercised. The second
    // item has the unit "unknown".
    inv.items = {line(QStringLiteral("\u0686\u0627\u06CC \u0633\u0628\u0632"), QStringLiteral("kg"), 2.5, 1200),
                 line(QStringLiteral("Sugar"), QStringLiteral("unknown"), 3, 45000)};
    inv.totalAmount = 2.5 * 1200 + 3 * 45000;
    return inv;
}

// Builds a store profile with the given name and a fixed address. It has two phone numbers
// separated by a newline, which printedInvoice expects on one line joined by " | ". The slogan is
// left empty.
StoreProfile shop(const QString &name)
{
    StoreProfile p;
    p.name = name;
    p.address = QStringLiteral("Kabul, Shar-e Naw");
    p.phoneNumbers = QStringLiteral("0700 111 222\n0799 333 444");
    p.slogan = QString();
    return p;
}

// Encodes a solid-colour PNG of the given size as base64, the form in which StoreProfile keeps its
// logo. A 4×4 image keeps the stored value small.
QString base64Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x3A, 0x8A));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Every case shares one temporary directory, which holds the cache box and the written PDFs. init
// clears the alert queue and removes the stored profile before each case, so each case starts from
// an empty profile and no alerts.
class TestStoreProfile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Installed as the global picker and printing instances in initTestCase. They are uninstalled
    // in cleanupTestCase, which runs while these members still exist.
    ScriptedPicker m_picker;
    FakePrinting m_printing;

    // Sets the translator language before rendering, because the labels come from trk through
    // info.label while the document is built. The fixed print time keeps the output independent of
    // the clock. Returns an empty path when the file cannot be fully written, and every caller
    // checks for that.
    QString writePdf(const QString &name, const ProductInvoice &inv, const QString &language, const StoreProfile &p)
    {
        Translator::instance().setLanguage(language);
        exports::InvoicePrintInfo info;
        info.profile = p;
        info.language = language;
        info.currency = QStringLiteral("AFN");
        info.printedAt = QDateTime(QDate(2025, 3, 21), QTime(9, 0));
        info.label = [](const QString &key) { return trk(key); };
        info.formatDate = [](const QString &date) { return AppCalendar::format(date); };
        // loadFont() is dereferenced without a check here; initTestCase has already verified that
        // it has a value.
        const QByteArray bytes = exports::invoiceDocument(inv, info, *exports::loadFont(), exports::loadLogo())->toPdf();
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        // Only when the screenshot-directory variable is set, page 1 is also rendered to a PNG at
        // 80 dpi, named after the PDF's base name, for inspection by eye.
        const QString shots = qEnvironmentVariable("RAVANIK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), QStringLiteral("-singlefile"), f.fileName(),
                                             QDir(shots).filePath(QFileInfo(name).baseName())});
        }
        return f.fileName();
    }

    // The left edge, in points, of the first word `word` on page 1.
    qreal wordX(const QString &pdf, const QString &word)
    {
        // pdftotext -bbox writes page 1 as markup with one element per word carrying its xMin. The
        // regex takes the first element whose text is exactly the escaped word, so "#" is matched
        // literally. Returns -1 when the word is absent, and printedInvoice rejects that through
        // its hash >= 0 check.
        const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                               QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), pdf, QStringLiteral("-")});
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                        .arg(QRegularExpression::escape(word)));
        const auto m = re.match(html);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }

private slots:
    // Forces the Gregorian calendar so printed dates are predictable, and opens the cache box
    // inside the temporary directory. The print checks shell out to poppler's tools, so the run
    // fails early if pdftotext is not on the path or the font cannot be loaded.
    void initTestCase()
    {
        AppCalendar::setGregorian(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(CacheService::open(m_dir.filePath(QStringLiteral("box"))));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
        QVERIFY(exports::loadFont().has_value());
        ImagePicker::setInstance(&m_picker);
        Printing::setInstance(&m_printing);
    }

    // Uninstalls the fakes before the test object and its members are destroyed, then closes the
    // box.
    void cleanupTestCase()
    {
        ImagePicker::setInstance(nullptr);
        Printing::setInstance(nullptr);
        CacheService::close();
    }

    // Removing the profile key returns every case to the state of a fresh install.
    void init()
    {
        AlertQueue::instance().clear();
        CacheService::remove(StoreProfileController::storageKey());
    }

    // A first controller on an empty box starts with the default profile. saveFields trims each
    // field, including the blanks around the newline in the phone numbers. It emits updated once
    // and queues the "saved" alert. A second controller reading the box then gets the trimmed
    // values, and the stored logo still decodes to an image.
    void theProfileComesBackTrimmedFromTheBox()
    {
        StoreProfileController first;
        first.onInit();
        QCOMPARE(first.profile(), StoreProfile());
        QSignalSpy updated(&first, &ControllerBase::updated);
        const QString logo = base64Png(4, 4);
        QVERIFY(first.saveFields(QStringLiteral("  Karimi Store "), QStringLiteral(" Kabul "),
                                 QStringLiteral(" 0700\n0799 "), QStringLiteral(" Fresh daily "), logo));
        QCOMPARE(updated.size(), 1);
        QCOMPARE(AlertQueue::instance().message(), trk("store_profile_saved"));

        StoreProfileController second;
        second.onInit();
        QCOMPARE(second.profile().name, QStringLiteral("Karimi Store"));
        QCOMPARE(second.profile().address, QStringLiteral("Kabul"));
        QCOMPARE(second.profile().phoneNumbers, QStringLiteral("0700\n0799"));
        QCOMPARE(second.profile().slogan, QStringLiteral("Fresh daily"));
        QCOMPARE(second.profile().logoBase64, logo);
        QVERIFY(!QImage::fromData(*second.profile().logoBytes()).isNull());
        // The key carries no user or book prefix.
        QCOMPARE(CacheService::get(QStringLiteral("store_profile"))->toObject().value(QLatin1String("name")).toString(),
                 QStringLiteral("Karimi Store"));
    }

    void storedValuesThatAreNoProfile()
    {
        // A value that is no map leaves the empty profile; missing and null keys read "".
        CacheService::save(StoreProfileController::storageKey(), QStringLiteral("not a map"));
        StoreProfileController c;
        c.onInit();
        QCOMPARE(c.profile(), StoreProfile());

        CacheService::save(StoreProfileController::storageKey(),
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("Shop")},
                                       {QStringLiteral("slogan"), QJsonValue::Null}});
        // load() rereads the box on the same controller, so this instance moves from the empty
        // profile to the stored one without being recreated.
        c.load();
        QCOMPARE(c.profile().name, QStringLiteral("Shop"));
        QCOMPARE(c.profile().slogan, QString());
        QCOMPARE(c.profile().logoBase64, QString());
    }

    // Each row gives the expectation for hasLogo and for decoding. hasLogo holds for any text that
    // is not blank after trimming. Decoding succeeds only for standard padded base64, with blanks
    // around it allowed. The URL-safe letters, a stray '*', missing padding and non-Latin letters
    // all count as a logo that fails to decode.
    void logoBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasLogo");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false << false;
        QTest::newRow("valid") << QStringLiteral("aGVsbG8=") << true << true;
        QTest::newRow("valid with blanks around") << QStringLiteral(" aGVsbG8= ") << true << true;
        QTest::newRow("stray character") << QStringLiteral("aGVs*G8=") << true << false;
        QTest::newRow("url alphabet") << QStringLiteral("a-_sbG8=") << true << false;
        QTest::newRow("cut short") << QStringLiteral("aGVsbG8") << true << false;
        QTest::newRow("persian letters") << QStringLiteral("\u0633\u0644\u0627\u0645") << true << false;
    }

    // Besides the two flags, logoSource must be empty exactly when decoding fails. The valid rows
    // must decode to the bytes compared below.
    void logoBytes()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasLogo);
        QFETCH(bool, decodes);
        StoreProfile p;
        p.logoBase64 = text;
        QCOMPARE(p.hasLogo(), hasLogo);
        QCOMPARE(p.logoBytes().has_value(), decodes);
        QCOMPARE(p.logoSource().isEmpty(), !decodes);
        if (decodes)
            QCOMPARE(*p.logoBytes(), QByteArray("hello"));
    }

    // Closing the box makes the second save fail. The controller must keep "Old", emit no updated
    // signal, and show the failure alert with a false status and nothing queued after it. A fresh
    // controller reading the box must also find "Old".
    void aFailedWriteKeepsThePreviousProfile()
    {
        StoreProfileController c;
        QVERIFY(c.saveFields(QStringLiteral("Old"), {}, {}, {}, {}));
        // Clears the "saved" alert from the first save, so the checks below see only what the
        // failed save produced.
        AlertQueue::instance().clear();
        QSignalSpy updated(&c, &ControllerBase::updated);
        CacheService::close();
        const bool saved = c.saveFields(QStringLiteral("New"), {}, {}, {}, {});
        // The box is reopened before any check, because a failing QVERIFY returns at once and
        // would otherwise leave the box closed for every later case.
        QVERIFY(CacheService::open(m_dir.filePath(QStringLiteral("box"))));
        QVERIFY(!saved);
        QCOMPARE(c.profile().name, QStringLiteral("Old"));
        QCOMPARE(updated.size(), 0);
        QCOMPARE(AlertQueue::instance().message(), trk("store_profile_save_failed"));
        QVERIFY(!AlertQueue::instance().status());
        QCOMPARE(AlertQueue::instance().pending(), 0); // no "saved" after it
        StoreProfileController reread;
        reread.onInit();
        QCOMPARE(reread.profile().name, QStringLiteral("Old"));
    }

    // An empty error key means the pick is expected to succeed. A text file with an image name, a
    // path that is never created and a file over the size limit are rejected. A 3000×1200
    // translucent PNG and a JPEG saved under a .txt name are accepted, so the file's content
    // counts, not its extension.
    void pickedLogos_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("not an image, image name") << QStringLiteral("fake.png") << QStringLiteral("store_logo_not_image");
        QTest::newRow("missing file") << QStringLiteral("gone.png") << QStringLiteral("store_logo_not_image");
        QTest::newRow("too large a file") << QStringLiteral("huge.jpg") << QStringLiteral("store_logo_too_large");
        QTest::newRow("wide picture") << QStringLiteral("wide.png") << QString();
        QTest::newRow("small jpeg named .txt") << QStringLiteral("small.txt") << QString();
    }

    void pickedLogos()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(file);
        // Each row's file is created here. "gone.png" is deliberately not created, so the picker
        // hands back a path to a file that does not exist.
        if (file == QLatin1String("fake.png")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is text, not a picture");
        } else if (file == QLatin1String("huge.jpg")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is one byte over kMaxSourceBytes and holds only zeros. The expected error
            // is the size one, not the not-an-image one.
            QVERIFY(f.resize(StoreLogo::kMaxSourceBytes + 1));
        } else if (file == QLatin1String("wide.png")) {
            QImage image(3000, 1200, QImage::Format_ARGB32);
            image.fill(QColor(20, 120, 200, 128));
            QVERIFY(image.save(path, "PNG"));
        } else if (file == QLatin1String("small.txt")) {
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path, "JPEG"));
        }
        m_picker.next = path;
        StoreProfileController c;
        QSignalSpy picked(&c, &StoreProfileController::logoPicked);
        // waitFor runs the coroutine to completion. The result is the base64 logo, or empty when
        // the pick is rejected or cancelled.
        const QString logo = QCoro::waitFor(c.pickLogoAsync());
        if (!error.isEmpty()) {
            QVERIFY(logo.isEmpty());
            QCOMPARE(picked.size(), 0);
            QCOMPARE(AlertQueue::instance().message(), trk(error));
            return;
        }
        QCOMPARE(picked.size(), 1);
        // A successful pick must decode to at most kMaxEncodedBytes and to a valid image whose
        // longer side is at most kMaxSide, so the 3000-wide picture must come back scaled down.
        // Picking alone stores nothing, so the profile stays default.
        const QByteArray bytes = QByteArray::fromBase64(logo.toLatin1());
        QVERIFY(bytes.size() <= StoreLogo::kMaxEncodedBytes);
        const QImage image = QImage::fromData(bytes);
        QVERIFY(!image.isNull());
        QVERIFY(std::max(image.width(), image.height()) <= StoreLogo::kMaxSide);
        QCOMPARE(c.profile(), StoreProfile()); // nothing stored yet
    }

    // With `next` reset the picker yields no path. The controller must then return empty, emit no
    // logoPicked, and leave no alert pending or showing.
    void aCancelledPickChangesNothing()
    {
        m_picker.next.reset();
        StoreProfileController c;
        QSignalSpy picked(&c, &StoreProfileController::logoPicked);
        QVERIFY(QCoro::waitFor(c.pickLogoAsync()).isEmpty());
        QCOMPARE(picked.size(), 0);
        QCOMPARE(AlertQueue::instance().pending() + (AlertQueue::instance().showing() ? 1 : 0), 0);
    }

    // Covers both languages with both invoice types, because the store's label and the column
    // order depend on each.
    void printedInvoice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("type");
        QTest::newRow("english sale") << QStringLiteral("en") << QStringLiteral("sale");
        QTest::newRow("english purchase") << QStringLiteral("en") << QStringLiteral("purchase");
        QTest::newRow("persian sale") << QStringLiteral("fa") << QStringLiteral("sale");
        QTest::newRow("persian purchase") << QStringLiteral("fa") << QStringLiteral("purchase");
    }

    // The PDF must be A4, 595 × 842 points. pdffonts prints two header lines and then one line per
    // font, so three lines mean exactly one font. That font must be the bundled one, embedded with
    // Identity-H encoding.
    void printedInvoice()
    {
        QFETCH(QString, language);
        QFETCH(QString, type);
        const QString pdf = writePdf(QStringLiteral("invoice_%1_%2.pdf").arg(language, type), invoice(type), language,
                                     shop(QStringLiteral("Karimi Store")));
        QVERIFY(!pdf.isEmpty());
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts"))));
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3); // two heading lines and one font
        QVERIFY2(fonts[2].startsWith(QStringLiteral("Vazirmatn")) && fonts[2].contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))), qPrintable(fonts[2]));

        const QString text = readable(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        QVERIFY2(text.contains(QStringLiteral("Karimi Store")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0700 111 222 | 0799 333 444")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Sugar")));
        // The amounts must be printed with thousands separators. The quantity 2.5 must keep its
        // decimal.
        QVERIFY(text.contains(QStringLiteral("135,000"))); // 3 x 45,000
        QVERIFY(text.contains(QStringLiteral("1,200")));
        QVERIFY(text.contains(QStringLiteral("138,000"))); // the total
        QVERIFY(text.contains(QStringLiteral("2.5")));
        // The invoice number must be printed in upper case with its leading zeros dropped.
        QVERIFY(text.contains(type == QLatin1String("sale") ? QStringLiteral("S-12") : QStringLiteral("P-3")));
        QVERIFY(text.contains(QStringLiteral("paid in cash")));

        // The shop's line: the seller's label on a sale, the buyer's on a purchase.
        Translator::instance().setLanguage(language);
        // On a sale the store is labelled as seller and the other party as buyer. On a purchase
        // the store carries the customer label and the other party the vendor label. The other
        // party has no name here, so it prints as an em dash.
        const QString storeLabel = type == QLatin1String("sale") ? trk("invoice_seller") : trk("contact_type_customer");
        const QString otherLabel = type == QLatin1String("sale") ? trk("invoice_buyer") : trk("contact_type_vendor");
        // Newlines are turned into spaces, so a label and its value still match when pdftotext
        // breaks the line between them.
        const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // pdftotext gives a right-to-left line's colon after the value.
        const auto labelledAs = [&flat](const QString &label, const QString &value) {
            // The optional colon and blanks between label and value let the same pattern match
            // both orders pdftotext can produce.
            return flat.contains(QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("(:\\s*)?")
                                                    + QRegularExpression::escape(value)));
        };
        QVERIFY2(labelledAs(storeLabel, QStringLiteral("Karimi Store")), qPrintable(flat));
        QVERIFY2(labelledAs(otherLabel, QStringLiteral("\u2014")), qPrintable(flat));

        // The "#" column stands at the start edge: the right one in Persian.
        const qreal hash = wordX(pdf, QStringLiteral("#"));
        // A negative value means "#" was not found on page 1 at all.
        QVERIFY(hash >= 0);
        // On a 595-point-wide page, an x under 100 puts the column at the left edge, and an x over
        // 480 puts it at the right edge.
        if (language == QLatin1String("en"))
            QVERIFY2(hash < 100, qPrintable(QString::number(hash)));
        else
            QVERIFY2(hash > 480, qPrintable(QString::number(hash)));
    }

    // With no store name and no phone numbers, the app title must appear at least three times in
    // its place. No " | " may appear, since there are no phone numbers to join.
    void aProfileWithoutNamePrintsTheAppTitle()
    {
        StoreProfile p = shop(QString());
        p.phoneNumbers.clear();
        const QString pdf = writePdf(QStringLiteral("unnamed.pdf"), invoice(QStringLiteral("sale")),
                                     QStringLiteral("en"), p);
        const QString text = readable(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        QVERIFY(text.count(trk("app_title")) >= 3); // letterhead, seller line, footer
        QVERIFY(!text.contains(QStringLiteral(" | ")));
    }

    // Printing runs through the fake printer. A "printed" answer must deliver PDF bytes and raise
    // no alert. A "failed" answer must make printInvoiceAsync return false, show the failure alert
    // with a false status, and leave loading cleared.
    void printingThroughTheController()
    {
        StoreProfileController c;
        QVERIFY(c.saveFields(QStringLiteral("Karimi Store"), {}, QStringLiteral("0700"), {}, {}));
        // Removes the "saved" alert, so the showing check after a successful print reflects
        // printing alone.
        AlertQueue::instance().clear();
        m_printing.answer = PrintResult::Printed;
        m_printing.printed.clear();
        QVERIFY(QCoro::waitFor(c.printInvoiceAsync(invoice(QStringLiteral("sale")))));
        QVERIFY(m_printing.printed.startsWith("%PDF"));
        QVERIFY(!AlertQueue::instance().showing());

        m_printing.answer = PrintResult::Failed;
        QVERIFY(!QCoro::waitFor(c.printInvoiceAsync(invoice(QStringLiteral("sale")))));
        QCOMPARE(AlertQueue::instance().message(), trk("invoice_print_failed"));
        QVERIFY(!AlertQueue::instance().status());
        QVERIFY(!c.loading());
    }
};

RAVANIK_TEST_MAIN(TestStoreProfile)
#include "test_store_profile.moc"
