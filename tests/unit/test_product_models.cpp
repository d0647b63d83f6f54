// Product and invoice records, typed numbers, invoice numbering and the invoice
// editor's lines: the rules that need no backend.
#include "test_support.h"

#include "base/typed_number.h"
#include "controllers/product_controller.h"
#include "core/alert.h"
#include "main/app_main.h"
#include "models/product.h"
#include "models/product_invoice.h"
#include "async_test_support.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <memory>

namespace {

// Parses JSON text into an object; with Qt's fromJson, text that fails to parse or whose top level
// is not an object gives an empty object, so a mistyped literal shows up as missing fields rather
// than as a parse error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Reads a named file from the test data directory; qFatal stops the whole run if it cannot be
// opened, so a missing fixture is never read as an empty record.
QJsonObject fixture(const char *name)
{
    QFile f(QStringLiteral(RAVANIK_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return QJsonDocument::fromJson(f.readAll()).object();
}

using Fields = QList<QPair<QString, QString>>;

// Builds a product with only the id, name and both prices set, leaving every other field at
// Product's defaults; tests pass different sale and purchase prices (90 and 70) so they can tell
// which price a line took.
Product product(int id, const QString &name, double sale, double purchase)
{
    Product p;
    p.id = id;
    p.name = name;
    p.salePrice = sale;
    p.purchasePrice = purchase;
    return p;
}

// Wraps each string as the invoiceNo of an otherwise default invoice, so nextNumberAfter sees
// nothing but the numbers to compare.
QList<ProductInvoice> numbered(const QStringList &numbers)
{
    QList<ProductInvoice> out;
    for (const QString &n : numbers) {
        ProductInvoice inv;
        inv.invoiceNo = n;
        out.append(inv);
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class TestProductModels : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test: emptying the shared alert queue lets history() and alertTexts() see
    // only the alerts of the test at hand.
    void init() { AlertQueue::instance().clear(); }

    // Records ------------------------------------------------------------------------

    void productDefaults()
    {
        // The fixture must hold exactly four records, in this order: price as text, price as
        // number, a record with few fields, and one whose ids are not whole numbers.
        const QJsonArray list = fixture("products_mixed_fields.json").value("data").toArray();
        QCOMPARE(list.size(), 4);
        const Product text = Product::fromMap(list.at(0).toObject());
        const Product number = Product::fromMap(list.at(1).toObject());
        const Product bare = Product::fromMap(list.at(2).toObject());
        const Product decimalId = Product::fromMap(list.at(3).toObject());

        // A numeric text and a number read alike.
        QCOMPARE(text.salePrice, 1200.0);
        // The first two records give the same price in the two forms, and both must read to 1200.
        QCOMPARE(number.salePrice, 1200.0);
        QCOMPARE(text.id, std::optional<int>(12));
        QCOMPARE(text.unit, QString("piece"));             // empty unit
        QCOMPARE(text.lowStockThreshold, 5.0);              // not a number
        QCOMPARE(number.barcode, std::optional<QString>("8901"));
        QCOMPARE(bare.unit, QString("piece"));              // no unit
        QCOMPARE(bare.lowStockThreshold, 5.0);              // no threshold
        // An absent barcode stays unset, while an absent unit and threshold fall back to "piece"
        // and 5.
        QCOMPARE(bare.barcode, std::nullopt);
        QCOMPARE(bare.name, QString());
        QCOMPARE(decimalId.id, std::nullopt);               // "12.0" is no whole number
        QCOMPARE(decimalId.bookId, std::nullopt);           // 3.5 neither
    }

    // Checks the form body a product sends: each number is written with at least one decimal
    // ("80.0", "0.0"), an unset id and barcode become empty strings, and the unit falls back to
    // "piece".
    void productFormBody()
    {
        Product p;
        p.bookId = 4;
        p.name = "Tea & sugar";
        p.salePrice = 80;
        p.purchasePrice = 0;
        p.stock = 3.5;
        p.lowStockThreshold = 5;
        const Fields expected{{"id", ""},          {"book_id", "4"},        {"name", "Tea & sugar"},
                              {"unit", "piece"},   {"sale_price", "80.0"},  {"purchase_price", "0.0"},
                              {"stock", "3.5"},    {"low_stock_threshold", "5.0"}, {"barcode", ""}};
        // QList comparison goes element by element, so both the values and the order of the nine
        // pairs must match.
        QCOMPARE(p.toMap().fields(), expected);
    }

    // Rows for the date rule: transaction_date or date is taken before created_at, a null
    // transaction_date falls through to created_at, and a record with no date at all gives an
    // invalid QVariant.
    void movementDate_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("date");
        QTest::newRow("own date") << R"({"transaction_date":"2025-01-05","created_at":"2025-02-01"})"
                                  << QVariant("2025-01-05");
        QTest::newRow("date key") << R"({"date":"2025-01-06","created_at":"2025-02-01"})" << QVariant("2025-01-06");
        QTest::newRow("created_at") << R"({"transaction_date":null,"created_at":"2025-02-01 10:00"})"
                                    << QVariant("2025-02-01 10:00");
        QTest::newRow("none") << R"({"type":"sale"})" << QVariant();
    }
    void movementDate()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, date);
        const ProductTransaction t = ProductTransaction::fromMap(object(json.toUtf8()));
        QCOMPARE(t.transactionDateValue(), date);
        // None of the rows carries a unit, so every one of them must read the default "piece".
        QCOMPARE(t.productUnit, QString("piece"));
    }

    void invoiceFields()
    {
        // Only a total and created_at are given: the type defaults to sale, the textual total
        // reads as 1500, and created_at is used as the invoice date.
        const ProductInvoice bare = ProductInvoice::fromMap(object(R"({"total_amount":"1500","created_at":"2025-03-01"})"));
        QCOMPARE(bare.type, QString("sale"));
        QCOMPARE(bare.totalAmount, 1500.0);
        QCOMPARE(bare.invoiceDate, std::optional<QString>("2025-03-01"));
        QVERIFY(bare.items.isEmpty());
        QCOMPARE(bare.description, std::nullopt);

        // An empty invoice date is kept; created_at is not consulted.
        const ProductInvoice empty = ProductInvoice::fromMap(object(R"({"invoice_date":"","created_at":"2025-03-01"})"));
        QCOMPARE(empty.invoiceDate, std::optional<QString>(""));
        // An empty object still yields a total of 0 rather than failing.
        QCOMPARE(ProductInvoice::fromMap(object("{}")).totalAmount, 0.0);

        // The first line gives product_id as text and an empty unit; the second gives no price; a
        // missing quantity reads as 0, and "7" reads as the id 7.
        const ProductInvoice lines = ProductInvoice::fromMap(
            object(R"({"items":[{"id":99,"product_id":"7","product_unit":"","unit_price":80},{"product_id":12,"quantity":2}]})"));
        QCOMPARE(lines.items.size(), 2);
        QCOMPARE(lines.items.at(0).productId, std::optional<int>(7));
        QCOMPARE(lines.items.at(0).productUnit, QString("piece"));
        QCOMPARE(lines.items.at(0).quantity, 0.0);
        QCOMPARE(lines.items.at(1).quantity, 2.0);

        // An items value that is not an array, or an element that is not an object, throws
        // ParseError instead of being skipped.
        QVERIFY_THROWS_EXCEPTION(ParseError, ProductInvoice::fromMap(object(R"({"items":{"a":1}})")));
        QVERIFY_THROWS_EXCEPTION(ParseError, ProductInvoice::fromMap(object(R"({"items":[5]})")));
    }

    // Rows for the shown number: blanks are trimmed, a small s or p prefix is raised, and leading
    // zeros are dropped down to a single zero ("S-000" gives "S-0"). Any other prefix, a trailing
    // letter or non-ASCII digits leave the text as stored. A 20-digit count is unchanged, so the
    // number is not squeezed through a 64-bit integer.
    void displayNo_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("small letter, zeros, blanks") << "  s-0012 " << "S-12";
        QTest::newRow("purchase") << "p-7" << "P-7";
        QTest::newRow("all zeros") << "S-000" << "S-0";
        QTest::newRow("other prefix") << "INV-5" << "INV-5";
        QTest::newRow("trailing letter") << "S-12a" << "S-12a";
        QTest::newRow("beyond 64 bits") << "S-12345678901234567890" << "S-12345678901234567890";
        QTest::newRow("Persian digits are not ASCII") << u"S-۱۲"_qs << u"S-۱۲"_qs;
    }
    // Only invoiceNo is set, so the result depends on the stored number alone.
    void displayNo()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ProductInvoice inv;
        inv.invoiceNo = stored;
        QCOMPARE(inv.displayNo(), shown);
    }

    // Typed numbers ------------------------------------------------------------------

    // "," is a thousands separator where it can be one, the decimal sign elsewhere.
    void typedQuantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("read");
        // "1,500" has exactly three digits after the comma and a nonzero lead, so the comma groups
        // thousands; "1,5", "2,25" and "12,3456" do not fit a group, so there the comma is the
        // decimal sign.
        QTest::newRow("thousands") << "1,500" << QVariant(1500.0);
        QTest::newRow("decimal comma") << "1,5" << QVariant(1.5);
        QTest::newRow("two decimals") << "2,25" << QVariant(2.25);
        QTest::newRow("four after the comma") << "12,3456" << QVariant(12.3456);
        // A leading 0 cannot start a thousands group, so "0,500" is 0.5, not 500.
        QTest::newRow("leading zero group is no thousands") << "0,500" << QVariant(0.5);
        QTest::newRow("millions") << "12,345,678" << QVariant(12345678.0);
        QTest::newRow("thousands and a point") << "1,500.25" << QVariant(1500.25);
        // Once a point follows, every comma must group three digits; "1,5.2" and "1,2,3" fit
        // neither reading and give no value.
        QTest::newRow("bad group before a point") << "1,5.2" << QVariant();
        QTest::newRow("commas that do not group") << "1,2,3" << QVariant();
        QTest::newRow("comma first") << ",5" << QVariant(0.5);
        QTest::newRow("plain") << " 4 " << QVariant(4.0);
        QTest::newRow("point") << "2.5" << QVariant(2.5);
        QTest::newRow("negative stays for the caller") << "-3" << QVariant(-3.0);
        // Persian and Arabic-Indic digits read as ASCII ones, and the Arabic decimal and thousands
        // signs act like the point and the comma.
        QTest::newRow("Persian digits and decimal sign") << u"۱٫۵"_qs << QVariant(1.5);
        QTest::newRow("Persian thousands") << u"۱,۵۰۰"_qs << QVariant(1500.0);
        QTest::newRow("Arabic-Indic") << u"٣,٥"_qs << QVariant(3.5);
        QTest::newRow("Arabic thousands sign") << u"٢٬٠٠٠"_qs << QVariant(2000.0);
        // Exponent notation and words give no value, even though general number parsers would
        // accept "1e3".
        QTest::newRow("exponent") << "1e3" << QVariant();
        QTest::newRow("word") << "abc" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
    }
    void typedQuantity()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, read);
        // An empty optional becomes an invalid QVariant, so rows with no value compare equal to
        // QVariant().
        const std::optional<double> q = typed_number::quantity(typed);
        QCOMPARE(q ? QVariant(*q) : QVariant(), read);
    }

    // Rows for decimal, which is stricter than quantity: any comma is refused, while native
    // digits, a sign and a point at either end still read; "inf" and blanks give no value.
    void typedDecimal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("comma is refused") << "1,500" << QVariant();
        QTest::newRow("Persian") << u"۱۲۰۰"_qs << QVariant(1200.0);
        QTest::newRow("negative") << "-5" << QVariant(-5.0);
        QTest::newRow("leading point") << ".5" << QVariant(0.5);
        QTest::newRow("trailing point") << "5." << QVariant(5.0);
        QTest::newRow("infinity") << "inf" << QVariant();
        QTest::newRow("blank") << "  " << QVariant();
    }
    void typedDecimal()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, read);
        const std::optional<double> d = typed_number::decimal(typed);
        QCOMPARE(d ? QVariant(*d) : QVariant(), read);
    }

    // Rows for trimDouble: the value is rounded to three decimals, then trailing decimal zeros and
    // a bare point are dropped, but zeros of the whole part stay; -0.0001 rounds to "0", never
    // "-0".
    void trimDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("zero") << 0.0 << "0";
        // 1.23456 rounds at the third decimal to 1.235.
        QTest::newRow("rounded to three") << 1.23456 << "1.235";
        QTest::newRow("zeros of the whole part stay") << 100.0 << "100";
        QTest::newRow("tiny negative") << -0.0001 << "0";
    }
    void trimDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ProductController::_trimDouble(value), text);
    }

    // Numbering ----------------------------------------------------------------------

    void nextNumber_data()
    {
        // Each row gives the stored numbers, the form's type and the expected next number: the
        // highest count under the type's prefix, plus one.
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("next");
        // With no invoices the count starts at 1.
        QTest::newRow("none") << QStringList{} << "sale" << "S-1";
        QTest::newRow("highest of the list") << QStringList{"S-3", "S-12", "INV-7"} << "sale" << "S-13";
        // Prefixes match without regard to case, so "s-20" counts, while "INV-7" never does.
        QTest::newRow("small letter counts") << QStringList{"S-3", "S-12", "INV-7", "s-20"} << "sale" << "S-21";
        QTest::newRow("blanks around count") << QStringList{" S-30 ", "S-4"} << "sale" << "S-31";
        QTest::newRow("leading zeros") << QStringList{"S-0012", "S-9"} << "sale" << "S-13";
        QTest::newRow("both letters, purchase") << QStringList{"S-9", "P-4"} << "purchase" << "P-10";
        // The type is matched exactly: "Purchase" is not "purchase", so it falls back to sale and
        // counts only the S numbers.
        QTest::newRow("other types are sale") << QStringList{"P-2"} << "Purchase" << "S-3";
        // Counts are compared and incremented as digit text, so 99999999999999999999 carries into
        // a 21-digit number with no overflow.
        QTest::newRow("beyond 64 bits") << QStringList{"S-99999999999999999999"} << "sale"
                                        << "S-100000000000000000000";
        // A longer count is the larger one ("S-10" beats "S-9"), so digit strings are not ordered
        // character by character.
        QTest::newRow("longer beats larger first digit") << QStringList{"S-9", "S-10"} << "sale" << "S-11";
        // A missing count, a trailing letter or a second dash makes the number count for nothing,
        // so the next number is S-1.
        QTest::newRow("not a number") << QStringList{"S-", "S-1a", "S-1-2"} << "sale" << "S-1";
    }
    void nextNumber()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, type);
        QFETCH(QString, next);
        QCOMPARE(ProductController::nextNumberAfter(numbered(numbers), type), next);
    }

    // Invoice editor lines -----------------------------------------------------------

    void addingLines()
    {
        // A controller built with no backend; only local state is touched here.
        ProductController c;
        c.clearTransactionForm("sale");
        c.addInvoiceProduct(product(1, "Tea", 90, 70));
        // Adding a product already on a line raises that line's quantity by one instead of adding
        // a line, and the quantity field text follows as "2".
        c.addInvoiceProduct(product(1, "Tea", 90, 70));
        c.addInvoiceProduct(Product()); // no id: not added
        QCOMPARE(c.invoiceItems().size(), 1);
        QCOMPARE(c.invoiceItems().at(0).quantity, 2.0);
        QCOMPARE(c.invoiceQuantityController(0), QString("2"));
        // On a sale the line takes the product's sale price, 90.
        QCOMPARE(c.invoiceItems().at(0).unitPrice, 90.0);

        // Clearing the form for another type also drops every line.
        c.clearTransactionForm("purchase");
        QVERIFY(c.invoiceItems().isEmpty());
        c.addInvoiceProduct(product(1, "Tea", 90, 70));
        // On a purchase the new line takes the purchase price, 70.
        QCOMPARE(c.invoiceItems().at(0).unitPrice, 70.0);
        // A type change keeps the lines' prices.
        c.setTransactionType("sale");
        QCOMPARE(c.invoiceItems().at(0).unitPrice, 70.0);
        // On a new invoice the type change renumbers the invoice; with no invoices loaded, the
        // sale series starts at S-1.
        QCOMPARE(c.invoiceNoController(), QString("S-1"));
    }

    void typedLineValues_data()
    {
        QTest::addColumn<QString>("quantityText");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<double>("price");
        // Quantity text follows the quantity rules, and a negative or unreadable quantity is
        // stored as 0; price text follows the decimal rules, so "1,500" reads as 0 while a
        // negative price is kept as -5.
        QTest::newRow("decimal comma") << "2,5" << 2.5 << "12.5" << 12.5;
        QTest::newRow("thousands") << "1,500" << 1500.0 << "1,500" << 0.0;
        QTest::newRow("negative") << "-3" << 0.0 << "-5" << -5.0;
        QTest::newRow("no number") << "two" << 0.0 << "x" << 0.0;
        QTest::newRow("Persian digits") << u"۳"_qs << 3.0 << u"۹۰"_qs << 90.0;
    }
    void typedLineValues()
    {
        QFETCH(QString, quantityText);
        QFETCH(double, quantity);
        QFETCH(QString, priceText);
        QFETCH(double, price);
        ProductController c;
        c.clearTransactionForm("sale");
        c.addInvoiceProduct(product(1, "Tea", 90, 70));
        c.setInvoiceItemQuantity(0, quantityText);
        c.setInvoiceItemPrice(0, priceText);
        QCOMPARE(c.invoiceItems().at(0).quantity, quantity);
        QCOMPARE(c.invoiceItems().at(0).unitPrice, price);
        // The fields keep what was typed.
        QCOMPARE(c.invoiceQuantityController(0), quantityText);
        QCOMPARE(c.invoiceItems().at(0).priceText, priceText);
    }

    // A price field starts with the line's price, empty for a price of 0 or less; the
    // unit label of a code outside the table is the piece's.
    void lineStartingTexts()
    {
        ProductController c;
        c.clearTransactionForm("sale");
        // The three products test a fractional price, a sale price of 0 and a price with more than
        // three decimals.
        c.addInvoiceProduct(product(1, "Tea", 333.3, 0));
        c.addInvoiceProduct(product(2, "Salt", 0, 4));
        c.addInvoiceProduct(product(3, "Oil", 1234.5678, 0));
        QCOMPARE(c.invoiceItems().at(0).priceText, QString("333.3"));
        QCOMPARE(c.invoiceItems().at(1).priceText, QString());
        // The field shows 1234.5678 trimmed to three decimals, while the line keeps the full value
        // for its amount.
        QCOMPARE(c.invoiceItems().at(2).priceText, QString("1234.568"));
        QCOMPARE(c.invoiceItems().at(2).unitPrice, 1234.5678);
        // Loading an invoice replaces the lines; a stored unit price of -4 starts with an empty
        // field, the same as 0.
        c.setInvoiceData(ProductInvoice::fromMap(object(
            R"({"id":3,"type":"purchase","items":[{"product_id":9,"quantity":2,"unit_price":-4},
                                                  {"product_id":8,"quantity":1,"unit_price":12.5}]})")));
        QCOMPARE(c.invoiceItems().at(0).priceText, QString());
        QCOMPARE(c.invoiceItems().at(1).priceText, QString("12.5"));
        // A known unit code maps to "unit_" plus the code; an unknown or empty code maps to the
        // piece's label.
        QCOMPARE(ProductController::unitLabel("kg"), QString("unit_kg"));
        QCOMPARE(ProductController::unitLabel("furlong"), QString("unit_piece"));
        QCOMPARE(ProductController::unitLabel(QString()), QString("unit_piece"));
    }

    void minusAndRemoval()
    {
        ProductController c;
        c.clearTransactionForm("sale");
        for (int id : {1, 2, 3})
            c.addInvoiceProduct(product(id, "P" + QString::number(id), 10, 5));
        c.setInvoiceItemQuantity(1, "0.5");
        c.setInvoiceItemQuantity(2, "1.5");
        // A decrease subtracts one, so 1.5 becomes 0.5 and the field text follows.
        c.decreaseInvoiceQuantity(2);
        QCOMPARE(c.invoiceItems().at(2).quantity, 0.5);
        QCOMPARE(c.invoiceQuantityController(2), QString("0.5"));
        c.decreaseInvoiceQuantity(1); // 0.5: removed
        c.decreaseInvoiceQuantity(0); // 1: removed
        QCOMPARE(c.invoiceItems().size(), 1);
        QCOMPARE(c.invoiceItems().at(0).product.id, std::optional<int>(3));
        // Indices past the end or below zero are ignored without an error.
        c.increaseInvoiceQuantity(7); // no such line
        c.removeInvoiceItem(-1);
        QCOMPARE(c.invoiceItems().size(), 1);
    }

    // An opened invoice may hold two lines of one product: each keeps its own values.
    void openedInvoiceLines()
    {
        ProductController c;
        const ProductInvoice inv = ProductInvoice::fromMap(object(
            R"({"id":31,"type":"purchase","invoice_no":"p-0012","description":"Weekly",
                "items":[{"product_id":5,"product_name":"Rice","product_unit":"kg","quantity":2,"unit_price":40},
                         {"product_id":5,"product_name":"Rice","product_unit":"kg","quantity":3,"unit_price":42}]})"));
        // Loading an invoice sets its shown number (p-0012 becomes P-12), description and type,
        // and marks the form as editing that invoice.
        c.setInvoiceData(inv);
        QCOMPARE(c.invoiceNoController(), QString("P-12"));
        QCOMPARE(c.invoiceDescriptionController(), QString("Weekly"));
        QCOMPARE(c.transactionType(), QString("purchase"));
        QVERIFY(c.hasEditingInvoice());
        // Not in the catalogue: the line's own name, unit and price.
        QCOMPARE(c.invoiceItems().at(0).product.name, QString("Rice"));
        QCOMPARE(c.invoiceItems().at(0).product.unit, QString("kg"));
        QCOMPARE(c.invoiceItems().at(1).product.salePrice, 42.0);

        c.increaseInvoiceQuantity(1);
        c.setInvoiceItemQuantity(0, "1,5");
        QCOMPARE(c.invoiceItems().at(0).quantity, 1.5);
        QCOMPARE(c.invoiceItems().at(1).quantity, 4.0);
        QCOMPARE(c.invoiceQuantityController(1), QString("4"));
        // 1.5 × 40 + 4 × 42 = 60 + 168 = 228.
        QCOMPARE(c.invoiceTotal(), 1.5 * 40 + 4 * 42);
        c.removeInvoiceItem(0);
        QCOMPARE(c.invoiceItems().size(), 1);
        QCOMPARE(c.invoiceItems().at(0).unitPrice, 42.0);
        // A type change does not renumber an invoice being changed.
        c.setTransactionType("sale");
        QCOMPARE(c.invoiceNoController(), QString("P-12"));
    }

    // The save's checks show their alert and send nothing (no backend is running).
    void saveChecks_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no lines") << R"({"type":"sale"})" << "" << "Invoice: Please add at least one product. (failed)";
        // The loaded price is 5, but a typed 0 or a negative price must fail the check on quantity
        // and price.
        QTest::newRow("price 0")
            << R"({"type":"sale","items":[{"product_id":1,"quantity":1,"unit_price":5}]})" << "0"
            << "Invoice: Please enter valid quantity and price. (failed)";
        QTest::newRow("negative price")
            << R"({"type":"sale","items":[{"product_id":1,"quantity":1,"unit_price":5}]})" << "-5"
            << "Invoice: Please enter valid quantity and price. (failed)";
        // A line with no product_id is refused even though it has a name, a quantity and a price.
        QTest::newRow("line without a product")
            << R"({"type":"sale","items":[{"product_name":"Gone","quantity":1,"unit_price":5}]})" << ""
            << "Invoice: Every line needs a product of the catalogue. (failed)";
        // The type must be exactly sale or purchase before anything is sent, so a type carrying
        // extra text is refused.
        QTest::newRow("unknown type")
            << R"({"id":4,"type":"sale/../../books","items":[{"product_id":1,"quantity":1,"unit_price":5}]})" << ""
            << "Invoice: The invoice type must be sale or purchase. (failed)";
    }
    void saveChecks()
    {
        QFETCH(QString, invoice);
        QFETCH(QString, price);
        QFETCH(QString, shown);
        ProductController c;
        c.setInvoiceData(ProductInvoice::fromMap(object(invoice.toUtf8())));
        if (!price.isEmpty())
            c.setInvoiceItemPrice(0, price);
        // Not on screen: refused without a word.
        QVERIFY(!ran(c.saveTransactionAsync()));
        // The save attempt with a detached form must leave the alert queue empty.
        QVERIFY(AlertQueue::instance().history().isEmpty());
        // After the form key is attached, the same save must show exactly the row's alert.
        c.invoiceFormKey()->attach();
        QVERIFY(!ran(c.saveTransactionAsync()));
        QCOMPARE(alertTexts(), QStringList{shown});
        // A refused save leaves neither busy flag set.
        QVERIFY(!c.isLoading());
        QVERIFY(!c.isWriting());
    }

    void invoiceTextLimits()
    {
        ProductController c;
        c.setInvoiceData(ProductInvoice::fromMap(
            object(R"({"type":"sale","items":[{"product_id":1,"quantity":1,"unit_price":5}]})")));
        c.invoiceFormKey()->attach();
        // A 51-character number and a 2001-character description are both too long.
        c.setInvoiceNoController(QString(51, u'9'));
        c.setInvoiceDescriptionController(QString(2001, u'x'));
        QVERIFY(!ran(c.saveTransactionAsync()));
        // Length errors land on the form's fields, not in the alert queue.
        QCOMPARE(c.invoiceFormKey()->errorOf("invoice_no"), QString("text_too_long"));
        QCOMPARE(c.invoiceFormKey()->errorOf("description"), QString("text_too_long"));
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    void deleteChecks()
    {
        ProductController c;
        ProductInvoice noId = ProductInvoice::fromMap(object(R"({"type":"sale"})"));
        // An invoice with no id is refused before its type is checked; the second invoice has an
        // id but a type with extra text.
        QVERIFY(!ran(c.deleteInvoiceAsync(noId)));
        ProductInvoice badType = ProductInvoice::fromMap(object(R"({"id":3,"type":"sale?x=1"})"));
        QVERIFY(!ran(c.deleteInvoiceAsync(badType)));
        // The two alerts must appear in the order of the two calls.
        QCOMPARE(alertTexts(), (QStringList{"Invoice: This invoice has no id, so it cannot be deleted. (failed)",
                                            "Invoice: The invoice type must be sale or purchase. (failed)"}));
    }

    void productForm()
    {
        ProductController c;
        // The form key is attached so that addAsync runs its checks on the fields.
        c.formKey()->attach();
        // Untouched: name and the empty numbers fail; "0" and "5" pass.
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(c.formKey()->errorOf("name"), QString("product_required"));
        QCOMPARE(c.formKey()->errorOf("sale_price"), QString("amount_required"));
        QCOMPARE(c.formKey()->errorOf("stock"), QString("amount_required"));
        QCOMPARE(c.formKey()->errorOf("purchase_price"), QString());
        QCOMPARE(c.formKey()->errorOf("low_stock_threshold"), QString());
        // "-1" is negative and "1,5" is refused because stock reads with decimal rules; a name of
        // blanks still counts as missing.
        c.setSalePriceController("-1");
        c.setStockController("1,5");
        c.setNameController("  ");
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(c.formKey()->errorOf("sale_price"), QString("amount_invalid"));
        QCOMPARE(c.formKey()->errorOf("stock"), QString("amount_invalid"));
        QCOMPARE(c.formKey()->errorOf("name"), QString("product_required"));

        // The backend's limits in characters: a letter outside the basic plane counts once.
        c.setNameController(QString(201, u'a'));
        c.setBarcodeController(QString(101, u'7'));
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(c.formKey()->errorOf("name"), QString("text_too_long"));
        QCOMPARE(c.formKey()->errorOf("barcode"), QString("text_too_long"));
        c.setNameController(QString(200, u'a'));
        c.setBarcodeController(QString(100, u'7'));
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(c.formKey()->errorOf("name"), QString());
        QCOMPARE(c.formKey()->errorOf("barcode"), QString());
        // Each apple is two UTF-16 units, so 200 of them are 400 code units but 200 characters,
        // and they must pass.
        c.setNameController(u"\U0001F34E"_qs.repeated(200));
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(c.formKey()->errorOf("name"), QString());

        // The conversion itself: 0 for numbers that do not read, 5 for the threshold.
        c.setLowStockThresholdController("many");
        c.setBarcodeController("  ");
        c.setSalePriceController(u"۱۲۰۰"_qs);
        // Converting with book id 3 gives a new product with no id; the stock text "1,5" does not
        // read, so stock is 0, "many" gives the threshold 5, "۱۲۰۰" gives 1200, and a barcode of
        // blanks becomes an empty string rather than unset.
        const Product p = c._formProduct(3);
        QCOMPARE(p.stock, 0.0);
        QCOMPARE(p.lowStockThreshold, 5.0);
        QCOMPARE(p.salePrice, 1200.0);
        QCOMPARE(p.barcode, std::optional<QString>(""));
        QCOMPARE(p.bookId, std::optional<int>(3));
        QCOMPARE(p.id, std::nullopt);

        // Loading a product fills the price fields through the same three-decimal trimming, so
        // 1.23456 shows as 1.235.
        c.setData(product(9, "Tea", 2.5, 1.23456));
        QCOMPARE(c.salePriceController(), QString("2.5"));
        QCOMPARE(c.purchasePriceController(), QString("1.235"));
        c.search("TEA");
        c.setUnit("kg");
        // Clearing resets the prices, threshold and unit but keeps the search text "TEA".
        c.clearForm();
        QCOMPARE(c.purchasePriceController(), QString("0"));
        QCOMPARE(c.lowStockThresholdController(), QString("5"));
        QCOMPARE(c.unit(), QString("piece"));
        QCOMPARE(c.searchController(), QString("TEA"));
        // An empty unit falls back to "piece".
        c.setUnit(QString());
        QCOMPARE(c.unit(), QString("piece"));
    }

    // What the screens reach: the lists' roles, the editor's values and slots taking values.
    void qmlReadsTheEditor()
    {
        // The identity is set before the engine is created.
        app_main::setIdentity();
        QQmlApplicationEngine *engine = app_main::createEngine();
        // Declared after the engine pointer, so it is destroyed after the root reset below.
        ProductController controller;
        controller.setInvoiceData(ProductInvoice::fromMap(object(
            R"({"id":8,"type":"sale","invoice_no":"s-007","items":[
                {"product_id":5,"product_name":"Rice","product_unit":"kg","quantity":2,"unit_price":40},
                {"product_id":6,"product_name":"Tea","quantity":1,"unit_price":90}]})")));
        // The QML lists each line through the model's name, unit, quantityText and amount roles,
        // and run() calls the controller's slots and properties from script.
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport Ravanik\n"
                          "Item {\n"
                          "  property QtObject c: null\n"
                          "  Repeater { id: rep; model: c ? c.invoiceItems : null\n"
                          "    delegate: Item { property string row: model.name + ':' + model.unit + ':' +"
                          "      model.quantityText + ':' + model.amount } }\n"
                          "  function run() {\n"
                          "    c.addInvoiceProduct(c.invoiceItems.get(1).product);\n"
                          "    c.setInvoiceItemQuantity(0, '1,5');\n"
                          "    var rows = []; for (var i = 0; i < rep.count; ++i) rows.push(rep.itemAt(i).row);\n"
                          "    return rows.join('|') + ';' + c.editingInvoice.displayNo + ';'"
                          "      + c.editingInvoice.items[0].product_name + ';' + c.invoiceTotal + ';'"
                          "      + (c.selectedProductId == null) + ';' + c.nextInvoiceNo('purchase') + ';'"
                          "      + c.hasEditingInvoice + ';' + c.products.count + ';' + (c.productByBarcode('x') == null) }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/test/Editor.qml")));
        // create() returns null on a QML error, and errorString() explains why in the failure
        // message.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("c", QVariant::fromValue<QObject *>(&controller));
        QVariant out;
        QMetaObject::invokeMethod(root.get(), "run", Q_RETURN_ARG(QVariant, out));
        // Rice: "1,5" × 40 = 60; Tea is added again, so 2 × 90 = 180 with the default unit
        // "piece"; the total is 240. s-007 shows as S-7. The purchase series starts at P-1. The
        // product list is empty, and no product has barcode x.
        QCOMPARE(out.toString(), QString("Rice:kg:1,5:60|Tea:piece:2:180;S-7;Rice;240;true;P-1;true;0;true"));
        // The root is destroyed before the engine that created it is deleted.
        root.reset();
        delete engine;
    }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
RAVANIK_TEST_MAIN(TestProductModels)
#include "test_product_models.moc"
