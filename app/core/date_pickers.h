#pragma once

#include "app_export.h"
#include "base/jalali_date.h"
#include "services/app_calendar.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The date and date-range pickers, opened as dialog routes in the chosen calendar.
// A picker belongs to its context: it is cancelled when the context goes.
class APP_EXPORT DatePickers
{
public:
    DatePickers() = delete;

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

// AppCalendar for QML: its parse and format, and the pickers. Dates go in as any
// text AppCalendar::parse reads and come out as yyyy-MM-dd; the pickers answer
// through a task:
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
