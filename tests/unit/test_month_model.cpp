// The pickers' month grid: where a month starts, what the bounds leave selectable,
// how a picked day or range is marked, and the names it shows.
#include "test_support.h"

#include "core/month_model.h"

#include <QSignalSpy>

namespace {

// Reads one role of one cell. The grid is a flat list of kCells rows, one per day, not a table, so
// a cell is addressed only by its row.
QVariant cell(const MonthModel &m, int row, int role)
{
    return m.data(m.index(row), role);
}

// Scans the cells in order and compares each ISO date string. It returns -1 when the date is not
// among the shown days.
int rowOf(const MonthModel &m, const QString &iso)
{
    for (int r = 0; r < MonthModel::kCells; ++r)
        if (cell(m, r, MonthModel::DateRole).toString() == iso)
            return r;
    return -1;
}

// Collects the ISO dates of the cells whose role is true, in row order. The order matters because
// the tests compare whole lists and their first and last entries.
QStringList datesWith(const MonthModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < MonthModel::kCells; ++r)
        if (cell(m, r, role).toBool())
            out << cell(m, r, MonthModel::DateRole).toString();
    return out;
}

} // namespace

// Drives a MonthModel through its setters and navigation calls, then reads the results back
// through the model roles and accessors. Every test builds its own model, so no state passes
// between tests.
class TestMonthModel : public QObject
{
    Q_OBJECT

private slots:
    // offset is the row that holds the 1st, which equals the number of leading days from the month
    // before. For example, 1 March 2024 is a Friday, so a grid starting on Saturday needs 6
    // leading cells and one starting on Monday needs 4. dayBefore is only read when offset is
    // above 0.
    void grid_data()
    {
        QTest::addColumn<bool>("jalali");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstDayOfWeek");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("dayBefore"); // day number shown in the cell before the 1st
        // 1 Farvardin 1403 is a Wednesday: Saturday to Tuesday come first.
        QTest::newRow("Farvardin 1403") << true << 1403 << 1 << int(Qt::Saturday) << 4 << "2024-03-20" << 31 << "29";
        // 2024-02-20 is a Tuesday, so there are 3 leading cells (Saturday to Monday) and the last
        // of them shows 30, the last day of Bahman. Esfand has 29 days in 1402 and 30 in the leap
        // year 1403.
        QTest::newRow("Esfand 1402") << true << 1402 << 12 << int(Qt::Saturday) << 3 << "2024-02-20" << 29 << "30";
        QTest::newRow("Esfand 1403 (leap)") << true << 1403 << 12 << int(Qt::Saturday) << 4 << "2025-02-19" << 30 << "30";
        // Mehr 1 falls on a Sunday, so only one cell leads, and it shows 31 because Shahrivar,
        // like the other months of the first half of the year, has 31 days.
        QTest::newRow("Mehr 1403") << true << 1403 << 7 << int(Qt::Saturday) << 1 << "2024-09-22" << 30 << "31";
        // Offset 0 means the grid starts on the 1st itself, so dayBefore is empty and the check
        // that uses it is skipped.
        QTest::newRow("Dey 1403 on a Saturday") << true << 1403 << 10 << int(Qt::Saturday) << 0 << "2024-12-21" << 30 << "";
        QTest::newRow("March 2024 from Saturday") << false << 2024 << 3 << int(Qt::Saturday) << 6 << "2024-03-01" << 31 << "29";
        QTest::newRow("March 2024 from Monday") << false << 2024 << 3 << int(Qt::Monday) << 4 << "2024-03-01" << 31 << "29";
        QTest::newRow("September 2024 from Monday") << false << 2024 << 9 << int(Qt::Monday) << 6 << "2024-09-01" << 30 << "31";
        QTest::newRow("February 2023 from Sunday") << false << 2023 << 2 << int(Qt::Sunday) << 3 << "2023-02-01" << 28 << "31";
    }
    void grid()
    {
        QFETCH(bool, jalali);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstDayOfWeek);
        QFETCH(int, offset);
        QFETCH(QString, firstDay);
        QFETCH(int, days);
        QFETCH(QString, dayBefore);

