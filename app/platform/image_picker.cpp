#include "platform/image_picker.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {
ImagePicker *&current()
{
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
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>> DesktopImagePicker::pickImage()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("image picker: no widget application, no file dialog");
        co_return std::nullopt;
    }
    // Window-modal and not nested: the event loop keeps running while it is open.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(),
                                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                                   nameFilter());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    co_return files.first();
}
