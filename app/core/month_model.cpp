/*
 * Builds the day grid that a date picker draws. `showMonth()` normalises a year and month of the
 * chosen calendar, pulls them into the bounds, and fixes the day of row 0. `data()` then works out
 * each cell's roles from that grid start, the shown month's first day and length, the bounds, the
 * selection and today. Setters compare the parsed date with the stored one and emit only on a
 * change. Changes that move the grid reset the model through `showMonth()`; changes that only
 * recolour cells emit `dataChanged` for the roles they touch.
 */
#include "core/month_model.h"

#include "core/translator.h"
#include "services/app_calendar.h"

namespace {

// Month names indexed by month − 1, one table per calendar and language; `monthNameOf()` picks
// among them.
const char16_t *const kJalaliMonthsFa[12] = {u"فروردین", u"اردیبهشت", u"خرداد", u"تیر",  u"مرداد", u"شهریور",
                                              u"مهر",     u"آبان",      u"آذر",   u"دی",   u"بهمن",  u"اسفند"};
// The solar months as Afghan Pashto names them.
const char16_t *const kJalaliMonthsPs[12] = {u"وری", u"غویی", u"غبرګولی", u"چنګاښ",  u"زمری",   u"وږی",
                                              u"تله", u"لړم",  u"لیندۍ",   u"مرغومی", u"سلواغه", u"کب"};
const char *const kJalaliMonthsEn[12] = {"Farvardin", "Ordibehesht", "Khordad", "Tir",    "Mordad", "Shahrivar",
                                         "Mehr",      "Aban",        "Azar",    "Dey",    "Bahman", "Esfand"};
const char16_t *const kGregorianMonthsFa[12] = {u"ژانویه", u"فوریه", u"مارس",   u"آوریل", u"مه",     u"ژوئن",
                                                 u"ژوئیه", u"اوت",   u"سپتامبر", u"اکتبر", u"نوامبر", u"دسامبر"};
const char16_t *const kGregorianMonthsPs[12] = {u"جنوري", u"فبروري", u"مارچ",   u"اپرېل",  u"مۍ",    u"جون",
                                                 u"جولای", u"اګست",   u"سپتمبر", u"اکتوبر", u"نومبر", u"دسمبر"};
const char *const kGregorianMonthsEn[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

// Qt's weekday order: Monday (1) to Sunday (7).
const char16_t *const kWeekdaysShortFa[7] = {u"د", u"س", u"چ", u"پ", u"ج", u"ش", u"ی"};
const char *const kWeekdaysShortEn[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
// Full weekday names in the same Monday-first order, used by `longText()` through `dayOfWeek() −
// 1`.
const char16_t *const kWeekdaysFa[7] = {u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه", u"شنبه", u"یکشنبه"};
const char *const kWeekdaysEn[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// An empty or unreadable text gives the invalid date, which the setters store as "no bound" or "no
// selection".
QDate readIso(const QString &iso)
{
    return iso.isEmpty() ? QDate() : QDate::fromString(iso, Qt::ISODate);
}

QString writeIso(const QDate &d)
{
    // Zero-padded year, month and day, e.g. 2024-03-05; an invalid date gives "", the properties'
    // text for no value.
    return d.isValid() ? QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day()) : QString();
}

} // namespace

MonthModel::MonthModel(QObject *parent) : QAbstractListModel(parent), m_today(QDate::currentDate())
{
    // Only while no language of the model's own is set does it follow the interface language, so
    // its names and its language property change with it.
    connect(&Translator::instance(), &Translator::languageChanged, this, [this] {
        if (m_language.isEmpty()) {
            emit languageChanged();
            emit shownChanged();
        }
    });
    // Starts on the month that holds today, in the calendar set at construction (Jalali by
    // default).
    const YearMonth now = monthOf(m_today);
    showMonth(now.year, now.month);
}

int MonthModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: the root has kCells rows and no row has children.
    return parent.isValid() ? 0 : kCells;
}

QDate MonthModel::dateAt(int row) const
{
    // Row 0 is the grid start and rows run through the weeks, so row 10 is 10 days after it.
    return m_gridStart.addDays(row);
}

QVariant MonthModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= kCells)
        return {};
    const int row = index.row();
    const QDate date = dateAt(row);
    // Position within the shown month. With the grid start 3 days before day 1, row 5 gives 5 − 3
    // = 2, the third day. A negative result, or one at or past m_shownDays, means a day of a
    // neighbouring month.
    const int inMonthIndex = int(m_gridStart.daysTo(date) - m_gridStart.daysTo(m_shownStart));
    const bool inMonth = inMonthIndex >= 0 && inMonthIndex < m_shownDays;
    switch (role) {
    case DayRole: {
        if (!m_jalali)
            return QString::number(date.day());
        // Inside the shown month a Jalali day is its offset from the month start plus one, with no
        // conversion; outside it each day is converted.
        if (inMonth)
            return QString::number(inMonthIndex + 1);
        return QString::number(JalaliDate::fromDate(date).day);
    }
    case DateRole:
        return writeIso(date);
    case InMonthRole:
        return inMonth;
    case SelectableRole:
        // Days of the neighbouring months are never selectable, even when they lie inside the
        // bounds.
        return inMonth && withinBounds(date);
    case TodayRole:
        return date == m_today;
    case SelectedRole:
        // With no range end, only the start is marked.
        return date == m_start || (m_end.isValid() && date == m_end);
    case InRangeRole:
        // Both ends must be set; the ends themselves are left out here and marked by the start and
        // end roles.
        return m_start.isValid() && m_end.isValid() && date > m_start && date < m_end;
    case RangeStartRole:
        return m_start.isValid() && m_end.isValid() && date == m_start;
    case RangeEndRole:
        return m_start.isValid() && m_end.isValid() && date == m_end;
    default:
        return {};
    }
}

