/*
 * Table-driven checks of TransactionFormat's static text helpers: transaction numbers, clock times
 * cut from stored date strings, grouped amounts, amounts with a currency, the time picker's shown
 * text and stored value, the number field's label and the save-time validators. Each _data slot
 * lists rows of input and expected output. The matching slot fetches one row and compares a single
 * call's result with it, so a new case needs only a new row.
 */
#include "test_support.h"

#include "core/transaction_format.h"

#include <limits>

class TestTransactionFormat : public QObject
{
    Q_OBJECT

private slots:
    // An absent value, null or empty text gives an empty string. Anything else is shown as # plus
    // a whole number, so a double from JSON such as 3.0 loses its decimal part and Persian digits
    // come out as ASCII.
    void transactionNo_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVariant() << QString();
        QTest::newRow("null") << QVariant::fromValue(nullptr) << QString();
        QTest::newRow("integer") << QVariant(12) << u"#12"_qs;
        QTest::newRow("whole double from JSON") << QVariant(3.0) << u"#3"_qs;
        QTest::newRow("text") << QVariant(u"7"_qs) << u"#7"_qs;
        QTest::newRow("empty text") << QVariant(QString()) << QString();
        QTest::newRow("persian digits") << QVariant(u"۱۲"_qs) << u"#12"_qs;
    }
    void transactionNo()
    {
        QFETCH(QVariant, number);
        QFETCH(QString, text);
        QCOMPARE(TransactionFormat::formatTransactionNo(number), text);
    }

    // The time is taken from the text after the first blank: hour and minute are kept, the seconds
    // are dropped and the hour goes onto a 12-hour clock. So 14:30:12 gives 2:30, 00:05 gives
    // 12:05 AM and 12:00 counts as PM. The language only picks the day-half marker that follows.
    void time_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon, en") << u"2025-01-05 14:30:12"_qs << true << u"en"_qs << u"2:30 PM"_qs;
        QTest::newRow("afternoon, fa") << u"2025-01-05 14:30:12"_qs << true << u"fa"_qs << u"2:30 ب.ظ"_qs;
        QTest::newRow("afternoon, ps") << u"2025-01-05 14:30"_qs << true << u"ps"_qs << u"2:30 غ.و"_qs;
        QTest::newRow("just past midnight") << u"2025-01-05 00:05"_qs << true << u"en"_qs << u"12:05 AM"_qs;
        QTest::newRow("morning, fa") << u"2025-01-05 09:10"_qs << true << u"fa"_qs << u"9:10 ق.ظ"_qs;
        QTest::newRow("noon") << u"2025-01-05 12:00"_qs << true << u"en"_qs << u"12:00 PM"_qs;
        QTest::newRow("just before noon") << u"2025-01-05 11:59"_qs << true << u"en"_qs << u"11:59 AM"_qs;
        // Blanks around the whole text are trimmed first, so 18:45 is still found and shown as
        // 6:45 PM.
        QTest::newRow("blanks around") << u"  2025-01-05 18:45  "_qs << true << u"en"_qs << u"6:45 PM"_qs;
        QTest::newRow("time not wanted") << u"2025-01-05 14:30"_qs << false << u"en"_qs << QString();
        QTest::newRow("date without time") << u"2025-01-05"_qs << true << u"en"_qs << QString();
        QTest::newRow("blank date") << u"   "_qs << true << u"en"_qs << QString();
        // A second part without a colon is not read as a clock time and comes back unchanged.
        QTest::newRow("second part without colon") << u"2025-01-05 noon"_qs << true << u"en"_qs << u"noon"_qs;
        // An hour that is not a number is not converted; the first two colon-separated fields come
        // back as typed, without the seconds.
        QTest::newRow("hour not a number") << u"2025-01-05 xx:30:10"_qs << true << u"en"_qs << u"xx:30"_qs;
        // Shown digits are ASCII in every language, also when the date came in
        // Persian or Arabic-Indic digits.
        QTest::newRow("persian digits, fa") << u"۲۰۲۵-۰۱-۰۵ ۱۴:۳۰"_qs << true << u"fa"_qs << u"2:30 ب.ظ"_qs;
        QTest::newRow("persian digits, ps") << u"۲۰۲۵-۰۱-۰۵ ۰۸:۰۵"_qs << true << u"ps"_qs << u"8:05 غ.م"_qs;
        QTest::newRow("arabic-indic digits, en") << u"2025-01-05 ١٥:٢٠"_qs << true << u"en"_qs << u"3:20 PM"_qs;
        // Digits are turned into ASCII before the colon check, so a lone hour comes back as 14,
        // not as a clock time.
        QTest::newRow("persian minutes unparsed") << u"2025-01-05 ۱۴"_qs << true << u"ps"_qs << u"14"_qs;
    }
    void time()
    {
        QFETCH(QString, date);
        QFETCH(bool, showTime);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(TransactionFormat::formatTime(date, showTime, language), text);
    }

    // Thousands are grouped with commas, and there is always at least one decimal place, with two
    // kept when the value has cents. So 1500 gives 1,500.0 and 1500.25 gives 1,500.25.
    void amount_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500.0 << u"1,500.0"_qs;
        QTest::newRow("with a fraction") << 1234567.5 << u"1,234,567.5"_qs;
        QTest::newRow("cents") << 1500.25 << u"1,500.25"_qs;
        QTest::newRow("zero") << 0.0 << u"0.0"_qs;
        // Anything that rounds to zero, including negative zero and -0.001, prints as an unsigned
        // 0.0 rather than -0.0.
        QTest::newRow("negative zero") << -0.0 << u"0.0"_qs;
        QTest::newRow("tiny negative") << -0.001 << u"0.0"_qs;
        QTest::newRow("three digits") << 999.0 << u"999.0"_qs;
        QTest::newRow("four digits") << 1000.0 << u"1,000.0"_qs;
        QTest::newRow("negative") << -1500.0 << u"-1,500.0"_qs;
        QTest::newRow("negative six digits") << -150000.0 << u"-150,000.0"_qs;
        // 0.1 + 0.2 is stored as 0.30000000000000004, and the trailing noise is rounded away to
        // 0.3.
        QTest::newRow("float noise") << (0.1 + 0.2) << u"0.3"_qs;
        // Fifteen nines are still printed exactly, with every group in place.
        QTest::newRow("fifteen digits") << 999999999999999.0 << u"999,999,999,999,999.0"_qs;
        // NaN is shown as 0.0 instead of as text about an invalid number.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0.0"_qs;
    }
    void amount()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TransactionFormat::formatAmount(amount), text);
    }

    // The currency is put before the amount with one blank between them. A currency that is empty
    // or only blanks is left out, leaving the bare amount.
    void money_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("with currency") << u"AFN"_qs << 1500.0 << u"AFN 1,500.0"_qs;
        QTest::newRow("persian currency") << u"افغانی"_qs << -20.5 << u"افغانی -20.5"_qs;
        QTest::newRow("blank currency") << u"  "_qs << 5.0 << u"5.0"_qs;
        QTest::newRow("no currency") << QString() << 5.0 << u"5.0"_qs;
    }
    void money()
    {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TransactionFormat::formatMoney(currency, amount), text);
    }

    // timeText uses a 12-hour clock with AM or PM only for en; fa and ps get a zero-padded 24-hour
    // time such as 09:05. timeValue always gives zero-padded HH:mm, whatever the language, so hour
    // 0 and minute 5 give 00:05. This differs from formatTime above, which uses a 12-hour clock
    // with a marker in every language.
    void pickedTime_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("afternoon, en") << 14 << 30 << u"en"_qs << u"2:30 PM"_qs << u"14:30"_qs;
        QTest::newRow("midnight, en") << 0 << 5 << u"en"_qs << u"12:05 AM"_qs << u"00:05"_qs;
        QTest::newRow("noon, en") << 12 << 0 << u"en"_qs << u"12:00 PM"_qs << u"12:00"_qs;
        QTest::newRow("morning, fa") << 9 << 5 << u"fa"_qs << u"09:05"_qs << u"09:05"_qs;
        QTest::newRow("late, ps") << 23 << 59 << u"ps"_qs << u"23:59"_qs << u"23:59"_qs;
    }
    void pickedTime()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(TransactionFormat::timeText(hour, minute, language), text);
        QCOMPARE(TransactionFormat::timeValue(hour, minute), value);
    }

    void numberLabel()
    {
        QCOMPARE(TransactionFormat::numberLabel(u"en"_qs), u"Transaction no. (optional)"_qs);
        QCOMPARE(TransactionFormat::numberLabel(u"ps"_qs), u"د راکړې ورکړې شمېره (اختیاري)"_qs);
        QCOMPARE(TransactionFormat::numberLabel(u"fa"_qs), u"شماره تراکنش (اختیاری)"_qs);
    }

    // The checks run when save is pressed; the fields' input filters (tested with
    // the form) keep most of these texts from being typed at all.
    void validators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("number empty") << u"number"_qs << QString() << QString();
        QTest::newRow("number blanks") << u"number"_qs << u"   "_qs << QString();
        QTest::newRow("number 1") << u"number"_qs << u"1"_qs << QString();
        QTest::newRow("number nine digits") << u"number"_qs << u"999999999"_qs << QString();
        QTest::newRow("number with blanks") << u"number"_qs << u" 12 "_qs << QString();
        QTest::newRow("number leading zeros") << u"number"_qs << u"007"_qs << QString();
        QTest::newRow("number 0") << u"number"_qs << u"0"_qs << u"amount_invalid"_qs;
        QTest::newRow("number 000") << u"number"_qs << u"000"_qs << u"amount_invalid"_qs;
        QTest::newRow("number negative") << u"number"_qs << u"-3"_qs << u"amount_invalid"_qs;
        QTest::newRow("number decimal") << u"number"_qs << u"1.5"_qs << u"amount_invalid"_qs;
        QTest::newRow("number letters") << u"number"_qs << u"12a"_qs << u"amount_invalid"_qs;
        QTest::newRow("number persian digits") << u"number"_qs << u"۱۲"_qs << u"amount_invalid"_qs;
        QTest::newRow("number inner blank") << u"number"_qs << u"1 2"_qs << u"amount_invalid"_qs;
        // The amount is required, so empty or blank text gives amount_required. Zero is accepted,
        // but a sign, a fraction, commas or Persian digits are rejected.
        QTest::newRow("amount empty") << u"amount"_qs << QString() << u"amount_required"_qs;
        QTest::newRow("amount blanks") << u"amount"_qs << u"  "_qs << u"amount_required"_qs;
        QTest::newRow("amount 0") << u"amount"_qs << u"0"_qs << QString();
        QTest::newRow("amount 250") << u"amount"_qs << u"250"_qs << QString();
        QTest::newRow("amount fifteen digits") << u"amount"_qs << u"999999999999999"_qs << QString();
        QTest::newRow("amount negative") << u"amount"_qs << u"-1"_qs << u"amount_invalid"_qs;
        QTest::newRow("amount decimal") << u"amount"_qs << u"12.5"_qs << u"amount_invalid"_qs;
        QTest::newRow("amount grouped") << u"amount"_qs << u"1,500"_qs << u"amount_invalid"_qs;
        QTest::newRow("amount persian digits") << u"amount"_qs << u"۱۵۰۰"_qs << u"amount_invalid"_qs;
        // Twenty digits do not fit a 64-bit integer and are rejected, while fifteen digits pass.
        QTest::newRow("amount beyond 64 bits") << u"amount"_qs << u"99999999999999999999"_qs << u"amount_invalid"_qs;
    }
    void validators()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Only the field name number selects the number check; every other field name is checked
        // as an amount.
        const QString got = field == u"number" ? TransactionFormat::validateNumber(text)
                                                : TransactionFormat::validateAmount(text);
        QCOMPARE(got, message);
    }
};

RAVANIK_TEST_MAIN(TestTransactionFormat)
#include "test_transaction_format.moc"
