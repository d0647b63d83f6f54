// The export texts and the rules every export shares: language, tables, digits,
// amounts, dates, balance status, colours, direction, currency labels, file names.
#include "test_support.h"

#include "base/money.h"
#include "export/export_texts.h"
#include "export/statement.h"
#include "services/app_calendar.h"

#include <cmath>
#include <limits>

class TestExportRules : public QObject
{
    Q_OBJECT

private slots:
    // Every date expectation below is written in the Gregorian form, so the calendar is switched
    // to it once before any test runs; the date test turns it off briefly and must turn it back
    // on.
    void initTestCase() { AppCalendar::setGregorian(true); }

    // Only the three export languages pass through unchanged; any other interface language,
    // including an empty one, falls back to Persian.
    void exportLanguageIsTheInterfaceLanguageOrPersian_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("ps") << "ps" << "ps";
        QTest::newRow("fa") << "fa" << "fa";
        QTest::newRow("other") << "de" << "fa";
        QTest::newRow("none") << "" << "fa";
    }
    void exportLanguageIsTheInterfaceLanguageOrPersian()
    {
        QFETCH(QString, interface);
        QFETCH(QString, language);
        QCOMPARE(exports::exportLanguage(interface), language);
    }

    // The key counts pin each table's size, so adding or removing a key in a table means changing
    // its count here.
    void tablesHoldTheirKeysInEveryLanguage_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("keys");
        QTest::newRow("statement") << int(exports::Table::Statement) << 24;
        QTest::newRow("income and expense") << int(exports::Table::IncomeExpense) << 24;
        QTest::newRow("product report") << int(exports::Table::ProductReport) << 38;
    }
    void tablesHoldTheirKeysInEveryLanguage()
    {
        QFETCH(int, table);
        QFETCH(int, keys);
        const auto t = exports::Table(table);
        const QStringList list = exports::tableKeys(t);
        QCOMPARE(list.size(), keys);
        // Building a set from the keys and getting the same size proves that no key is listed
        // twice.
        QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), keys);
        for (const QString &key : list) {
            for (const char *lang : {"fa", "ps", "en"}) {
                const QString text = exports::tableText(t, QString::fromLatin1(lang), key);
                // A text equal to its own key is what a missed lookup returns, so this check fails
                // for a key that has no entry in one of the three languages.
                QVERIFY2(!text.isEmpty() && text != key, qPrintable(key + QLatin1Char(' ') + QLatin1String(lang)));
            }
        }
    }

    // The expected strings are built by joining the joiner character in explicitly, so the
    // comparison fails if a plain space or no separator has replaced it in a table.
    void sixPersianTextsHoldAZeroWidthNonJoiner()
    {
        const QChar zwnj(0x200C);
        const QList<QPair<exports::Table, QString>> expected{
            {exports::Table::IncomeExpense, QStringLiteral("باقی") + zwnj + QStringLiteral(" مانده")},
            {exports::Table::IncomeExpense, QStringLiteral("دسته") + zwnj + QStringLiteral("بندی")},
            {exports::Table::IncomeExpense, QStringLiteral("سرمایه") + zwnj + QStringLiteral("گذاری")},
            {exports::Table::IncomeExpense, QStringLiteral("بل") + zwnj + QStringLiteral("ها")},
            {exports::Table::ProductReport, QStringLiteral("میلی") + zwnj + QStringLiteral("لیتر")},
            {exports::Table::ProductReport, QStringLiteral("سانتی") + zwnj + QStringLiteral("متر")}};
        // Each key lines up by index with the entry of the same index in expected, which also
        // supplies the table to look in.
        const QStringList keys{"net_balance", "category", "income_category_investment", "expense_category_bills",
                               "unit_milliliter", "unit_centimeter"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(exports::tableText(expected[i].first, "fa", keys[i]), expected[i].second);
        // No other Persian text has one.
        int holding = 0;
        // This count runs over the Persian text of every key in all three tables.
        for (auto t : {exports::Table::Statement, exports::Table::IncomeExpense, exports::Table::ProductReport}) {
            for (const QString &key : exports::tableKeys(t))
                holding += exports::tableText(t, "fa", key).contains(zwnj) ? 1 : 0;
        }
        // Since the six texts checked above already hold one each, a total of exactly six means no
        // other Persian text holds the joiner.
        QCOMPARE(holding, 6);
    }

    void lookupsFallBackAsEachTableSays_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // A missing key comes back as the key itself, and an unknown language falls back to the
        // Persian text rather than to English.
        QTest::newRow("statement en") << int(exports::Table::Statement) << "en" << "final_balance" << "Final balance";
        QTest::newRow("statement ps") << int(exports::Table::Statement) << "ps" << "page" << "پاڼه";
        QTest::newRow("statement unknown language") << int(exports::Table::Statement) << "de" << "page" << "صفحه";
        QTest::newRow("statement missing key") << int(exports::Table::Statement) << "en" << "no_such" << "no_such";
        QTest::newRow("income unknown language") << int(exports::Table::IncomeExpense) << "de" << "income" << "دخل";
        QTest::newRow("income missing key") << int(exports::Table::IncomeExpense) << "ps" << "no_such" << "no_such";
        QTest::newRow("product missing key") << int(exports::Table::ProductReport) << "fa" << "x_y" << "x_y";
        // The placeholder {title} is stored in the table as it stands; filling it in is left to
        // the balance status code.
        QTest::newRow("status text") << int(exports::Table::Statement) << "fa" << "debtor_status" << "{title} بدهکار است";
    }
    void lookupsFallBackAsEachTableSays()
    {
        QFETCH(int, table);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(exports::tableText(exports::Table(table), language, key), text);
    }

    void digitsBecomeAscii()
    {
        // Both the Persian digits and the Arabic-Indic digits become ASCII, while letters and
        // ASCII digits are left alone.
        QCOMPARE(exports::toEnglishDigits(QStringLiteral("دفتر ۱۲۳ Book ٤٥٦ - 789")),
                 QStringLiteral("دفتر 123 Book 456 - 789"));
        // An empty description is shown as a dash rather than as an empty cell.
        QCOMPARE(exports::formatDescription(QString()), QStringLiteral("-"));
        QCOMPARE(exports::formatDescription(QStringLiteral("بار ۲")), QStringLiteral("بار 2"));
        QCOMPARE(exports::formatCount(0), QStringLiteral("0"));
        QCOMPARE(exports::formatCount(12345), QStringLiteral("12345"));
    }

    void amountsHaveNoFractionOrExactlyTwoDigits_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Amounts are rounded to two decimals first; a whole result shows no fraction and any
        // other shows exactly two digits, e.g. 1500.5 becomes 1,500.50.
        QTest::newRow("whole") << 1500.0 << "1,500";
        QTest::newRow("half") << 1500.5 << "1,500.50";
        QTest::newRow("millions") << 1234567.891 << "1,234,567.89";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("small negative") << -100.0 << "-100";
        QTest::newRow("negative grouped") << -1500.0 << "-1,500";
        QTest::newRow("negative fraction") << -150000.25 << "-150,000.25";
        // 0.999 rounds to 1.00, which is whole, so no fraction is shown.
        QTest::newRow("almost whole") << 0.999 << "1";
        // 0.1 + 0.2 is 0.30000000000000004 in binary, which rounds to 0.30.
        QTest::newRow("sum error") << (0.1 + 0.2) << "0.30";
        // -0.001 rounds to minus zero, which must print as 0 and never as -0.
        QTest::newRow("no minus zero") << -0.001 << "0";
        // Values that are not finite print as 0 instead of failing.
        QTest::newRow("not a number") << std::nan("") << "0";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
        // 999.995 rounds up to 1000.00, which is whole, so the output is 1,000 with no fraction.
        QTest::newRow("half a cent up to whole") << 999.995 << "1,000";
        QTest::newRow("three digits") << 999.0 << "999";
        QTest::newRow("negative thousand") << -1000.05 << "-1,000.05";
        QTest::newRow("hundreds of billions") << 123456789012.5 << "123,456,789,012.50";
        // Amounts of this size are past the byte form's limit, so only the text form is checked
        // for them.
        QTest::newRow("beyond the byte text") << 1e15 << "1,000,000,000,000,000";
        QTest::newRow("a tie of the binary value") << -572873000000000.13 << "-572,873,000,000,000.13";
        QTest::newRow("beyond, negative") << -2.5e16 << "-25,000,000,000,000,000";
    }
    void amountsHaveNoFractionOrExactlyTwoDigits()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(exports::formatAmount(amount), text);
        // The writers' byte form says the same, or leaves it to the text form.
        char bytes[exports::kAmountTextSize];
        // The byte form writes into a fixed buffer of kAmountTextSize characters and returns the
        // length it wrote, or a negative value.
        const qsizetype n = exports::formatAmount(amount, bytes);
        // The byte form declines exactly the amounts whose rounded magnitude is at least 1e13,
        // e.g. 1e15 gives n < 0 and 123456789012.5 gives a length.
        QCOMPARE(n < 0, std::fabs(money::round(amount, 2)) >= 1e13);
        // When the byte form declines, only the text form above has been checked for that amount.
        if (n >= 0)
            QCOMPARE(QString::fromLatin1(bytes, n), text);
    }

    // Many amounts of every size and fraction give the text that Qt's fixed notation
    // of the rounded value, grouped, gives.
    void amountsMatchTheGeneralNotation()
    {
        // A fixed seed makes the 20000 amounts the same on every run, so a failure can be
        // reproduced.
        quint64 seed = 12345;
        for (int i = 0; i < 20000; ++i) {
            // This is a 64-bit linear congruential step; its unsigned arithmetic wraps modulo
            // 2^64.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top four bits give an exponent from 0 to 15, so scale ranges from 1 to 1e15.
            const double scale = std::pow(10.0, double(seed >> 60)); // 1 to 1e15
            // Bits from the middle of the seed give 0 to 2000000, shifted to -1000000 to 1000000
            // and divided by 1000 to a value with three decimals; e.g. 1500000 with scale 1000
            // gives 500.0 * 1000 / 1000 = 500.
            const double amount = (double((seed >> 11) % 2000001) - 1000000.0) / 1000.0 * scale / 1000.0;
            const double v = money::round(amount, 2);
            QString expected = QString::number(v, 'f', v == std::round(v) ? 0 : 2);
            // Qt prints a rounded minus zero as -0, which the export shows as 0.
            if (expected == QLatin1String("-0"))
                expected = QStringLiteral("0");
            // The reference text is grouped in thousands the same way as in money, before it is
            // compared.
            expected = money::groupDigits(expected);
            QVERIFY2(exports::formatAmount(amount) == expected,
                     qPrintable(QString::number(amount, 'g', 17) + QStringLiteral(": ") + exports::formatAmount(amount)
                                + QStringLiteral(" != ") + expected));
        }
    }

    void balanceStatusFollowsTheSign_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("status");
        // A positive balance is creditor and any negative one is debtor, even -0.5.
        QTest::newRow("creditor") << "en" << 250.0 << "(Book 1 is creditor)";
        QTest::newRow("debtor") << "en" << -0.5 << "(Book 1 is debtor)";
        QTest::newRow("balanced") << "en" << 0.0 << "(Book 1 is balanced)";
        // 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which must count as balanced and not as creditor.
        QTest::newRow("rounding leftover") << "en" << (0.1 + 0.2 - 0.3) << "(Book 1 is balanced)";
        // A balance that is not a number also reads as balanced.
        QTest::newRow("not a number") << "en" << std::nan("") << "(Book 1 is balanced)";
        // The title is put in place of the {title} placeholder of the language's status text.
        QTest::newRow("persian") << "fa" << 3.0 << "(Book 1 طلبکار است)";
    }
    void balanceStatusFollowsTheSign()
    {
        QFETCH(QString, language);
        QFETCH(double, balance);
        QFETCH(QString, status);
        QCOMPARE(exports::balanceStatus(language, QStringLiteral("Book 1"), balance), status);
    }

    void colourAndDirectionFollowTheValue()
    {
        // Positive, negative and zero amounts each get their own colour, and NaN gets the zero
        // colour.
        QCOMPARE(exports::amountColor(5), QColor("#16823A"));
        QCOMPARE(exports::amountColor(-5), QColor("#B3261E"));
        QCOMPARE(exports::amountColor(0), QColor("#333333"));
        QCOMPARE(exports::amountColor(std::nan("")), QColor("#333333"));
        // One Arabic-script letter anywhere makes the text right to left, even when the text
        // starts with Latin letters.
        QCOMPARE(exports::textDirection(QStringLiteral("Shop علی 12")), Qt::RightToLeft);
        QCOMPARE(exports::textDirection(QStringLiteral("Shop 12")), Qt::LeftToRight);
        QCOMPARE(exports::pageDirection("en"), Qt::LeftToRight);
        QCOMPARE(exports::pageDirection("ps"), Qt::RightToLeft);
    }

    void datesAreShownInTheChosenCalendar()
    {
        // A stored date and time keeps only its date part.
        QCOMPARE(exports::formatDate(QStringLiteral("2025-01-05 09:10")), QStringLiteral("2025-01-05"));
        // Text that does not parse as a date is shown unchanged, and an empty date is shown as a
        // dash.
        QCOMPARE(exports::formatDate(QStringLiteral("not a date")), QStringLiteral("not a date"));
        QCOMPARE(exports::formatDate(QString()), QStringLiteral("-"));
        // Only the date of the given moment is used, so a time late in the evening does not move
        // the day.
        QCOMPARE(exports::formatToday(QDateTime(QDate(2025, 3, 20), QTime(23, 59))), QStringLiteral("2025-03-20"));
        // With the other calendar chosen, 2025-03-21 becomes 1404/01/01, written with slashes
        // instead of dashes.
        AppCalendar::setGregorian(false);
        QCOMPARE(exports::formatDate(QStringLiteral("2025-03-21")), QStringLiteral("1404/01/01"));
        // The calendar is reset to Gregorian here so the tests that follow keep their
        // expectations.
        AppCalendar::setGregorian(true);
    }

    void currencyLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Currency>>("listed");
        QTest::addColumn<int>("currencyId");
        QTest::addColumn<QString>("label");
        // Dollar is listed before Afghani, so a match on the later entry shows that every entry is
        // searched.
        const QList<Currency> both{{2, QStringLiteral("Dollar"), QStringLiteral("$")},
                                   {1, QStringLiteral("Afghani"), QStringLiteral("؋")}};
        const QList<Currency> dollar{{2, QStringLiteral("Dollar"), QStringLiteral("$")}};
        // With an id that is not in the list, the text is matched against each currency's symbol,
        // so ؋ finds Afghani.
        QTest::newRow("symbol matches") << QStringLiteral("؋") << both << 9 << "Afghani";
        // The currency whose id is the current one wins before any match on the text, so id 2
        // gives Dollar although the text is the Afghani symbol.
        QTest::newRow("current id first") << QStringLiteral("؋") << both << 2 << "Dollar";
        // Names match after trimming and without regard to case.
        QTest::newRow("name in any case") << QStringLiteral(" dollar ") << both << 9 << "Dollar";
        // With no match the label is derived from the text itself, here AFN for the symbol.
        QTest::newRow("no match") << QStringLiteral(" ؋ ") << dollar << 9 << "AFN";
        QTest::newRow("empty list") << QStringLiteral("؋") << QList<Currency>{} << 1 << "AFN";
        // Blank text gives an empty label whatever the list holds.
        QTest::newRow("blank text") << QString() << both << 9 << "";
    }
    void currencyLabels()
    {
        QFETCH(QString, text);
        QFETCH(QList<Currency>, listed);
        QFETCH(int, currencyId);
        QFETCH(QString, label);
        QCOMPARE(exports::currencyLabel(text, &listed, currencyId), label);
        // Without a currency list at all the text's own label stands.
        QCOMPARE(exports::currencyLabel(QStringLiteral("؋"), nullptr, 1), QStringLiteral("AFN"));
    }

    void statementCurrencyFallsBackToTheBooksOwnText()
    {
        // The listed name holds a Persian digit, which becomes ASCII in the label.
        const QList<Currency> list{{1, QStringLiteral("Afghani ۱"), QStringLiteral("؋")}};
        // A book whose currency id is listed gets that currency's name, whatever its own text
        // says.
        QCOMPARE(exports::statementCurrency(&list, 1, QString()), QStringLiteral("Afghani 1"));
        // A book whose currency is not (yet) in the list still gets a label.
        QCOMPARE(exports::statementCurrency(&list, 7, QStringLiteral("AFN")), QStringLiteral("AFN"));
        const QList<Currency> empty;
        // An unlisted book falls back to a label built from its own text, as currencyLabel does,
        // so the symbol gives AFN.
        QCOMPARE(exports::statementCurrency(&empty, 7, QStringLiteral("؋")), QStringLiteral("AFN"));
        // A null list is allowed, and then the book's own text is the label.
        QCOMPARE(exports::statementCurrency(nullptr, 7, QStringLiteral("Dollar")), QStringLiteral("Dollar"));
    }

    void categoryAndUnitLabels()
    {
        // The category name is looked up under a key built from the type and the name, as the
        // fallback below shows.
        QCOMPARE(exports::incomeExpenseCategoryText("en", "income", "sales"), QStringLiteral("Sales"));
        QCOMPARE(exports::incomeExpenseCategoryText("en", "expense", "rent"), QStringLiteral("Rent"));
        // An empty category gives the generic category text.
        QCOMPARE(exports::incomeExpenseCategoryText("en", "income", ""), QStringLiteral("Category"));
        // A type that is neither income nor expense still finds the category text.
        QCOMPARE(exports::incomeExpenseCategoryText("en", "other", "food"), QStringLiteral("Food"));
        // An unknown category comes back as its raw key, in the form type_category_name.
        QCOMPARE(exports::incomeExpenseCategoryText("en", "income", "lottery"), QStringLiteral("income_category_lottery"));
        QCOMPARE(exports::productUnitText("en", "kg"), QStringLiteral("Kilogram"));
        // An unknown unit code comes back unchanged.
        QCOMPARE(exports::productUnitText("en", "crate"), QStringLiteral("crate"));
        QCOMPARE(exports::productUnitText("en", "stock"), QStringLiteral("Stock"));
        // Sixteen unit codes are known, and adding one means changing this count.
        QCOMPARE(exports::unitCodes().size(), 16);
    }

    void statementSums_data()
    {
        QTest::addColumn<QList<Transaction>>("transactions");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("balance");
        // Only the type and the amount of each transaction matter to the sums, so the other fields
        // keep their defaults.
        auto tr = [](const char *type, double amount) {
            Transaction t;
            t.type = QString::fromLatin1(type);
            t.amount = amount;
            return t;
        };
        QTest::newRow("empty") << QList<Transaction>{} << 0.0 << 0.0 << 0.0;
        QTest::newRow("credits") << QList<Transaction>{tr("credit", 100), tr("credit", 50)} << 150.0 << 0.0 << 150.0;
        QTest::newRow("debits") << QList<Transaction>{tr("debit", 100), tr("debit", 25)} << 0.0 << 125.0 << -125.0;
        // Only credit adds to received and only debit to paid, so refund and an empty type add to
        // neither sum.
        QTest::newRow("other types count in neither")
            << QList<Transaction>{tr("credit", 10), tr("refund", 99), tr("", 5)} << 10.0 << 0.0 << 10.0;
        QTest::newRow("fractions") << QList<Transaction>{tr("credit", 0.1), tr("credit", 0.2), tr("debit", 0.3)}
                                   << 0.3 << 0.3 << 0.0;
        // The balance is received minus paid: 1500.5 - 2000 = -499.5.
        QTest::newRow("negative balance") << QList<Transaction>{tr("credit", 1500.5), tr("debit", 2000)} << 1500.5
                                          << 2000.0 << -499.5;
    }
    void statementSums()
    {
        QFETCH(QList<Transaction>, transactions);
        QFETCH(double, received);
        QFETCH(double, paid);
        QFETCH(double, balance);
        const exports::StatementSums sums = exports::StatementSums::of(transactions);
        QCOMPARE(sums.received, received);
        QCOMPARE(sums.paid, paid);
        QCOMPARE(sums.balance, balance);
        // The count includes every row, also those whose type adds to neither sum.
        QCOMPARE(sums.count, transactions.size());
    }

    void pdfFileNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The name is the language's statement word, a space, the cleaned title and .pdf.
        QTest::newRow("plain") << "en" << "Book 1" << "Statement Book 1.pdf";
        QTest::newRow("persian") << "fa" << "علی" << "صورت حساب علی.pdf";
        // The six characters of ../../ become four underscores and the last slash one more, so the
        // name keeps no folder part.
        QTest::newRow("separators") << "en" << "../../etc/passwd" << "Statement ____etc_passwd.pdf";
        // Newlines and tabs each become an underscore.
        QTest::newRow("control characters") << "en" << "a\nb\tc" << "Statement a_b_c.pdf";
        // Both the colon and the backslash of a drive path become underscores.
        QTest::newRow("windows drive") << "en" << "C:\\x" << "Statement C__x.pdf";
    }
    void pdfFileNamesAreCleaned()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(exports::pdfFileName(language, title), name);
    }

    void longTitlesKeepTheExtension()
    {
        // A 500-character title must be cut so the whole name, extension included, stays within
        // 120 characters.
        const QString name = exports::pdfFileName("en", QString(500, QLatin1Char('x')));
        // The cut is made in the title, never in the .pdf ending.
        QVERIFY(name.endsWith(QStringLiteral(".pdf")));
        QVERIFY(name.size() <= 120);
    }
};

RAVANIK_TEST_MAIN(TestExportRules)
#include "test_export_rules.moc"
