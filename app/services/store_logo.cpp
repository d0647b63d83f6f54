/*
 * Converts a picked logo file into Base64 text within kMaxEncodedBytes, or into a translation key
 * saying why it was refused. fromFile checks the file, its byte size, and the header and decoded
 * pixel counts, then scales the long side down to kMaxSide. It tries PNG for pictures with
 * transparency and falls back to JPEG on white at falling quality. Neither helper keeps any state.
 */
#include "services/store_logo.h"

#include "base/log.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace StoreLogo {

namespace {

// An empty array means the writer failed. A quality of -1 leaves the format's default.
QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return bytes;
}

QImage onWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

Result fromFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {{}, QStringLiteral("store_logo_not_image")};
    if (info.size() > kMaxSourceBytes)
        return {{}, QStringLiteral("store_logo_too_large")};

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {{}, QStringLiteral("store_logo_not_image")};
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxSourcePixels)
        return {{}, QStringLiteral("store_logo_too_large")};
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcPlatform, "the picked logo could not be read: %s", qPrintable(reader.errorString()));
        return {{}, QStringLiteral("store_logo_not_image")};
    }
    if (qint64(image.width()) * image.height() > kMaxSourcePixels)
        return {{}, QStringLiteral("store_logo_too_large")};
    // For example, 3000×2000 becomes 1024×683.
    if (std::max(image.width(), image.height()) > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray bytes;
    if (image.hasAlphaChannel())
        bytes = encoded(image, "PNG", -1);
    // JPEG is used when the picture has no transparency, when PNG failed, or when PNG was too
    // large. Quality steps through 88, 76, 64, 52 and 40.
    if (bytes.isEmpty() || bytes.size() > kMaxEncodedBytes) {
        const QImage flat = image.hasAlphaChannel() ? onWhite(image) : image;
        for (int quality = kJpegQuality; quality >= 40; quality -= 12) {
            bytes = encoded(flat, "JPEG", quality);
            if (!bytes.isEmpty() && bytes.size() <= kMaxEncodedBytes)
                break;
        }
    }
    // After the loop, bytes holds the last attempt, which may still be too large. Empty means
    // every encode failed.
    if (bytes.isEmpty())
        return {{}, QStringLiteral("store_logo_not_image")};
    if (bytes.size() > kMaxEncodedBytes)
        return {{}, QStringLiteral("store_logo_too_large")};
    return {QString::fromLatin1(bytes.toBase64()), {}};
}

} // namespace StoreLogo
