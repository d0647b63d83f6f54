// Money, the ledger's records and the controllers' rules that need no backend.
#include "test_support.h"

#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/transaction_controller.h"
#include "core/money_format.h"
#include "main/app_main.h"
#include "models/book.h"
#include "models/contact.h"
#include "models/currency.h"
#include "models/json_read.h"
#include "models/transaction.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QJsonDocument>
#include <QSignalSpy>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

namespace {

// Loads a JSON fixture from the test data directory, whose path is a compile-time string joined to
// the file name. A missing file stops the whole run through qFatal rather than failing one test. A
// top-level array comes back as an array value. Anything else, including text that is not valid
// JSON, goes through QJsonDocument::object(), which gives an empty object for a document that is
// not an object.
QJsonValue fixture(const char *name)
{
    QFile f(QStringLiteral(RAVANIK_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Builds a minimal transaction for the rule tests. Contact 1 is always set so that nothing needing
// a contact rejects it. The number stays empty unless one is given, which is how numbering_data
// makes unnumbered rows.
Transaction tx(const QString &type, double amount, std::optional<int> number = std::nullopt)
{
    Transaction t;
    t.contactId = 1;
    t.type = type;
    t.amount = amount;
    t.transactionNo = number;
    return t;
}

using Fields = QList<QPair<QString, QString>>;

} // namespace


// Each private slot is one test. A slot with a _data twin runs once per row that the twin adds,
// and it reads the row's columns with QFETCH, which must match the column names and types declared
// there.
class TestLedgerModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Local time is Kabul (+04:30, no daylight saving) for the date rules.
        qputenv("TZ", "Asia/Kabul");
        // tzset makes the C library reread TZ after qputenv. Without it, local-time conversions
        // could keep the zone found at startup. Kabul's fixed +04:30 lets the readDate and
        // transactionToMap expectations hold for any date.
        tzset();
    }

    // Money ------------------------------------------------------------------------

    void moneyRound_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // In double, 0.1 + 0.2 - 0.3 is about 5.55e-17, so this row checks that noise far below a
        // cent rounds to exactly 0.
        QTest::newRow("float noise sums to zero") << (0.1 + 0.2 - 0.3) << 0.0;
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << 0.3;
        // 1.005 is stored slightly below 1.005, so halfway rounding of the binary value alone
        // would give 1.00. The expected 1.01, like 2.68 for 2.675, needs the number rounded as it
        // is written.
        QTest::newRow("half up written exactly") << 1.005 << 1.01;
        QTest::newRow("half away from zero below") << -1.005 << -1.01;
        QTest::newRow("2.675") << 2.675 << 2.68;
        // 99.995 rounds up through the cents into the whole part, giving 100.
        QTest::newRow("carry into the whole part") << 99.995 << 100.0;
        QTest::newRow("below the precision") << 0.004 << 0.0;
        QTest::newRow("large") << 1234567.891 << 1234567.89;
        QTest::newRow("already rounded") << 1500.25 << 1500.25;
        // NaN has no cent value and is expected to come back as 0.
        QTest::newRow("not a number") << std::nan("") << 0.0;
    }
    void moneyRound()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        const double r = money::round(value);
        QCOMPARE(r, rounded);
        // QCOMPARE treats -0.0 as equal to 0.0, so the sign bit of any zero result is checked on
        // its own.
        QVERIFY2(!(r == 0 && std::signbit(r)), "rounding gave -0");
    }

    void moneyFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // Formatting groups thousands with commas and keeps at least one fraction digit: 1500
        // gives "1,500.0".
        QTest::newRow("whole") << 1500.0 << "1,500.0";
        QTest::newRow("fraction") << 1234567.5 << "1,234,567.5";
        QTest::newRow("minus 150000") << -150000.0 << "-150,000.0";
        QTest::newRow("minus 1500") << -1500.0 << "-1,500.0";
        QTest::newRow("three digits") << 100.0 << "100.0";
        QTest::newRow("float noise") << (0.1 + 0.2) << "0.3";
        QTest::newRow("balanced by noise") << (0.1 + 0.2 - 0.3) << "0.0";
        // -0.001 rounds to zero cents, and the expected "0.0" shows that no minus sign survives,
        // just as for -0.0.
        QTest::newRow("tiny negative") << -0.001 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "0.0";
        // 999.999 rounds to 1000 before grouping, so the carry adds a group: "1,000.0".
        QTest::newRow("rounds up to a group") << 999.999 << "1,000.0";
        // Fifteen nines are below 2^53 and exact in double, so this row tests the grouping of a
        // long whole part without precision loss.
        QTest::newRow("fifteen digits") << 999999999999999.0 << "999,999,999,999,999.0";
    }
    void moneyFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(money::format(value), shown);
        // The free function and the MoneyFormat wrapper must agree on every row.
        QCOMPARE(MoneyFormat::format(value), shown);
    }

    void moneyTexts_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // groupDigits works on text. It groups the whole part, keeps a leading minus, leaves the
        // fraction ungrouped ("1234567.125" gives "1,234,567.125") and leaves a leading currency
        // code in place.
        QTest::newRow("group minus") << "group" << "-150000" << "-150,000";
        QTest::newRow("group short") << "group" << "150" << "150";
        QTest::newRow("group keeps fraction") << "group" << "1234567.125" << "1,234,567.125";
        QTest::newRow("group with currency") << "group" << "AFN 1500.0" << "AFN 1,500.0";
        // asciiDigits replaces Persian and Arabic-Indic digits with ASCII ones, one for one, and
        // leaves separators and letters untouched.
        QTest::newRow("ascii persian") << "ascii" << u"۱۴:۰۵"_qs << "14:05";
        QTest::newRow("ascii arabic-indic") << "ascii" << u"١٢٣"_qs << "123";
        QTest::newRow("ascii leaves letters") << "ascii" << u"ب.ظ ۲"_qs << u"ب.ظ 2"_qs;
    }
    void moneyTexts()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, output);
        // Any function value other than "group" runs asciiDigits.
        QCOMPARE(function == "group" ? money::groupDigits(input) : money::asciiDigits(input), output);
    }

    void decimalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // decimalText neither rounds nor groups. It gives the shortest writing with at least one
        // fraction digit: 0.1 stays "0.1", 1500 becomes "1500.0", and -0.0 loses its sign.
        QTest::newRow("whole gets .0") << 1500.0 << "1500.0";
        QTest::newRow("fraction") << 1500.25 << "1500.25";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("negative zero") << -0.0 << "0.0";
        QTest::newRow("negative") << -2.5 << "-2.5";
    }
    void decimalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::decimalText(value), text);
    }

    void wholeText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // wholeText rounds half away from zero to a whole number and groups it: 1333.2 gives
        // "1,333", 2.5 gives "3", -2.5 gives "-3" and 1234567.89 gives "1,234,568".
        QTest::newRow("rounds down") << 1333.2 << "1,333";
        QTest::newRow("half away from zero") << 2.5 << "3";
        QTest::newRow("negative half") << -2.5 << "-3";
        // -0.4 rounds to zero and must print "0" with no minus.
        QTest::newRow("small negative is 0") << -0.4 << "0";
        QTest::newRow("millions") << 1234567.89 << "1,234,568";
        // NaN and infinity both print "0" instead of failing.
        QTest::newRow("not a number") << std::nan("") << "0";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    }
    void wholeText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::wholeText(value), text);
        QCOMPARE(MoneyFormat::wholeText(value), text);
    }

    void balanceStatus_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("status");
        QTest::newRow("positive") << 1100.0 << "creditor";
        QTest::newRow("zero") << 0.0 << "balanced";
        QTest::newRow("negative") << -5.0 << "debtor";
        QTest::newRow("noise of 0.1 + 0.2 - 0.3") << (0.1 + 0.2 - 0.3) << "balanced";
        // The sign is judged after rounding to cents. -0.004 rounds to 0 and is balanced, while
        // 0.005 rounds away from zero to 0.01 and makes a creditor.
        QTest::newRow("below a cent") << -0.004 << "balanced";
        QTest::newRow("half a cent") << 0.005 << "creditor";
    }
    void balanceStatus()
    {
        QFETCH(double, balance);
        QFETCH(QString, status);
        Contact c;
        c.balance = balance;
        // Contact and Book must share the same three-way rule for the same balance.
        QCOMPARE(c.status(), status);
        Book b;
        b.balance = balance;
        QCOMPARE(b.status(), status);
    }

    // Books ------------------------------------------------------------------------

    void bookTotals_data()
    {
        QTest::addColumn<QList<Transaction>>("transactions");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("status");
        QTest::newRow("no transactions") << QList<Transaction>{} << 0.0 << 0.0 << 0.0 << "balanced";
        QTest::newRow("credits and debits")
            << QList<Transaction>{tx("credit", 1000), tx("debit", 400), tx("credit", 500)} << 1500.0 << 400.0
            << 1100.0 << "creditor";
        QTest::newRow("more paid") << QList<Transaction>{tx("credit", 100), tx("debit", 250.5)} << 100.0 << 250.5
                                   << -150.5 << "debtor";
        // Only "credit" adds to totalIn and only "debit" adds to totalOut. Any other type,
        // including an empty one, counts in neither.
        QTest::newRow("other types count in neither")
            << QList<Transaction>{tx("credit", 10), tx("refund", 99), tx("", 5)} << 10.0 << 0.0 << 10.0 << "creditor";
        QTest::newRow("fractions balance")
            << QList<Transaction>{tx("credit", 0.1), tx("credit", 0.2), tx("debit", 0.3)} << 0.3 << 0.3 << 0.0
            << "balanced";
        // Ten credits of 0.1 summed in double give 0.9999999999999999. Against the single debit of
        // 1.0, the row expects a balanced book.
        QList<Transaction> tenths;
        for (int i = 0; i < 10; ++i)
            tenths << tx("credit", 0.1);
        tenths << tx("debit", 1.0);
        QTest::newRow("ten tenths") << tenths << 1.0 << 1.0 << 0.0 << "balanced";
    }
    void bookTotals()
    {
        QFETCH(QList<Transaction>, transactions);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, balance);
        QFETCH(QString, status);
        // The book passed in carries stale totals of 999, 1 and 998. withTotals must replace them
        // from the list, not add to them, as the zeros of the "no transactions" row show. The name
        // is carried over untouched.
        Book sent;
        sent.name = "Shop";
        sent.totalIn = 999;
        sent.totalOut = 1;
        sent.balance = 998;
        const Book b = BookController::withTotals(sent, transactions);
        QCOMPARE(b.totalIn, in);
        QCOMPARE(b.totalOut, out);
        QCOMPARE(b.balance, balance);
        QCOMPARE(b.status(), status);
        // QCOMPARE on doubles is fuzzy, so the formatted texts are compared as well. Tiny negative
        // noise in a zero balance must not print as "-0".
        QCOMPARE(money::format(b.balance), money::format(balance));
        QVERIFY(!money::format(b.balance).startsWith("-0"));
    }

    void bookFromMap()
    {
        // dataMap gives an optional object, and the QVERIFY guards the dereference below.
        const std::optional<QJsonObject> data = json_read::dataMap(fixture("book_detail_text_totals.json"));
        QVERIFY(data);
        const Book b = Book::fromMap(*data);
        QCOMPARE(b.id, std::optional<int>(3));
        QCOMPARE(b.currencyId, std::optional<int>(2));
        QCOMPARE(b.totalIn, 1500.0);
        QCOMPARE(b.totalOut, 400.0);
        QCOMPARE(b.balance, 1100.0);
        QCOMPARE(b.currency, "AFN");
        // toMap sends only name and currency_id, in that order. The id, the totals and the
        // currency code stay out.
        QCOMPARE(b.toMap().fields(), (Fields{{"name", "Shop"}, {"currency_id", "2"}}));

        // Each case copies the good object and breaks one field. A missing name, a total that is
        // not a number and an id given as text all throw ParseError.
        QJsonObject noName = *data;
        noName.remove("name");
        QVERIFY_THROWS_EXCEPTION(ParseError, Book::fromMap(noName));
        QJsonObject badTotal = *data;
        badTotal["total_in"] = "lots";
        QVERIFY_THROWS_EXCEPTION(ParseError, Book::fromMap(badTotal));
        QJsonObject textId = *data;
        textId["id"] = "3";
        QVERIFY_THROWS_EXCEPTION(ParseError, Book::fromMap(textId));
        QJsonObject oddCurrency = *data;
        oddCurrency["currency_id"] = "two";
        // A currency_id that cannot be read is not an error: the book simply gets no currency.
        QCOMPARE(Book::fromMap(oddCurrency).currencyId, std::nullopt);
    }

    void currencyFromMap()
    {
        const QJsonArray list = json_read::listOf(fixture("currencies_bare_list.json"), "currency");
        // listOf reads this fixture with the item name "currency" and finds three entries.
        QCOMPARE(list.size(), 3);
        const Currency dollar = Currency::fromMap(list.at(1).toObject());
        QCOMPARE(dollar.id, 2);
        QCOMPARE(dollar.symbol, "$");
        // The third entry parses without throwing and gets id 0 and an empty symbol.
        const Currency nameless = Currency::fromMap(list.at(2).toObject());
        QCOMPARE(nameless.id, 0);
        QCOMPARE(nameless.symbol, QString());
    }

    // Contacts ---------------------------------------------------------------------

    void contactFromMap()
    {
        const QList<Contact> list = json_read::dataList<Contact>(fixture("contacts_without_total_in.json"));
        QCOMPARE(list.size(), 1);
        const Contact c = list.first();
        // totalIn is optional and stays empty here. The balance of -100 alone makes the contact a
        // debtor.
        QCOMPARE(c.totalIn, std::nullopt);
        QCOMPARE(c.totalOut, std::optional<double>(100));
        QCOMPARE(c.balance, -100.0);
        QCOMPARE(c.note, QString());
        QCOMPARE(c.status(), "debtor");
        // toMap always sends all five fields in this order, with note sent as empty text rather
        // than left out.
        QCOMPARE(c.toMap().fields(), (Fields{{"name", "Maryam"}, {"phone", "0700000001"}, {"note", ""},
                                             {"type", "customer"}, {"username", "maryam"}}));
        // One contact without a balance makes the whole list throw, not just that entry.
        QVERIFY_THROWS_EXCEPTION(ParseError, json_read::dataList<Contact>(fixture("contacts_one_without_balance.json")));
        // An id given as the text "5" is rejected.
        QVERIFY_THROWS_EXCEPTION(ParseError, Contact::fromMap({{"id", "5"}, {"balance", 0}}));
    }

    // Transactions -----------------------------------------------------------------

    void readDate_data()
    {
        QTest::addColumn<QString>("transactionDate");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("date");
        // When transaction_date already carries a time, after a blank or a "T", it is kept as it
        // is and created_at is ignored.
        QTest::newRow("date with time kept") << "2025-01-05 09:10" << "2025-01-05T14:30:12.000000Z"
                                             << "2025-01-05 09:10";
        QTest::newRow("T time kept") << "2025-01-05T08:00" << "" << "2025-01-05T08:00";
        // When transaction_date has only a date, the time comes from created_at in local time:
        // 14:30:12Z plus 4:30 gives 19:00:12.
        QTest::newRow("UTC created_at gives its local time") << "2025-01-05" << "2025-01-05T14:30:12.000000Z"
                                                             << "2025-01-05 19:00:12";
        // The date still comes from transaction_date even when created_at's local time falls on
        // another day. 23:30 UTC is 04:00 on the 6th in Kabul, yet the result keeps the 5th.
        QTest::newRow("offset created_at") << "2025-01-05" << "2025-01-05T23:30:00+00:00" << "2025-01-05 04:00:00";
        // A created_at without a zone counts as already local, and its minutes-only time is kept
        // as written.
        QTest::newRow("local created_at time") << "2025-01-05" << "2025-01-05 16:45" << "2025-01-05 16:45";
        QTest::newRow("no time anywhere") << "2025-01-05" << "" << "2025-01-05";
        // Both inputs are trimmed, and a blank created_at counts as absent.
        QTest::newRow("blanks trimmed") << "  2025-01-05  " << "  " << "2025-01-05";
        QTest::newRow("no date: created_at whole") << "" << "2025-01-05 16:45:00" << "2025-01-05 16:45:00";
        // With no transaction_date, the whole created_at is used. A UTC one is converted first, so
        // 20:00Z becomes 00:30 on the next day.
        QTest::newRow("no date: UTC created_at in local time") << "" << "2025-01-05T20:00:00.000000Z"
                                                               << "2025-01-06 00:30:00";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void readDate()
    {
        QFETCH(QString, transactionDate);
        QFETCH(QString, createdAt);
        QFETCH(QString, date);
        QCOMPARE(Transaction::readDate(transactionDate, createdAt), date);
    }

    void transactionFromMap()
    {
        const QList<Transaction> list = json_read::dataList<Transaction>(fixture("transactions_mixed_fields.json"));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].contactId, std::optional<int>(4));
        QCOMPARE(list[0].transactionNo, std::optional<int>(3));
        QCOMPARE(list[0].balanceAfter, 1500.0);
        QCOMPARE(list[0].amount, 1500.0);
        QCOMPARE(list[0].transactionDate, "2025-01-05 09:10");
        // A missing number stays nullopt, while a missing balance_after, description or receipt
        // falls back to 0 or empty text.
        QCOMPARE(list[1].transactionNo, std::nullopt);
        QCOMPARE(list[1].balanceAfter, 0.0);
        QCOMPARE(list[1].description, QString());
        QCOMPARE(list[1].transactionDate, "2025-01-05 16:45:00");
        QCOMPARE(list[2].transactionDate, "2025-01-06 08:00");
        QCOMPARE(list[2].receipt, QString());
        // An entry without contact_id makes the whole list throw, and so does a non-numeric amount
        // on a single record.
        QVERIFY_THROWS_EXCEPTION(ParseError,
                                 json_read::dataList<Transaction>(fixture("transactions_without_contact_id.json")));
        QVERIFY_THROWS_EXCEPTION(ParseError, Transaction::fromMap({{"contact_id", 1}, {"amount", "much"}}));
    }

    void transactionToMap_data()
    {
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("withContact");
        QTest::addColumn<QString>("date");
        QTest::addColumn<Fields>("fields");
        const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 2));
        Q_UNUSED(now);
        // Without an id, no id field is sent. transaction_no goes out as empty text when unset,
        // and the amount always carries a fraction digit, "250.0".
        QTest::newRow("new transaction") << false << true << "2025-01-05 09:10"
                                         << Fields{{"contact_id", "4"}, {"transaction_no", ""}, {"type", "credit"},
                                                   {"amount", "250.0"}, {"transaction_date", "2025-01-05 09:10"},
                                                   {"description", "d"}, {"receipt", ""}};
        // Without a contact, contact_id is left out entirely rather than sent empty.
        QTest::newRow("edit: no id, no contact") << false << false << "2025-01-05 09:10"
                                                 << Fields{{"transaction_no", ""}, {"type", "credit"},
                                                           {"amount", "250.0"}, {"transaction_date", "2025-01-05 09:10"},
                                                           {"description", "d"}, {"receipt", ""}};
        // A date without a time takes the time of the moment passed in, so it is sent as
        // "2025-01-05 09:05:02".
        QTest::newRow("record with id, date without time")
            << true << true << "2025-01-05"
            << Fields{{"id", "9"}, {"contact_id", "4"}, {"transaction_no", ""}, {"type", "credit"},
                      {"amount", "250.0"}, {"transaction_date", "2025-01-05 09:05:02"}, {"description", "d"},
                      {"receipt", ""}};
        // A blank date is replaced by the whole moment passed in, date and time.
        QTest::newRow("no date at all") << false << true << " "
                                        << Fields{{"contact_id", "4"}, {"transaction_no", ""}, {"type", "credit"},
                                                  {"amount", "250.0"}, {"transaction_date", "2025-03-07 09:05:02"},
                                                  {"description", "d"}, {"receipt", ""}};
    }
    void transactionToMap()
    {
        QFETCH(bool, withId);
        QFETCH(bool, withContact);
        QFETCH(QString, date);
        QFETCH(Fields, fields);
        Transaction t;
        if (withId)
            t.id = 9;
        if (withContact)
            t.contactId = 4;
        t.type = "credit";
        t.amount = 250;
        t.transactionDate = date;
        t.description = "d";
        // toMap takes the current moment as an argument, so the test pins it instead of reading
        // the clock.
        QCOMPARE(t.toMap(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2))).fields(), fields);
    }

    void listModelRoles()
    {
        TransactionListModel model;
        model.setRecords(json_read::dataList<Transaction>(fixture("transactions_mixed_fields.json")));
        QCOMPARE(model.count(), 3);
        const QHash<int, QByteArray> roles = model.roleNames();
        // Roles are looked up by name, as QML does. QHash::key gives 0 for an absent name, which
        // the QVERIFY rejects.
        const int amount = roles.key("amount");
        const int number = roles.key("transaction_no");
        const int record = roles.key("record");
        QVERIFY(amount && number && record);
        QCOMPARE(model.data(model.index(0), amount).toDouble(), 1500.0);
        // An unnumbered row gives a null QVariant for its number, not 0.
        QVERIFY(model.data(model.index(1), number).isNull());
        // The "record" role carries the whole Transaction, so a screen can read any field from it.
        QCOMPARE(model.data(model.index(2), record).value<Transaction>().contact, "Ali");
        QCOMPARE(model.get(0).value<Transaction>().id, std::optional<int>(11));
        // get past the last row gives an invalid QVariant.
        QVERIFY(!model.get(3).isValid());
    }

    // Controllers' rules -----------------------------------------------------------

    void numbering_data()
    {
        QTest::addColumn<QList<Transaction>>("transactions");
        QTest::addColumn<int>("next");
        // nextNumber is one more than the highest number present. Unnumbered rows are skipped, and
        // a list with no numbers starts at 1.
        QTest::newRow("none loaded") << QList<Transaction>{} << 1;
        QTest::newRow("3, none, 7") << QList<Transaction>{tx("credit", 1, 3), tx("credit", 1), tx("debit", 1, 7)} << 8;
        QTest::newRow("only unnumbered") << QList<Transaction>{tx("credit", 1)} << 1;
        // With 4 and then 2 the result is 5, so it follows the maximum, not the last entry.
        QTest::newRow("unordered") << QList<Transaction>{tx("credit", 1, 4), tx("credit", 1, 2)} << 5;
    }
    void numbering()
    {
        QFETCH(QList<Transaction>, transactions);
        QFETCH(int, next);
        QCOMPARE(TransactionController::nextNumber(transactions), next);
    }

    void clockOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clock");
        // clockOf accepts a one- or two-digit hour, exactly two minute digits and optional
        // seconds, and returns a padded "HH:MM": "9:05:02" gives "09:05".
        QTest::newRow("one-digit hour with seconds") << "9:05:02" << "09:05";
        QTest::newRow("plain") << "14:30" << "14:30";
        // Persian digits are converted before the text is read.
        QTest::newRow("persian digits") << u"۰۹:۰۵"_qs << "09:05";
        // A rejected text gives nullopt, shown as empty through value_or. One minute digit, hour
        // 25 and text with no time are all rejected.
        QTest::newRow("one-digit minutes") << "9:5" << "";
        QTest::newRow("hour out of range") << "25:00" << "";
        QTest::newRow("no time") << "abc" << "";
    }
    void clockOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, clock);
        QCOMPARE(TransactionController::clockOf(text).value_or(QString()), clock);
    }

    void setDateFromApi_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("date");
        // A slash-separated date is read as a Jalali year/month/day and stored as a Gregorian ISO
        // date: 1403/05/12 is 2024-08-02.
        QTest::newRow("jalali") << "1403/05/12" << "2024-08-02";
        // A Gregorian date in Persian digits is turned into ASCII, and its time is dropped.
        QTest::newRow("persian digits with time") << u"۲۰۲۴-۰۸-۰۲ ۱۰:۰۰"_qs << "2024-08-02";
        // A date of only two parts is kept as given.
        QTest::newRow("two parts unchanged") << "2024-08" << "2024-08";
        // A month that is not a number falls back to the first month: 1403/01/12 is 2024-03-31.
        QTest::newRow("jalali month without number") << "1403/xx/12" << "2024-03-31";
        // Month 13 with day 40 cannot be converted, so the text is kept unchanged.
        QTest::newRow("impossible jalali day unchanged") << "1403/13/40" << "1403/13/40";
    }
    void setDateFromApi()
    {
        QFETCH(QString, stored);
        QFETCH(QString, date);
        TransactionController c;
        c.setDateFromApi(stored);
        QCOMPARE(c.date(), date);
    }

    void transactionFormValidators_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("numberError");
        QTest::addColumn<QString>("amountError");
        // The number field is optional, and empty or blank text passes.
        QTest::newRow("empty number passes") << true << "" << "250" << "" << "";
        QTest::newRow("blank number passes") << true << "   " << "250" << "" << "";
        // A given number must be a positive whole number. 0, letters and -3 all give
        // "amount_invalid" under the number key.
        QTest::newRow("number 0") << true << "0" << "250" << "amount_invalid" << "";
        QTest::newRow("number not a whole number") << true << "abc" << "250" << "amount_invalid" << "";
        // The amount is required and must be a whole number of zero or more: "-1" and "2.5" are
        // invalid, and "0" passes.
        QTest::newRow("amount empty") << true << "5" << "" << "" << "amount_required";
        QTest::newRow("amount negative") << true << "5" << "-1" << "" << "amount_invalid";
        QTest::newRow("amount with point") << true << "5" << "2.5" << "" << "amount_invalid";
        QTest::newRow("amount 0 passes") << true << "5" << "0" << "" << "";
        QTest::newRow("both wrong") << true << "-3" << "" << "amount_invalid" << "amount_required";
        // A form that was never attached is not valid, yet it records no error for either field.
        QTest::newRow("form not on screen") << false << "5" << "250" << "" << "";
    }
    void transactionFormValidators()
    {
        QFETCH(bool, shown);
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QString, numberError);
        QFETCH(QString, amountError);
        TransactionController c;
        // attach marks the form as shown, and the checks in valid() depend on it.
        if (shown)
            c.formKey()->attach();
        c.setNumberController(number);
        c.setAmountController(amount);
        const bool ok = c.valid();
        // The expected result comes from the row: only a shown form with no error on either field
        // is valid.
        QCOMPARE(ok, shown && numberError.isEmpty() && amountError.isEmpty());
        QCOMPARE(c.formKey()->errorOf("number"), numberError);
        QCOMPARE(c.formKey()->errorOf("amount"), amountError);
    }

    void contactFormValidators_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QStringList>("errors"); // name, type, phone, username
        QTest::newRow("all good") << "Ali" << "customer" << "0700000000" << "ali"
                                  << QStringList{"", "", "", ""};
        QTest::newRow("empty fields") << "" << "" << "" << ""
                                      << QStringList{"name_required", "contact_type_required", "phone_required",
                                                     "username_required"};
        // The name is trimmed before the required check, so blanks count as empty.
        QTest::newRow("blank name") << "   " << "bank" << "070000000012" << "a"
                                    << QStringList{"name_required", "", "", ""};
        // On these rows, 10 and 12 characters pass while 9 and 13 fail.
        QTest::newRow("phone of 9") << "Ali" << "bank" << "070000000" << "a"
                                    << QStringList{"", "", "phone_invalid", ""};
        QTest::newRow("phone of 13") << "Ali" << "bank" << "0700000000123" << "a"
                                     << QStringList{"", "", "phone_invalid", ""};
        // An inner blank is kept and counted, which gives 11 characters.
        QTest::newRow("phone of 11 with an inner blank") << "Ali" << "bank" << "0700 000000" << "a"
                                                         << QStringList{"", "", "", ""};
        // 11 characters as typed, 9 as sent: the check counts what is sent.
        QTest::newRow("phone padded with blanks") << "Ali" << "bank" << "070000000  " << "a"
                                                  << QStringList{"", "", "phone_invalid", ""};
        // Blanks trim to nothing, so the error is "phone_required", not "phone_invalid".
        QTest::newRow("phone of blanks") << "Ali" << "bank" << "    " << "a"
                                         << QStringList{"", "", "phone_required", ""};
        // The backend's lengths, in characters: a letter outside the basic plane counts once.
        QTest::newRow("name of 200") << QString(200, u'n') << "bank" << "0700000000" << "a"
                                     << QStringList{"", "", "", ""};
        // The name limit is 200 characters, and 201 gives "text_too_long".
        QTest::newRow("name of 201") << QString(201, u'n') << "bank" << "0700000000" << "a"
                                     << QStringList{"text_too_long", "", "", ""};
        // U+1D400 takes two UTF-16 units, so this name is 400 units long yet passes as 200
        // characters.
        QTest::newRow("name of 200 astral letters") << QString(u"\U0001D400"_qs).repeated(200) << "bank"
                                                    << "0700000000" << "a" << QStringList{"", "", "", ""};
        // The user name limit is 100 characters, and 101 fails.
        QTest::newRow("user name of 101") << "Ali" << "bank" << "0700000000" << QString(101, u'u')
                                          << QStringList{"", "", "", "text_too_long"};
    }
    void contactFormValidators()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, phone);
        QFETCH(QString, username);
        QFETCH(QStringList, errors);
        ContactController c;
        c.formKey()->attach();
        c.setNameController(name);
        // An empty type column is passed as a null QVariant, the way a screen sends no choice.
        c.setType(type.isEmpty() ? QVariant() : QVariant(type));
        c.setPhoneController(phone);
        c.setUsernameController(username);
        const bool ok = c.valid();
        // The contact is valid exactly when all four error texts are empty.
        QCOMPARE(ok, errors == QStringList({"", "", "", ""}));
        QCOMPARE(QStringList({c.formKey()->errorOf("name"), c.formKey()->errorOf("type"),
                              c.formKey()->errorOf("phone"), c.formKey()->errorOf("username")}),
                 errors);
    }

    void phoneMirroring()
    {
        ContactController c;
        c.setPhoneController("0700");
        QCOMPARE(c.usernameController(), "0700");
        // The mirror copies the trimmed phone, so " 07001 " gives "07001".
        c.setPhoneController(" 07001 ");
        QCOMPARE(c.usernameController(), "07001");
        // A phone emptied on the way keeps the mirror going.
        c.setPhoneController("");
        QCOMPARE(c.usernameController(), "07001");
        c.setPhoneController("5");
        QCOMPARE(c.usernameController(), "5");
        // Once the user names it, the phone no longer overwrites it.
        c.setUsernameController("ali");
        c.setPhoneController("0799");
        QCOMPARE(c.usernameController(), "ali");
        // Emptied by the user, it follows again.
        c.setUsernameController("");
        c.setPhoneController("07991");
        QCOMPARE(c.usernameController(), "07991");

        // An edited record's own user name wins over later phone edits...
        Contact stored;
        stored.id = 3;
        stored.phone = "0700000001";
        stored.username = "maryam";
        // setData loads the stored record's user name into the field, replacing the mirrored one.
        c.setData(stored);
        QCOMPARE(c.usernameController(), "maryam");
        c.setPhoneController("0700000002");
        QCOMPARE(c.usernameController(), "maryam");
        // ...unless it is the phone itself.
        stored.username = stored.phone;
        c.setData(stored);
        c.setPhoneController("0700000009");
        QCOMPARE(c.usernameController(), "0700000009");
        // A new contact starts following again.
        c.clear();
        c.setPhoneController("0711");
        QCOMPARE(c.usernameController(), "0711");
    }

    void usernameInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // usernameInput keeps ASCII letters, digits, underscore and @, # and $, in their order. It
        // drops full stops, blanks and Persian letters.
        QTest::newRow("allowed") << "Ali_1@#$" << "Ali_1@#$";
        QTest::newRow("full stop dropped") << "ali.k" << "alik";
        QTest::newRow("blank dropped") << "ali k" << "alik";
        QTest::newRow("persian dropped") << u"علی1"_qs << "1";
    }
    void usernameInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(ContactController::usernameInput(typed), kept);
    }

    void transactionSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("book");
        QTest::addColumn<bool>("contact");
        Transaction t = tx("credit", 1500, 17);
        Q_UNUSED(t);
        // The amount is matched against its decimal writing "1500.0", so "500.0" is found inside
        // it, while the grouped "1,500" never appears.
        QTest::newRow("amount") << "1500" << true << true;
        QTest::newRow("amount's decimal writing") << "500.0" << true << true;
        QTest::newRow("thousands separator") << "1,500" << false << false;
        // The description is matched without regard to case, since the lowercased query finds
        // "FLOUR".
        QTest::newRow("description, any case") << "flour" << true << true;
        // Only the book list's matcher also searches the transaction number and the contact name.
        QTest::newRow("number (book list only)") << "17" << true << false;
        QTest::newRow("contact name (book list only)") << u"مریم"_qs << true << false;
        QTest::newRow("nothing") << "zzz" << false << false;
    }
    void transactionSearch()
    {
        QFETCH(QString, query);
        QFETCH(bool, book);
        QFETCH(bool, contact);
        Transaction t = tx("credit", 1500, 17);
        t.description = "Sack of FLOUR";
        t.contact = u"مریم صدیقی"_qs;
        // Both matchers expect a query that is already trimmed and lowercased, as prepared here.
        const QString q = query.trimmed().toLower();
        QCOMPARE(TransactionController::matchesSearch(t, q), book);
        QCOMPARE(ContactController::matchesSearch(t, q), contact);
    }

    // The filter sheet's state as the screens read and set it, for both lists.
    void transactionFilterState_data()
    {
        QTest::addColumn<bool>("contactList");
        QTest::addColumn<QString>("typeProperty");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("clearer");
        QTest::newRow("book list") << false << "filterType" << "setType" << "clearFilter";
        QTest::newRow("contact list") << true << "transType" << "setTransType" << "clearTransactionFilter";
    }
    void transactionFilterState()
    {
        QFETCH(bool, contactList);
        QFETCH(QString, typeProperty);
        QFETCH(QString, setter);
        QFETCH(QString, clearer);
        // Both controllers share ControllerBase, so the same checks run through a base pointer.
        // Properties and methods are reached by name through the meta-object, the way QML reaches
        // them.
        std::unique_ptr<ControllerBase> c;
        if (contactList)
            c = std::make_unique<ContactController>();
        else
            c = std::make_unique<TransactionController>();
        const QByteArray type = typeProperty.toLatin1();
        // The cleared state is a null type, the "select_date_range" label key, and null start and
        // end dates.
        auto checkCleared = [&] {
            QVERIFY(c->property(type).isNull());
            QCOMPARE(c->property("dateRangeText").toString(), "select_date_range");
            QVERIFY(c->property("startDate").isNull());
            QVERIFY(c->property("endDate").isNull());
        };
        checkCleared();
        // The spy is made after the first check, so it counts only the five calls below: the type,
        // the range, the null type, "all" and the clear.
        QSignalSpy updated(c.get(), &ControllerBase::updated);

        QVERIFY(QMetaObject::invokeMethod(c.get(), setter.toLatin1(), Q_ARG(QVariant, QVariant("debit"))));
        QCOMPARE(c->property(type), QVariant("debit"));
        // setDateRange takes the shown label and both ends as QVariants. A null end stays null.
        QVERIFY(QMetaObject::invokeMethod(c.get(), "setDateRange", Q_ARG(QString, "1 - 7 Dey"),
                                          Q_ARG(QVariant, QVariant("2025-01-01")), Q_ARG(QVariant, QVariant())));
        QCOMPARE(c->property("dateRangeText").toString(), "1 - 7 Dey");
        QCOMPARE(c->property("startDate"), QVariant("2025-01-01"));
        QVERIFY(c->property("endDate").isNull());
        // A screen's null is no choice.
        QVERIFY(QMetaObject::invokeMethod(c.get(), setter.toLatin1(), Q_ARG(QVariant, QVariant::fromValue(nullptr))));
        QVERIFY(c->property(type).isNull());
        QVERIFY(QMetaObject::invokeMethod(c.get(), setter.toLatin1(), Q_ARG(QVariant, QVariant("all"))));
        QVERIFY(QMetaObject::invokeMethod(c.get(), clearer.toLatin1()));
        checkCleared();
        // Each change rebuilds the screen once.
        QCOMPARE(updated.count(), 5);
    }

    void formPreparation()
    {
        TransactionController c;
        // setClock replaces the controller's source of the current moment, so a cleared form's
        // date and time are fixed for the test.
        c.setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(8, 4, 59)); });
        c.setReceipt("/tmp/picked-for-a-new-one.jpg");
        QCOMPARE(c.receiptPath(), "/tmp/picked-for-a-new-one.jpg");

        Transaction stored = tx("debit", 1500.75, 12);
        stored.id = 40;
        stored.description = "rent";
        stored.transactionDate = "2025-01-05 9:05:02";
        c.setData(stored);
        QVERIFY(c.isEdit());
        QCOMPARE(c.numberController(), "12");
        // The amount field shows whole numbers only, so 1500.75 appears as "1501".
        QCOMPARE(c.amountController(), "1501");
        // The stored moment is split into date and time. The one-digit hour of "9:05:02" is padded
        // to "09:05" and the seconds are dropped.
        QCOMPARE(c.date(), "2025-01-05");
        QCOMPARE(c.time(), "09:05");
        QCOMPARE(c.timeText(), "09:05");
        // The receipt picked for the abandoned new transaction is not sent with the edit.
        QCOMPARE(c.receiptPath(), QString());
        // An amount the field cannot show is kept while the field is untouched...
        QCOMPARE(c.formTransaction(std::nullopt).amount, 1500.75);
        // formTransaction rejoins date and time from the fields, so the seconds are gone from the
        // result.
        QCOMPARE(c.formTransaction(std::nullopt).transactionDate, "2025-01-05 09:05");
        // ...and replaced once the user types another.
        c.setAmountController("2000");
        QCOMPARE(c.formTransaction(std::nullopt).amount, 2000.0);

        // clearForm leaves edit mode and refills the form for a new entry. The number is 1 since
        // nothing is loaded, the amount is empty, and the date and time come from the clock, 08:04
        // without seconds.
        c.clearForm();
        QVERIFY(!c.isEdit());
        QVERIFY(!c.hasEditTransaction());
        QCOMPARE(c.numberController(), "1");
        QCOMPARE(c.amountController(), QString());
        QCOMPARE(c.date(), "2025-03-07");
        QCOMPARE(c.time(), "08:04");
        // The built transaction carries the number field's 1.
        QCOMPARE(c.formTransaction(3).transactionNo, std::optional<int>(1));
    }

    // What the screens read: named roles, the record role, gadget fields, the helper.
    void qmlReadsRecordsAndRoles()
    {
        // The QML below imports Ravanik and calls Money.format, so it needs the engine the
        // application builds. This test owns that engine and deletes it at the end.
        app_main::setIdentity();
        QQmlApplicationEngine *engine = app_main::createEngine();
        TransactionListModel model;
        model.setRecords(json_read::dataList<Transaction>(fixture("transactions_mixed_fields.json")));
        TransactionController controller;
        Transaction edited = model.records().first();
        // Loading the first record puts the controller in edit mode, which edited() reads.
        controller.setData(edited);

        QQmlComponent component(engine);
        // Each delegate joins id, number, amount, record.contact and isCredit. edited() reads the
        // controller's current record, its flags and the Money helper.
        component.setData("import QtQuick\nimport Ravanik\n"
                          "Item {\n"
                          "  property var list: null\n"
                          "  property QtObject c: null\n"
                          "  Repeater { id: rep; model: list\n"
                          "    delegate: Item { property string row: model.id + ':' + model.transaction_no + ':' +"
                          "      model.amount + ':' + model.record.contact + ':' + model.isCredit } }\n"
                          "  function rows() { var out = []; for (var i = 0; i < rep.count; ++i)"
                          "    out.push(rep.itemAt(i).row); return out.join('|') }\n"
                          "  function edited() { return c.editTransaction.transaction_no + ':' + c.editTransaction.receipt"
                          "    + ':' + c.isEdit + ':' + c.formKey.shown + ':' + Money.format(c.editTransaction.amount) }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/test/Roles.qml")));
        // Both properties are still null when the root is created. Setting them afterwards makes
        // the Repeater build its rows from the model.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // The model and controller are passed as QObject pointers, so QML reaches their roles,
        // properties and methods.
        root->setProperty("list", QVariant::fromValue<QObject *>(&model));
        root->setProperty("c", QVariant::fromValue<QObject *>(&controller));
        QVariant rows, edit;
        QMetaObject::invokeMethod(root.get(), "rows", Q_RETURN_ARG(QVariant, rows));
        QMetaObject::invokeMethod(root.get(), "edited", Q_RETURN_ARG(QVariant, edit));
        // Amounts print in JavaScript without a fraction digit (1500, 400, 0.1). Unnumbered rows
        // show "undefined", and isCredit follows each type.
        QCOMPARE(rows.toString(), u"11:3:1500:Maryam:true|12:undefined:400:Maryam:false|13:undefined:0.1:Ali:true"_qs);
        // The receipt is empty, isEdit is true, formKey.shown is false since the form was never
        // attached, and Money.format gives "1,500.0".
        QCOMPARE(edit.toString(), "3::true:false:1,500.0");
        // The root object is destroyed before the engine whose component created it.
        root.reset();
        delete engine;
    }

    void amountWordsAndTimeText()
    {
        TransactionController c;
        // amountWords reads the trimmed amount and spells it in Persian words. An empty amount
        // gives empty text.
        c.setAmountController(" 1500 ");
        QCOMPARE(c.amountWords(), u"هزار و پانصد"_qs);
        c.setAmountController("");
        QCOMPARE(c.amountWords(), QString());
        // setTimeText and setTime both turn Persian and Arabic-Indic digits into ASCII before
        // storing.
        c.setTimeText(u"۱۴:۳۰"_qs);
        QCOMPARE(c.timeText(), "14:30");
        c.setTime(u"٠٩:٠٥"_qs);
        QCOMPARE(c.time(), "09:05");
    }
};

// The test class is declared with Q_OBJECT in this .cpp, so its moc output is included after the
// entry point.
RAVANIK_TEST_MAIN(TestLedgerModels)
#include "test_ledger_models.moc"
