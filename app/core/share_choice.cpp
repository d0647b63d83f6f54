/*
 * Bridges a QML dialog to a coroutine. ask() opens the share dialog on a new route with a
 * ShareRequest as its request property, then waits for the request's finished signal. A click, a
 * dismissal and the route's closing can all answer the request, but only the first one counts.
 * ask() then closes the route if it is still open and returns that answer.
 */
#include "core/share_choice.h"

#include "core/navigator.h"

#include <QCoroSignal>
#include <QPointer>
#include <memory>

ShareRequest::ShareRequest(QString title, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
{
}

void ShareRequest::choose(const QString &how)
{
    // Only these three exact words choose a target; anything else, including an empty string, is a
    // dismissal.
    if (how == QLatin1String("save"))
        answer(ShareTarget::SaveAs);
    else if (how == QLatin1String("copy"))
        answer(ShareTarget::Copy);
    else if (how == QLatin1String("open"))
        answer(ShareTarget::Open);
    else
        answer(std::nullopt);
}

void ShareRequest::dismiss()
{
    answer(std::nullopt);
}

void ShareRequest::answer(std::optional<ShareTarget> target)
{
    // Later answers are ignored, so finished is emitted once and m_result never changes after the
    // first answer.
    if (m_done)
        return;
    m_done = true;
    m_result = target;
    emit finished();
}

namespace ShareChoice {

QCoro::Task<std::optional<ShareTarget>> ask(QString title)
{
    // The request is released with deleteLater rather than deleted at once, since the dialog and a
    // queued dismiss may still point at it when the coroutine ends.
    std::unique_ptr<ShareRequest, void (*)(ShareRequest *)> request(new ShareRequest(title),
                                                                    [](ShareRequest *r) { r->deleteLater(); });
    ShareRequest *req = request.get();
    Navigator &nav = Navigator::instance();
    const int routeId = nav.openDialog(QString::fromLatin1(kDialog),
                                       {{QStringLiteral("request"), QVariant::fromValue<QObject *>(req)}});
    // The route closing without an answer (dismissed or replaced) dismisses. The
    // dialog closes its route before it answers, so the dismissal waits a turn.
    QObject::connect(&nav, &Navigator::closeRequested, req, [req, routeId](int id) {
        if (id == routeId)
            QMetaObject::invokeMethod(req, &ShareRequest::dismiss, Qt::QueuedConnection);
    });
    // An empty screen for the route means the dialog was not shown, so the request is answered
    // with none at once and the wait below is skipped.
    if (nav.screenOf(routeId).isEmpty())
        req->dismiss();
    if (!req->done())
        co_await qCoro(req, &ShareRequest::finished);
    // If the answer came from a click, the route may still be open, so it is closed here before
    // the result is returned.
    if (!nav.screenOf(routeId).isEmpty())
        nav.closeRoute(routeId);
    co_return req->result();
}

} // namespace ShareChoice
