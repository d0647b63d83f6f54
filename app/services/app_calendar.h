#pragma once

#include "app_export.h"
#include "base/jalali_date.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <optional>

using DateRange = QPair<QDate, QDate>;

// The user's calendar choice and what follows from it: reading dates in either
// calendar and any of three digit sets, and writing them for display (the pickers
// are DatePickers). Static operations only.
class APP_EXPORT AppCalendar
{
public:
    AppCalendar() = delete;

    // The local-store key holding "gregorian" or "jalali"; anything else is Jalali.
    static inline const QString storeKey = QStringLiteral("calendar_type");

    static bool isGregorian();
    // Writes the choice to the local store (the file write is done on return).
    static void setGregorian(bool gregorian);

    // "yyyy-MM-dd" or "yyyy/MM/dd" at the start of the text, in ASCII, Persian or
    // Arabic-Indic digits; a year below 1700 is Jalali. None when it does not read
    // or names a day that does not exist.
    static std::optional<QDate> parse(const std::optional<QString> &text);
    static std::optional<QDate> parse(const QString &text) { return parse(std::optional<QString>(text)); }

    // The date in the chosen calendar (2024-03-05 or 1402/12/15); a text that does
    // not read is returned unchanged, and a blank one or none as "-".
    static QString format(const std::optional<QString> &text);
    static QString format(const QString &text) { return format(std::optional<QString>(text)); }
    // A day written in the chosen calendar, ASCII digits.
    static QString formatDate(const QDate &date);
    // yyyy-MM-dd; "" for an invalid date.
    static QString iso(const QDate &date);
};
