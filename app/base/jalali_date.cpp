/*
 * Converts between Jalali and Gregorian days by way of the Julian day number. ICU's Persian
 * calendar, fixed to UTC, turns a Jalali date into milliseconds since the Unix epoch, which are
 * floored into days and shifted by the epoch's Julian day; fromDate runs the same mapping
 * backwards. A leap year is found from the distance between two first days of the year, and month
 * lengths from the fixed 31/30 pattern. An ICU failure gives an empty or invalid result rather
 * than an error.
 */
#include "base/jalali_date.h"

#include "base/log.h"

#include <QtGlobal>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr qint64 kUnixEpochJulianDay = 2440588; // 1970-01-01
constexpr double kMsPerDay = 86400000.0;

// ICU's Persian calendar on UTC, one per thread (ICU calendars are not shared).
icu::Calendar *persianCalendar()
{
    thread_local std::unique_ptr<icu::Calendar> cal = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("fa_IR@calendar=persian"), status));
        // Checking the type rejects a calendar of another kind that ICU returned for the locale,
        // so callers get nullptr instead.
        if (U_FAILURE(status) || !c || std::strcmp(c->getType(), "persian") != 0) {
            qCWarning(lcCalendar, "ICU has no Persian calendar: %s", u_errorName(status));
            return std::unique_ptr<icu::Calendar>();
        }
        c->setLenient(true);
        return c;
    }();
    return cal.get();
}

// The Julian day of a Jalali year, month and day as ICU computes it (lenient:
// day 31 of a 30-day month lands in the next month). Nothing when ICU fails.
std::optional<qint64> jalaliJulianDay(int year, int month, int day)
{
    icu::Calendar *cal = persianCalendar();
    if (!cal)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // clear() drops fields left over from the previous call on this per-thread calendar, so only
    // the three fields set here count.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, year);
    cal->set(UCAL_MONTH, month - 1);
    cal->set(UCAL_DATE, day);
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Floor rather than truncation keeps days before 1970 (negative milliseconds) on the right
    // Julian day: -1 ms gives day 2440587.
    return qint64(std::floor(ms / kMsPerDay)) + kUnixEpochJulianDay;
}

} // namespace

bool JalaliDate::isLeapYear(int year)
{
    const auto start = jalaliJulianDay(year, 1, 1);
    const auto next = jalaliJulianDay(year + 1, 1, 1);
    // A year is leap when the next year's first day falls 366 days after this one's; if either
    // lookup fails, the year counts as common.
    return start && next && *next - *start == 366;
}

int JalaliDate::daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeapYear(year) ? 30 : 29;
}

bool JalaliDate::isValid() const
{
    // daysInMonth returns 0 for a month outside 1-12, so the day check also rejects such months.
    return year >= 1 && day >= 1 && day <= daysInMonth(year, month);
}

QDate JalaliDate::toDate() const
{
    if (!isValid())
        return {};
    const auto jd = jalaliJulianDay(year, month, day);
    return jd ? QDate::fromJulianDay(*jd) : QDate();
}

JalaliDate JalaliDate::fromDate(const QDate &date)
{
    icu::Calendar *cal = persianCalendar();
    if (!date.isValid() || !cal)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    cal->clear();
    // The QDate's midnight in UTC as milliseconds since the epoch, which is the inverse of the
    // conversion in jalaliJulianDay.
    cal->setTime(double(date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay, status);
    JalaliDate j;
    j.year = cal->get(UCAL_EXTENDED_YEAR, status);
    j.month = cal->get(UCAL_MONTH, status) + 1;
    j.day = cal->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return {};
    return j;
}

QString JalaliDate::toString() const
{
    return isValid() ? QString::asprintf("%04d/%02d/%02d", year, month, day) : QString();
}
