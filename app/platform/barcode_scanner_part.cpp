// The scanner part: the camera through Qt Multimedia and the decoder through ZXing,
// in a library of its own that the scanner page loads on first use.
#include "platform/barcode_scanner.h"
#include "base/lazy_part.h"

#include <QCamera>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

// Defined before the ZXing header so that Result::text() yields a UTF-8 std::string for
// QString::fromStdString.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

Q_LOGGING_CATEGORY(lcScanner, "ravanik.scanner")

namespace {

class MultimediaCamera : public QObject, public barcode::Camera
{
public:
    // Without a default video input no QCamera is made, so available() stays false and
    // setVideoSink only tracks the sink.
    explicit MultimediaCamera(FrameHandler onFrame) : m_onFrame(std::move(onFrame))
    {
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
    // Stops the camera before the QObject base deletes it as a child.
    ~MultimediaCamera() override
    {
        if (m_camera)
            m_camera->stop();
    }

    bool available() const override { return m_camera != nullptr; }

    void setVideoSink(QObject *sinkObject) override
    {
        // An object that is no QVideoSink becomes null, which clears the sink and its frame
        // connection.
        auto *sink = qobject_cast<QVideoSink *>(sinkObject);
        if (m_sink)
            disconnect(m_sink, nullptr, this, nullptr);
        m_sink = sink;
        if (m_camera)
            m_session.setVideoSink(sink);
        if (sink) {
            connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
                // Invalid frames are dropped. The frame is captured by value, and its picture is
                // made only when the handler's routine runs on the worker.
                if (frame.isValid())
                    m_onFrame([frame] { return frame.toImage(); });
            });
        }
    }

private:
    FrameHandler m_onFrame;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession m_session;
    QPointer<QVideoSink> m_sink;
};

} // namespace

RAVANIK_PART_ENTRY QStringList ravanik_decode_barcodes(const QImage &image)
{
    QStringList texts;
    if (image.isNull())
        return texts;
    // ZXing reads a luminance plane, so the image becomes 8-bit gray first. bytesPerLine is passed
    // as the stride because QImage rows may be padded.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Tries harder and accepts rotated codes, trading speed for more hits per frame.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        // Invalid results are dropped. Binary content gives an empty string so it still counts in
        // the order.
        texts << (r.contentType() == ZXing::ContentType::Binary ? QString() : QString::fromStdString(r.text()));
    }
    return texts;
}

RAVANIK_PART_ENTRY barcode::Camera *ravanik_scanner_camera(barcode::Camera::FrameHandler onFrame)
{
    // The caller owns the returned camera; BarcodeScanner keeps it in a unique_ptr.
    return new MultimediaCamera(std::move(onFrame));
}
