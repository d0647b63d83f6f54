/*
 * Tests the handling of receipt pictures: ReceiptImage's loading, encoding, Base64 reading and
 * checking of stored receipt URLs; ImageCropper::cut; the picking flow of ReceiptPicker; and the
 * crop view as a dialog route. Three scripted classes replace the platform's picker, file dialog
 * and crop view, and each answers with whatever the test put in it. initTestCase installs the
 * scripted picker and cropper for the whole test case, and init resets their answers before each
 * test. cropViewAnswers removes the scripted cropper so the real crop view runs, then puts the
 * scripted one back.
 */
#include "test_support.h"

#include "core/alert.h"
#include "core/image_cropper.h"
#include "core/navigator.h"
#include "core/receipt_picker.h"
#include "platform/file_selector.h"
#include "platform/image_picker.h"
#include "services/receipt_image.h"

#include <QBuffer>
#include <QCoroTask>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

namespace {

// Answers the next pick with a given path (or nothing).
class ScriptedPicker : public ImagePicker
{
public:
    // The path the next pickImage returns; std::nullopt stands for the user picking nothing.
    std::optional<QString> next;
    int calls = 0;
    QCoro::Task<std::optional<QString>> pickImage() override
    {
        ++calls;
        // The answer is copied at call time, so a test can change next afterwards without touching
        // a pick already made.
        std::optional<QString> answer = next;
        co_return answer;
    }
};

// The file dialog, answering with a given path ("" for cancelled).
class ScriptedSelector : public FileSelector
{
public:
    // An empty answer is taken by DesktopImagePicker as a cancelled dialog, as
    // desktopPickerAsksForImages checks.
    QString answer;
    // Records the name filters of the last openFile, so the test can check which file types the
    // picker offers.
    QStringList seenFilters;
    QCoro::Task<QString> openFile(const QString &, const QStringList &nameFilters) override
    {
        seenFilters = nameFilters;
        QString out = answer;
        co_return out;
    }
};

// Keeps a given part of the picture, or cancels.
class ScriptedCropper : public ImageCropper
{
public:
    // The normalised part of the picture to keep; std::nullopt makes crop cancel.
    std::optional<QRectF> keep;
    // seenPath and seenSize record what the picking flow handed over: the picked path and the size
    // of the picture it loaded.
    QString seenPath;
    QSize seenSize;
    QCoro::Task<std::optional<QImage>> crop(QString path, QImage image) override
    {
        seenPath = path;
        seenSize = image.size();
        if (!keep)
            co_return std::nullopt;
        // Uses the same ImageCropper::cut that the cut test checks, so a scripted crop gives
        // exactly what the real cut would.
        co_return cut(image, *keep);
    }
};

// Red rises with x, green with y and blue stays at 128, so pixels in different rows or columns
// differ and the cut test can tell corners apart. For w = 200, x = 199 gives 199 * 255 / 199 =
// 255. qMax(1, w - 1) keeps a 1-pixel-wide image from dividing by zero.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 128));
    return img;
}

// Random 24-bit colours with full alpha; such a picture barely compresses, which pushes the
// encoder to its byte limit.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (rng->generate() & 0xffffffu);
    }
    return img;
}

