/*
 * Opens date and range pickers as navigator dialog routes and exposes them, with calendar parsing
 * and formatting, to QML. Every typed picker funnels into openPicker, which checks the bounds,
 * opens the dialog with a PickerRequest and waits for its finished signal; an answer, a closed
 * route, a dialog that was never built or a destroyed context all end that wait. The QML wrappers
 * read text into dates and turn results into maps, or an invalid QVariant on cancel.
 */
#include "core/date_pickers.h"

#include "base/log.h"
#include "core/navigator.h"
#include "core/picker_request.h"

#include <QCoroQml>
#include <QCoroSignal>
#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace {

std::optional<QString> optionalText(const QVariant &v)
{
    // Invalid and null variants give no text, so AppCalendar::parse is told nothing was entered
    // rather than given whatever such a variant converts to.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

JalaliDate jalaliOf(const QVariant &text)
{
    const auto d = AppCalendar::parse(optionalText(text));
    // Unreadable text yields a default-constructed JalaliDate.
    return d ? JalaliDate::fromDate(*d) : JalaliDate();
}

QVariantMap dayMap(const JalaliDate &j)
{
    return {{QStringLiteral("date"), AppCalendar::iso(j.toDate())},
            {QStringLiteral("jalali"), j.toString()},
            {QStringLiteral("year"), j.year},
            {QStringLiteral("month"), j.month},
            {QStringLiteral("day"), j.day}};
}

QVariantMap rangeMap(const QDate &start, const QDate &end)
{
    return {{QStringLiteral("start"), AppCalendar::iso(start)},
            {QStringLiteral("end"), AppCalendar::iso(end)},
            {QStringLiteral("jalaliStart"), JalaliDate::fromDate(start).toString()},
            {QStringLiteral("jalaliEnd"), JalaliDate::fromDate(end).toString()}};
}

QCoro::Task<QVariant> pickDateForQml(JalaliDate first, JalaliDate initial, JalaliDate last)
{
    // The singleton is the context here, so a picker opened from QML is not cancelled when the
    // calling screen goes.
    const auto picked = co_await DatePickers::pickDate(&AppCalendarQml::instance(), first, initial, last);
    co_return picked ? QVariant(dayMap(*picked)) : QVariant();
}

QCoro::Task<QVariant> pickRangeForQml(JalaliDate first, JalaliDate last)
{
    const auto picked = co_await DatePickers::pickRange(&AppCalendarQml::instance(), first, last);
    co_return picked ? QVariant(rangeMap(picked->start.toDate(), picked->end.toDate())) : QVariant();
}

QCoro::Task<QVariant> pickGregorianRangeForQml(QDate first, std::optional<DateRange> initial, QDate last)
{
    const auto picked = co_await DatePickers::pickGregorianRange(&AppCalendarQml::instance(), first, initial, last);
    co_return picked ? QVariant(rangeMap(picked->first, picked->second)) : QVariant();
}

} // namespace

QCoro::Task<std::optional<DateRange>> DatePickers::openPicker(QObject *context, bool range, bool jalali, QDate first,
                                                             std::optional<DateRange> initial, QDate last)
{
    // An invalid bound or reversed bounds leave no selectable day; the caller gets none and no
    // dialog opens.
    if (!first.isValid() || !last.isValid() || last < first) {
        qCWarning(lcCalendar, "date picker: no day between the bounds");
        co_return std::nullopt;
    }
    if (initial) {
        if (!initial->first.isValid() || !initial->second.isValid()) {
            initial.reset();
        } else {
            // A reversed initial range is turned around and then pulled inside the bounds: days 25
            // and 5 with bounds 10 to 20 become 5 to 25, then 10 to 20.
            if (initial->second < initial->first)
                std::swap(initial->first, initial->second);
            initial->first = std::clamp(initial->first, first, last);
            initial->second = std::clamp(initial->second, first, last);
        }
    }

    // The request is deleted through deleteLater when this coroutine ends, rather than at once,
    // since the dialog may still hold it as its "request" property.
    std::unique_ptr<PickerRequest, void (*)(PickerRequest *)> request(
        new PickerRequest(range, jalali, first, last, initial), [](PickerRequest *r) { r->deleteLater(); });
    PickerRequest *req = request.get();

    Navigator &nav = Navigator::instance();
    const int routeId = nav.openDialog(range ? rangeDialog : dateDialog,
                                       {{QStringLiteral("request"), QVariant::fromValue<QObject *>(req)}});
    // The route closing without an answer (dismissed, replaced, or never built) cancels.
    QObject::connect(&nav, &Navigator::closeRequested, req, [req, routeId](int id) {
        // req is the connection's context, so the handler goes with the request; closes of other
        // routes are ignored by the id check.
        if (id == routeId)
            req->cancel();
    });
    if (nav.screenOf(routeId).isEmpty())
        req->cancel();
    // The picker belongs to the caller: it goes when the caller goes.
    if (context)
        QObject::connect(context, &QObject::destroyed, req, &PickerRequest::cancel);

    // Resumes on the first finished signal, whether it comes from an answer or from any of the
    // cancels above.
    co_await qCoro(req, &PickerRequest::finished);

    // The route is closed here if the dialog did not close itself, so an answer always takes the
    // dialog away.
    if (!nav.screenOf(routeId).isEmpty())
        nav.closeRoute(routeId);
    co_return req->result();
}