QHash<int, QByteArray> MonthModel::roleNames() const
{
    return {{DayRole, "day"},           {DateRole, "date"},         {InMonthRole, "inMonth"},
            {SelectableRole, "selectable"},   {TodayRole, "isToday"},     {SelectedRole, "selected"},
            {InRangeRole, "inRange"},   {RangeStartRole, "rangeStart"}, {RangeEndRole, "rangeEnd"}};
}

// The year and month in the current calendar, so switching m_jalali changes how the same day is
// grouped.
MonthModel::YearMonth MonthModel::monthOf(const QDate &date) const
{
    if (m_jalali) {
        const JalaliDate j = JalaliDate::fromDate(date);
        return {j.year, j.month};
    }
    return {date.year(), date.month()};
}

QDate MonthModel::monthStart(int year, int month) const
{
    // Day 1 of the month as a Gregorian QDate, the unit that the grid and the bounds are compared
    // in.
    return m_jalali ? JalaliDate{year, month, 1}.toDate() : QDate(year, month, 1);
}

int MonthModel::daysIn(int year, int month) const
{
    return m_jalali ? JalaliDate::daysInMonth(year, month) : QDate(year, month, 1).daysInMonth();
}

bool MonthModel::withinBounds(const QDate &date) const
{
    // An invalid bound means there is no bound on that side.
    return (!m_first.isValid() || date >= m_first) && (!m_last.isValid() || date <= m_last);
}

