// Income and expense records, their totals and categories, and the entry form's
// checks, words and dates, without a backend.
#include "test_support.h"

#include "controllers/income_expense_controller.h"
#include "models/income_expense.h"
#include "models/json_read.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QElapsedTimer>

namespace {

// Reads a named JSON file from the test data folder and parses its top-level object into entries
// with json_read::dataList. A missing file stops the whole run through qFatal instead of failing a
// single test.
QList<IncomeExpense> fixture(const char *name)
{
    // The path is the compile-time data folder macro, a slash and the file name, joined as
    // strings.
    QFile f(QStringLiteral(RAVANIK_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return json_read::dataList<IncomeExpense>(QJsonDocument::fromJson(f.readAll()).object());
}

// Sets only type, amount, category and description. Id, book and date stay as a default
// IncomeExpense leaves them, which writesSendEveryFieldInOrder shows as an empty id field in
// toMap.
IncomeExpense entry(const QString &type, double amount, const QString &category = {}, const QString &description = {})
{
    IncomeExpense e;
    e.type = type;
    e.amount = amount;
    e.category = category;
    e.description = description;
    return e;
}

// The form as a screen shows it, with a fixed today.
struct Form
{
    // One controller per Form, so each test and each data row starts from a new controller with no
    // carried-over form state.
    IncomeExpenseController c;
    Form()
    {
        // The clock is set before clearForm so the cleared form's date is the fixed day.
        // editLoadsTheEntry relies on this when it expects "2025-03-01" after clearing and as the
        // picker's fallback.
        c.setClock([] { return QDate(2025, 3, 1); });
        c.clearForm();
        // Attaching the form key is required for validation: formOffScreenIsNeverValid shows
        // valid() stays false without it, even with a good amount and category.
        c.formKey()->attach();
    }
};

} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the test slot of the
// same name.
class TestIncomeExpense : public QObject
{
    Q_OBJECT

private slots:
    // The fixture holds five records that mix numeric and text fields, nulls and missing keys.
    // Each record must still load, with defaults in place of what cannot be read.
    void recordsReadEveryFieldLeniently()
    {
        const QList<IncomeExpense> list = fixture("income_expenses_mixed_fields.json");
        QCOMPARE(list.size(), 5);
        QCOMPARE(list[0].id, std::optional<int>(1));
        QCOMPARE(list[0].bookId, std::optional<int>(4));
        QCOMPARE(list[0].transactionDate, std::optional<QString>("2025-01-05"));
        // Numbers written as text.
        QCOMPARE(list[1].id, std::optional<int>(2));
        // QCOMPARE on doubles is a fuzzy comparison, so the text "0.1" read as a double matches
        // the literal 0.1.
        QCOMPARE(list[1].amount, 0.1);
        QCOMPARE(list[1].transactionDate, std::optional<QString>("2025-01-06"));
        // Only created_at: the date comes from it, as the backend wrote it.
        QCOMPARE(list[2].transactionDate, std::optional<QString>("2025-01-07T09:30:00.000000Z"));
        // A missing book stays nullopt rather than becoming 0.
        QCOMPARE(list[2].bookId, std::nullopt);
        // Nulls and an unreadable amount.
        QCOMPARE(list[3].id, std::nullopt);
        // An unreadable amount becomes 0.0 instead of dropping the record. The type "refund" is
        // kept as written even though it is neither income nor expense.
        QCOMPARE(list[3].amount, 0.0);
        QCOMPARE(list[3].type, "refund");
        QCOMPARE(list[3].category, "");
        QCOMPARE(list[3].transactionDate, std::nullopt);
        QCOMPARE(list[3].description, "");
    }

    // toMap produces an ordered list of name/value string pairs. The whole list is compared, so
    // field order matters as much as the values.
    void writesSendEveryFieldInOrder()
    {
        IncomeExpense e = entry("income", 1500, "sales", u"فروش روز"_qs);
        e.bookId = 3;
        e.transactionDate = "2025-01-05";
        // An unset id is sent as an empty string. A whole amount is written as "1500.0", while
        // 12.25 later stays "12.25".
        const QList<QPair<QString, QString>> expected{{"id", ""},           {"book_id", "3"},
                                                      {"type", "income"},   {"amount", "1500.0"},
                                                      {"category", "sales"}, {"transaction_date", "2025-01-05"},
                                                      {"description", u"فروش روز"_qs}};
        QCOMPARE(e.toMap().fields(), expected);
        e.amount = 12.25;
        // Resetting the optionals makes their fields go out as empty strings, not as missing
        // pairs.
        e.bookId.reset();
        e.transactionDate.reset();
        // By the order in expected, index 1 is book_id, 3 is amount and 5 is transaction_date.
        QCOMPARE(e.toMap().fields().at(1).second, "");
        QCOMPARE(e.toMap().fields().at(3).second, "12.25");
        QCOMPARE(e.toMap().fields().at(5).second, "");
    }

    void totals()
    {
        // 0.1 + 0.2 of expense against 1500 and 12.5 of income; the "refund" counts in neither.
        const auto t = IncomeExpenseController::totalsOf(fixture("income_expenses_mixed_fields.json"));
        // Income is 1500 + 12.5 = 1512.5. Expense 0.1 + 0.2 is 0.30000000000000004 in doubles and
        // still compares equal to 0.3. The balance is 1512.5 − 0.3 = 1512.2.
        QCOMPARE(t.income, 1512.5);
        QCOMPARE(t.expense, 0.3);
        QCOMPARE(t.balance, 1512.2);
        // In raw doubles, 0.3 − (0.1 + 0.2) is about −5.55e-17. The two checks below require a
        // result of exactly zero that carries no minus sign.
        const auto only = IncomeExpenseController::totalsOf({entry("expense", 0.1), entry("expense", 0.2),
                                                             entry("income", 0.3)});
        QCOMPARE(only.balance, 0.0);
        // signbit is needed because −0.0 compares equal to 0.0, so QCOMPARE alone cannot catch a
        // negative zero.
        QVERIFY(!std::signbit(only.balance));
        // An empty list must give a zero balance, not fail.
        QCOMPARE(IncomeExpenseController::totalsOf({}).balance, 0.0);
    }

    void categoryTable()
    {
        // These lists also fix the order of the categories, since seen is compared as a whole
        // list.
        const QStringList income{"sales", "salary", "service", "rent_income", "investment"};
        const QStringList expense{"food", "rent", "transport", "employee_salary", "bills",
                                  "inventory", "health", "education", "maintenance", "other"};
        QStringList seen;
        for (const FilterType &f : IncomeExpense::incomeCategories()) {
            // Every label is the type prefix followed by the key, e.g. "income_category_sales".
            // The income check also confirms that categoryLabel builds that same label.
            QCOMPARE(f.label, "income_category_" + f.value);
            QCOMPARE(IncomeExpense::categoryLabel("income", f.value), f.label);
            seen << f.value;
        }
        QCOMPARE(seen, income);
        seen.clear();
        for (const FilterType &f : IncomeExpense::expenseCategories()) {
            QCOMPARE(f.label, "expense_category_" + f.value);
            seen << f.value;
        }
        QCOMPARE(seen, expense);
        // The label follows the entry's type, whatever the key; no key is "category".
        QCOMPARE(IncomeExpense::categoryLabel("refund", "food"), "expense_category_food");
        QCOMPARE(IncomeExpense::categoryLabel("income", "food"), "income_category_food");
        QCOMPARE(IncomeExpense::categoryLabel("income", ""), "category");
    }

    void formTypeKeepsOnlyItsCategories()
    {
        Form f;
        // "rent" belongs only to the expense list, so switching to income clears it to a null
        // QVariant.
        f.c.setCategory("rent");
        f.c.setFormType("income");
        QCOMPARE(f.c.categoryValue(), QVariant());
        f.c.setCategory("rent_income");
        // Setting the type it already has keeps a category that is valid for that type.
        f.c.setFormType("income");
        QCOMPARE(f.c.categoryValue(), QVariant("rent_income"));
        f.c.setFormType("expense");
        // Switching to expense drops "rent_income". Switching back to income below does not
        // restore it.
        QCOMPARE(f.c.categoryValue(), QVariant());
        f.c.setFormType("income");
        QCOMPARE(f.c.categoryValue(), QVariant());
        // The income form offers exactly the five income categories.
        QCOMPARE(f.c.categoryOptions().size(), 5);
    }

    // Each error column holds the expected error key for its field, and an empty string means that
    // field has no error.
    void validators_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("categoryError");
        QTest::addColumn<QString>("dateError");
        const QVariant food("food");
        QTest::newRow("whole") << "1500" << food << "2025-01-05" << "" << "" << "";
        // Spaces around the amount are trimmed. Persian and Arabic-Indic digits, and the Persian
        // decimal separator, are accepted like ASCII digits and the dot.
        QTest::newRow("decimal") << " 12.5 " << food << "2025-01-05" << "" << "" << "";
        QTest::newRow("persian digits") << u"۱۲۳۴٫۵"_qs << food << "2025-01-05" << "" << "" << "";
        QTest::newRow("arabic-indic digits") << u"١٢٣"_qs << food << "2025-01-05" << "" << "" << "";
        // No sign check: the backend's refusal tells.
        QTest::newRow("negative") << "-5" << food << "2025-01-05" << "" << "" << "";
        // Text made only of spaces counts as missing ("amount_required"), not as unreadable.
        QTest::newRow("blank") << "  " << food << "2025-01-05" << "amount_required" << "" << "";
        QTest::newRow("nan") << "nan" << food << "2025-01-05" << "amount_invalid" << "" << "";
        QTest::newRow("inf") << "inf" << food << "2025-01-05" << "amount_invalid" << "" << "";
        // The form refuses an exponent, a hex prefix, a thousands comma and a second point as
        // "amount_invalid", even where a general number parser would read them.
        QTest::newRow("exponent") << "1e9" << food << "2025-01-05" << "amount_invalid" << "" << "";
        QTest::newRow("two points") << "1.2." << food << "2025-01-05" << "amount_invalid" << "" << "";
        QTest::newRow("hex") << "0x10" << food << "2025-01-05" << "amount_invalid" << "" << "";
        QTest::newRow("grouped") << "1,500" << food << "2025-01-05" << "amount_invalid" << "" << "";
        // A null QVariant and a category of only spaces are both treated as no category.
        QTest::newRow("no category") << "5" << QVariant() << "2025-01-05" << "" << "category_required" << "";
        QTest::newRow("blank category") << "5" << QVariant(" ") << "2025-01-05" << "" << "category_required" << "";
        QTest::newRow("13th month") << "5" << food << "2025-13-01" << "" << "" << "date_invalid";
        QTest::newRow("32nd day") << "5" << food << "2025-01-32" << "" << "" << "date_invalid";
        // Gregorian dates go through a real calendar check: 2025 has no 29 February, but the leap
        // year 2024 does.
        QTest::newRow("29 Feb, common year") << "5" << food << "2025-02-29" << "" << "" << "date_invalid";
        QTest::newRow("29 Feb, leap year") << "5" << food << "2024-02-29" << "" << "" << "";
        // Slash-separated dates are read as Jalali. 1403 is a leap year with a 30 Esfand and 1402
        // is not.
        QTest::newRow("30 Esfand, common year") << "5" << food << "1402/12/30" << "" << "" << "date_invalid";
        QTest::newRow("30 Esfand, leap year") << "5" << food << "1403/12/30" << "" << "" << "";
        // An empty date gives "date_invalid"; there is no separate required key for dates.
        QTest::newRow("no date") << "5" << food << "" << "" << "" << "date_invalid";
    }
    void validators()
    {
        QFETCH(QString, amount);
        QFETCH(QVariant, category);
        QFETCH(QString, date);
        QFETCH(QString, amountError);
        QFETCH(QString, categoryError);
        QFETCH(QString, dateError);
        Form f;
        f.c.setAmountController(amount);
        f.c.setCategory(category);
        f.c.setDate(date);
        // A row is expected to pass only when all three expected errors are empty.
        const bool passes = amountError.isEmpty() && categoryError.isEmpty() && dateError.isEmpty();
        QCOMPARE(f.c.valid(), passes);
        QCOMPARE(f.c.formKey()->errorOf("amount"), amountError);
        QCOMPARE(f.c.formKey()->errorOf("category"), categoryError);
        QCOMPARE(f.c.formKey()->errorOf("date"), dateError);
        if (passes) {
            // What is sent: the amount as read, the date as the backend's YYYY-MM-DD.
            const IncomeExpense e = f.c.formEntry();
            // value() is reached only for passing rows, where readAmount of the same raw text must
            // give a value. The sent amount equals it, e.g. 12.5 for " 12.5 ".
            QCOMPARE(e.amount, IncomeExpenseController::readAmount(amount).value());
            // The date must come out as a valid ten-character yyyy-MM-dd even for the Jalali rows.
            // So "1403/12/30" is sent already converted, never as written.
            QCOMPARE(e.transactionDate->size(), 10);
            QVERIFY(QDate::fromString(*e.transactionDate, "yyyy-MM-dd").isValid());
        }
    }

    // The backend's limit, in characters: a Persian letter counts once.
    void descriptionLimit_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("error");
        // The Persian letter is one QChar, so 2000 of them is exactly at the limit.
        QTest::newRow("2000 Persian letters") << QString(2000, u'ش') << "";
        // With the four spaces this is 2004 QChars, yet it passes. The description is trimmed
        // before its length is counted.
        QTest::newRow("2000 and blanks around") << "  " + QString(2000, u'a') + "  " << "";
        QTest::newRow("2001 letters") << QString(2001, u'ش') << "text_too_long";
    }
    void descriptionLimit()
    {
        QFETCH(QString, description);
        QFETCH(QString, error);
        Form f;
        // Amount and category are set to passing values, so the description alone decides valid().
        // The date keeps the default from clearForm.
        f.c.setAmountController("5");
        f.c.setCategory("food");
        f.c.setDescriptionController(description);
        QCOMPARE(f.c.valid(), error.isEmpty());
        QCOMPARE(f.c.formKey()->errorOf("description"), error);
    }

