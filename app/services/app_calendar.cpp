/*
 * Reads and writes dates for display, following a calendar choice kept in LocalStore under
 * storeKey. parse turns Persian and Arabic-Indic digits into ASCII and matches year, month and day
 * at the start of the text. Years below 1700 go through JalaliDate and the rest through QDate.
 * formatDate picks ISO or Jalali output by isGregorian, and format chains the two, falling back to
 * the given text when it does not read.
 */
#include "services/app_calendar.h"

#include "constants/local_store.h"

#include <QRegularExpression>

namespace {

// Maps U+06F0–06F9 and U+0660–0669 to '0'–'9' and leaves every other character as it is, so
// "۱۴۰۲/۱۲/۱۵" becomes "1402/12/15" and toInt in parse can read the captures.
QString asciiDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9) // Persian
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

} // namespace

QString AppCalendar::iso(const QDate &d)
{
    // The fields are zero-padded, so 2024-3-5 prints as "2024-03-05".
    return d.isValid() ? QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day()) : QString();
}

bool AppCalendar::isGregorian()
{
    // Any stored value other than exactly "gregorian", including no value at all, reads as Jalali.
    return LocalStore::instance().readString(storeKey) == QLatin1String("gregorian");
}

void AppCalendar::setGregorian(bool gregorian)
{
    LocalStore::instance().write(storeKey, gregorian ? QStringLiteral("gregorian") : QStringLiteral("jalali"));
}

std::optional<QDate> AppCalendar::parse(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = asciiDigits(text->trimmed());
    if (t.isEmpty())
        return std::nullopt;
    // Anchored only at the start, so trailing text such as a time in "2024-03-05 10:00" is
    // ignored. The two separators may differ, so "1402/12-15" also matches.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    // "1402/12/15" is read as a Jalali day and converted, while "2024-03-05" falls through to
    // QDate below.
    if (year < 1700) {
        const QDate d = JalaliDate{year, month, day}.toDate();
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    // QDate refuses a day that would roll over (2023-02-30) instead of moving it.
    const QDate d(year, month, day);
    // With the month and day compared back as well, "2023-02-30" gives none rather than a nearby
    // day.
    if (!d.isValid() || d.month() != month || d.day() != day)
        return std::nullopt;
    return d;
}

QString AppCalendar::formatDate(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("-");
    if (isGregorian())
        return iso(date);
    return JalaliDate::fromDate(date).toString();
}

QString AppCalendar::format(const std::optional<QString> &text)
{
    const auto date = parse(text);
    if (!date)
        return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("-");
    return formatDate(*date);
}