void MonthModel::showMonth(int year, int month)
{
    // Months outside 1-12 carry into the year, so month 0 is the last month of the year before.
    year += (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    // Month 13 gives January of the next year. Month −12 gives the last month two years back:
    // (−24)/12 = −2, and ((−13 % 12) + 12) % 12 + 1 = 12.
    month = ((month - 1) % 12 + 12) % 12 + 1;
    // The year is held to 1-9999 after the carry.
    year = std::clamp(year, 1, 9999);
    // A month wholly before the first bound jumps to the bound's month, and one wholly after the
    // last bound jumps to that bound's month. A month that only overlaps a bound stays.
    if (m_first.isValid() && monthEnd(year, month) < m_first) {
        const YearMonth f = monthOf(m_first);
        year = f.year;
        month = f.month;
    }
    if (m_last.isValid() && monthStart(year, month) > m_last) {
        const YearMonth l = monthOf(m_last);
        year = l.year;
        month = l.month;
    }
    const QDate start = monthStart(year, month);
    // The number of days from the first column's weekday to day 1. With Saturday (6) first and day
    // 1 on a Tuesday (2), (2 − 6 + 7) % 7 = 3, so the grid opens with three days of the month
    // before.
    const int offset = (start.dayOfWeek() - m_firstDayOfWeek + 7) % 7;
    const QDate gridStart = start.addDays(-offset);
    // When the month and its grid are unchanged nothing resets, so repeated calls do not rebuild
    // the view.
    if (year == m_year && month == m_month && gridStart == m_gridStart)
        return;
    // A reset, not dataChanged, because every row's date moves.
    beginResetModel();
    m_year = year;
    m_month = month;
    m_shownStart = start;
    m_shownDays = daysIn(year, month);
    m_gridStart = gridStart;
    endResetModel();
    emit shownChanged();
}

void MonthModel::showDate(const QString &iso)
{
    const QDate d = readIso(iso);
    if (!d.isValid())
        return;
    const YearMonth ym = monthOf(d);
    showMonth(ym.year, ym.month);
}

void MonthModel::previousMonth()
{
    if (canGoPrevious())
        showMonth(m_year, m_month - 1);
}

void MonthModel::nextMonth()
{
    if (canGoNext())
        showMonth(m_year, m_month + 1);
}

bool MonthModel::canGoPrevious() const
{
    // Going back is allowed while the day before the shown month is not before the first bound.
    return !m_first.isValid() || m_shownStart.addDays(-1) >= m_first;
}

bool MonthModel::canGoNext() const
{
    // m_shownStart plus m_shownDays is day 1 of the next month, which must not lie after the last
    // bound.
    return !m_last.isValid() || m_shownStart.addDays(m_shownDays) <= m_last;
}

int MonthModel::firstYear() const
{
    // Without a bound the year list spans 50 years on each side of the shown year, and never goes
    // below year 1.
    return m_first.isValid() ? monthOf(m_first).year : std::max(1, m_year - 50);
}

int MonthModel::lastYear() const
{
    return m_last.isValid() ? monthOf(m_last).year : m_year + 50;
}

void MonthModel::setJalali(bool jalali)
{
    if (jalali == m_jalali)
        return;
    // The month of the other calendar to show is picked from a day in the middle of the shown
    // month, not from its first day.
    const QDate middle = m_shownStart.addDays(14);
    m_jalali = jalali;
    m_year = 0; // the grid is rebuilt even if the numbers match
    const YearMonth ym = monthOf(middle);
    showMonth(ym.year, ym.month);
    emit jalaliChanged();
}

QString MonthModel::language() const
{
    // An empty m_language follows the translator, which is why the constructor relays the
    // translator's languageChanged.
    return m_language.isEmpty() ? Translator::instance().code() : m_language;
}

void MonthModel::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    emit languageChanged();
    emit shownChanged();
}

void MonthModel::setFirstDayOfWeek(int day)
{
    // Values outside Qt.Monday to Qt.Sunday are ignored.
    if (day < Qt::Monday || day > Qt::Sunday || day == m_firstDayOfWeek)
        return;
    m_firstDayOfWeek = day;
    // As in setJalali(), this gets past showMonth()'s no-change check, so the grid is rebuilt.
    m_year = 0;
    // m_shownStart is day 1 of the shown month, so the same month comes back with its columns
    // shifted.
    const YearMonth ym = monthOf(m_shownStart);
    showMonth(ym.year, ym.month);
    emit firstDayOfWeekChanged();
}

QString MonthModel::first() const
{
    return writeIso(m_first);
}

void MonthModel::setFirst(const QString &iso)
{
    const QDate d = readIso(iso);
    // Unreadable text reads as the invalid date, so it clears the bound.
    if (d == m_first)
        return;
    m_first = d;
    boundsRolesChanged();
}

QString MonthModel::last() const
{
    return writeIso(m_last);
}

void MonthModel::setLast(const QString &iso)
{
    const QDate d = readIso(iso);
    if (d == m_last)
        return;
    m_last = d;
    boundsRolesChanged();
}

void MonthModel::boundsRolesChanged()
{
    // showMonth() may move the shown month into the new bounds, and then it resets the model and
    // emits shownChanged itself. Only when the month stays are the selectable flags and the
    // navigation refreshed by hand here.
    const int y = m_year, m = m_month;
    showMonth(m_year, m_month);
    if (y == m_year && m == m_month) {
        emit dataChanged(index(0), index(kCells - 1), {SelectableRole});
        emit shownChanged();
    }
    emit boundsChanged();
}

