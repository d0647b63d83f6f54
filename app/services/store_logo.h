#pragma once

#include "app_export.h"

#include <QByteArray>
#include <QString>

// The shop's logo as it is kept: a picked image file checked, scaled down to at most
// kMaxSide pixels on its long side and re-encoded, small enough for the cache box.
namespace StoreLogo {

// A picked file larger than this is refused before it is read.
inline constexpr qint64 kMaxSourceBytes = 20 * 1024 * 1024;
// Nor is a picture of more pixels than this decoded.
inline constexpr qint64 kMaxSourcePixels = 50LL * 1000 * 1000;
inline constexpr int kMaxSide = 1024;
inline constexpr int kJpegQuality = 88;
// The encoded logo stays under this.
inline constexpr qint64 kMaxEncodedBytes = 512 * 1024;

struct Result
{
    // The encoded logo's Base64 text; empty when refused.
    QString base64;
    // The translation key of the reason it was refused.
    QString error;
};

// Reads and converts the file at `path`: a picture with transparency stays PNG when
// that fits, any other becomes JPEG, at lower quality until it fits.
APP_EXPORT Result fromFile(const QString &path);

} // namespace StoreLogo
