/*
 * Turns a picked receipt picture into a size-bounded JPEG file, and later into Base64 text for
 * upload. load checks the file and decodes it upright. encode flattens it, fits it into the box,
 * then lowers quality and then size until it fits kMaxEncodedBytes. save writes the result into
 * the cache folder, and base64Of re-reads and re-checks that saved file when it is sent. Every
 * error string is a translation key.
 */
#include "services/receipt_image.h"

#include "helpers/api_helper.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

// Encodes into memory. An empty result means the writer failed, and callers stop rather than try
// another quality.
QByteArray jpegOf(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Opaque RGB: a transparent part becomes white, not black.
QImage flattened(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    // The painter is ended before the image is returned, so no painter is still working on it.
    p.end();
    return flat;
}

} // namespace

// Checks run cheapest first: the path and file state, then the byte size, then the format from the
// header, then the header's pixel count, and only then the full decode.
ReceiptImage::Loaded ReceiptImage::load(const QString &path)
{
    Loaded out;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        out.error = QStringLiteral("receipt_not_found");
        return out;
    }
    if (info.size() > kMaxSourceBytes) {
        out.error = QStringLiteral("receipt_too_large");
        return out;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The orientation tag is applied on read, so the width and height of the result are the
    // upright ones.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        out.error = QStringLiteral("receipt_not_image");
        return out;
    }
    const QSize size = reader.size();
    // Headers that report no size give an invalid QSize, which defers the check to the decoded
    // image. The qint64 product cannot overflow: 8000×6000 is 48,000,000 and passes, while
    // 8000×7000 is 56,000,000 and is refused.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxSourcePixels) {
        out.error = QStringLiteral("receipt_too_large");
        return out;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        out.error = QStringLiteral("receipt_not_image");
        return out;
    }
    if (qint64(image.width()) * image.height() > kMaxSourcePixels) {
        out.error = QStringLiteral("receipt_too_large");
        return out;
    }
    out.image = image;
    return out;
}

// An empty result means either a null input, a writer failure, or a picture that could not be made
// to fit.
QByteArray ReceiptImage::encode(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage img = flattened(image);
    // For example, 4000×3000 into 1280×1920 takes the smaller factor, 0.32, which gives 1280×960.
    if (img.width() > kMaxWidth || img.height() > kMaxHeight)
        img = img.scaled(QSize(kMaxWidth, kMaxHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Qualities 80, 70, 60 and 50 are tried in turn, and the first that fits 1,572,864 bytes is
    // returned.
    for (int quality : {kJpegQuality, 70, 60, 50}) {
        const QByteArray bytes = jpegOf(img, quality);
        if (bytes.isEmpty())
            return {};
        if (bytes.size() <= kMaxEncodedBytes)
            return bytes;
    }
    // Still too large (a very detailed picture): smaller until it fits.
    while (img.width() > 16 && img.height() > 16) {
        // Each pass keeps about three quarters of each side at quality 60: 1280×960, then 960×720,
        // then 720×540. Once either side is 16 or less, the loop gives up and returns empty.
        img = img.scaled(img.size() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QByteArray bytes = jpegOf(img, 60);
        if (bytes.isEmpty())
            return {};
        if (bytes.size() <= kMaxEncodedBytes)
            return bytes;
    }
    return {};
}

QString ReceiptImage::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/receipts");
}

QString ReceiptImage::save(const QByteArray &jpeg)
{
    if (jpeg.isEmpty())
        return {};
    QDir dir(folder());
    // mkpath creates the folder and any missing parents. It succeeds when the folder already
    // exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    // Receipts of earlier forms: the form that attached one is long gone.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    // Only files matching the receipt name pattern are removed, and only those modified more than
    // a day before now.
    for (const QFileInfo &old : dir.entryInfoList({QStringLiteral("receipt-*.jpg")}, QDir::Files))
        if (old.lastModified() < dayAgo)
            QFile::remove(old.absoluteFilePath());
    // A random 128-bit id names each file, so saves never overwrite one another.
    const QString path = dir.filePath(QStringLiteral("receipt-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // QSaveFile writes to a temporary file and renames it only on commit. A failed write leaves
    // nothing at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return {};
    return path;
}

std::optional<QString> ReceiptImage::base64Of(const QString &path, QString *errorKey)
{
    // The key is written only when the caller passed somewhere to put it.
    auto fail = [errorKey](const char *key) -> std::optional<QString> {
        if (errorKey)
            *errorKey = QLatin1String(key);
        return std::nullopt;
    };
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return fail("receipt_not_found");
    if (file.size() > kMaxEncodedBytes)
        return fail("receipt_too_large");
    // At most one byte over the limit is read, so a file that grew after the size check is still
    // caught.
    const QByteArray bytes = file.read(kMaxEncodedBytes + 1);
    if (bytes.size() > kMaxEncodedBytes)
        return fail("receipt_too_large");
    // The bytes actually read are what gets checked as an image, so the text returned is the text
    // that was validated.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (bytes.isEmpty() || !reader.canRead())
        return fail("receipt_not_image");
    return QString::fromLatin1(bytes.toBase64());
}

// Uses the configured backend site root and leaves the checks to the two-argument form.
QUrl ReceiptImage::storedReceiptUrl(const QString &receipt)
{
    return storedReceiptUrl(receipt, backendSiteRoot());
}

QUrl ReceiptImage::storedReceiptUrl(const QString &receipt, const QString &siteRoot)
{
    return ApiHelper::siteAddress(receipt, siteRoot);
}
