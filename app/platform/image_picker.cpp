/*
 * Chooses the image picker in use and builds the image-type filter for the file selector.
 * DesktopImagePicker turns the selector's empty path, meaning nothing was chosen, into an empty
 * optional.
 */
#include "platform/image_picker.h"

#include "platform/file_selector.h"

namespace {
ImagePicker *&current()
{
    // The pointer is not owned, so whoever calls setInstance() must keep the picker alive or reset
    // the slot to nullptr.
    static ImagePicker *picker = nullptr;
    return picker;
}
} // namespace

ImagePicker &ImagePicker::instance()
{
    static DesktopImagePicker desktop;
    return current() ? *current() : desktop;
}

void ImagePicker::setInstance(ImagePicker *picker)
{
    current() = picker;
}

QStringList ImagePicker::extensions()
{
    return {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("bmp"),  QStringLiteral("webp"), QStringLiteral("gif"),
            QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("apng")};
}

QString ImagePicker::nameFilter()
{
    QStringList patterns;
    for (const QString &e : extensions())
        patterns << QStringLiteral("*.") + e;
    // With only jpg and png, for example, this would give "Images (*.jpg *.png)".
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>> DesktopImagePicker::pickImage()
{
    const QStringList filters{nameFilter()};
    const QString title;
    const QString path = co_await FileSelector::instance().openFile(title, filters);
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}