        MonthModel m;
        m.setJalali(jalali);
        m.setFirstDayOfWeek(firstDayOfWeek);
        m.showMonth(year, month);
        QCOMPARE(m.rowCount(), 42);
        QCOMPARE(m.year(), year);
        QCOMPARE(m.month(), month);
        // The first cell always falls on the chosen week start, even when that day belongs to the
        // month before.
        QCOMPARE(m.dateAt(0).dayOfWeek(), firstDayOfWeek);
        QCOMPARE(cell(m, offset, MonthModel::DateRole).toString(), firstDay);
        QCOMPARE(cell(m, offset, MonthModel::DayRole).toString(), QStringLiteral("1"));
        QCOMPARE(cell(m, offset + days - 1, MonthModel::DayRole).toString(), QString::number(days));
        QVERIFY(cell(m, offset, MonthModel::InMonthRole).toBool());
        QVERIFY(!cell(m, offset + days, MonthModel::InMonthRole).toBool());
        // The cell just past the last day is the next month's 1st, shown but not part of the
        // month.
        QCOMPARE(cell(m, offset + days, MonthModel::DayRole).toString(), QStringLiteral("1"));
        if (offset > 0) {
            QVERIFY(!cell(m, offset - 1, MonthModel::InMonthRole).toBool());
            QCOMPARE(cell(m, offset - 1, MonthModel::DayRole).toString(), dayBefore);
        }
        QCOMPARE(datesWith(m, MonthModel::InMonthRole).size(), days);
        // Without bounds every day of the month is selectable, and only those.
        QCOMPARE(datesWith(m, MonthModel::SelectableRole), datesWith(m, MonthModel::InMonthRole));
        // Every cell is the day after the one before it across all 42 cells, so month boundaries
        // leave no gaps or repeats.
        for (int r = 1; r < MonthModel::kCells; ++r)
            QCOMPARE(m.dateAt(r), m.dateAt(r - 1).addDays(1));
    }

    // The same two bound dates give these year spans in each calendar: Aban 1385 to Azar 1450, or
    // October 2006 to November 2071.
    void boundsOfThePickers_data()
    {
        QTest::addColumn<bool>("jalali");
        QTest::addColumn<int>("firstYear");
        QTest::addColumn<int>("lastYear");
        QTest::newRow("Jalali") << true << 1385 << 1450;
        QTest::newRow("Gregorian") << false << 2006 << 2071;
    }
    void boundsOfThePickers()
    {
        QFETCH(bool, jalali);
        QFETCH(int, firstYear);
        QFETCH(int, lastYear);
        MonthModel m;
        m.setJalali(jalali);
        m.setFirst(QStringLiteral("2006-10-23")); // 1385/08/01
        m.setLast(QStringLiteral("2071-11-22"));  // 1450/09/01
        QCOMPARE(m.firstYear(), firstYear);
        QCOMPARE(m.lastYear(), lastYear);

        // A month wholly before the first day shows the first day's month instead.
        m.showMonth(firstYear - 3, 1);
        // With the first day as the lower bound, its month has no previous month to go to, but it
        // does have a next one.
        m.showDate(QStringLiteral("2006-10-23"));
        QVERIFY(!m.canGoPrevious());
        QVERIFY(m.canGoNext());
        const int before = m.month();
        // At the lower bound, previousMonth leaves the shown month unchanged instead of moving
        // past it.
        m.previousMonth();
        QCOMPARE(m.month(), before);
        // showMonth clamps a request for a month before the bound to the first day's month, as it
        // did before showDate.
        m.showMonth(firstYear - 3, 1);
        QCOMPARE(m.month(), before);
        // Cells before the first day stay in the grid but are not selectable, so the first
        // selectable cell is the bound itself.
        const QStringList selectable = datesWith(m, MonthModel::SelectableRole);
        QVERIFY(!selectable.isEmpty());
        QCOMPARE(selectable.first(), QStringLiteral("2006-10-23"));
        QVERIFY(!m.isSelectable(QStringLiteral("2006-10-22")));
        QVERIFY(m.isSelectable(QStringLiteral("2006-10-23")));

        // A year 20 past the end is clamped to the last day's month, so there is no next month but
        // there is a previous one.
        m.showMonth(lastYear + 20, 5);
        QVERIFY(!m.canGoNext());
        QVERIFY(m.canGoPrevious());
        QCOMPARE(datesWith(m, MonthModel::SelectableRole).last(), QStringLiteral("2071-11-22"));
        // In Gregorian, November 2071 keeps the 1st to the 22nd selectable, so only the last entry
        // is compared.
        if (jalali) // 1450/09/01 is the only selectable day of Azar 1450.
            QCOMPARE(datesWith(m, MonthModel::SelectableRole), QStringList{QStringLiteral("2071-11-22")});
        QVERIFY(!m.isSelectable(QStringLiteral("2071-11-23")));
        // nextMonth does nothing at the upper bound, so the year stays the last one.
        m.nextMonth();
        QCOMPARE(m.year(), lastYear);
    }

    // Both bounds fall inside the shown month: the 10th to the 20th inclusive gives 11 selectable
    // days, navigation is blocked both ways, and both year limits collapse to 2024. The spy is
    // attached after showMonth, so it counts only the refreshes caused by the bounds.
    void boundsInsideAMonth()
    {
        MonthModel m;
        m.setJalali(false);
        m.showMonth(2024, 3);
        QSignalSpy spy(&m, &QAbstractItemModel::dataChanged);
        m.setFirst(QStringLiteral("2024-03-10"));
        m.setLast(QStringLiteral("2024-03-20"));
        QVERIFY(spy.count() >= 1);
        const QStringList s = datesWith(m, MonthModel::SelectableRole);
        QCOMPARE(s.size(), 11);
        QCOMPARE(s.first(), QStringLiteral("2024-03-10"));
        QCOMPARE(s.last(), QStringLiteral("2024-03-20"));
        QVERIFY(!m.canGoPrevious());
        QVERIFY(!m.canGoNext());
        QCOMPARE(m.firstYear(), 2024);
        QCOMPARE(m.lastYear(), 2024);
    }

    // SelectedRole marks only the endpoints that are shown, and InRangeRole marks the days
    // strictly between them. The range roles stay empty when there is no end, and they mark one
    // cell twice for a range of a single day.
    void selection_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("inRange");
        QTest::addColumn<QString>("rangeStart");
        QTest::addColumn<QString>("rangeEnd");
        QTest::newRow("one day") << "2024-03-05" << "" << QStringList{"2024-03-05"} << QStringList{} << "" << "";
        QTest::newRow("range") << "2024-03-05" << "2024-03-08" << QStringList{"2024-03-05", "2024-03-08"}
                               << QStringList{"2024-03-06", "2024-03-07"} << "2024-03-05" << "2024-03-08";
        QTest::newRow("range of one day") << "2024-03-05" << "2024-03-05" << QStringList{"2024-03-05"} << QStringList{}
                                          << "2024-03-05" << "2024-03-05";
        // Shown month: Esfand 1402 (2024-02-20 to 2024-03-19) with the grid's outer days.
        QTest::newRow("range from the month before")
            << "2024-02-10" << "2024-02-25" << QStringList{"2024-02-25"}
            << QStringList{"2024-02-17", "2024-02-18", "2024-02-19", "2024-02-20", "2024-02-21", "2024-02-22", "2024-02-23", "2024-02-24"}
            << "" << "2024-02-25";
    }
    void selection()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, inRange);
        QFETCH(QString, rangeStart);
        QFETCH(QString, rangeEnd);
        MonthModel m;
        m.setJalali(true);
        m.showMonth(1402, 12);
        // The spy is created after showMonth, so only the selection setters can account for the
        // dataChanged it sees.
        QSignalSpy spy(&m, &QAbstractItemModel::dataChanged);
        m.setSelectionStart(start);
        m.setSelectionEnd(end);
        QVERIFY(spy.count() >= 1);
        QCOMPARE(datesWith(m, MonthModel::SelectedRole), selected);
        QCOMPARE(datesWith(m, MonthModel::InRangeRole), inRange);
        QCOMPARE(datesWith(m, MonthModel::RangeStartRole).join(","), rangeStart);
        QCOMPARE(datesWith(m, MonthModel::RangeEndRole).join(","), rangeEnd);
    }

    void today()
    {
        MonthModel m;
        m.setJalali(false);
        m.showMonth(2024, 3);
        m.setToday(QStringLiteral("2024-03-05"));
        QCOMPARE(datesWith(m, MonthModel::TodayRole), QStringList{QStringLiteral("2024-03-05")});
        // A fresh model opens on the month of today.
        MonthModel fresh;
        // Without showMonth or setToday, a new model shows the current date's month and already
        // marks that day as today.
        QVERIFY(rowOf(fresh, QDate::currentDate().toString(Qt::ISODate)) >= 0);
        QVERIFY(cell(fresh, rowOf(fresh, QDate::currentDate().toString(Qt::ISODate)), MonthModel::TodayRole).toBool());
    }

    void navigation_data()
    {
        QTest::addColumn<bool>("jalali");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // The sign of steps chooses the direction and its absolute value the number of moves, so
        // 12 steps go one whole year ahead.
        QTest::addColumn<int>("steps"); // positive: next, negative: previous
        QTest::addColumn<int>("toYear");
        QTest::addColumn<int>("toMonth");
        // Moving from the twelfth month to the first rolls the Jalali year forward, and the next
        // row rolls it back.
        QTest::newRow("Esfand to Farvardin") << true << 1402 << 12 << 1 << 1403 << 1;
        QTest::newRow("Farvardin back to Esfand") << true << 1403 << 1 << -1 << 1402 << 12;
        QTest::newRow("a year of Jalali months") << true << 1402 << 5 << 12 << 1403 << 5;
        QTest::newRow("January back to December") << false << 2024 << 1 << -1 << 2023 << 12;
        QTest::newRow("December to January") << false << 2023 << 12 << 1 << 2024 << 1;
    }
    void navigation()
    {
        QFETCH(bool, jalali);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, steps);
        QFETCH(int, toYear);
        QFETCH(int, toMonth);
        MonthModel m;
        m.setJalali(jalali);
        m.showMonth(year, month);
        // The ternary is used only for its side effect, one nextMonth or previousMonth call per
        // step.
        for (int i = 0; i < qAbs(steps); ++i)
            steps > 0 ? m.nextMonth() : m.previousMonth();
        QCOMPARE(m.year(), toYear);
        QCOMPARE(m.month(), toMonth);
    }

    // selectYear keeps the current month when the new year allows it. Otherwise it moves to the
    // bound's month: Khordad (3) of 1385 comes before the first day 1385/08/01, so month 8 is
    // used, and Bahman (11) of 1450 comes after 1450/09/01, so month 9 is used.
    void selectYearKeepsTheMonthWithinBounds()
    {
        MonthModel m;
        m.setJalali(true);
        m.setFirst(QStringLiteral("2006-10-23")); // 1385/08/01
        m.setLast(QStringLiteral("2071-11-22"));  // 1450/09/01
        m.showMonth(1402, 3);
        m.selectYear(1410);
        QCOMPARE(m.year(), 1410);
        QCOMPARE(m.month(), 3);
        m.selectYear(1385); // Khordad 1385 is before the first day
        QCOMPARE(m.year(), 1385);
        QCOMPARE(m.month(), 8);
        m.showMonth(1402, 11);
        m.selectYear(1450); // Bahman 1450 is after the last day
        QCOMPARE(m.year(), 1450);
        QCOMPARE(m.month(), 9);
    }

    // Esfand 1402 runs from 2024-02-20 to 2024-03-19, and switching calendars shows March 2024,
    // not February. The cells then carry Gregorian day numbers.
    void switchingCalendarKeepsTheMonth()
    {
        MonthModel m;
        m.setJalali(true);
        m.showMonth(1402, 12);
        m.setJalali(false);
        QCOMPARE(m.year(), 2024);
        QCOMPARE(m.month(), 3);
        QCOMPARE(cell(m, rowOf(m, QStringLiteral("2024-03-05")), MonthModel::DayRole).toString(), QStringLiteral("5"));
    }

    // The weekday names follow the chosen week start: a Saturday start ends on Friday and a Monday
    // start ends on Sunday. longText and display both format 2024-03-05, which is 1402/12/15 in
    // Jalali.
    void names_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("jalali");
        QTest::addColumn<int>("firstDayOfWeek");
        QTest::addColumn<QString>("firstMonth");
        QTest::addColumn<QString>("lastMonth");
        QTest::addColumn<QString>("firstWeekday");
        QTest::addColumn<QString>("lastWeekday");
        QTest::addColumn<QString>("longText"); // of 2024-03-05
        QTest::newRow("fa Jalali") << "fa" << true << int(Qt::Saturday) << u"فروردین"_qs << u"اسفند"_qs << u"ش"_qs
                                   << u"ج"_qs << u"سه‌شنبه 15 اسفند 1402"_qs;
        QTest::newRow("ps Jalali") << "ps" << true << int(Qt::Saturday) << u"وری"_qs << u"کب"_qs << u"ش"_qs
                                   << u"ج"_qs << u"سه‌شنبه 15 کب 1402"_qs;
        QTest::newRow("en Jalali") << "en" << true << int(Qt::Saturday) << "Farvardin" << "Esfand" << "Sa" << "Fr"
                                   << "Tuesday, 15 Esfand 1402";
        QTest::newRow("fa Gregorian") << "fa" << false << int(Qt::Saturday) << u"ژانویه"_qs << u"دسامبر"_qs << u"ش"_qs
                                      << u"ج"_qs << u"سه‌شنبه 5 مارس 2024"_qs;
        QTest::newRow("ps Gregorian") << "ps" << false << int(Qt::Saturday) << u"جنوري"_qs << u"دسمبر"_qs << u"ش"_qs
                                      << u"ج"_qs << u"سه‌شنبه 5 مارچ 2024"_qs;
        QTest::newRow("en Gregorian") << "en" << false << int(Qt::Monday) << "January" << "December" << "Mo" << "Su"
                                      << "Tuesday, 5 March 2024";
    }
    void names()
    {
        QFETCH(QString, language);
        QFETCH(bool, jalali);
        QFETCH(int, firstDayOfWeek);
        QFETCH(QString, firstMonth);
        QFETCH(QString, lastMonth);
        QFETCH(QString, firstWeekday);
        QFETCH(QString, lastWeekday);
        QFETCH(QString, longText);
        MonthModel m;
        m.setLanguage(language);
        m.setJalali(jalali);
        m.setFirstDayOfWeek(firstDayOfWeek);
        QCOMPARE(m.monthNameOf(1), firstMonth);
        QCOMPARE(m.monthNameOf(12), lastMonth);
        QCOMPARE(m.weekdayNames().size(), 7);
        QCOMPARE(m.weekdayNames().first(), firstWeekday);
        QCOMPARE(m.weekdayNames().last(), lastWeekday);
        QCOMPARE(m.longText(QStringLiteral("2024-03-05")), longText);
        // display gives a slash-separated year/month/day in Jalali and plain ISO in Gregorian.
        QCOMPARE(m.display(QStringLiteral("2024-03-05")), jalali ? QStringLiteral("1402/12/15") : QStringLiteral("2024-03-05"));
        // monthName follows the shown month, so showing month 12 must give the same name as
        // monthNameOf(12).
        m.showMonth(jalali ? 1402 : 2024, 12);
        QCOMPARE(m.monthName(), lastMonth);
    }

    // Every month by name: Afghan Pashto has solar month names of its own.
    void monthNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("jalali");
        QTest::addColumn<QString>("names");
        QTest::newRow("fa Jalali") << "fa" << true
                                   << u"فروردین اردیبهشت خرداد تیر مرداد شهریور مهر آبان آذر دی بهمن اسفند"_qs;
        QTest::newRow("ps Jalali") << "ps" << true << u"وری غویی غبرګولی چنګاښ زمری وږی تله لړم لیندۍ مرغومی سلواغه کب"_qs;
        QTest::newRow("en Jalali") << "en" << true
                                   << "Farvardin Ordibehesht Khordad Tir Mordad Shahrivar Mehr Aban Azar Dey Bahman Esfand";
        QTest::newRow("fa Gregorian") << "fa" << false
                                      << u"ژانویه فوریه مارس آوریل مه ژوئن ژوئیه اوت سپتامبر اکتبر نوامبر دسامبر"_qs;
        QTest::newRow("ps Gregorian") << "ps" << false
                                      << u"جنوري فبروري مارچ اپرېل مۍ جون جولای اګست سپتمبر اکتوبر نومبر دسمبر"_qs;
        QTest::newRow("en Gregorian") << "en" << false
                                      << "January February March April May June July August September October November December";
    }
    // The expected names are split on single spaces, so each month name in the data must be one
    // word.
    void monthNames()
    {
        QFETCH(QString, language);
        QFETCH(bool, jalali);
        QFETCH(QString, names);
        MonthModel m;
        m.setLanguage(language);
        m.setJalali(jalali);
        QStringList shown;
        for (int month = 1; month <= 12; ++month)
            shown << m.monthNameOf(month);
        QCOMPARE(shown, names.split(QLatin1Char(' ')));
    }
};

RAVANIK_TEST_MAIN(TestMonthModel)
#include "test_month_model.moc"
