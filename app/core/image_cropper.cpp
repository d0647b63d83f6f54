/*
 * Routes crops through a replaceable ImageCropper, defaulting to the crop view opened by the
 * navigator. ViewImageCropper asks CropRequests for a rectangle; request opens the view with a
 * request id and waits, the view answers through accept or cancel, and answer marks the request
 * done and signals. cut then turns the normalized rectangle into pixels.
 */
#include "core/image_cropper.h"

#include "core/navigator.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <cmath>

namespace {
ImageCropper *&current()
{
    static ImageCropper *cropper = nullptr;
    return cropper;
}
} // namespace

ImageCropper &ImageCropper::instance()
{
    static ViewImageCropper view;
    // Without an installed cropper the static crop view is used.
    return current() ? *current() : view;
}

void ImageCropper::setInstance(ImageCropper *cropper)
{
    current() = cropper;
}

QImage ImageCropper::cut(const QImage &image, const QRectF &normalized)
{
    if (image.isNull())
        return {};
    const QRectF r = normalized.normalized();
    const int w = image.width(), h = image.height();
    // Edges are widened to whole pixels: on a 100x50 image with (0.25, 0.1, 0.5, 0.5) this gives
    // left 25, top 5, right 75, bottom 30, so a 50x25 copy.
    int left = int(std::floor(qBound(0.0, r.left(), 1.0) * w));
    int top = int(std::floor(qBound(0.0, r.top(), 1.0) * h));
    int right = int(std::ceil(qBound(0.0, r.right(), 1.0) * w));
    int bottom = int(std::ceil(qBound(0.0, r.bottom(), 1.0) * h));
    left = qBound(0, left, w - 1);
    top = qBound(0, top, h - 1);
    // Right and bottom stay at least one past left and top, so an empty rectangle still gives one
    // pixel; QRect's corner points are inclusive, hence the minus one below.
    right = qBound(left + 1, right, w);
    bottom = qBound(top + 1, bottom, h);
    return image.copy(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

QCoro::Task<std::optional<QImage>> ViewImageCropper::crop(QString path, QImage image)
{
    const std::optional<QRectF> rect = co_await CropRequests::instance().request(path);
    if (!rect)
        co_return std::nullopt;
    co_return cut(image, *rect);
}

CropRequests::CropRequests()
{
    // A crop view whose route goes away without an answer counts as cancelled.
    connect(&Navigator::instance(), &Navigator::closeRequested, this, [this](int routeId) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (it->route == routeId && !it->done) {
                const int id = it.key();
                // The cancel is queued, so an accept that arrives first still counts: answer
                // ignores a request already done.
                QMetaObject::invokeMethod(this, [this, id] { cancel(id); }, Qt::QueuedConnection);
            }
        }
    });
}

CropRequests &CropRequests::instance()
{
    static CropRequests requests;
    return requests;
}

CropRequests *CropRequests::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QCoro::Task<std::optional<QRectF>> CropRequests::request(QString path)
{
    const int id = ++m_next;
    m_pending.insert(id, Pending{});
    const int route = Navigator::instance().openDialog(
        QStringLiteral("widgets/CropView"),
        {{QStringLiteral("source"), QUrl::fromLocalFile(path)}, {QStringLiteral("requestId"), id}});
    if (m_pending.contains(id))
        m_pending[id].route = route;
    // The view could not be made: its route is already gone.
    if (Navigator::instance().screenOf(route).isEmpty())
        cancel(id);
    // answered fires for every request, so the loop rechecks its own entry after each wake.
    while (!m_pending.value(id).done)
        co_await qCoro(this, &CropRequests::answered);
    const std::optional<QRectF> rect = m_pending.value(id).rect;
    m_pending.remove(id);
    co_return rect;
}

void CropRequests::accept(int requestId, qreal x, qreal y, qreal width, qreal height)
{
    const QRectF rect(x, y, width, height);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || width <= 0
        || height <= 0) {
        answer(requestId, std::nullopt);
        return;
    }
    answer(requestId, rect);
}

void CropRequests::cancel(int requestId)
{
    answer(requestId, std::nullopt);
}

void CropRequests::answer(int requestId, std::optional<QRectF> rect)
{
    auto it = m_pending.find(requestId);
    // Unknown or already answered ids are ignored, keeping one answer per request.
    if (it == m_pending.end() || it->done)
        return;
    it->done = true;
    it->rect = rect;
    emit answered(requestId);
}