QCoro::Task<std::optional<JalaliDate>> DatePickers::pickDate(QObject *context, JalaliDate first, JalaliDate initial,
                                                             JalaliDate last)
{
    std::optional<DateRange> start;
    // An initial day becomes a one-day range; an invalid one opens the picker with nothing
    // preselected.
    if (initial.isValid())
        start = DateRange(initial.toDate(), initial.toDate());
    // The dialog shows Jalali days unless the app calendar is Gregorian; the answer always comes
    // back in Gregorian days.
    const auto picked =
        co_await openPicker(context, false, !AppCalendar::isGregorian(), first.toDate(), start, last.toDate());
    if (!picked)
        co_return std::nullopt;
    // A single-day picker still answers with a range; its first day is the pick.
    co_return JalaliDate::fromDate(picked->first);
}

QCoro::Task<std::optional<JalaliRange>> DatePickers::pickRange(QObject *context, JalaliDate first, JalaliDate last)
{
    const auto picked =
        co_await openPicker(context, true, !AppCalendar::isGregorian(), first.toDate(), std::nullopt, last.toDate());
    if (!picked)
        co_return std::nullopt;
    co_return JalaliRange{JalaliDate::fromDate(picked->first), JalaliDate::fromDate(picked->second)};
}

QCoro::Task<std::optional<DateRange>> DatePickers::pickGregorianRange(QObject *context, QDate first,
                                                                     std::optional<DateRange> initial, QDate last)
{
    // The Jalali picker works on the same days; only what it shows differs.
    co_return co_await openPicker(context, true, !AppCalendar::isGregorian(), first, initial, last);
}

// ---- AppCalendarQml --------------------------------------------------------

AppCalendarQml &AppCalendarQml::instance()
{
    static AppCalendarQml c;
    return c;
}

AppCalendarQml *AppCalendarQml::create(QQmlEngine *, QJSEngine *)
{
    // QCoro's QML types are registered once, on the first create, through a function-local static
    // initializer.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
    // The instance is a function-local static, so the QML engine must not take ownership and
    // delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString AppCalendarQml::parse(const QVariant &text) const
{
    const auto d = AppCalendar::parse(optionalText(text));
    return d ? AppCalendar::iso(*d) : QString();
}

QString AppCalendarQml::format(const QVariant &text) const
{
    return AppCalendar::format(optionalText(text));
}

QCoro::QmlTask AppCalendarQml::pickDate(const QVariant &first, const QVariant &initial, const QVariant &last)
{
    return pickDateForQml(jalaliOf(first), jalaliOf(initial), jalaliOf(last));
}

QCoro::QmlTask AppCalendarQml::pickRange(const QVariant &first, const QVariant &last)
{
    return pickRangeForQml(jalaliOf(first), jalaliOf(last));
}

QCoro::QmlTask AppCalendarQml::pickGregorianRange(const QVariant &first, const QVariant &initialStart,
                                                  const QVariant &initialEnd, const QVariant &last)
{
    const auto f = AppCalendar::parse(optionalText(first));
    const auto l = AppCalendar::parse(optionalText(last));
    const auto s = AppCalendar::parse(optionalText(initialStart));
    const auto e = AppCalendar::parse(optionalText(initialEnd));
    std::optional<DateRange> initial;
    // An initial range needs both ends to read; one missing end drops it entirely.
    if (s && e)
        initial = DateRange(*s, *e);
    // Unreadable bounds become invalid dates, which openPicker rejects with a warning and no
    // answer.
    return pickGregorianRangeForQml(f.value_or(QDate()), initial, l.value_or(QDate()));
}
