#pragma once

#include "app_export.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Lets the user cut a rectangle out of an image. The desktop one is the crop
// view of our own (qml/widgets/CropView.qml); tests put a scripted one in its place.
class APP_EXPORT ImageCropper
{
public:
    virtual ~ImageCropper() = default;

    // `image` is the picture read from `path` (turned upright). The part the user
    // kept, or none when the crop was cancelled.
    virtual QCoro::Task<std::optional<QImage>> crop(QString path, QImage image) = 0;

    static ImageCropper &instance();
    // Puts a cropper in place (not owned); nullptr restores the crop view.
    static void setInstance(ImageCropper *cropper);

    // The part of `image` inside `normalized` (0..1 of its width and height),
    // clamped to the image and at least one pixel.
    static QImage cut(const QImage &image, const QRectF &normalized);
};

// The crop view: opened as a dialog through the navigator; it answers through
// CropRequests.
class APP_EXPORT ViewImageCropper : public ImageCropper
{
public:
    QCoro::Task<std::optional<QImage>> crop(QString path, QImage image) override;
};

// Open crop views and their answers. Every request gets exactly one answer: the
// rectangle, or a cancel (also when its dialog closes or cannot be made).
class APP_EXPORT CropRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CropRequests &instance();
    static CropRequests *create(QQmlEngine *, QJSEngine *);

    // Opens the crop view on the file; the normalized rectangle kept, or none.
    QCoro::Task<std::optional<QRectF>> request(QString path);

    // From the crop view: the kept part as fractions of the shown image.
    Q_INVOKABLE void accept(int requestId, qreal x, qreal y, qreal width, qreal height);
    Q_INVOKABLE void cancel(int requestId);
    bool isPending(int requestId) const { return m_pending.contains(requestId); }

signals:
    void answered(int requestId);

private:
    CropRequests();
    void answer(int requestId, std::optional<QRectF> rect);

    struct Pending {
        int route = 0;
        bool done = false;
        std::optional<QRectF> rect;
    };
    QHash<int, Pending> m_pending;
    int m_next = 0;
};
