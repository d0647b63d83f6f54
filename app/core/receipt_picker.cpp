/*
 * Runs the receipt flow as one coroutine: the platform picker gives a path, ReceiptImage loads and
 * checks it, the crop view returns the kept image, which is encoded to JPEG and saved. Any failed
 * step ends with no path. Refusals show a translated alert titled with the "receipt" key, while a
 * cancelled pick or crop stays silent.
 */
#include "core/receipt_picker.h"

#include "core/alert.h"
#include "core/image_cropper.h"
#include "core/translator.h"
#include "platform/image_picker.h"
#include "services/receipt_image.h"

namespace {

void refused(const QString &key)
{
    alert::alert(trk(key), trk("receipt"), std::nullopt, false);
}

} // namespace

QCoro::Task<std::optional<QString>> ReceiptPicker::pick()
{
    const std::optional<QString> path = co_await ImagePicker::instance().pickImage();
    if (!path)
        co_return std::nullopt;
    const ReceiptImage::Loaded loaded = ReceiptImage::load(*path);
    if (!loaded.ok()) {
        refused(loaded.error);
        co_return std::nullopt;
    }
    const std::optional<QImage> kept = co_await ImageCropper::instance().crop(*path, loaded.image);
    // A null image from the cropper counts as a cancelled crop, so no alert is shown.
    if (!kept || kept->isNull())
        co_return std::nullopt;
    const QByteArray jpeg = ReceiptImage::encode(*kept);
    if (jpeg.isEmpty()) {
        refused(QStringLiteral("receipt_not_image"));
        co_return std::nullopt;
    }
    const QString saved = ReceiptImage::save(jpeg);
    if (saved.isEmpty()) {
        refused(QStringLiteral("receipt_save_failed"));
        co_return std::nullopt;
    }
    co_return saved;
}
