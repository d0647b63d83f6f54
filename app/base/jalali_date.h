#pragma once

#include "app_export.h"

#include <QDate>
#include <QString>
#include <compare>

// A day of the Solar Hijri (Jalali) calendar, converted through ICU's Persian
// calendar (the civil calendar in the years the application works with).
struct APP_EXPORT JalaliDate
{
    int year = 0;
    int month = 0; // 1-12
    int day = 0;

    // True when the day exists: month 1-12, day within the month, year 1 or later.
    bool isValid() const;
    // The Gregorian day; an invalid QDate when this day does not exist.
    QDate toDate() const;
    // The Jalali day of a Gregorian day; an invalid JalaliDate for an invalid QDate.
    static JalaliDate fromDate(const QDate &date);
    static JalaliDate today() { return fromDate(QDate::currentDate()); }

    static bool isLeapYear(int year);
    // 31, 30, 29 (Esfand of a common year); 0 for a month outside 1-12.
    static int daysInMonth(int year, int month);

    // yyyy/MM/dd with ASCII digits.
    QString toString() const;

    friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
    friend auto operator<=>(const JalaliDate &, const JalaliDate &) = default;
};

struct APP_EXPORT JalaliRange
{
    JalaliDate start;
    JalaliDate end;
    friend bool operator==(const JalaliRange &, const JalaliRange &) = default;
};
