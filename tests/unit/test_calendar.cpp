// Reading and writing dates in both calendars, and the Jalali conversion itself.
#include "test_support.h"

#include "constants/local_store.h"
#include "core/date_pickers.h"
#include "services/app_calendar.h"

#include <QTemporaryDir>

namespace {

// Builds the fields as given, with no check, so invalid days such as 1402/07/31 can be made for
// isValid tests.
JalaliDate jalali(int year, int month, int day)
{
    return {year, month, day};
}

// The ends of what the date pickers offer (1385/08/01 and 1450/09/01).
const QDate kFirstPickable(2006, 10, 23);
// Both bounds are also checked against their Jalali days in knownDays.
const QDate kLastPickable(2071, 11, 22);

// A null QString removes the key, giving an absent choice, while any other value, even "", is
// written; choice_data relies on this to tell "absent" from "empty".
void setChoice(const QString &value)
{
    if (value.isNull())
        LocalStore::instance().remove(AppCalendar::storeKey);
    else
        LocalStore::instance().write(AppCalendar::storeKey, value);
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT
    QTemporaryDir m_storeDir;

private slots:
    // The store is opened inside the temporary directory, so every calendar choice written here
    // lives there and goes when the directory is removed.
    void initTestCase()
    {
        QVERIFY(m_storeDir.isValid());
        LocalStore::instance().open(m_storeDir.path());
    }
    // After each case the choice is removed again, so the next case starts with no stored choice,
    // which reads as Jalali.
    void cleanup() { setChoice({}); }

    // Expected "" means none.
    void parse_data()
    {
        // A valid day yields its ISO date and anything unreadable or impossible yields "" here.
        // The rows show the rules: Persian, Arabic-Indic and ASCII digits may be mixed, "/" and
        // "-" are both separators and may differ within one date, a time after the date is
        // ignored, and years must have exactly four digits.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Persian digits, Jalali") << u"۱۴۰۲/۱۲/۱۵"_qs << "2024-03-05";
        QTest::newRow("Arabic-Indic digits, Jalali") << u"١٤٠٢/١٢/١٥"_qs << "2024-03-05";
        QTest::newRow("mixed digit sets") << u"۱۴02/١٢/15"_qs << "2024-03-05";
        QTest::newRow("ASCII Jalali with hyphens") << "1402-12-15" << "2024-03-05";
        QTest::newRow("separators may differ") << "1402/12-15" << "2024-03-05";
        QTest::newRow("Gregorian with a time") << "2024-03-05 14:30:00" << "2024-03-05";
        QTest::newRow("Gregorian ISO date-time") << "2024-03-05T14:30:00.000Z" << "2024-03-05";
        QTest::newRow("one-digit month and day") << "2024/3/5" << "2024-03-05";
        QTest::newRow("Persian digits, Gregorian") << u"۲۰۲۴-۰۳-۰۵"_qs << "2024-03-05";
        QTest::newRow("blanks around") << u"  ۱۴۰۲/۱۲/۱۵ \t"_qs << "2024-03-05";
        QTest::newRow("Gregorian leap day") << "2024-02-29" << "2024-02-29";
        // 1403 is a Jalali leap year, so Esfand has 30 days, and its 30th falls the day before
        // Nowruz 1404 (2025-03-21).
        QTest::newRow("Jalali leap day 1403") << "1403/12/30" << "2025-03-20";
        // A Gregorian 30 February is refused rather than rolled into March.
        QTest::newRow("Gregorian day that rolls over") << "2023-02-30" << "";
        QTest::newRow("Gregorian leap day of a common year") << "2023-02-29" << "";
        QTest::newRow("Gregorian month 13") << "2024-13-01" << "";
        QTest::newRow("Gregorian day 0") << "2024-03-00" << "";
        QTest::newRow("Jalali month 13") << "1402/13/01" << "";
        QTest::newRow("Jalali month 0") << "1402/00/10" << "";
        QTest::newRow("Jalali day 32") << "1402/01/32" << "";
        QTest::newRow("day 31 of a 30-day Jalali month") << "1402/07/31" << "";
        QTest::newRow("Esfand 30 of a common year") << "1404/12/30" << "";
        QTest::newRow("two-digit year") << "24-3-5" << "";
        QTest::newRow("five-digit year") << "12024-03-05" << "";
        QTest::newRow("three-digit month") << "2024-003-05" << "";
        QTest::newRow("dots") << "2024.03.05" << "";
        QTest::newRow("text before the date") << "on 2024-03-05" << "";
        QTest::newRow("other Unicode digits") << u"२०२४-०३-०५"_qs << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("words") << "yesterday" << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // For a "none" row the failure message prints the date that was wrongly produced.
        const auto d = AppCalendar::parse(text);
        if (expected.isEmpty()) {
            QVERIFY2(!d, qPrintable(d ? d->toString(Qt::ISODate) : QString()));
        } else {
            QVERIFY(d);
            QCOMPARE(d->toString(Qt::ISODate), expected);
        }
    }

    // An absent value, not just empty text, also parses to none.
    void parseNone() { QVERIFY(!AppCalendar::parse(std::nullopt)); }

    // Years below 1700 are Jalali, 1700 and above Gregorian.
    void yearRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // The expected day comes from the converter itself, because the row only checks which
        // calendar a 1699 year is read in.
        QTest::newRow("1699 is Jalali") << "1699/01/01" << jalali(1699, 1, 1).toDate();
        QTest::newRow("1700 is Gregorian") << "1700-01-01" << QDate(1700, 1, 1);
        // Hyphens do not make a date Gregorian: the year decides, so 1400-01-01 is Nowruz 1400,
        // which is 2021-03-21.
        QTest::newRow("1400 is Jalali") << "1400-01-01" << QDate(2021, 3, 21);
        QTest::newRow("2000 is Gregorian") << "2000/01/01" << QDate(2000, 1, 1);
    }
    void yearRule()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // This guards the 1699 row, where an invalid converted date would make the comparison
        // meaningless.
        QVERIFY(expected.isValid());
        QCOMPARE(AppCalendar::parse(text), std::optional<QDate>(expected));
    }

    // Readable dates come out zero-padded, as yyyy/MM/dd for Jalali and yyyy-MM-dd for Gregorian.
    // Unreadable text is returned exactly as given, blanks included, and empty or blank text
    // becomes "-".
    void format_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jalali");
        QTest::addColumn<QString>("gregorian");
        QTest::newRow("Persian digits") << u"۱۴۰۲/۱۲/۱۵"_qs << "1402/12/15" << "2024-03-05";
        QTest::newRow("Gregorian with a time") << "2024-03-05 14:30:00" << "1402/12/15" << "2024-03-05";
        QTest::newRow("padding") << "2024/3/5" << "1402/12/15" << "2024-03-05";
        QTest::newRow("Nowruz 1403") << "2024-03-20" << "1403/01/01" << "2024-03-20";
        QTest::newRow("Jalali one-digit parts") << "1403/1/1" << "1403/01/01" << "2024-03-20";
        QTest::newRow("day that rolls over stays as written") << "2023-02-30" << "2023-02-30" << "2023-02-30";
        QTest::newRow("two-digit year stays as written") << "24-3-5" << "24-3-5" << "24-3-5";
        QTest::newRow("unreadable text keeps its blanks") << " soon " << " soon " << " soon ";
        QTest::newRow("empty") << "" << "-" << "-";
        QTest::newRow("blanks") << "  \t " << "-" << "-";
    }
    void format()
    {
        QFETCH(QString, text);
        QFETCH(QString, jalali);
        QFETCH(QString, gregorian);
        // One text is formatted under both choices in the same case, and cleanup() removes the
        // choice afterwards.
        setChoice(QStringLiteral("jalali"));
        QCOMPARE(AppCalendar::format(text), jalali);
        setChoice(QStringLiteral("gregorian"));
        QCOMPARE(AppCalendar::format(text), gregorian);
    }

    void formatNone()
    {
        QCOMPARE(AppCalendar::format(std::nullopt), QStringLiteral("-"));
        // The QML entry point treats both an invalid QVariant and one holding nullptr as no date.
        QCOMPARE(AppCalendarQml::instance().format(QVariant()), QStringLiteral("-"));
        QCOMPARE(AppCalendarQml::instance().format(QVariant::fromValue(nullptr)), QStringLiteral("-"));
    }

    // Whatever is stored, only "gregorian" is the Gregorian choice; read at every call.
    void choice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("gregorian");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("jalali") << "jalali" << false;
        QTest::newRow("gregorian") << "gregorian" << true;
        // The match is case-sensitive: "Gregorian" with a capital letter still means Jalali.
        QTest::newRow("other case") << "Gregorian" << false;
        QTest::newRow("unknown") << "hijri" << false;
        QTest::newRow("empty") << "" << false;
    }
    void choice()
    {
        QFETCH(QString, stored);
        QFETCH(bool, gregorian);
        setChoice(stored);
        QCOMPARE(AppCalendar::isGregorian(), gregorian);
        // Formatting is checked too, which shows the choice is read from the store at this call
        // and not kept from an earlier row.
        QCOMPARE(AppCalendar::format(QStringLiteral("2024-03-05")),
                 gregorian ? QStringLiteral("2024-03-05") : QStringLiteral("1402/12/15"));
    }

    // Reopening the store on the same directory reads it afresh, so each check after open() shows
    // the value reached the file. Turning Gregorian off writes "jalali" rather than removing the
    // key.
    void setGregorianIsStored()
    {
        AppCalendar::setGregorian(true);
        QCOMPARE(LocalStore::instance().readString(AppCalendar::storeKey), QStringLiteral("gregorian"));
        // The file holds it on return: a fresh read of the store sees it.
        LocalStore::instance().open(m_storeDir.path());
        QVERIFY(AppCalendar::isGregorian());
        AppCalendar::setGregorian(false);
        LocalStore::instance().open(m_storeDir.path());
        QCOMPARE(LocalStore::instance().readString(AppCalendar::storeKey), QStringLiteral("jalali"));
        QVERIFY(!AppCalendar::isGregorian());
    }

    void leapYears_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("1399") << 1399 << true;
        QTest::newRow("1402") << 1402 << false;
        QTest::newRow("1403") << 1403 << true;
        QTest::newRow("1404") << 1404 << false;
        // After 1403 the next leap year is five years on, not four.
        QTest::newRow("1407") << 1407 << false;
        QTest::newRow("1408") << 1408 << true;
        QTest::newRow("1436") << 1436 << true;
        QTest::newRow("1437") << 1437 << false;
    }
    void leapYears()
    {
        QFETCH(int, year);
        QFETCH(bool, leap);
        // Four views of one fact: the leap flag, Esfand's length, whether Esfand 30 exists, and
        // the year's length. For example, 1403 runs from 2024-03-20 to 2025-03-21, which is 366
        // days.
        QCOMPARE(JalaliDate::isLeapYear(year), leap);
        QCOMPARE(JalaliDate::daysInMonth(year, 12), leap ? 30 : 29);
        QCOMPARE(jalali(year, 12, 30).isValid(), leap);
        QCOMPARE(jalali(year + 1, 1, 1).toDate().toJulianDay() - jalali(year, 1, 1).toDate().toJulianDay(),
                 leap ? 366 : 365);
    }

    void monthLengths()
    {
        // Months 1 to 6 have 31 days and 7 to 11 have 30; month 12 depends on the leap year and is
        // covered in leapYears.
        for (int m = 1; m <= 6; ++m)
            QCOMPARE(JalaliDate::daysInMonth(1402, m), 31);
        for (int m = 7; m <= 11; ++m)
            QCOMPARE(JalaliDate::daysInMonth(1402, m), 30);
        // Months outside 1 to 12 report 0 days instead of failing.
        QCOMPARE(JalaliDate::daysInMonth(1402, 0), 0);
        QCOMPARE(JalaliDate::daysInMonth(1402, 13), 0);
        QVERIFY(!jalali(1402, 7, 31).isValid());
        QVERIFY(jalali(1402, 6, 31).isValid());
        QVERIFY(!jalali(1402, 1, 0).isValid());
        QVERIFY(!jalali(0, 1, 1).isValid());
        // Converting an invalid Jalali day gives an invalid QDate.
        QVERIFY(!jalali(1402, 13, 1).toDate().isValid());
    }

    // Nowruz (1 Farvardin) against its Gregorian day, both ways, and the pickers' bounds.
    void knownDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("gregorian");
        QTest::newRow("Nowruz 1396") << 1396 << 1 << 1 << QDate(2017, 3, 21);
        QTest::newRow("Nowruz 1399") << 1399 << 1 << 1 << QDate(2020, 3, 20);
        QTest::newRow("Nowruz 1402") << 1402 << 1 << 1 << QDate(2023, 3, 21);
        QTest::newRow("Nowruz 1403") << 1403 << 1 << 1 << QDate(2024, 3, 20);
        QTest::newRow("Nowruz 1404") << 1404 << 1 << 1 << QDate(2025, 3, 21);
        QTest::newRow("Nowruz 1408") << 1408 << 1 << 1 << QDate(2029, 3, 20);
        QTest::newRow("Nowruz 1437") << 1437 << 1 << 1 << QDate(2058, 3, 21);
        QTest::newRow("1402/12/15") << 1402 << 12 << 15 << QDate(2024, 3, 5);
        QTest::newRow("first pickable day") << 1385 << 8 << 1 << kFirstPickable;
        QTest::newRow("last pickable day") << 1450 << 9 << 1 << kLastPickable;
    }
    void knownDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, gregorian);
        // Each known day is checked in both directions, and fromDate must give back exactly the
        // same year, month and day.
        const JalaliDate j{year, month, day};
        QCOMPARE(j.toDate(), gregorian);
        QCOMPARE(JalaliDate::fromDate(gregorian), j);
    }

    // Every day the pickers offer converts to one Jalali day and back, and the Jalali
    // days follow one another without a gap or a repeat.
    void roundTripOverPickableDays()
    {
        // The expected Jalali day is advanced by hand with daysInMonth, so fromDate is checked
        // against an independent count and not against itself.
        JalaliDate expected{1385, 8, 1};
        int leapYears = 0;
        // One step per Gregorian day across the whole range the pickers allow, ends included.
        for (QDate d = kFirstPickable; d <= kLastPickable; d = d.addDays(1)) {
            const JalaliDate j = JalaliDate::fromDate(d);
            // Any mismatch stops the walk at the first bad day and names both dates.
            if (j != expected)
                QFAIL(qPrintable(QStringLiteral("%1 gave %2, expected %3")
                                     .arg(d.toString(Qt::ISODate), j.toString(), expected.toString())));
            if (!j.isValid() || j.toDate() != d)
                QFAIL(qPrintable(QStringLiteral("%1 does not come back from %2").arg(d.toString(Qt::ISODate), j.toString())));
            // Esfand 30 occurs once per leap year, so counting it counts the leap years in the
            // range.
            if (j.month == 12 && j.day == 30)
                ++leapYears;
            expected = j;
            // The day rolls into the next month, and month 12 rolls into the next year, using the
            // month lengths tested above.
            if (++expected.day > JalaliDate::daysInMonth(expected.year, expected.month)) {
                expected.day = 1;
                if (++expected.month > 12) {
                    expected.month = 1;
                    ++expected.year;
                }
            }
        }
        // After the last pickable day (1450/09/01) the counter stands one day past it, which shows
        // the walk covered the full range.
        QCOMPARE(expected, (jalali(1450, 9, 2)));
        // 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436,
        // 1441, 1445, 1449.
        QCOMPARE(leapYears, 16);
    }

    // An invalid QDate converts to an invalid Jalali day with empty text, and formatting it gives
    // "-" just like a missing value.
    void invalidGregorianDay()
    {
        QVERIFY(!JalaliDate::fromDate(QDate()).isValid());
        QCOMPARE(JalaliDate::fromDate(QDate()).toString(), QString());
        setChoice(QStringLiteral("jalali"));
        QCOMPARE(AppCalendar::formatDate(QDate()), QStringLiteral("-"));
    }

    // The QML face gives yyyy-MM-dd, or "" when the text does not read.
    void qmlParse()
    {
        QCOMPARE(AppCalendarQml::instance().parse(u"۱۴۰۲/۱۲/۱۵"_qs), QStringLiteral("2024-03-05"));
        // A Jalali month 13 does not read, so the QML side returns "" rather than a date.
        QCOMPARE(AppCalendarQml::instance().parse(QStringLiteral("1402/13/01")), QString());
        QCOMPARE(AppCalendarQml::instance().parse(QVariant()), QString());
    }
};

RAVANIK_TEST_MAIN(TestCalendar)
#include "test_calendar.moc"
