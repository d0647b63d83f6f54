#pragma once

#include "app_export.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace barcode {

// Texts of the codes found in the image, in the order they were found; a code whose
// content is no text gives "". The decoder sits in the scanner part, loaded on first use.
APP_EXPORT QStringList decode(const QImage &image);

// The camera side of the scanner, made by the scanner part (libapp_scanner.so): the
// default camera shows in the view's video sink, and each of its frames is handed on
// as a routine that makes the frame's picture (called on a worker thread).
class Camera
{
public:
    using FrameHandler = std::function<void(std::function<QImage()> picture)>;
    virtual ~Camera() = default;
    virtual bool available() const = 0;
    // The view's QVideoSink, or nullptr.
    virtual void setVideoSink(QObject *sink) = 0;
};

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
// are skipped). Codes typed by a USB scanner go through the same rule. The camera and
// the decoder come from the scanner part, so only this page loads their libraries.
class APP_EXPORT BarcodeScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// Whether the machine has a camera to scan with.
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable CONSTANT)
    /// The sink (QVideoSink) of the view that shows the camera; frames are read from it.
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// Set once a code has been returned.
    Q_PROPERTY(bool handled READ handled NOTIFY detected)

public:
    explicit BarcodeScanner(QObject *parent = nullptr);
    ~BarcodeScanner() override;

    bool cameraAvailable() const { return m_camera && m_camera->available(); }
    QObject *videoSink() const { return m_sink; }
    void setVideoSink(QObject *sink);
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
    void onFrame(std::function<QImage()> picture);

    std::unique_ptr<barcode::Camera> m_camera;
    QPointer<QObject> m_sink;
    QFutureWatcher<QStringList> *m_watcher;
    // A frame is being decoded (or its result waits to be handled).
    bool m_decoding = false;
    BarcodeCapture m_capture;
};