// Reads by content rather than by name: QImageReader on a buffer has no file name to go by. The
// format is taken before read() and comes in lower case, which is why the tests compare it with
// "jpeg".
QImage decode(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

// A BMP header that claims a picture of w x h, with no pixels behind it.
QByteArray bmpHeader(qint32 w, qint32 h)
{
    // 54 bytes: a 14-byte file header followed by a 40-byte info header. The file size and the
    // pixel offset are both 54, so no pixel data follows. The fields set are the info header size,
    // width, height, one plane and 24 bits per pixel.
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    auto put16 = [&b](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    put16(26, 1);
    put16(28, 24);
    return b;
}

} // namespace

// Holds the temporary folder for every file the tests write, and the scripted picker and cropper,
// which are installed as the application's instances for the whole test case.
class TestReceiptImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ScriptedPicker m_picker;
    ScriptedCropper m_cropper;

    // A file that cannot be written stops the whole run with qFatal, so no test goes on with a
    // path that holds the wrong bytes.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The format name is passed on to QImage::save, so the file's content is of that format
    // whatever its name says.
    QString imageFile(const QString &name, const QImage &img, const char *format)
    {
        const QString path = m_dir.filePath(name);
        if (!img.save(path, format))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ImagePicker::setInstance(&m_picker);
        ImageCropper::setInstance(&m_cropper);
    }
    void cleanupTestCase()
    {
        ImagePicker::setInstance(nullptr);
        ImageCropper::setInstance(nullptr);
    }
    void init()
    {
        // Earlier tests leave alerts and answers behind; clearing them lets each test count only
        // its own alerts.
        AlertQueue::instance().clear();
        m_picker.next.reset();
        m_cropper.keep.reset();
    }

    void desktopPickerAsksForImages()
    {
        // The selector lives on this function's stack, so it is uninstalled again at the end
        // before it goes away.
        ScriptedSelector selector;
        FileSelector::setInstance(&selector);
        DesktopImagePicker picker;
        selector.answer = u"/photos/receipt.jpg"_qs;
        QCOMPARE(QCoro::waitFor(picker.pickImage()), std::optional<QString>(u"/photos/receipt.jpg"_qs));
        // One filter listing every extension the picker accepts.
        QCOMPARE(selector.seenFilters,
                 QStringList{u"Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"_qs});
        // Cancelled: nothing picked.
        selector.answer.clear();
        QVERIFY(!QCoro::waitFor(picker.pickImage()).has_value());
        FileSelector::setInstance(nullptr);
    }

    void loadRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("missing file") << u"missing"_qs << u"receipt_not_found"_qs;
        QTest::newRow("a folder") << u"folder"_qs << u"receipt_not_found"_qs;
        QTest::newRow("text named .png") << u"text"_qs << u"receipt_not_image"_qs;
        QTest::newRow("empty file") << u"empty"_qs << u"receipt_not_image"_qs;
        QTest::newRow("truncated jpeg") << u"truncated"_qs << u"receipt_not_image"_qs;
        QTest::newRow("file over the byte limit") << u"huge file"_qs << u"receipt_too_large"_qs;
        QTest::newRow("header claiming 100 megapixels") << u"huge picture"_qs << u"receipt_too_large"_qs;
    }
    // Each kind makes a path that load must refuse, and each refusal must carry the message key of
    // its data row.
    void loadRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, messageKey);
        QString path;
        if (kind == u"missing")
            path = m_dir.filePath(u"nothing-here.png"_qs);
        else if (kind == u"folder")
            path = m_dir.path();
        else if (kind == u"text")
            path = file(u"notes.png"_qs, "this is not a picture\n");
        else if (kind == u"empty")
            path = file(u"empty.jpg"_qs, QByteArray());
        else if (kind == u"truncated")
            path = file(u"cut.jpg"_qs, QByteArray("\xff\xd8\xff\xe0", 4));
        else if (kind == u"huge file") {
            path = imageFile(u"big.png"_qs, gradient(8, 8), "PNG");
            QFile f(path);
            // Growing the file pads it past the byte limit while its start stays a valid PNG, so
            // only its size can get it refused.
            QVERIFY(f.resize(ReceiptImage::kMaxSourceBytes + 1));
        } else if (kind == u"huge picture")
            path = file(u"claims.bmp"_qs, bmpHeader(10000, 10000));
        const ReceiptImage::Loaded loaded = ReceiptImage::load(path);
        QVERIFY(!loaded.ok());
        // A refused load also gives no picture, not a partly read one.
        QVERIFY(loaded.image.isNull());
        // Without a loaded table the text of a key is the key itself.
        QCOMPARE(loaded.error, messageKey);
    }

    void loadReadsByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << u"a.png"_qs << QByteArray("PNG");
        QTest::newRow("jpeg") << u"a.jpg"_qs << QByteArray("JPEG");
        QTest::newRow("bmp") << u"a.bmp"_qs << QByteArray("BMP");
        QTest::newRow("gif") << u"a.gif"_qs << QByteArray("GIF");
        QTest::newRow("webp") << u"a.webp"_qs << QByteArray("WEBP");
        QTest::newRow("tiff") << u"a.tiff"_qs << QByteArray("TIFF");
        // The name does not decide: a PNG named .jpg is read as what it is.
        QTest::newRow("png named jpg") << u"b.jpg"_qs << QByteArray("PNG");
    }
    void loadReadsByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        // The failure message names the package that holds the missing image format plug-ins.
        QVERIFY2(QImageReader::supportedImageFormats().contains(format.toLower()),
                 "an image format plug-in is missing (qt6-image-formats-plugins)");
        QString path;
        QSize size(40, 30);
        if (format == "GIF") {
            // Qt writes no GIF: the smallest one there is, 1 x 1.
            path = file(name, QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                         "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                         "\x00\x02\x02D\x01\x00;", 43));
            size = QSize(1, 1);
        } else {
            // Every other format is written by Qt itself at 40 x 30, the size load must report
            // back.
            path = imageFile(name, gradient(40, 30), format.constData());
        }
        const ReceiptImage::Loaded loaded = ReceiptImage::load(path);
        // On failure the message shows the error key load gave.
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.image.size(), size);
    }

    void encodeFitsTheBox_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        // The rows keep each picture inside 1280 x 1920 at its own aspect ratio: 4000 x 3000
        // scales by 1280/4000 = 0.32 to 1280 x 960; 1000 x 5000 scales by 1920/5000 = 0.384 to 384
        // x 1920; 6400 x 100 scales to 1280 x 20. Pictures already inside the box keep their size.
        QTest::newRow("small stays") << QSize(300, 200) << QSize(300, 200);
        QTest::newRow("exactly the width") << QSize(1280, 500) << QSize(1280, 500);
        QTest::newRow("wide photo") << QSize(4000, 3000) << QSize(1280, 960);
        QTest::newRow("tall receipt") << QSize(1000, 5000) << QSize(384, 1920);
        QTest::newRow("very wide strip") << QSize(6400, 100) << QSize(1280, 20);
    }
    void encodeFitsTheBox()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        const QByteArray bytes = ReceiptImage::encode(gradient(source.width(), source.height()));
        QByteArray format;
        const QImage back = decode(bytes, &format);
        // Whatever the source was, the encoded bytes are JPEG.
        QCOMPARE(format, QByteArray("jpeg"));
        QCOMPARE(back.size(), expected);
        QVERIFY(bytes.size() <= ReceiptImage::kMaxEncodedBytes);
    }

    void encodeBoundsBytesOfADetailedPicture()
    {
        // Noise does not compress: the quality steps and then the size steps must
        // bring it under the limit.
        const QByteArray bytes = ReceiptImage::encode(noise(1280, 1920));
        // Empty bytes would meet the limit trivially, so the result must also be non-empty and
        // decode.
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(bytes.size() <= ReceiptImage::kMaxEncodedBytes, QByteArray::number(bytes.size()));
        const QImage back = decode(bytes);
        QVERIFY(!back.isNull());
        // Stepping down in size must never make the picture larger than the box.
        QVERIFY(back.width() <= 1280 && back.height() <= 1920);
    }

    void encodePutsTransparencyOnWhite()
    {
        QImage img(20, 20, QImage::Format_ARGB32);
        // Fully transparent pixels have to come out white, since JPEG holds no transparency.
        img.fill(Qt::transparent);
        const QImage back = decode(ReceiptImage::encode(img));
        QVERIFY(!back.isNull());
        const QColor c = back.pixelColor(10, 10);
        // Over 245 instead of exactly 255 leaves room for JPEG's small colour shifts.
        QVERIFY2(c.red() > 245 && c.green() > 245 && c.blue() > 245, qPrintable(c.name()));
    }

    void encodeOfNothing()
    {
        // A null image encodes to no bytes, and saving no bytes gives no path.
        QVERIFY(ReceiptImage::encode(QImage()).isEmpty());
        QVERIFY(ReceiptImage::save(QByteArray()).isEmpty());
    }

    void cut_data()
    {
        QTest::addColumn<QRectF>("normalized");
        QTest::addColumn<QRect>("expected");
        // Rectangles are fractions of the 200 x 100 source: 0.5 of the width is 100 pixels. Parts
        // beyond the edges are clamped to the picture. A backwards rectangle (1, 1, -0.5, -0.5) is
        // turned round into (0.5, 0.5, 0.5, 0.5), which is (100, 50, 100, 50). A rectangle with no
        // area still gives one pixel at its corner.
        QTest::newRow("whole") << QRectF(0, 0, 1, 1) << QRect(0, 0, 200, 100);
        QTest::newRow("right half") << QRectF(0.5, 0, 0.5, 1) << QRect(100, 0, 100, 100);
        QTest::newRow("middle") << QRectF(0.25, 0.25, 0.5, 0.5) << QRect(50, 25, 100, 50);
        QTest::newRow("beyond the edges") << QRectF(-0.5, -0.5, 2, 2) << QRect(0, 0, 200, 100);
        QTest::newRow("drawn backwards") << QRectF(1, 1, -0.5, -0.5) << QRect(100, 50, 100, 50);
        QTest::newRow("no area") << QRectF(0.5, 0.5, 0, 0) << QRect(100, 50, 1, 1);
    }
    void cut()
    {
        QFETCH(QRectF, normalized);
        QFETCH(QRect, expected);
        const QImage source = gradient(200, 100);
        const QImage part = ImageCropper::cut(source, normalized);
        QCOMPARE(part.size(), expected.size());
        // The gradient gives every position its own colour, so matching both corners shows that
        // the cut starts and ends at the expected pixels.
        QCOMPARE(part.pixel(0, 0), source.pixel(expected.topLeft()));
        QCOMPARE(part.pixel(part.width() - 1, part.height() - 1), source.pixel(expected.bottomRight()));
    }

    void pickNothing()
    {
        m_picker.next.reset();
        // Picking nothing is not an error: no result and no alert.
        QVERIFY(!QCoro::waitFor(ReceiptPicker::pick()).has_value());
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    void pickRefusedFileAlerts()
    {
        // Text in a file named .jpg: the flow must refuse it by its content before any cropping.
        m_picker.next = file(u"fake.jpg"_qs, "GIF but not really");
        m_cropper.keep = QRectF(0, 0, 1, 1);
        m_cropper.seenPath.clear();
        QVERIFY(!QCoro::waitFor(ReceiptPicker::pick()).has_value());
        // The crop view never opened for it, and the user was told why.
        QVERIFY(m_cropper.seenPath.isEmpty());
        const auto shown = AlertQueue::instance().history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().message, u"receipt_not_image"_qs);
        QCOMPARE(shown.first().status, false);
    }

    void pickCancelledCrop()
    {
        m_picker.next = imageFile(u"photo.png"_qs, gradient(64, 48), "PNG");
        m_cropper.keep.reset();
        QVERIFY(!QCoro::waitFor(ReceiptPicker::pick()).has_value());
        // A cancelled crop still received the picked path and the picture as loaded, 64 x 48, and
        // cancelling raises no alert.
        QCOMPARE(m_cropper.seenPath, *m_picker.next);
        QCOMPARE(m_cropper.seenSize, QSize(64, 48));
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    void pickKeepsTheCroppedPart()
    {
        m_picker.next = imageFile(u"scan.png"_qs, gradient(3000, 2000), "PNG");
        // The kept 1500 x 2000 part is fitted to 1280 x 1920. The smaller factor wins: 1280/1500 ≈
        // 0.853 against 1920/2000 = 0.96. The height becomes 2000 * 0.853 ≈ 1706.7, which comes
        // out as 1706.
        m_cropper.keep = QRectF(0.5, 0, 0.5, 1);   // 1500 x 2000
        const std::optional<QString> saved = QCoro::waitFor(ReceiptPicker::pick());
        QVERIFY(saved.has_value());
        // The saved receipt lies directly inside ReceiptImage::folder().
        QVERIFY(saved->startsWith(ReceiptImage::folder() + u'/'));
        QFile f(*saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QByteArray format;
        const QImage back = decode(bytes, &format);
        QCOMPARE(format, QByteArray("jpeg"));
        QCOMPARE(back.size(), QSize(1280, 1706));
        // Its Base64 is the file's bytes, strictly encoded.
        const std::optional<QString> b64 = ReceiptImage::base64Of(*saved);
        QVERIFY(b64.has_value());
        // AbortOnBase64DecodingErrors makes any character outside Base64 fail the decoding instead
        // of being skipped.
        QCOMPARE(QByteArray::fromBase64(b64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors), bytes);
        // The Base64 text is one unbroken line.
        QVERIFY(!b64->contains(u'\n'));
    }

    void base64Refuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("gone") << u"gone"_qs << u"receipt_not_found"_qs;
        QTest::newRow("no longer an image") << u"text"_qs << u"receipt_not_image"_qs;
        QTest::newRow("grown too large") << u"large"_qs << u"receipt_too_large"_qs;
    }
    // These are files that were valid when saved and changed later; base64Of checks them again and
    // reports the reason through its error out-parameter.
    void base64Refuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, messageKey);
        QString path;
        if (kind == u"gone")
            path = m_dir.filePath(u"deleted.jpg"_qs);
        else if (kind == u"text")
            path = file(u"changed.jpg"_qs, "plain words");
        else {
            path = imageFile(u"grown.jpg"_qs, gradient(10, 10), "JPEG");
            QFile f(path);
            // The limit checked here is the encoded one, kMaxEncodedBytes, not the source limit.
            QVERIFY(f.resize(ReceiptImage::kMaxEncodedBytes + 1));
        }
        QString error;
        QVERIFY(!ReceiptImage::base64Of(path, &error).has_value());
        QCOMPARE(error, messageKey);
    }

    void storedReceiptUrl_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("expected");
        const QString site = u"https://api.example.test"_qs;
        // Accepted only on the root's scheme, host and port, without user info, and with a path
        // below the root's path. Host case is ignored and spaces around the URL are trimmed. An
        // explicit default port is kept as written. Relative paths, with or without a leading
        // slash, are resolved against the root. Everything else, the root itself included, gives
        // an empty URL.
        QTest::newRow("on the site") << site << u"https://api.example.test/storage/receipts/a.jpg"_qs
                                     << u"https://api.example.test/storage/receipts/a.jpg"_qs;
        QTest::newRow("blanks around") << site << u"  https://api.example.test/r.png "_qs
                                       << u"https://api.example.test/r.png"_qs;
        QTest::newRow("host case") << site << u"https://API.Example.test/r.png"_qs
                                   << u"https://api.example.test/r.png"_qs;
        QTest::newRow("explicit default port") << site << u"https://api.example.test:443/r.png"_qs
                                               << u"https://api.example.test:443/r.png"_qs;
        QTest::newRow("path on the site") << site << u"/storage/receipts/a.jpg"_qs
                                          << u"https://api.example.test/storage/receipts/a.jpg"_qs;
        QTest::newRow("relative path") << site << u"storage/receipts/a.jpg"_qs
                                       << u"https://api.example.test/storage/receipts/a.jpg"_qs;
        QTest::newRow("empty") << site << QString() << QString();
        QTest::newRow("other host") << site << u"https://evil.test/storage/a.jpg"_qs << QString();
        QTest::newRow("host as a prefix") << site << u"https://api.example.test.evil.test/a.jpg"_qs << QString();
        QTest::newRow("user info") << site << u"https://api.example.test@evil.test/a.jpg"_qs << QString();
        QTest::newRow("credentials on the host") << site << u"https://me:pw@api.example.test/a.jpg"_qs << QString();
        QTest::newRow("other port") << site << u"https://api.example.test:8443/a.jpg"_qs << QString();
        QTest::newRow("plain http") << site << u"http://api.example.test/a.jpg"_qs << QString();
        QTest::newRow("scheme-relative") << site << u"//evil.test/a.jpg"_qs << QString();
        QTest::newRow("local file") << site << u"file:///etc/passwd"_qs << QString();
        QTest::newRow("data url") << site << u"data:image/png;base64,AAAA"_qs << QString();
        QTest::newRow("the root itself") << site << u"https://api.example.test/"_qs << QString();
        const QString sub = u"https://example.test/shop"_qs;
        QTest::newRow("under a sub-path") << sub << u"https://example.test/shop/storage/a.jpg"_qs
                                          << u"https://example.test/shop/storage/a.jpg"_qs;
        QTest::newRow("beside the sub-path") << sub << u"https://example.test/shopping/a.jpg"_qs << QString();
        // Literal and percent-encoded dot segments that climb out of the sub-path are both
        // refused.
        QTest::newRow("out of the sub-path with dots") << sub << u"https://example.test/shop/../admin/a.jpg"_qs
                                                       << QString();
        QTest::newRow("encoded dots") << sub << u"https://example.test/shop/%2e%2e/admin/a.jpg"_qs << QString();
        QTest::newRow("relative out of the sub-path") << sub << u"../admin/a.jpg"_qs << QString();
        const QString local = u"http://127.0.0.1:8123"_qs;
        QTest::newRow("stand-in on loopback") << local << u"http://127.0.0.1:8123/storage/receipts/x.png"_qs
                                              << u"http://127.0.0.1:8123/storage/receipts/x.png"_qs;
        QTest::newRow("loopback, other port") << local << u"http://127.0.0.1:9999/storage/receipts/x.png"_qs
                                              << QString();
        // Without a site root no receipt URL is accepted.
        QTest::newRow("no site root") << QString() << u"https://api.example.test/a.jpg"_qs << QString();
    }
    void storedReceiptUrl()
    {
        QFETCH(QString, siteRoot);
        QFETCH(QString, receipt);
        QFETCH(QString, expected);
        // A refused receipt gives an empty QUrl, whose text is the empty string the rows expect.
        QCOMPARE(ReceiptImage::storedReceiptUrl(receipt, siteRoot).toString(), expected);
    }

    void cropViewAnswers()
    {
        // The crop view is a dialog route; its answer, or its route closing
        // without one, ends the request.
        ImageCropper::setInstance(nullptr);
        const QString path = imageFile(u"view.png"_qs, gradient(100, 50), "PNG");
        // Set by the dialogRequested handler and read by the timer callbacks. Both are captured by
        // reference, so the connection is removed before this function returns.
        int lastRequest = 0, lastRoute = 0;
        auto conn = connect(&Navigator::instance(), &Navigator::dialogRequested, this,
                            [&](int routeId, const QUrl &url, const QVariantMap &props) {
                                QCOMPARE(url.toString(), u"qrc:/Ravanik/qml/widgets/CropView.qml"_qs);
                                QCOMPARE(props.value(u"source"_qs).toUrl(), QUrl::fromLocalFile(path));
                                lastRequest = props.value(u"requestId"_qs).toInt();
                                lastRoute = routeId;
                            });

        // The zero timer fires only once waitFor runs the event loop, after crop has asked for its
        // route and lastRequest holds that request's id. Keeping x from 0 to 0.5 of the 100 x 50
        // picture gives 50 x 50.
        QTimer::singleShot(0, this, [&] { CropRequests::instance().accept(lastRequest, 0, 0, 0.5, 1); });
        std::optional<QImage> kept = QCoro::waitFor(ImageCropper::instance().crop(path, gradient(100, 50)));
        QVERIFY(kept.has_value());
        QCOMPARE(kept->size(), QSize(50, 50));
        // Each answered request's route is closed, so the next crop opens a fresh one.
        Navigator::instance().closeRoute(lastRoute);

        QTimer::singleShot(0, this, [&] { CropRequests::instance().cancel(lastRequest); });
        QVERIFY(!QCoro::waitFor(ImageCropper::instance().crop(path, gradient(100, 50))).has_value());
        Navigator::instance().closeRoute(lastRoute);

        // Closed from outside (another screen replaced everything): cancelled.
        QTimer::singleShot(0, this, [&] { Navigator::instance().closeRoute(lastRoute); });
        QVERIFY(!QCoro::waitFor(ImageCropper::instance().crop(path, gradient(100, 50))).has_value());
        QVERIFY(!CropRequests::instance().isPending(lastRequest));

        // A late or repeated answer changes nothing.
        CropRequests::instance().accept(lastRequest, 0, 0, 1, 1);
        QVERIFY(!CropRequests::instance().isPending(lastRequest));

        disconnect(conn);
        // The scripted cropper is put back, so the picking tests still find it.
        ImageCropper::setInstance(&m_cropper);
    }
};

RAVANIK_TEST_MAIN(TestReceiptImage)
#include "test_receipt_image.moc"
