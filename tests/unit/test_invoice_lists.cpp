// The invoice lists' date range, their reloads and failures, and the deletion of an
// invoice through ProductController, against the stand-in backend. Each test works
// in a book of its own.
#include "test_support.h"

#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/product_controller.h"
#include "core/alert.h"
#include "core/translator.h"
#include "async_test_support.h"
#include "standin_session.h"

#include <QCoroTask>
#include <QTemporaryDir>

// Each test gets a new book from init with one product and three invoices (sales S-1 and S-2,
// purchase P-1), so the lists start with the same contents whatever earlier tests did. The account
// and the backend process serve the whole run.
class TestInvoiceLists : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    // Filled by startSignedIn in initTestCase. Its userId and token address every direct request
    // below.
    StandinProcess::Account account;
    // Folder for the signed-in session's local files; it lives as long as the test object.
    QTemporaryDir folder;
    // Id of the book init made for the current test; zero until then.
    qint64 book = 0;
    // Id of the product "Tea" that init makes. Every invoice line uses it, at unit price 90.
    qint64 tea = 0;

    StandinClient &client() { return backend.client(); }
    QString api(const QString &path) const { return backend.baseUrl() + path; }
    QString uid() const { return QString::number(account.userId); }
    // The route the controller reads a list from. For user 5 and book 12, the sale list is
    // "/user/5/products/12/invoices/sale". fail() targets the same path, so an injected failure
    // hits exactly that list.
    QString listPath(const QString &type) const
    {
        return "/user/" + uid() + "/products/" + QString::number(book) + "/invoices/" + type;
    }

    // Creates an invoice straight on the backend, without the controller, with one line of Tea at
    // 90. The quantity is sent as text, so "2.5" gives a line worth 225. Returns the new id, or 0
    // when the backend refuses, which lets init wrap the call in QVERIFY.
    qint64 addInvoice(const QString &type, const QString &number, const QString &quantity = "1")
    {
        const StandinReply r = client().post(api("/user/product-invoices/" + uid()),
                                             {{"book_id", QString::number(book)},
                                              {"type", type},
                                              {"invoice_no", number},
                                              {"description", ""},
                                              {"items[0][product_id]", QString::number(tea)},
                                              {"items[0][quantity]", quantity},
                                              {"items[0][unit_price]", "90"}},
                                             account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Reads the numbers the backend holds for the type, not the controller's copy, so a test can
    // tell what was stored apart from what is shown. The list is sorted, so comparisons do not
    // depend on the backend's order.
    QStringList storedNumbers(const QString &type)
    {
        QStringList out;
        for (const QJsonValue &v : client().get(api(listPath(type)), account.token).data().toArray())
            out << v.toObject().value("invoice_no").toString();
        out.sort();
        return out;
    }
    // Sorted like storedNumbers, so a controller list compares directly with the backend's list
    // and with a row's expected numbers.
    static QStringList numbers(const QList<ProductInvoice> &list)
    {
        QStringList out;
        for (const ProductInvoice &inv : list)
            out << inv.invoiceNo;
        out.sort();
        return out;
    }
    // Returns a pointer into the given list, or nullptr when no invoice has that number. Callers
    // dereference it within the same expression and keep a copy.
    static const ProductInvoice *numbered(const QList<ProductInvoice> &list, const QString &number)
    {
        for (const ProductInvoice &inv : list)
            if (inv.invoiceNo == number)
                return &inv;
        return nullptr;
    }
    // Makes the backend's test route break the next request to path in the given mode. Count 1
    // limits the failure to one request, and ms is sent only when non-zero, as the delay of the
    // "slow" mode. The route must answer 200 or the test stops here.
    void fail(const QString &mode, const QString &path, int ms = 0)
    {
        StandinForm form{{"mode", mode}, {"path", path}, {"count", "1"}};
        if (ms)
            form.append({"ms", QString::number(ms)});
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    // Runs the first full load, then empties the alert queue, so any alert compared later comes
    // only from the step under test.
    void load(ProductController &c)
    {
        QVERIFY(ran(c.getAllAsync()));
        AlertQueue::instance().clear();
    }
    // The range a row names: none, the past (holding no invoice) or today's.
    static ProductController::InvoiceRange range(const QString &name)
    {
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Init creates every invoice on the day of the run, so a range in the year 2000 must come
        // back empty.
        if (name == QLatin1String("past"))
            return {"2000-01-01", "2000-12-31"};
        if (name == QLatin1String("today"))
            return {today, today};
        // Any other name, "blank" included, gives the unset range, as for a list never filtered or
        // one that was cleared.
        return {};
    }
    // Picks a range as the list page does and waits for its load; a failure is told
    // as on the screen.
    static bool filter(ProductController &c, const ProductController::InvoiceRange &r, const QString &type = "sale")
    {
        // Both dates go through the setters the date pickers use, and filterInvoicesAsync reads
        // them. The bool is what the controller's task yields once ran() has driven it; failing
        // rows ignore it.
        c.setStartDateController(r.start);
        c.setEndDateController(r.end);
        return ran(LedgerController::written(c.filterInvoicesAsync(type), lcProducts));
    }

private slots:
    void initTestCase()
    {
        // English, so the alert texts compared later match the literal strings in the rows.
        Translator::instance().setLanguage(QStringLiteral("en"));
        // Everything below depends on the signed-in account this fills.
        QVERIFY(startSignedIn(backend, folder.path(), "invoices@example.test", account));
        LocalStore::instance().write("isLogin", true);
    }

    void init()
    {
        // Clears the alerts and any failure still registered from an earlier test before anything
        // new is sent.
        AlertQueue::instance().clear();
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        // A book named after the current test function keeps each test's invoices apart. Its id is
        // stored as book_id, the same id listPath puts in the routes the controller reads.
        const StandinReply made = client().post(api("/user/" + uid() + "/books"),
                                                {{"name", QTest::currentTestFunction()}, {"currency_id", "1"}},
                                                account.token);
        book = made.data().toObject().value("id").toInteger();
        QVERIFY(book > 0);
        constant::saveIntData("book_id", int(book));
        // Tea sells at 90, the unit price every invoice here also uses.
        const StandinReply product = client().post(api("/user/products/" + uid()),
                                                   {{"id", ""}, {"book_id", QString::number(book)}, {"name", "Tea"},
                                                    {"unit", "kg"}, {"sale_price", "90"}, {"purchase_price", "70"},
                                                    {"stock", "500"}, {"low_stock_threshold", "5"}, {"barcode", ""}},
                                                   account.token);
        tea = product.data().toObject().value("id").toInteger();
        QVERIFY(tea > 0);
        // Quantities 1 and 2.5 make the sale list sum 90 + 225 = 315 and the purchase list 90.
        // These are the figures summaries and rangeReloadFailure expect.
        QVERIFY(addInvoice("sale", "S-1"));
        QVERIFY(addInvoice("sale", "S-2", "2.5"));
        QVERIFY(addInvoice("purchase", "P-1"));
    }

    void cleanup() { QVERIFY(quiet()); }

    // What the sale list holds and which range it is said to cover, after a range was
    // picked (or not), then a second range, a full reload or the clearing of the
    // range, each answered normally or failing.
    void rangeReloadFailure_data()
    {
        // before: the range picked first ("" for none). step: a range name, "reload", "clear" or
        // "blank". failure: the mode injected on the sale list path just before the step.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("failure");
        // shown: the sale numbers expected afterwards. covered: the name of the range the list
        // must report. told: whether one connection alert is expected.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("covered");
        QTest::addColumn<bool>("told");
        const QStringList both{"S-1", "S-2"};
        // Rows without a failure show that a second range replaces the first, in either order.
        QTest::newRow("past range") << "" << "past" << "" << QStringList() << "past" << false;
        QTest::newRow("today's range") << "" << "today" << "" << both << "today" << false;
        QTest::newRow("past, then today's") << "past" << "today" << "" << both << "today" << false;
        QTest::newRow("today's, then the past") << "today" << "past" << "" << QStringList() << "past" << false;
        // No range was picked before, so a refused filter leaves the full list from the load and
        // no range at all.
        QTest::newRow("range refused, none before") << "" << "past" << "status500" << both << "" << true;
        QTest::newRow("range refused (404)") << "today" << "past" << "status404" << both << "today" << true;
        QTest::newRow("range refused after one") << "today" << "past" << "status500" << both << "today" << true;
        // A cut-off answer to today's filter leaves the past range's empty list and that range.
        QTest::newRow("range cut off") << "past" << "today" << "malformed" << QStringList() << "past" << true;
        QTest::newRow("range not JSON") << "today" << "past" << "html" << both << "today" << true;
        QTest::newRow("reload after a range") << "past" << "reload" << "" << both << "" << false;
        // A refused reload still shows both invoices and raises no alert, unlike a refused filter,
        // which is told.
        QTest::newRow("reload, list from the cache") << "past" << "reload" << "status500" << both << "" << false;
        QTest::newRow("clear after a range") << "past" << "clear" << "" << both << "" << false;
        // The step filters with both dates empty, and all sale invoices come back.
        QTest::newRow("blank range reads everything") << "past" << "blank" << "" << both << "" << false;
    }
    void rangeReloadFailure()
    {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(QString, failure);
        QFETCH(QStringList, shown);
        QFETCH(QString, covered);
        QFETCH(bool, told);
        ProductController c;
        load(c);
        // The first range must succeed: the failure is injected only afterwards, so it hits only
        // the step's request.
        if (!before.isEmpty()) {
            QVERIFY(filter(c, range(before)));
            QCOMPARE(c.invoiceRange("sale"), range(before));
        }
        AlertQueue::instance().clear();
        if (!failure.isEmpty())
            fail(failure, listPath("sale"));

        if (step == QLatin1String("reload")) {
            QVERIFY(ran(c.getAllAsync()));
        } else if (step == QLatin1String("clear")) {
            c.clearInvoiceReportFilter();
            // clearInvoiceReportFilter starts its reload without returning a task, so the test
            // polls isLoading for up to 5 seconds.
            QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 5000));
            QCOMPARE(c.startDateController(), QString());
            QCOMPARE(c.endDateController(), QString());
        } else {
            // The list keeps what it showed on a failure, and the busy state ends.
            filter(c, range(step));
        }
        // Even on failure the busy state must end and nothing may remain pending.
        QVERIFY(quiet());
        QVERIFY(!c.isLoading());
        QCOMPARE(numbers(c.saleInvoices()), shown);
        QCOMPARE(c.invoiceRange("sale"), range(covered));
        // The summary follows the shown list: with both invoices, count 2 and sum 1 × 90 + 2.5 ×
        // 90 = 315; with none, count 0 and sum 0. Its dates are those of the covered range.
        const QVariantMap summary = c.saleInvoiceSummary();
        QCOMPARE(summary.value("count").toInt(), shown.size());
        QCOMPARE(summary.value("start").toString(), range(covered).start);
        QCOMPARE(summary.value("end").toString(), range(covered).end);
        QCOMPARE(summary.value("sum").toDouble(), shown.isEmpty() ? 0.0 : 315.0);
        // The purchase list was never filtered: it covers every date.
        QCOMPARE(numbers(c.purchaseInvoices()), QStringList{"P-1"});
        QVERIFY(!c.invoiceRange("purchase").isSet());
        QCOMPARE(c.purchaseInvoiceSummary().value("start").toString(), QString());
        // Numbering reads the whole list whatever the range.
        QCOMPARE(c.nextInvoiceNo("sale"), QString("S-3"));
        // Every filter failure (500, 404, cut-off or HTML) gives the same text, under the "Server
        // connection" title with the translated request_failed message.
        const QStringList alerts = alertTexts();
        if (told)
            QCOMPARE(alerts, QStringList{"Server connection: " + trk("request_failed") + " (failed)"});
        else
            QVERIFY2(alerts.isEmpty(), qPrintable(alerts.join('\n')));
    }

    // The count and sum of the shown list, and of a list without any invoice.
    void summaries()
    {
        // Before any load both lists are empty, and an empty list's summary counts 0 and sums 0.
        ProductController c;
        QCOMPARE(c.purchaseInvoiceSummary().value("count").toInt(), 0);
        QCOMPARE(c.purchaseInvoiceSummary().value("sum").toDouble(), 0.0);
        load(c);
        const QVariantMap sale = c.saleInvoiceSummary();
        QCOMPARE(sale.value("count").toInt(), 2);
        // S-1 at 1 × 90 plus S-2 at 2.5 × 90.
        QCOMPARE(sale.value("sum").toDouble(), 90.0 + 225.0);
        QCOMPARE(c.purchaseInvoiceSummary().value("sum").toDouble(), 90.0);
        // Any type but "purchase" is the sale list.
        QCOMPARE(c.invoiceSummary("Purchase"), sale);
    }

    // A deletion pressed while a load is under way goes out at once; the reload after
    // it comes after that load, so the lists end without the invoice.
    void deleteDuringALoad()
    {
        ProductController c;
        load(c);
        // A copy of S-1 taken before the next load starts.
        const ProductInvoice gone = *numbered(c.saleInvoices(), "S-1");
        // Delays only the purchase list's answer by 1.5 s, so getAllAsync stays busy while the
        // deletion is pressed.
        fail("slow", listPath("purchase"), 1500);
        // The controller comes in as a parameter, not a capture. Parameters are copied into the
        // coroutine frame, while captures live in the lambda object, which is destroyed at the end
        // of this statement.
        QCoro::Task<bool> loading = [](ProductController *c) -> QCoro::Task<bool> {
            co_await c->getAllAsync();
            co_return true;
        }(&c);
        // Waits up to 10 s for the load to begin, then 300 ms more so it is under way.
        QVERIFY(QTest::qWaitFor([&c] { return c.isLoading(); }, 10000));
        QTest::qWait(300);
        QVERIFY(ran(c.deleteInvoiceAsync(gone)));
        // The backend has already dropped S-1 while the slow load is still waiting.
        QCOMPARE(storedNumbers("sale"), QStringList{"S-2"});
        // Drives the earlier load to its end.
        QVERIFY(ran(std::move(loading)));
        QVERIFY(quiet());
        // The reload that follows the deletion may still run after the first load ends.
        QVERIFY(QTest::qWaitFor([&c] { return !c.isLoading(); }, 5000));
        QCOMPARE(numbers(c.saleInvoices()), QStringList{"S-2"});
        // Exactly one alert: the deletion's success, with nothing from either load.
        QCOMPARE(alertTexts(), QStringList{"Products: The invoice was deleted. (ok)"});
    }

    // Every deletion that did not happen says so; the lists stay as they were.
    void failedDeletionsAreTold_data()
    {
        // how: "no id", "answer" (the backend returns the given status and body) or a failure mode
        // for fail(). status and body are used only by "answer". sent tells whether a request
        // reached the backend.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("sent");
        // A refusal without a usable message falls back to the translated request_failed text
        // under the "Products" title.
        const QString silent = "Products: " + trk("request_failed") + " (failed)";
        QTest::newRow("no id") << "no id" << 0 << "" << "Invoice: This invoice has no id, so it cannot be deleted. (failed)"
                               << false;
        QTest::newRow("refused (500)") << "status500" << 0 << "" << "Products: Injected server error. (failed)" << true;
        QTest::newRow("refused without a word (500)") << "answer" << 500 << R"({"success":false,"data":null})" << silent
                                                      << true;
        QTest::newRow("refused without a word (403)") << "answer" << 403 << "{}" << silent << true;
        // A message of a single blank counts as none.
        QTest::newRow("declined without a word") << "answer" << 200 << R"({"success":false,"message":" "})" << silent
                                                 << true;
        QTest::newRow("declined with a reason") << "answer" << 200
                                                << R"({"success":false,"message":"The invoice is locked.","data":null})"
                                                << "Products: The invoice is locked. (failed)" << true;
        // A cut-off answer is reported under the "Server connection" title, not under "Products".
        QTest::newRow("answer cut off") << "malformed" << 0 << ""
                                        << "Server connection: " + trk("request_failed") + " (failed)" << true;
    }
    void failedDeletionsAreTold()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, alert);
        QFETCH(bool, sent);
        // English again, so the texts built in the data rows match.
        Translator::instance().setLanguage(QStringLiteral("en"));
        ProductController c;
        load(c);
        ProductInvoice invoice = *numbered(c.saleInvoices(), "S-1");
        // The path is built while the id still exists; the "no id" row resets it only afterwards.
        const QString path = "/user/product-invoices/" + uid() + "/sale/" + QString::number(*invoice.id);
        if (how == QLatin1String("no id"))
            invoice.id.reset();
        else if (how == QLatin1String("answer"))
            QCOMPARE(client()
                         .post(backend.siteRoot() + "/__test/fail",
                               {{"mode", "answer"}, {"path", path}, {"status", QString::number(status)}, {"body", body}})
                         .status,
                     200);
        else
            fail(how, path);
        // Records the requests sent while it lives. A deletion stopped for a missing id sends
        // none.
        RequestLog log;
        // In every row the deletion's task must yield false.
        QVERIFY(!ran(LedgerController::written(c.deleteInvoiceAsync(invoice), false, lcProducts)));
        QVERIFY(quiet());
        QCOMPARE(alertTexts(), QStringList{alert});
        QCOMPARE(log.lines.size(), sent ? 1 : 0);
        // Both the backend and the controller still hold S-1 and S-2.
        QCOMPARE(storedNumbers("sale"), (QStringList{"S-1", "S-2"}));
        QCOMPARE(numbers(c.saleInvoices()), (QStringList{"S-1", "S-2"}));
        QVERIFY(!c.isLoading());
        // The writing flag must end as well as the loading one.
        QVERIFY(!c.isWriting());
    }

    // A deletion the backend took stays a success when the reload after it fails.
    void deletionStandsWhenTheReloadFails()
    {
        ProductController c;
        load(c);
        const ProductInvoice gone = *numbered(c.saleInvoices(), "S-2");
        // Breaks, with a cut-off answer, only the report read made by the reload after the
        // deletion; the DELETE itself is answered normally.
        fail("malformed", "/user/" + uid() + "/products/" + QString::number(book) + "/report");
        // The task still yields true although the reload failed.
        QVERIFY(ran(LedgerController::written(c.deleteInvoiceAsync(gone), false, lcProducts)));
        QCOMPARE(storedNumbers("sale"), QStringList{"S-1"});
        // Only the success alert: the failed reload is not told.
        QCOMPARE(alertTexts(), QStringList{"Products: The invoice was deleted. (ok)"});
        QVERIFY(!c.isLoading());
    }
};

RAVANIK_TEST_MAIN(TestInvoiceLists)
#include "test_invoice_lists.moc"
