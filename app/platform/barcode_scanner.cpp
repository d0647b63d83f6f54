#include "platform/barcode_scanner.h"

#include <QCamera>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

Q_LOGGING_CATEGORY(lcScanner, "ravanik.scanner")

namespace barcode {

QStringList decode(const QImage &image)
{
    QStringList texts;
    if (image.isNull())
        return texts;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        texts << (r.contentType() == ZXing::ContentType::Binary ? QString() : QString::fromStdString(r.text()));
    }
    return texts;
}

} // namespace barcode

std::optional<QString> BarcodeCapture::take(const QStringList &codes)
{
    if (m_handled)
        return std::nullopt;
    for (const QString &code : codes) {
        const QString text = code.trimmed();
        if (!text.isEmpty()) {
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
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        qCDebug(lcScanner) << "no camera";
        return;
    }
    m_camera = new QCamera(device, this);
    connect(m_camera, &QCamera::errorOccurred, this, [](QCamera::Error, const QString &message) {
        qCWarning(lcScanner) << "camera:" << message;
    });
    m_session.setCamera(m_camera);
    m_camera->start();
}

BarcodeScanner::~BarcodeScanner()
{
    if (m_camera)
        m_camera->stop();
}

void BarcodeScanner::setVideoSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    if (m_camera)
        m_session.setVideoSink(sink);
    if (sink)
        connect(sink, &QVideoSink::videoFrameChanged, this, &BarcodeScanner::onFrame);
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
    if (m_capture.handled() || m_decoding)
        return;
    m_decoding = true;
    m_watcher->setFuture(QtConcurrent::run([image] { return barcode::decode(image); }));
}

void BarcodeScanner::onFrame(const QVideoFrame &frame)
{
    if (m_capture.handled() || m_decoding || !frame.isValid())
        return;
    m_decoding = true;
    // The frame is shared, so the copy is converted on the worker thread.
    m_watcher->setFuture(QtConcurrent::run([frame] { return barcode::decode(frame.toImage()); }));
}
