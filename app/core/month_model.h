#pragma once

#include "app_export.h"

#include <QAbstractListModel>
#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One month of the Jalali or the Gregorian calendar as a 6 x 7 grid of days for
// the date pickers: 42 rows, the first on the weekday of the first column.
// Days go in and out as yyyy-MM-dd (Gregorian); what is shown follows the calendar.
class APP_EXPORT MonthModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    /// True for the Jalali calendar, false for the Gregorian one.
    Q_PROPERTY(bool jalali READ jalali WRITE setJalali NOTIFY jalaliChanged)
    /// Language of the month and weekday names ("fa", "ps", "en"); the interface's until set.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    /// Weekday of the first column, Qt.Monday (1) to Qt.Sunday (7); Saturday by default.
    Q_PROPERTY(int firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek NOTIFY firstDayOfWeekChanged)
    /// First selectable day, yyyy-MM-dd; "" for no bound.
    Q_PROPERTY(QString first READ first WRITE setFirst NOTIFY boundsChanged)
    /// Last selectable day, yyyy-MM-dd; "" for no bound.
    Q_PROPERTY(QString last READ last WRITE setLast NOTIFY boundsChanged)
    /// The picked day or the start of the picked range, yyyy-MM-dd; "" for none.
    Q_PROPERTY(QString selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    /// The end of the picked range, yyyy-MM-dd; "" for none.
    Q_PROPERTY(QString selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    /// The day marked as today, yyyy-MM-dd (the local date unless set).
    Q_PROPERTY(QString today READ today WRITE setToday NOTIFY todayChanged)
    /// Shown year, in the model's calendar.
    Q_PROPERTY(int year READ year NOTIFY shownChanged)
    /// Shown month, 1-12, in the model's calendar.
    Q_PROPERTY(int month READ month NOTIFY shownChanged)
    /// Name of the shown month.
    Q_PROPERTY(QString monthName READ monthName NOTIFY shownChanged)
    /// Short weekday names in column order.
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames NOTIFY shownChanged)
    /// Whether the month before the shown one holds a selectable day.
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY shownChanged)
    /// Whether the month after the shown one holds a selectable day.
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY shownChanged)
    /// First year offered in the year list, in the model's calendar.
    Q_PROPERTY(int firstYear READ firstYear NOTIFY shownChanged)
    /// Last year offered in the year list, in the model's calendar.
    Q_PROPERTY(int lastYear READ lastYear NOTIFY shownChanged)

public:
    enum Role {
        DayRole = Qt::UserRole + 1, // day of the month, ASCII digits
        DateRole,                   // yyyy-MM-dd
        InMonthRole,
        SelectableRole, // in the shown month and within the bounds
        TodayRole,
        SelectedRole, // the picked day, or either end of the range
        InRangeRole,  // strictly between the ends of the range
        RangeStartRole,
        RangeEndRole,
    };
    Q_ENUM(Role)

    static constexpr int kCells = 42;

    explicit MonthModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool jalali() const { return m_jalali; }
    void setJalali(bool jalali);
    QString language() const;
    void setLanguage(const QString &code);
    int firstDayOfWeek() const { return m_firstDayOfWeek; }
    void setFirstDayOfWeek(int day);
    QString first() const;
    void setFirst(const QString &iso);
    QString last() const;
    void setLast(const QString &iso);
    QString selectionStart() const;
    void setSelectionStart(const QString &iso);
    QString selectionEnd() const;
    void setSelectionEnd(const QString &iso);
    QString today() const;
    void setToday(const QString &iso);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QString monthName() const { return monthNameOf(m_month); }
    QStringList weekdayNames() const;
    bool canGoPrevious() const;
    bool canGoNext() const;
    int firstYear() const;
    int lastYear() const;

    // Shows a month of the model's calendar, moved into the bounds when it holds no selectable day.
    Q_INVOKABLE void showMonth(int year, int month);
    // Shows the month that holds the day (yyyy-MM-dd); nothing for a text that does not read.
    Q_INVOKABLE void showDate(const QString &iso);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // The shown month in another year.
    Q_INVOKABLE void selectYear(int year) { showMonth(year, m_month); }
    Q_INVOKABLE bool isSelectable(const QString &iso) const;
    Q_INVOKABLE QString monthNameOf(int month) const;
    // The day as the model's calendar writes it: 1402/12/15 or 2024-03-05; "" for none.
    Q_INVOKABLE QString display(const QString &iso) const;
    // The day in words: weekday, day, month name and year ("سه‌شنبه 15 اسفند 1402").
    Q_INVOKABLE QString longText(const QString &iso) const;

    QDate dateAt(int row) const;

signals:
    void jalaliChanged();
    void languageChanged();
    void firstDayOfWeekChanged();
    void boundsChanged();
    void selectionChanged();
    void todayChanged();
    // The shown month, its names, or what navigation allows changed.
    void shownChanged();

private:
    struct YearMonth { int year; int month; };
    YearMonth monthOf(const QDate &date) const;
    QDate monthStart(int year, int month) const;
    int daysIn(int year, int month) const;
    QDate monthEnd(int year, int month) const { return monthStart(year, month).addDays(daysIn(year, month) - 1); }
    bool withinBounds(const QDate &date) const;
    void selectionRolesChanged();
    void boundsRolesChanged();

    bool m_jalali = true;
    QString m_language;
    int m_firstDayOfWeek = Qt::Saturday;
    QDate m_first;
    QDate m_last;
    QDate m_start;
    QDate m_end;
    QDate m_today;
    int m_year = 0;
    int m_month = 0;
    QDate m_gridStart; // the day of row 0
    QDate m_shownStart;
    int m_shownDays = 0;
};
