#pragma once

#include "app_export.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

// The receipt image of a transaction: picked, checked, cropped, scaled down and
// re-encoded as JPEG into a file of our own before it is sent as Base64.
class APP_EXPORT ReceiptImage
{
public:
    // A picked file larger than this is refused before it is read.
    static constexpr qint64 kMaxSourceBytes = 25 * 1024 * 1024;
    // Nor is a picture of more pixels than this decoded.
    static constexpr qint64 kMaxSourcePixels = 50LL * 1000 * 1000;
    // What is kept fits this box (never enlarged).
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 1920;
    static constexpr int kJpegQuality = 80;
    // The encoded receipt stays under this (its Base64 under 2 MiB).
    static constexpr qint64 kMaxEncodedBytes = 1536 * 1024;

    struct Loaded {
        QImage image;
        // The translation key of the message for the user when the file cannot be used.
        QString error;
        bool ok() const { return error.isEmpty() && !image.isNull(); }
    };

    // Reads a picked file: refuses a missing file, one that is too large, one that
    // is no image (decided by its content, not its name) and one of too many
    // pixels; the picture is turned upright by its orientation tag.
    static Loaded load(const QString &path);

    // Scaled into the box and encoded as JPEG (transparency on white), at lower
    // quality and then smaller until it fits kMaxEncodedBytes. Empty for a null image.
    static QByteArray encode(const QImage &image);

    // Writes the encoded receipt into the receipt folder; the new file's path, or
    // empty when it cannot be written. Receipts older than a day are removed first.
    static QString save(const QByteArray &jpeg);
    static QString folder();

    // The Base64 text (standard alphabet, padded) of a receipt file, read now; none
    // when it is gone, larger than kMaxEncodedBytes or no longer an image (the
    // message's translation key in errorKey).
    static std::optional<QString> base64Of(const QString &path, QString *errorKey = nullptr);

    // The address of a stored receipt when it lies on the backend's own site
    // (same scheme, host and port, under the site root's path); an address
    // relative to the site root is resolved against it. Empty otherwise.
    static QUrl storedReceiptUrl(const QString &receipt);
    static QUrl storedReceiptUrl(const QString &receipt, const QString &siteRoot);
};
