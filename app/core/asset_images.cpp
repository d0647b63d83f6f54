#include "core/asset_images.h"

#include "base/log.h"

#include <QFileInfo>
#include <QImageReader>

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString AssetImageProvider::pathOf(const QString &id)
{
    // A plain file name of the images folder; nothing that climbs out of it.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.startsWith(QLatin1Char('.')))
        return {};
    const QString path = QStringLiteral(":/Ravanik/assets/images/") + id;
    return QFileInfo(path).isFile() ? path : QString();
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString path = pathOf(id);
    if (path.isEmpty()) {
        qCWarning(lcStartup, "no bundled picture %s", qPrintable(id));
        return {};
    }
    // No format named: the reader then loads only the decoder registered for the
    // file's suffix (a named format makes it try the decoders one by one).
    QImageReader reader(path);
    const QSize full = reader.size();
    if (size)
        *size = full;
    if (full.isValid() && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
        // Scaled to the requested box, keeping the picture's proportions.
        QSize box(requestedSize.width() > 0 ? requestedSize.width() : full.width(),
                  requestedSize.height() > 0 ? requestedSize.height() : full.height());
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcStartup, "bundled picture %s could not be read: %s", qPrintable(id), qPrintable(reader.errorString()));
    return image;
}
