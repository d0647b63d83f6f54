/*
 * Table-driven tests of PersianWords, written as pairs of slots: each `_data` slot fills rows of
 * input and expected text, and the slot of the same name without the suffix fetches each row in
 * turn. The fetching slot then compares `PersianWords::fromNumber` or `fromText` against the row.
 * The rows cover whole numbers from zero to both ends of qint64, and doubles with fractions,
 * rounding and signs. They also cover typed text in Latin, Persian or Arabic-Indic digits, with
 * grouping commas and either decimal separator. An empty QString in the words column marks input
 * the converter is expected to refuse.
 */
#include "test_support.h"

#include "base/persian_words.h"

#include <limits>

// QtTest runs each private slot as a test, and a slot named X_data supplies the rows that slot X
// is then run against, once per row.
class TestPersianWords : public QObject
{
    Q_OBJECT

private slots:
    // The rows walk the grouping: units and teens, tens joined to units by a conjunction, hundreds
    // with their own forms, then groups of three digits named thousand, million, billion and
    // trillion, with empty groups left out (1001000 expects only the million and thousand groups).
    void wholeNumbers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << qint64(0) << u"صفر"_qs;
        QTest::newRow("one") << qint64(1) << u"یک"_qs;
        QTest::newRow("nine") << qint64(9) << u"نه"_qs;
        QTest::newRow("ten") << qint64(10) << u"ده"_qs;
        QTest::newRow("eleven") << qint64(11) << u"یازده"_qs;
        QTest::newRow("twelve") << qint64(12) << u"دوازده"_qs;
        QTest::newRow("fifteen") << qint64(15) << u"پانزده"_qs;
        QTest::newRow("eighteen") << qint64(18) << u"هجده"_qs;
        QTest::newRow("nineteen") << qint64(19) << u"نوزده"_qs;
        QTest::newRow("twenty") << qint64(20) << u"بیست"_qs;
        QTest::newRow("twenty-one") << qint64(21) << u"بیست و یک"_qs;
        QTest::newRow("ninety-nine") << qint64(99) << u"نود و نه"_qs;
        QTest::newRow("hundred") << qint64(100) << u"صد"_qs;
        QTest::newRow("hundred and one") << qint64(101) << u"صد و یک"_qs;
        QTest::newRow("hundred and ten") << qint64(110) << u"صد و ده"_qs;
        QTest::newRow("two hundred") << qint64(200) << u"دویست"_qs;
        QTest::newRow("three hundred") << qint64(300) << u"سیصد"_qs;
        QTest::newRow("four hundred") << qint64(400) << u"چهارصد"_qs;
        QTest::newRow("five hundred") << qint64(500) << u"پانصد"_qs;
        QTest::newRow("six hundred") << qint64(600) << u"ششصد"_qs;
        QTest::newRow("seven hundred") << qint64(700) << u"هفتصد"_qs;
        QTest::newRow("eight hundred") << qint64(800) << u"هشتصد"_qs;
        QTest::newRow("nine hundred") << qint64(900) << u"نهصد"_qs;
        QTest::newRow("345") << qint64(345) << u"سیصد و چهل و پنج"_qs;
        // The thousand row expects a single word while the million and billion rows expect the
        // word of the "one" row before the group name, so a count of one is spoken above thousand
        // but not at it.
        QTest::newRow("thousand") << qint64(1000) << u"هزار"_qs;
        QTest::newRow("1001") << qint64(1001) << u"هزار و یک"_qs;
        QTest::newRow("1500") << qint64(1500) << u"هزار و پانصد"_qs;
        QTest::newRow("2000") << qint64(2000) << u"دو هزار"_qs;
        QTest::newRow("12345") << qint64(12345) << u"دوازده هزار و سیصد و چهل و پنج"_qs;
        QTest::newRow("999999") << qint64(999999) << u"نهصد و نود و نه هزار و نهصد و نود و نه"_qs;
        QTest::newRow("million") << qint64(1000000) << u"یک میلیون"_qs;
        QTest::newRow("million and one") << qint64(1000001) << u"یک میلیون و یک"_qs;
        QTest::newRow("million and a thousand") << qint64(1001000) << u"یک میلیون و هزار"_qs;
        QTest::newRow("1234567") << qint64(1234567)
                                 << u"یک میلیون و دویست و سی و چهار هزار و پانصد و شصت و هفت"_qs;
        QTest::newRow("billion") << qint64(1000000000) << u"یک میلیارد"_qs;
        QTest::newRow("2500000000") << qint64(2500000000LL) << u"دو میلیارد و پانصد میلیون"_qs;
        QTest::newRow("trillion") << qint64(1000000000000LL) << u"یک تریلیون"_qs;
        // The largest amount the form takes: fifteen nines.
        QTest::newRow("fifteen nines")
            << qint64(999999999999999LL)
            << u"نهصد و نود و نه تریلیون و نهصد و نود و نه میلیارد و نهصد و نود و نه میلیون و نهصد و نود و نه هزار و نهصد و نود و نه"_qs;
        // Past fifteen nines no larger group name is used: 10^15 expects the trillion group
        // counted by a thousand.
        QTest::newRow("thousand trillion") << qint64(1000000000000000LL) << u"هزار تریلیون"_qs;
        // Negative values expect one leading word before the words for the magnitude, as both
        // minus rows show.
        QTest::newRow("minus 1500") << qint64(-1500) << u"منفی هزار و پانصد"_qs;
        QTest::newRow("minus one") << qint64(-1) << u"منفی یک"_qs;
    }
    // QFETCH reads the current row's columns by name, so the column names here must match those
    // given to addColumn.
    void wholeNumbers()
    {
        QFETCH(qint64, value);
        QFETCH(QString, words);
        QCOMPARE(PersianWords::fromNumber(value), words);
    }

    void extremes()
    {
        // Neither end of the range overflows when negated or split.
        const QString min = PersianWords::fromNumber(std::numeric_limits<qint64>::min());
        const QString max = PersianWords::fromNumber(std::numeric_limits<qint64>::max());
        // qint64 min is -9223372036854775808 and max is 9223372036854775807, so both expect the
        // same leading 9223372-trillion and 036-billion groups and differ only in the last digit,
        // eight against seven; the magnitude of min itself does not fit in qint64.
        QVERIFY(min.startsWith(u"منفی نه میلیون و دویست و بیست و سه هزار و سیصد و هفتاد و دو تریلیون و سی و شش میلیارد"_qs));
        QVERIFY(max.startsWith(u"نه میلیون و دویست و بیست و سه هزار و سیصد و هفتاد و دو تریلیون و سی و شش میلیارد"_qs));
        QVERIFY(min.endsWith(u"هشتصد و هشت"_qs));
        QVERIFY(max.endsWith(u"هشتصد و هفت"_qs));
    }

    // The rows expect a whole double to match the integer wording, and the fraction to be spoken
    // after a separator word as an integer keeping its leading zeros (1.05 gives one, separator,
    // zero, five).
    void decimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("words");
        QTest::newRow("whole double") << 1500.0 << u"هزار و پانصد"_qs;
        QTest::newRow("half") << 12.5 << u"دوازده ممیز پنج"_qs;
        QTest::newRow("leading zero") << 1.05 << u"یک ممیز صفر پنج"_qs;
        QTest::newRow("below one") << 0.25 << u"صفر ممیز بیست و پنج"_qs;
        // The value is rounded before being split: 0.1 + 0.2 reads as point three, and 1.9999999
        // carries into the whole part and reads as two.
        QTest::newRow("float noise") << (0.1 + 0.2) << u"صفر ممیز سه"_qs;
        QTest::newRow("rounds up into the whole part") << 1.9999999 << u"دو"_qs;
        QTest::newRow("negative") << -2.5 << u"منفی دو ممیز پنج"_qs;
        // Negative zero, and a negative value that rounds to zero, both lose the sign, so no minus
        // word precedes zero.
        QTest::newRow("negative zero") << -0.0 << u"صفر"_qs;
        QTest::newRow("tiny negative") << -0.0000001 << u"صفر"_qs;
        // NaN, infinity and 1e19, which lies beyond qint64's maximum of about 9.22e18, all expect
        // an empty string rather than words.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QString();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
        QTest::newRow("too large") << 1e19 << QString();
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(QString, words);
        QCOMPARE(PersianWords::fromNumber(value), words);
    }

    // The rows expect fromText to trim blanks and drop leading zeros and grouping commas. They
    // also expect Persian and Arabic-Indic digits and the Arabic decimal separator to be read.
    // Trailing zeros of a fraction are dropped, so 7.00 reads as a whole seven.
    void typedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("digits") << u"1500"_qs << u"هزار و پانصد"_qs;
        QTest::newRow("blanks around") << u"  250 "_qs << u"دویست و پنجاه"_qs;
        QTest::newRow("leading zeros") << u"000250"_qs << u"دویست و پنجاه"_qs;
        QTest::newRow("zero") << u"0"_qs << u"صفر"_qs;
        QTest::newRow("persian digits") << u"۱۵۰۰"_qs << u"هزار و پانصد"_qs;
        QTest::newRow("arabic-indic digits") << u"٢٠٠"_qs << u"دویست"_qs;
        QTest::newRow("grouped") << u"1,234,567"_qs << u"یک میلیون و دویست و سی و چهار هزار و پانصد و شصت و هفت"_qs;
        QTest::newRow("decimal point") << u"12.5"_qs << u"دوازده ممیز پنج"_qs;
        QTest::newRow("arabic decimal point") << u"۱۲٫۵"_qs << u"دوازده ممیز پنج"_qs;
        QTest::newRow("trailing fraction zeros") << u"3.500"_qs << u"سه ممیز پنج"_qs;
        QTest::newRow("fraction of zeros") << u"7.00"_qs << u"هفت"_qs;
        QTest::newRow("negative") << u"-40"_qs << u"منفی چهل"_qs;
        // Every refused input, from empty text to a value that needs more than 64 bits, expects an
        // empty string, the same answer fromNumber gives for values it cannot word.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << u"   "_qs << QString();
        QTest::newRow("letters") << u"12a"_qs << QString();
        QTest::newRow("two points") << u"1.2.3"_qs << QString();
        QTest::newRow("lone point") << u"."_qs << QString();
        QTest::newRow("lone minus") << u"-"_qs << QString();
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_qs << QString();
    }
    void typedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(PersianWords::fromText(text), words);
    }
};

RAVANIK_TEST_MAIN(TestPersianWords)
#include "test_persian_words.moc"
