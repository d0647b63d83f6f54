#pragma once

#include "app_export.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMediaCaptureSession>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QCamera;
class QVideoFrame;

namespace barcode {

// Texts of the codes found in the image, in the order they were found; a code whose
// content is no text gives "".
APP_EXPORT QStringList decode(const QImage &image);

} // namespace barcode

// Returns one code per scan: the first of a capture's codes that is not blank, trimmed;
// every capture after it is ignored.
class APP_EXPORT BarcodeCapture
{
public:
    std::optional<QString> take(const QStringList &codes);
    bool handled() const { return m_handled; }

private:
    bool m_handled = false;
};

// The camera view's scanner: the default camera feeds the video sink the view shows,
// its frames are decoded on a worker thread, one at a time (frames arriving meanwhile
// are skipped). Codes typed by a USB scanner go through the same rule.
class APP_EXPORT BarcodeScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// Whether the machine has a camera to scan with.
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable CONSTANT)
    /// The sink of the view that shows the camera; frames are read from it.
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// Set once a code has been returned.
    Q_PROPERTY(bool handled READ handled NOTIFY detected)

public:
    explicit BarcodeScanner(QObject *parent = nullptr);
    ~BarcodeScanner() override;

    bool cameraAvailable() const { return m_camera != nullptr; }
    QVideoSink *videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink *sink);
    bool handled() const { return m_capture.handled(); }

    // One capture's codes, in the order the capture lists them.
    Q_INVOKABLE void onDetect(const QStringList &codes);
    // A code typed into the text field (a USB scanner ends it with Return).
    Q_INVOKABLE void submitTyped(const QString &text);
    // Decodes an image on the worker thread as a camera frame is; skipped while a
    // frame is being decoded.
    void decodeImage(const QImage &image);

signals:
    void videoSinkChanged();
    // Codes read from one frame (possibly none).
    void captured(const QStringList &codes);
    // The one code of this scan.
    void detected(const QString &code);

private:
    void onFrame(const QVideoFrame &frame);

    QCamera *m_camera = nullptr;
    QMediaCaptureSession m_session;
    QPointer<QVideoSink> m_sink;
    QFutureWatcher<QStringList> *m_watcher;
    // A frame is being decoded (or its result waits to be handled).
    bool m_decoding = false;
    BarcodeCapture m_capture;
};
