/*
 * Runs barcode scanning for the camera page. Camera frames, decodeImage calls and typed text all
 * end in BarcodeCapture, which yields one code per scan. Frames and images are decoded on a
 * QtConcurrent worker one at a time. m_decoding blocks new decodes and is cleared only in the
 * watcher's finished handler. Both the decoder and the camera are looked up in libapp_scanner.so
 * through lazy_part::entry; a missing entry makes decode return nothing and leaves the camera
 * unset.
 */
#include "platform/barcode_scanner.h"

#include "base/lazy_part.h"

#include <QtConcurrent/QtConcurrentRun>

namespace barcode {

QStringList decode(const QImage &image)
{
    if (image.isNull())
        return {};
    using Decoder = QStringList (*)(const QImage &);
    // The function-local static looks up the entry only once, and a null result makes every decode
    // return an empty list.
    static const auto decodeIn = lazy_part::entry<Decoder>("libapp_scanner.so", "ravanik_decode_barcodes");
    return decodeIn ? decodeIn(image) : QStringList();
}

} // namespace barcode

std::optional<QString> BarcodeCapture::take(const QStringList &codes)
{
    if (m_handled)
        return std::nullopt;
    // Blank codes are skipped, so a capture holding only blanks leaves the scan open for later
    // captures.
    for (const QString &code : codes) {
        const QString text = code.trimmed();
        if (!text.isEmpty()) {
            // Nothing here resets this flag, so each BarcodeCapture returns at most one code.
            m_handled = true;
            return text;
        }
    }
    return std::nullopt;
}

BarcodeScanner::BarcodeScanner(QObject *parent)
    : QObject(parent), m_watcher(new QFutureWatcher<QStringList>(this))
{
    connect(m_watcher, &QFutureWatcher<QStringList>::finished, this, [this] {
        // Until the result is handled here the decode counts as running: a frame that
        // came after the worker finished must not replace the watched result.
        m_decoding = false;
        const QStringList codes = m_watcher->result();
        emit captured(codes);
        onDetect(codes);
    });
    using CameraMaker = barcode::Camera *(*)(barcode::Camera::FrameHandler);
    static const auto makeCamera = lazy_part::entry<CameraMaker>("libapp_scanner.so", "ravanik_scanner_camera");
    // The frame callback captures this. The camera lives in m_camera and is destroyed with the
    // scanner.
    if (makeCamera)
        m_camera.reset(makeCamera([this](std::function<QImage()> picture) { onFrame(std::move(picture)); }));
}

BarcodeScanner::~BarcodeScanner() = default;

void BarcodeScanner::setVideoSink(QObject *sink)
{
    if (sink == m_sink)
        return;
    m_sink = sink;
    if (m_camera)
        m_camera->setVideoSink(sink);
    emit videoSinkChanged();
}

void BarcodeScanner::onDetect(const QStringList &codes)
{
    if (const std::optional<QString> code = m_capture.take(codes))
        emit detected(*code);
}

void BarcodeScanner::submitTyped(const QString &text)
{
    onDetect({text});
}

void BarcodeScanner::decodeImage(const QImage &image)
{
    // Skipped once a code has been returned, or while an earlier decode is still pending.
    if (m_capture.handled() || m_decoding)
        return;
    m_decoding = true;
    m_watcher->setFuture(QtConcurrent::run([image] { return barcode::decode(image); }));
}

void BarcodeScanner::onFrame(std::function<QImage()> picture)
{
    if (m_capture.handled() || m_decoding)
        return;
    // Set before the task starts, so frames arriving before the finished handler are dropped.
    m_decoding = true;
    // The frame is shared, so its picture is made on the worker thread.
    m_watcher->setFuture(QtConcurrent::run([picture = std::move(picture)] { return barcode::decode(picture()); }));
}