QString MonthModel::selectionStart() const
{
    return writeIso(m_start);
}

void MonthModel::setSelectionStart(const QString &iso)
{
    const QDate d = readIso(iso);
    if (d == m_start)
        return;
    m_start = d;
    selectionRolesChanged();
}

QString MonthModel::selectionEnd() const
{
    return writeIso(m_end);
}

void MonthModel::setSelectionEnd(const QString &iso)
{
    const QDate d = readIso(iso);
    if (d == m_end)
        return;
    m_end = d;
    selectionRolesChanged();
}

void MonthModel::selectionRolesChanged()
{
    // Every cell is told, since the old and the new selection may lie anywhere in the grid.
    emit dataChanged(index(0), index(kCells - 1), {SelectedRole, InRangeRole, RangeStartRole, RangeEndRole});
    emit selectionChanged();
}

QString MonthModel::today() const
{
    return writeIso(m_today);
}

void MonthModel::setToday(const QString &iso)
{
    const QDate d = readIso(iso);
    if (d == m_today)
        return;
    m_today = d;
    emit dataChanged(index(0), index(kCells - 1), {TodayRole});
    emit todayChanged();
}

bool MonthModel::isSelectable(const QString &iso) const
{
    const QDate d = readIso(iso);
    // Checks only the bounds, not the shown month as SelectableRole does.
    return d.isValid() && withinBounds(d);
}

QString MonthModel::monthNameOf(int month) const
{
    // Month numbers outside 1-12 give an empty name.
    if (month < 1 || month > 12)
        return {};
    const QString lang = language();
    const int i = month - 1;
    // "en" uses the Latin tables and "ps" the Pashto ones; any other code gets the Fa tables.
    if (lang == QLatin1String("en"))
        return QString::fromLatin1(m_jalali ? kJalaliMonthsEn[i] : kGregorianMonthsEn[i]);
    const bool ps = lang == QLatin1String("ps");
    if (m_jalali)
        return QString::fromUtf16(ps ? kJalaliMonthsPs[i] : kJalaliMonthsFa[i]);
    return QString::fromUtf16(ps ? kGregorianMonthsPs[i] : kGregorianMonthsFa[i]);
}

QStringList MonthModel::weekdayNames() const
{
    // Only English has short names of its own; every other language gets the Fa table.
    const bool en = language() == QLatin1String("en");
    QStringList names;
    for (int c = 0; c < 7; ++c) {
        // Rotates the Monday-first tables so that column 0 is the first weekday. With Saturday (6)
        // first, c = 0 gives index 5 and c = 2 wraps to 0, Monday.
        const int i = (m_firstDayOfWeek - 1 + c) % 7;
        names << (en ? QString::fromLatin1(kWeekdaysShortEn[i]) : QString::fromUtf16(kWeekdaysShortFa[i]));
    }
    return names;
}

QString MonthModel::display(const QString &iso) const
{
    const QDate d = readIso(iso);
    if (!d.isValid())
        return {};
    // Uses JalaliDate's own text for the Jalali calendar, and the ISO text otherwise.
    return m_jalali ? JalaliDate::fromDate(d).toString() : writeIso(d);
}

QString MonthModel::longText(const QString &iso) const
{
    const QDate d = readIso(iso);
    if (!d.isValid())
        return {};
    const bool en = language() == QLatin1String("en");
    // dayOfWeek() runs 1-7 from Monday, which matches the table order.
    const int w = d.dayOfWeek() - 1;
    const QString weekday = en ? QString::fromLatin1(kWeekdaysEn[w]) : QString::fromUtf16(kWeekdaysFa[w]);
    int year = d.year(), month = d.month(), day = d.day();
    if (m_jalali) {
        const JalaliDate j = JalaliDate::fromDate(d);
        year = j.year;
        month = j.month;
        day = j.day;
    }
    // English puts a comma after the weekday; other languages use the same order without it.
    if (en)
        return QStringLiteral("%1, %2 %3 %4").arg(weekday).arg(day).arg(monthNameOf(month)).arg(year);
    return QStringLiteral("%1 %2 %3 %4").arg(weekday).arg(day).arg(monthNameOf(month)).arg(year);
}
