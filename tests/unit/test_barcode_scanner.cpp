// The scanner's capture rule on codes decoded from images (made with the barcode
// writer and read through the scanner's own worker path), and on captures as given.
#include "platform/barcode_scanner.h"

// The macro is defined ahead of the ZXing includes so those headers are compiled with it set.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// One code to draw: the symbology and the text it carries, passed by value into drawn() as a
// braced pair.
struct Code
{
    ZXing::BarcodeFormat format;
    QString text;
};

// The code drawn black on white with a quiet zone around it.
QImage drawn(const Code &code)
{
    // Only QR codes get a UTF-8 character set and a square target size, so non-ASCII text can be
    // encoded; linear codes get a wide, short strip instead.
    const bool square = code.format == ZXing::BarcodeFormat::QRCode;
    ZXing::MultiFormatWriter writer(code.format);
    // The writer adds no margin of its own because the 40-pixel white border is added below when
    // the bits are copied into the image.
    writer.setMargin(0);
    if (square)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    // The requested size is 200x200 for QR and 360x120 for linear codes, and the image is then
    // sized from the matrix the writer returns, not from these numbers.
    const ZXing::BitMatrix bits = writer.encode(code.text.toStdWString(), square ? 200 : 360, square ? 200 : 120);
    // Adding 80 leaves 40 white pixels on every side: a 200x200 matrix becomes a 280x280 image
    // with the code starting at (40, 40).
    QImage image(bits.width() + 80, bits.height() + 80, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, y))
                image.setPixel(x + 40, y + 40, qRgb(0, 0, 0));
    return image;
}

// A white frame with nothing on it, so decoding finds no code at all.
QImage blank()
{
    QImage image(320, 200, QImage::Format_Grayscale8);
    image.fill(255);
    return image;
}

} // namespace


