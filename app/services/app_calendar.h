#pragma once

#include "app_export.h"
#include "base/jalali_date.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

using DateRange = QPair<QDate, QDate>;

// The user's calendar choice and everything that follows it: reading dates in
// either calendar and any of three digit sets, writing them for display, and the
// date and date-range pickers. Static operations only.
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

    // One day in the chosen calendar between first and last; none when cancelled.
    static QCoro::Task<std::optional<JalaliDate>> pickDate(QObject *context, JalaliDate first, JalaliDate initial,
                                                           JalaliDate last);
    // A range of days in the chosen calendar, opened without an initial range.
    static QCoro::Task<std::optional<JalaliRange>> pickRange(QObject *context, JalaliDate first, JalaliDate last);
    // A range of Gregorian days, picked in the chosen calendar.
    static QCoro::Task<std::optional<DateRange>> pickGregorianRange(QObject *context, QDate first,
                                                                   std::optional<DateRange> initial, QDate last);

    // The QML file of each picker, as a Navigator screen name.
    static inline const QString dateDialog = QStringLiteral("widgets/pickers/DatePickerDialog");
    static inline const QString rangeDialog = QStringLiteral("widgets/pickers/DateRangePickerDialog");

private:
    // Opens a picker dialog as a route and waits for its answer (Gregorian days).
    static QCoro::Task<std::optional<DateRange>> openPicker(QObject *context, bool range, bool jalali, QDate first,
                                                           std::optional<DateRange> initial, QDate last);
};

// AppCalendar for QML. Dates go in as any text AppCalendar::parse reads and come
// out as yyyy-MM-dd; the pickers answer through a task:
//   AppCalendar.pickDate("1385/08/01", form.date, "1450/09/01").then(function(r) { if (r) form.setDate(r.date) })
// A picked day is {date, jalali, year, month, day} (year, month, day Jalali), a
// picked range {start, end, jalaliStart, jalaliEnd}; undefined when cancelled.
class APP_EXPORT AppCalendarQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCalendar)
    QML_SINGLETON

public:
    static AppCalendarQml &instance();
    static AppCalendarQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE bool isGregorian() const { return AppCalendar::isGregorian(); }
    Q_INVOKABLE void setGregorian(bool gregorian) { AppCalendar::setGregorian(gregorian); }
    // yyyy-MM-dd, or "" when the text does not read.
    Q_INVOKABLE QString parse(const QVariant &text) const;
    Q_INVOKABLE QString format(const QVariant &text) const;

    Q_INVOKABLE QCoro::QmlTask pickDate(const QVariant &first, const QVariant &initial, const QVariant &last);
    Q_INVOKABLE QCoro::QmlTask pickRange(const QVariant &first, const QVariant &last);
    Q_INVOKABLE QCoro::QmlTask pickGregorianRange(const QVariant &first, const QVariant &initialStart,
                                                  const QVariant &initialEnd, const QVariant &last);

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    AppCalendarQml() = default;
};