    void formOffScreenIsNeverValid()
    {
        // A bare controller whose form key was never attached.
        IncomeExpenseController c;
        c.setAmountController("5");
        c.setCategory("food");
        QVERIFY(!c.valid());
    }

    // Whatever is typed, the words come back at once and never take the app down.
    void amountWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("whole") << "1500" << u"هزار و پانصد"_qs;
        QTest::newRow("persian digits") << u"۱۲٫۵"_qs << u"دوازده ممیز پنج"_qs;
        QTest::newRow("zero") << "0" << u"صفر"_qs;
        // Amounts this large give no words, but the field must still answer quickly.
        QTest::newRow("30 digits") << QString(30, u'9') << "";
        QTest::newRow("30 digits with a fraction") << QString(30, u'1') + ".5" << "";
        // 18446744073709551615 is 2^64 − 1. This row's expected value is not compared; the test
        // only requires some words back.
        QTest::newRow("largest 64-bit") << "18446744073709551615" << QString();
        QTest::newRow("nan") << "nan" << "";
        QTest::newRow("inf") << "inf" << "";
        QTest::newRow("exponent") << "1e9" << "";
        QTest::newRow("two points") << "1.2." << "";
        QTest::newRow("letters") << u"abc سلام"_qs << "";
        // Five thousand digits together with the one-second check guards against work that grows
        // badly with the input length.
        QTest::newRow("long run of digits") << QString(5000, u'7') << "";
    }
    void amountWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        Form f;
        // The timer covers only setAmountController, which must produce the words before it
        // returns.
        QElapsedTimer clock;
        clock.start();
        f.c.setAmountController(text);
        QVERIFY(clock.elapsed() < 1000);
        // Every non-blank text gets a value, even when the words are empty. Blank text gets none,
        // as the last check shows, so the optional separates "nothing typed" from "no words".
        QVERIFY(f.c.amountWordsValue().has_value());
        // The field shows what was typed in ASCII digits.
        if (QTest::currentDataTag() == QLatin1String("persian digits"))
            QCOMPARE(f.c.amountController(), "12.5");
        if (QTest::currentDataTag() == QLatin1String("largest 64-bit"))
            QVERIFY(!f.c.amountWords().isEmpty());
        else
            QCOMPARE(f.c.amountWords(), words);
        f.c.setAmountController("  ");
        QVERIFY(!f.c.amountWordsValue().has_value());
    }

    void datesFromTheBackend_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("date");
        // Jalali 1402/05/10 becomes Gregorian 2023-08-01, and hyphens or Persian digits give the
        // same day.
        QTest::newRow("jalali") << "1402/05/10" << "2023-08-01";
        QTest::newRow("jalali with hyphens") << "1402-05-10" << "2023-08-01";
        QTest::newRow("jalali, persian digits") << u"۱۴۰۲/۰۵/۱۰"_qs << "2023-08-01";
        // 2023-07-23 is nine days before 2023-08-01, which is 1402/05/01. An unreadable day
        // therefore falls back to the first of the month.
        QTest::newRow("jalali, unreadable day") << "1402/05/xx" << "2023-07-23";
        // A Gregorian value keeps only its date part, and the time is dropped.
        QTest::newRow("gregorian with a time") << "2025-01-05 14:30:00" << "2025-01-05";
        // A year of 1601, and a value with only two parts, are left exactly as stored.
        QTest::newRow("year 1601") << "1601/01/01" << "1601/01/01";
        QTest::newRow("two pieces") << "1402/05" << "1402/05";
        // Days the calendar does not have stay as written (and the form refuses them).
        QTest::newRow("13th month") << "1402/13/01" << "1402/13/01";
        QTest::newRow("32nd day") << "1402/01/32" << "1402/01/32";
        QTest::newRow("30 Esfand, common year") << "1402/12/30" << "1402/12/30";
        // 1403 is a Jalali leap year, so 30 Esfand exists and maps to 2025-03-20.
        QTest::newRow("30 Esfand, leap year") << "1403/12/30" << "2025-03-20";
    }
    void datesFromTheBackend()
    {
        QFETCH(QString, stored);
        QFETCH(QString, date);
        Form f;
        f.c.setDateFromApi(stored);
        QCOMPARE(f.c.date(), date);
    }

    void editLoadsTheEntry()
    {
        Form f;
        IncomeExpense e = entry("income", 1500, "rent", "x");
        e.id = 9;
        e.transactionDate = "1402/05/10";
        f.c.setData(e);
        QCOMPARE(f.c.formType(), "income");
        // The amount 1500 is shown without ".0", although toMap sends "1500.0".
        QCOMPARE(f.c.amountController(), "1500");
        // "rent" is no income category.
        QCOMPARE(f.c.categoryValue(), QVariant());
        // The stored Jalali date is shown as Gregorian, while the picker holds its Jalali parts
        // 1402/5/10.
        QCOMPARE(f.c.date(), "2023-08-01");
        QCOMPARE(f.c.selectedJalaliDate(), (JalaliDate{1402, 5, 10}));
        e.amount = 12.5;
        e.category = "rent_income";
        f.c.setData(e);
        QCOMPARE(f.c.amountController(), "12.5");
        QCOMPARE(f.c.categoryValue(), QVariant("rent_income"));
        // The form's entry carries neither the id nor the book.
        QVERIFY(!f.c.formEntry().id && !f.c.formEntry().bookId);

        f.c.clearForm();
        // clearForm returns the type to "expense", empties the amount and sets the date to the
        // clock's day.
        QCOMPARE(f.c.formType(), "expense");
        QCOMPARE(f.c.amountController(), "");
        QCOMPARE(f.c.date(), "2025-03-01");
        QCOMPARE(f.c.categoryValue(), QVariant());
        // A date that does not read opens the picker on today.
        f.c.setDate("not a date");
        // The fallback uses the controller's clock, here 2025-03-01, not the system date.
        QCOMPARE(f.c.selectedJalaliDate(), JalaliDate::fromDate(QDate(2025, 3, 1)));
    }

    void searchMatches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        // Search looks at the category key, the description and the amount's digits, and "1500.0"
        // matches too. It does not look at a translated label.
        QTest::newRow("category key") << "food" << true;
        QTest::newRow("description, any case") << "lunch" << true;
        QTest::newRow("whole amount's digits") << "1500" << true;
        QTest::newRow("trailing point and zero") << "1500.0" << true;
        QTest::newRow("translated label") << u"خوراک"_qs << false;
        QTest::newRow("other text") << "rent" << false;
    }
    void searchMatches()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        // The query is lowercased here, and "lunch" matches "Team LUNCH", so the entry's text is
        // compared without regard to case.
        QCOMPARE(IncomeExpenseController::matchesSearch(entry("expense", 1500, "food", "Team LUNCH"), query.toLower()),
                 matches);
    }
};

// The project macro supplies main() for this test class.
RAVANIK_TEST_MAIN(TestIncomeExpense)
#include "test_income_expense.moc"