class TestBarcodeScanner : public QObject
{
    Q_OBJECT

private slots:
    // Each row feeds its frames in order and expects either the one text emitted by detected or,
    // when expected is a null QString, no detection.
    void decodedFrames_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::addColumn<QString>("expected");
        const QImage ean = drawn({ZXing::BarcodeFormat::EAN13, "4006381333931"});
        const QImage code128 = drawn({ZXing::BarcodeFormat::Code128, "RVK-0042"});
        // The text has two blanks at each end, so the row checks that the scanner trims what it
        // decodes.
        const QImage qr = drawn({ZXing::BarcodeFormat::QRCode, QString::fromUtf8("  \u0628\u0627\u0631 42  ")});
        // A code that decodes fine but whose text is only blanks counts as no code, and the next
        // frame must still be read.
        const QImage qrBlanks = drawn({ZXing::BarcodeFormat::QRCode, "    "});
        QTest::newRow("EAN-13") << QList<QImage>{ean} << "4006381333931";
        QTest::newRow("Code 128") << QList<QImage>{code128} << "RVK-0042";
        QTest::newRow("QR, trimmed") << QList<QImage>{qr} << QString::fromUtf8("\u0628\u0627\u0631 42");
        QTest::newRow("no code, then a code") << QList<QImage>{blank(), code128} << "RVK-0042";
        QTest::newRow("blank text, then a code") << QList<QImage>{qrBlanks, ean} << "4006381333931";
        QTest::newRow("nothing readable") << QList<QImage>{blank(), qrBlanks} << QString();
    }
    // Each frame is decoded on its own; the scan returns the first readable code once.
    void decodedFrames()
    {
        QFETCH(QList<QImage>, frames);
        QFETCH(QString, expected);
        BarcodeScanner scanner;
        QSignalSpy read(&scanner, &BarcodeScanner::captured);
        QSignalSpy detected(&scanner, &BarcodeScanner::detected);
        for (const QImage &frame : frames) {
            // The count before decoding lets the check below accept a captured signal that was
            // emitted during decodeImage itself, which wait() alone would miss and then time out
            // on.
            const int before = int(read.size());
            scanner.decodeImage(frame);
            // Once a code has been handled, the remaining frames are not fed, which is how "first
            // readable code" is exercised.
            if (scanner.handled())
                break;
            QVERIFY(read.wait(5000) || read.size() > before);
        }
        // This short pause lets any late, queued emission arrive, so a second unwanted detected
        // would be counted.
        QTest::qWait(50);
        if (expected.isEmpty()) {
            QCOMPARE(detected.size(), 0);
            QVERIFY(!scanner.handled());
        } else {
            QCOMPARE(detected.size(), 1);
            QCOMPARE(detected.first().first().toString(), expected);
            QVERIFY(scanner.handled());
        }
    }

    // Two frames with codes arriving together: only the first is returned, once.
    void twoFramesCloseTogether()
    {
        BarcodeScanner scanner;
        QSignalSpy detected(&scanner, &BarcodeScanner::detected);
        // Both frames are queued back to back without waiting, so their decodes can overlap; the
        // EAN-13 was submitted first and is the one expected.
        scanner.decodeImage(drawn({ZXing::BarcodeFormat::EAN13, "4006381333931"}));
        scanner.decodeImage(drawn({ZXing::BarcodeFormat::Code128, "RVK-0042"}));
        QVERIFY(detected.wait(5000));
        // A third frame after the detection, followed by a 300 ms wait, shows that a handled
        // scanner ignores later codes.
        scanner.decodeImage(drawn({ZXing::BarcodeFormat::Code128, "RVK-0042"}));
        QTest::qWait(300);
        QCOMPARE(detected.size(), 1);
        QCOMPARE(detected.first().first().toString(), QStringLiteral("4006381333931"));
    }

    void captureRule_data()
    {
        // Each QStringList is the list of codes given to one onDetect call, and the outer list is
        // successive calls.
        QTest::addColumn<QList<QStringList>>("captures");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty capture") << QList<QStringList>{{}} << QString();
        QTest::newRow("empty and blank texts") << QList<QStringList>{{"", "   ", "\t"}} << QString();
        QTest::newRow("second code, trimmed") << QList<QStringList>{{"", "  6260100000019 "}} << "6260100000019";
        QTest::newRow("first of two") << QList<QStringList>{{"A1", "B2"}} << "A1";
        QTest::newRow("ignored, then found") << QList<QStringList>{{" "}, {"X-9"}} << "X-9";
        QTest::newRow("two captures close together") << QList<QStringList>{{"FIRST"}, {"SECOND"}} << "FIRST";
    }
    void captureRule()
    {
        QFETCH(QList<QStringList>, captures);
        QFETCH(QString, expected);
        BarcodeScanner scanner;
        QSignalSpy detected(&scanner, &BarcodeScanner::detected);
        // onDetect is called directly, so the detected count is checked right after, with no
        // waiting.
        for (const QStringList &codes : captures)
            scanner.onDetect(codes);
        QCOMPARE(detected.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(detected.first().first().toString(), expected);
    }

    // What a USB scanner types ends in the same rule: blanks are no code, a code is
    // returned trimmed, once.
    void typedCodes()
    {
        BarcodeScanner scanner;
        QSignalSpy detected(&scanner, &BarcodeScanner::detected);
        // A typed string of only blanks emits nothing.
        scanner.submitTyped(QStringLiteral("   "));
        QCOMPARE(detected.size(), 0);
        scanner.submitTyped(QStringLiteral(" 4006381333931\r"));
        // The same code typed again after a capture does not emit a second time.
        scanner.submitTyped(QStringLiteral("4006381333931"));
        QCOMPARE(detected.size(), 1);
        QCOMPARE(detected.first().first().toString(), QStringLiteral("4006381333931"));
    }
};

QTEST_MAIN(TestBarcodeScanner)
#include "test_barcode_scanner.moc"
