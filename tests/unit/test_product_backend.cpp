// Products, stock movements and invoices through ProductController, against the
// stand-in backend. Each test works in a book of its own.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/product_controller.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "helpers/api_helper.h"
#include "constants/cache_service.h"
#include "services/product_service.h"
#include "async_test_support.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// The lines' last path segments ("report", "sale", ...), for checking an order.
QStringList tails(const RequestLog &log)
{
    QStringList out;
    for (const QString &l : log.lines)
        out << l.section('/', -1);
    return out;
}

// Sorted, so comparisons do not depend on the order in which the controller keeps its list.
QStringList names(const QList<Product> &list)
{
    QStringList out;
    for (const Product &p : list)
        out << p.name;
    out.sort();
    return out;
}

// Returns a pointer into the list passed in, to the first product with that name, or null when
// none has it.
const Product *named(const QList<Product> &list, const QString &name)
{
    for (const Product &p : list)
        if (p.name == name)
            return &p;
    return nullptr;
}

// One invoice line as the form sends it: quantity and price are posted as the text given.
struct Line {
    qint64 product;
    QString quantity;
    QString price;
};

} // namespace

class TestProductBackend : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    // Created once in initTestCase; its id and token sign every direct request to the backend.
    StandinProcess::Account account;
    QTemporaryDir folder;
    qint64 book = 0; // the current test's book

    StandinClient &client() { return backend.client(); }
    QString api(const QString &path) const { return backend.baseUrl() + path; }
    QString uid() const { return QString::number(account.userId); }

    // Creates a book straight through the backend rather than through the app, and returns the id
    // from the reply's data, or 0 when the reply carries none.
    qint64 newBook(const QString &name)
    {
        const StandinReply r = client().post(api("/user/" + uid() + "/books"), {{"name", name}, {"currency_id", "1"}},
                                             account.token);
        return r.data().toObject().value("id").toInteger();
    }
    // Makes the book the current one, as the book switch stores it.
    void useBook(qint64 id)
    {
        book = id;
        // Saved under book_id through constant::saveIntData, where the app's book switch keeps the
        // current book.
        constant::saveIntData("book_id", int(id));
    }
    // Seeds a product directly, with an empty id so that a new one is made; inBook 0 means the
    // current book. It returns 0 when the backend refuses, so callers can QVERIFY the result.
    qint64 addProduct(const QString &name, double stock, double threshold = 5, double sale = 90, double purchase = 70,
                      const QString &unit = "piece", const QString &barcode = {}, qint64 inBook = 0)
    {
        const StandinReply r = client().post(api("/user/products/" + uid()),
                                             {{"id", ""},
                                              {"book_id", QString::number(inBook ? inBook : book)},
                                              {"name", name},
                                              {"unit", unit},
                                              {"sale_price", QString::number(sale)},
                                              {"purchase_price", QString::number(purchase)},
                                              {"stock", QString::number(stock)},
                                              {"low_stock_threshold", QString::number(threshold)},
                                              {"barcode", barcode}},
                                             account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Posts an invoice with its lines in the items[i][field] form shape. The backend moves stock
    // by it: a sale of 2 from 10 leaves 8, as staleEditKeepsStock checks.
    qint64 addInvoice(const QString &type, const QString &number, const QList<Line> &lines)
    {
        StandinForm form{{"book_id", QString::number(book)}, {"type", type}, {"invoice_no", number}, {"description", ""}};
        for (int i = 0; i < lines.size(); ++i) {
            form.append({QString("items[%1][product_id]").arg(i), QString::number(lines.at(i).product)});
            form.append({QString("items[%1][quantity]").arg(i), lines.at(i).quantity});
            form.append({QString("items[%1][unit_price]").arg(i), lines.at(i).price});
        }
        const StandinReply r = client().post(api("/user/product-invoices/" + uid()), form, account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Reads the backend's report for the current book and picks the product by id. It gives an
    // empty object once the product is gone, so tests check the stored state rather than the
    // controller's copy.
    QJsonObject storedProduct(qint64 id)
    {
        const QJsonArray list = client()
                                    .get(api("/user/" + uid() + "/products/" + QString::number(book) + "/report"),
                                         account.token)
                                    .data()
                                    .toObject()
                                    .value("products")
                                    .toArray();
        for (const QJsonValue &v : list)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    // The stored invoices of one type, taken as a plain array from the reply's data field.
    QJsonArray storedInvoices(const QString &type)
    {
        return client()
            .get(api("/user/" + uid() + "/products/" + QString::number(book) + "/invoices/" + type), account.token)
            .data()
            .toArray();
    }
    QString reportPath() const { return "/user/" + uid() + "/products/" + QString::number(book) + "/report"; }
    // Arms the backend's test hook to misbehave on requests to path. The modes used are status500,
    // html and slow, and clear is used in init. ms is sent only when non-zero, for the slow mode's
    // delay.
    void fail(const QString &mode, const QString &path, int ms = 0, int count = 1)
    {
        StandinForm form{{"mode", mode}, {"path", path}, {"count", QString::number(count)}};
        if (ms)
            form.append({"ms", QString::number(ms)});
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    // Queues a canned reply for path through the same hook. paginatedReport queues the page-one
    // and page-two answers and expects them to be used in that order.
    void answerWith(const QString &path, const QByteArray &body, int status = 200)
    {
        QCOMPARE(client()
                     .post(backend.siteRoot() + "/__test/fail",
                           {{"mode", "answer"}, {"path", path}, {"status", QString::number(status)},
                            {"body", QString::fromUtf8(body)}})
                     .status,
                 200);
    }
    // Loads the controller and clears the alerts of the load.
    void load(ProductController &c)
    {
        QVERIFY(ran(c.getAllAsync()));
        // Checked right after the task ends, so the loading flag must already be clear when the
        // load returns.
        QVERIFY(!c.isLoading());
        AlertQueue::instance().clear();
    }

private slots:
    void initTestCase()
    {
        // The test hooks started here are what fail() and answerWith() post to. The backend URL is
        // put in the environment before constant::loadProtected is awaited.
        QVERIFY(backend.start({"--test-hooks"}));
        qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
        QCoro::waitFor(constant::loadProtected());
        // Store and cache live in a temporary folder. The account's id and token are then saved
        // and isLogin set, so the controllers act as a signed-in user.
        LocalStore::instance().open(folder.path());
        QVERIFY(CacheService::open(folder.path()));
        account = backend.createAccount("products@example.test");
        QVERIFY(account.ok());
        constant::saveData("id", uid());
        constant::saveData("token", account.token);
        LocalStore::instance().write("isLogin", true);
    }

    void init()
    {
        // Each test starts with no alerts and no armed failures, in a new book named after the
        // test function, so products and invoices never pass between tests.
        AlertQueue::instance().clear();
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        useBook(newBook(QTest::currentTestFunction()));
        QVERIFY(book > 0);
    }

    void cleanup() { QVERIFY(quiet()); }

    // Product writes -----------------------------------------------------------------

    void createChangeDelete()
    {
        ProductController c;
        load(c);
        // The form key is attached before the form is filled, as every product-writing test here
        // does; invoice tests attach invoiceFormKey instead.
        c.formKey()->attach();
        c.clearForm();
        // Input is typed as a user would type it: a padded name and barcode, Persian digits for
        // the purchase price, and Persian digits with the Arabic decimal separator for the stock.
        // The checks below expect trimmed text, 90 and 12.5.
        c.setNameController("  Green tea ");
        c.setUnit("kg");
        c.setSalePriceController("120");
        c.setPurchasePriceController(u"۹۰"_qs);
        c.setStockController(u"۱۲٫۵"_qs);
        c.setBarcodeController(" 4006 ");
        QVERIFY(ran(c.addAsync()));
        QCOMPARE(alertTexts(), QStringList{"Products: The product was saved. (ok)"});
        QCOMPARE(c.nameController(), QString()); // the form starts over
        const Product *tea = named(c.products(), "Green tea");
        QVERIFY(tea && tea->id);
        const int id = *tea->id;
        QCOMPARE(tea->unit, QString("kg"));
        QCOMPARE(tea->stock, 12.5);
        QCOMPARE(tea->purchasePrice, 90.0);
        QCOMPARE(tea->barcode, std::optional<QString>("4006"));

        // setData loads the product into the form and only the name changes, so the stored stock
        // stays 12.5 after the edit.
        c.setData(*tea);
        c.setNameController("Black tea");
        QVERIFY(ran(c.editAsync(id)));
        QCOMPARE(storedProduct(id).value("name").toString(), QString("Black tea"));
        QCOMPARE(storedProduct(id).value("stock").toDouble(), 12.5);
        QCOMPARE(names(c.products()), QStringList{"Black tea"});

        // Deletion is checked on both sides: gone from the backend's report and from the
        // controller's list.
        QVERIFY(ran(c.deleteItemAsync(id)));
        QVERIFY(storedProduct(id).isEmpty());
        QVERIFY(c.products().isEmpty());
        QCOMPARE(alertTexts().last(), QString("Products: The product was deleted. (ok)"));
        QVERIFY(!c.isLoading());
        QVERIFY(!c.isWriting());
    }

    // A refused write shows the backend's message and keeps the cache.
    void refusedWrites()
    {
        ProductController c;
        load(c);
        c.formKey()->attach();
        c.setNameController("Crate of eggs");
        c.setSalePriceController("10");
        c.setStockController("1");
        // The backend does not know the unit crate, so it refuses, and its own message reaches the
        // alert.
        c.setUnit("crate");
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(alertTexts(), QStringList{"Products: Unknown unit. (failed)"});
        QCOMPARE(c.nameController(), QString("Crate of eggs")); // left as typed

        AlertQueue::instance().clear();
        // A cached sale-invoice list of this book under its scoped key. A failed write must leave
        // it, unlike a write the backend took (see writeClearsTheBooksCache).
        const QString cached = ApiHelper::scopedKey("sale_invoices_" + QString::number(book));
        CacheService::save(cached, QJsonObject{{"data", QJsonArray()}});
        c.setUnit("piece");
        // Makes the next product post fail with status 500; the alert then ends in "(failed)" and
        // the cache stays.
        fail("status500", "/user/products/");
        QVERIFY(!ran(c.addAsync()));
        QCOMPARE(alertTexts().size(), 1);
        QVERIFY(alertTexts().at(0).endsWith("(failed)"));
        QVERIFY(CacheService::has(cached));
        QVERIFY(!c.isLoading());
    }

    // A write the backend took removes exactly the current book's cached lists.
    void writeClearsTheBooksCache()
    {
        const QString b = QString::number(book);
        const QStringList mine{"product_transactions_" + b, "sale_invoices_" + b, "purchase_invoices_" + b};
        // Keys that must survive: this user's product transactions for book 99, this book's sale
        // invoices under user 777, and this book's general transactions, which are not one of the
        // three product lists.
        const QStringList others{uid() + ":99:product_transactions_99", "777:" + b + ":sale_invoices_" + b,
                                 ApiHelper::scopedKey("transactions_" + b)};
        for (const QString &k : mine)
            CacheService::save(ApiHelper::scopedKey(k), QJsonObject{{"data", QJsonArray()}});
        for (const QString &k : others)
            CacheService::save(k, QJsonObject{{"data", QJsonArray()}});
        const qint64 id = addProduct("Salt", 3);
        // ProductService::remove is called directly, so only the service's clearing of the cache
        // is under test here.
        const WriteAnswer answer = QCoro::waitFor(ProductService::remove(int(id)));
        QVERIFY(answer.success);
        for (const QString &k : mine)
            QVERIFY2(!CacheService::has(ApiHelper::scopedKey(k)), qPrintable(k));
        for (const QString &k : others)
            QVERIFY2(CacheService::has(k), qPrintable(k));
    }

    // An edit that leaves the stock as loaded keeps what invoices made of it since.
    void staleEditKeepsStock()
    {
        const qint64 flour = addProduct("Flour", 10);
        ProductController c;
        load(c);
        c.formKey()->attach();
        // The form takes Flour with a stock of 10, and the sale below then lowers the stored stock
        // to 8 while the form still shows 10.
        c.setData(*named(c.products(), "Flour"));
        QVERIFY(addInvoice("sale", "S-1", {{flour, "2", "90"}}));
        QCOMPARE(storedProduct(flour).value("stock").toDouble(), 8.0);
        c.setNameController("Flour 50kg");
        // Only the name was changed, so the stored 8 is kept rather than overwritten with the
        // loaded 10.
        QVERIFY(ran(c.editAsync(int(flour))));
        QCOMPARE(storedProduct(flour).value("name").toString(), QString("Flour 50kg"));
        QCOMPARE(storedProduct(flour).value("stock").toDouble(), 8.0);

        // A stock the user typed is sent as typed.
        c.setData(*named(c.products(), "Flour 50kg"));
        c.setStockController("20");
        QVERIFY(ran(c.editAsync(int(flour))));
        QCOMPARE(storedProduct(flour).value("stock").toDouble(), 20.0);
    }

    void doublePressMakesOne()
    {
        ProductController c;
        load(c);
        c.formKey()->attach();
        c.setNameController("Soap");
        c.setSalePriceController("5");
        c.setStockController("4");
        // Both tasks are started before either finishes. The second is refused while the first is
        // writing, so only one Soap is made.
        QCoro::Task<bool> first = c.addAsync();
        QCoro::Task<bool> second = c.addAsync();
        QVERIFY(c.isWriting());
        QVERIFY(!ran(std::move(second)));
        QVERIFY(ran(std::move(first)));
        QCOMPARE(names(c.products()), QStringList{"Soap"});
        const qint64 soap = *c.products().at(0).id;

        c.invoiceFormKey()->attach();
        c.clearTransactionForm("sale");
        c.addInvoiceProduct(c.products().at(0));
        // The same guard holds for invoices: the second save fails while the first runs, leaving
        // one sale invoice and a stock of 4 - 1 = 3.
        QCoro::Task<bool> save = c.saveTransactionAsync();
        QVERIFY(!ran(c.saveTransactionAsync()));
        QVERIFY(ran(std::move(save)));
        QCOMPARE(storedInvoices("sale").size(), 1);
        QCOMPARE(storedProduct(soap).value("stock").toDouble(), 3.0);
        QVERIFY(!c.isWriting());
    }

    // Invoices -----------------------------------------------------------------------

    void invoicesMoveStock()
    {
        const qint64 tea = addProduct("Tea", 10, 5, 90, 70, "piece", "tea-1");
        ProductController c;
        load(c);
        c.invoiceFormKey()->attach();

        c.clearTransactionForm("sale");
        // A cleared sale form in an empty book proposes S-1.
        QCOMPARE(c.invoiceNoController(), QString("S-1"));
        c.addInvoiceProduct(*named(c.products(), "Tea"));
        c.setInvoiceItemQuantity(0, "3");
        c.setInvoiceDescriptionController("  Morning ");
        QVERIFY(ran(c.saveTransactionAsync()));
        QCOMPARE(alertTexts(), QStringList{"Products: The invoice was saved. (ok)"});
        // 10 less a sale of 3 gives 7, both in the backend and in the controller's list.
        QCOMPARE(storedProduct(tea).value("stock").toDouble(), 7.0);
        QCOMPARE(named(c.products(), "Tea")->stock, 7.0);
        QCOMPARE(c.sales().size(), 1);
        QCOMPARE(c.sales().at(0).quantity, 3.0);
        QCOMPARE(c.grossProfit(), 60.0); // (90 - 70) * 3
        QCOMPARE(c.saleInvoices().size(), 1);
        QCOMPARE(c.saleInvoices().at(0).invoiceNo, QString("S-1"));
        QCOMPARE(c.saleInvoices().at(0).description, std::optional<QString>("Morning"));
        QVERIFY(c.invoiceItems().isEmpty()); // a new invoice begins
        QCOMPARE(c.nextInvoiceNo("sale"), QString("S-2"));

        c.clearTransactionForm("purchase");
        // The barcode lookup ignores blanks and case, so " TEA-1 " finds the product stored as
        // tea-1.
        QVERIFY(c.addInvoiceProductByBarcode(" TEA-1 "));
        // "1,500" is read as 1500, so the purchase raises stock from 7 to 1507, at a unit price
        // taken from the purchase price of 70.
        c.setInvoiceItemQuantity(0, "1,500");
        QVERIFY(ran(c.saveTransactionAsync()));
        QCOMPARE(storedProduct(tea).value("stock").toDouble(), 1507.0);
        QCOMPARE(c.purchases().size(), 1);
        QCOMPARE(c.purchases().at(0).unitPrice, 70.0);
        QCOMPARE(c.purchaseInvoices().at(0).invoiceNo, QString("P-1"));
        QCOMPARE(c.grossProfit(), 60.0); // purchases do not count

        // A partial barcode matches nothing and shows a failed alert.
        QVERIFY(!c.addInvoiceProductByBarcode("tea"));
        QCOMPARE(alertTexts().last(), QString("Barcode: Product not found for this barcode. (failed)"));

        // An invoice numbered s-0012 opens as S-12 and is saved so.
        QVERIFY(addInvoice("sale", "s-0012", {{tea, "2", "95"}}));
        load(c);
        QCOMPARE(storedProduct(tea).value("stock").toDouble(), 1505.0);
        ProductInvoice old;
        for (const ProductInvoice &inv : c.saleInvoices())
            if (inv.invoiceNo == "s-0012")
                old = inv;
        QVERIFY(old.id);
        QCOMPARE(c.nextInvoiceNo("sale"), QString("S-13"));
        // Opening the invoice writes its number as S-12. Saving it with a quantity of 1 returns
        // one unit (1505 → 1506) and stores the number as S-12.
        c.setInvoiceData(old);
        QCOMPARE(c.invoiceNoController(), QString("S-12"));
        c.setInvoiceItemQuantity(0, "1");
        QVERIFY(ran(c.saveTransactionAsync()));
        QCOMPARE(storedProduct(tea).value("stock").toDouble(), 1506.0);
        QStringList numbers;
        for (const QJsonValue &v : storedInvoices("sale"))
            numbers << v.toObject().value("invoice_no").toString();
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"S-1", "S-12"}));

        // Deleting it gives the unit back.
        for (const ProductInvoice &inv : c.saleInvoices())
            if (inv.invoiceNo == "S-12")
                old = inv;
        // Deleting the S-12 sale of 1 returns its unit: 1506 → 1507.
        QVERIFY(ran(c.deleteInvoiceAsync(old)));
        QCOMPARE(storedProduct(tea).value("stock").toDouble(), 1507.0);
        QCOMPARE(c.saleInvoices().size(), 1);
        QVERIFY(!c.isLoading());
    }

    void grossProfitEdges()
    {
        const qint64 kept = addProduct("Kept", 10, 5, 90, 70);
        const qint64 gone = addProduct("Gone", 10, 5, 90, 70);
        QVERIFY(addInvoice("sale", "S-1", {{kept, "2", "60"}, {gone, "1", "200"}}));
        // The product is deleted after its sale, so the sale line stays but has no product to
        // price.
        client().del(api("/user/products/" + QString::number(gone)), {}, account.token);
        ProductController c;
        load(c);
        QCOMPARE(c.sales().size(), 2);
        QCOMPARE(c.grossProfit(), -20.0); // (60 - 70) * 2; the deleted product adds nothing
    }

    void lowStockAtBelowAbove()
    {
        // All three share threshold 5, and stock equal to it counts as low, so At (5) and Below
        // (4.5) are low and Above (6) is not. The total is 5 + 4.5 + 6 = 15.5, split as 9.5 in
        // pieces and 6 in kg.
        addProduct("At", 5, 5);
        addProduct("Below", 4.5, 5);
        addProduct("Above", 6, 5, 90, 70, "kg");
        ProductController c;
        load(c);
        QCOMPARE(names(c.lowStockProducts()), (QStringList{"At", "Below"}));
        QCOMPARE(c.lowStockCount(), 2);
        QCOMPARE(c.productCount(), 3);
        QCOMPARE(c.totalStock(), 15.5);
        QVariantMap perUnit;
        for (const QVariant &v : c.stockByUnit())
            perUnit.insert(v.toMap().value("unit").toString(), v.toMap().value("stock"));
        QCOMPARE(perUnit, (QVariantMap{{"piece", 9.5}, {"kg", 6.0}}));
        // The search narrows the catalogue only.
        c.search("  bel ");
        QCOMPARE(names(c.filteredProducts()), QStringList{"Below"});
        QCOMPARE(c.lowStockProducts().size(), 2);
        c.search("   ");
        QCOMPARE(c.filteredProducts().size(), 3);
    }

    void searchAndBarcode()
    {
        addProduct("Green Tea", 1, 5, 90, 70, "piece", "abc-123");
        addProduct("Rice", 1, 5, 90, 70, "piece");
        ProductController c;
        load(c);
        // Search matches the barcode as well as the name, ignoring case: ABC finds Green Tea
        // through abc-123.
        c.search("ABC");
        QCOMPARE(names(c.filteredProducts()), QStringList{"Green Tea"});
        c.search("TEA");
        QCOMPARE(names(c.filteredProducts()), QStringList{"Green Tea"});
        // findByBarcode needs the whole code, trimmed and ignoring case; a prefix or a blank finds
        // nothing.
        QCOMPARE(c.findByBarcode("  ABC-123 ")->name, QString("Green Tea"));
        QVERIFY(!c.findByBarcode("abc"));
        QVERIFY(!c.findByBarcode("  ")); // Rice has no barcode, yet a blank finds nothing
    }

    // Loads --------------------------------------------------------------------------

    // A refused report keeps the catalogue; the loading flag ends on every path.
    void failedReportKeepsLists()
    {
        addProduct("Oil", 3);
        ProductController c;
        load(c);
        QCOMPARE(names(c.products()), QStringList{"Oil"});
        // The report fails, yet getAllAsync still reports success and the products stay as they
        // were.
        fail("status500", reportPath());
        QVERIFY(ran(c.getAllAsync()));
        QCOMPARE(names(c.products()), QStringList{"Oil"});
        QVERIFY(!c.isLoading());

        // A movement list that fails without a cached copy ends the load with its error.
        CacheService::remove(ApiHelper::scopedKey("product_transactions_" + QString::number(book)));
        fail("status500", "/user/" + uid() + "/products/" + QString::number(book) + "/transactions");
        QVERIFY(!ran(c.getAllAsync()));
        QVERIFY(!c.isLoading());
        QCOMPARE(names(c.products()), QStringList{"Oil"});

        // The same through the screens' slot.
        fail("html", reportPath());
        c.getAll();
        QVERIFY(quiet());
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 10000));
        QCOMPARE(names(c.products()), QStringList{"Oil"});
    }

    void paginatedReport()
    {
        ProductController c;
        RequestLog log;
        // The first canned page says last_page 2, so the controller asks for ?page=2 and adds
        // Three. The low-stock list claims one page, so the entry with id 9 on its second page
        // must be ignored.
        answerWith(reportPath(), R"({"success":true,"message":"","data":{
            "products":{"current_page":1,"last_page":2,"data":[{"id":1,"name":"One"},{"id":2,"name":"Two"}]},
            "low_stock":{"current_page":1,"last_page":1,"data":[{"id":2,"name":"Two"}]}}})");
        answerWith(reportPath(), R"({"success":true,"message":"","data":{
            "products":{"current_page":2,"last_page":2,"data":[{"id":3,"name":"Three"}]},
            "low_stock":{"current_page":2,"last_page":1,"data":[{"id":9,"name":"Not a page of it"}]}}})");
        QVERIFY(ran(c.getAllAsync()));
        QCOMPARE(names(c.products()), (QStringList{"One", "Three", "Two"}));
        QCOMPARE(names(c.lowStockProducts()), QStringList{"Two"});
        QVERIFY(log.lines.contains("GET " + reportPath() + "?page=2"));

        // A later page that fails leaves the catalogue as it was.
        answerWith(reportPath(), R"({"success":true,"data":{"products":{"current_page":1,"last_page":3,"data":[{"id":4,"name":"Four"}]}}})");
        fail("status500", reportPath());
        QVERIFY(ran(c.getAllAsync()));
        QCOMPARE(names(c.products()), (QStringList{"One", "Three", "Two"}));
    }

    // Loads asked for while one runs wait for it; those asked together share one load.
    void loadsOneAfterTheOther()
    {
        ProductController c;
        RequestLog log;
        // Three calls while idle give two rounds of report, transactions, sale and purchase
        // requests (eight in all), not three.
        c.getAll();
        c.getAll();
        c.getAll();
        QVERIFY(c.isLoading());
        QVERIFY(quiet());
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 5000));
        const QStringList one{"report", "transactions", "sale", "purchase"};
        QCOMPARE(tails(log), one + one);

        // A deletion pressed while a load runs is sent at once, not dropped (this
        // book has no such invoice, so the backend refuses it).
        log.lines.clear();
        ProductInvoice inv;
        inv.id = 999999;
        c.getAll();
        QVERIFY(c.isLoading());
        // The delete goes out during the load. Its path ends in the id, so the tail 999999 is
        // taken out of the log before the rest is compared with one round.
        QVERIFY(!ran(c.deleteInvoiceAsync(inv)));
        QVERIFY(quiet());
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 5000));
        QStringList seen = tails(log);
        QVERIFY(seen.removeOne("999999"));
        QCOMPARE(seen, one);
        QVERIFY(log.lines.contains("DELETE /user/product-invoices/" + uid() + "/sale/999999"));
        AlertQueue::instance().clear();
    }

    // A slow answer of the previous book never lands in the new book's lists.
    void bookSwitchDropsLateAnswers()
    {
        addProduct("First book's", 1);
        const qint64 second = newBook("Second");
        QVERIFY(addProduct("Second book's", 2, 5, 90, 70, "piece", {}, second));

        ProductController c;
        load(c);
        QCOMPARE(names(c.products()), QStringList{"First book's"});
        // The current book's report is delayed by 1.5 s, and the book switches 200 ms into that
        // load.
        fail("slow", reportPath(), 1500);
        QCoro::Task<bool> late = [](ProductController *c) -> QCoro::Task<bool> {
            co_await c->getAllAsync();
            co_return true;
        }(&c);
        QTest::qWait(200);
        useBook(second);
        // After announce() with the new id the controller's lists empty at once, and a load of the
        // second book fills them.
        BookSwitch::instance().announce(int(second));
        QVERIFY(c.products().isEmpty()); // the previous book's lists go at once
        QVERIFY(QTest::qWaitFor([&c] { return !c.products().isEmpty(); }, 5000));
        QCOMPARE(names(c.products()), QStringList{"Second book's"});
        // The late load still ends, and once everything settles the lists show only the second
        // book, with no movements.
        QVERIFY(ran(std::move(late)));
        QVERIFY(quiet());
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 10000));
        QCOMPARE(names(c.products()), QStringList{"Second book's"});
        QCOMPARE(c.transactions().size(), 0);
    }

    // The date filter reads one list; numbering still counts the whole list.
    void dateFilter()
    {
        const qint64 tea = addProduct("Tea", 50);
        QVERIFY(addInvoice("sale", "S-12", {{tea, "1", "90"}}));
        QVERIFY(addInvoice("sale", "S-2", {{tea, "1", "90"}}));
        ProductController c;
        load(c);
        RequestLog log;
        // With only an end date set, one request carries end_date alone and today's invoices fall
        // outside it. Numbering still reads S-13 from S-12 and S-2 in the whole list.
        c.setEndDateController("2000-01-01");
        QVERIFY(ran(c.filterInvoicesAsync("sale")));
        QVERIFY(c.saleInvoices().isEmpty());
        QCOMPARE(log.lines, QStringList{"GET /user/" + uid() + "/products/" + QString::number(book)
                                        + "/invoices/sale?end_date=2000-01-01"});
        QCOMPARE(c.nextInvoiceNo("sale"), QString("S-13"));

        // A start date in Persian digits is accepted, and with an end date of tomorrow both
        // invoices show.
        c.setStartDateController(u"۲۰۰۰-۰۱-۰۱"_qs);
        c.setEndDateController(QDate::currentDate().addDays(1).toString("yyyy-MM-dd"));
        QVERIFY(ran(c.filterInvoicesAsync("sale")));
        QCOMPARE(c.saleInvoices().size(), 2);

        c.setEndDateController("2000-01-01");
        QVERIFY(ran(c.filterInvoicesAsync("sale")));
        // Clearing the filter empties the dates and a reload follows, after which both invoices
        // show again.
        c.clearInvoiceReportFilter();
        QCOMPARE(c.startDateController(), QString());
        QVERIFY(quiet());
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 10000));
        QCOMPARE(c.saleInvoices().size(), 2);
    }

    // A type that is neither sale nor purchase never reaches a path.
    void invoiceTypeGuardsThePath()
    {
        RequestLog log;
        const bool threw = QCoro::waitFor([]() -> QCoro::Task<bool> {
            try {
                // The type carries a path that leaves the invoice route. deleteInvoice throws
                // std::invalid_argument before any request is made, so the log stays empty.
                co_await ProductService::deleteInvoice(5, "sale/../../books");
            } catch (const std::invalid_argument &) {
                co_return true;
            }
            co_return false;
        }());
        QVERIFY(threw);
        QVERIFY(quiet());
        QVERIFY(log.lines.isEmpty());
    }
};

RAVANIK_TEST_MAIN(TestProductBackend)
#include "test_product_backend.moc"
