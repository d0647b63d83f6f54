// Income and expenses through their controller against the stand-in backend: the
// type filter with the search, the reload after a write, refused writes, and the
// current book's switch while a load of the previous book is on its way.
#include "test_support.h"

#include "base/money.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/income_expense_controller.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"
#include "helpers/api_helper.h"
#include "constants/cache_service.h"
#include "services/income_expense_service.h"
#include "standin_session.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QTemporaryDir>

namespace {

bool quiet()
{
    // Waits up to five seconds until the shared network manager has no QNetworkReply children
    // left. It returns false on timeout instead of failing.
    return QTest::qWaitFor([] { return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty(); }, 5000);
}

QStringList descriptions(const QList<IncomeExpense> &list)
{
    // The list is sorted so tests compare contents whatever order the server returns. An empty
    // description sorts first, which is why "" leads the expected lists.
    QStringList out;
    for (const IncomeExpense &e : list)
        out << e.description;
    out.sort();
    return out;
}

} // namespace

// One backend process and one signed-in account serve all tests. init puts back the account's
// book, the alert queue and the injected failures before each test.
class TestIncomeExpenseBackend : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    StandinProcess::Account account;
    // The sign-in's local files live here; QTemporaryDir removes the folder when the test object
    // is destroyed.
    QTemporaryDir folder;
    // Id of the second book made in initTestCase; it stays 0 until then.
    int otherBook = 0;

    QString api(const QString &path) const { return backend.baseUrl() + path; }
    // Posts straight to the backend with the account's token, bypassing the controller, always
    // with the date 2025-01-05. It returns the new id, or 0 when refused, so QVERIFY on the result
    // checks success.
    qint64 addStored(int book, const QString &type, const QString &amount, const QString &category,
                     const QString &description)
    {
        const StandinReply r = backend.client().post(api(QStringLiteral("/user/income-expenses/%1").arg(account.userId)),
                                                     {{"id", ""},
                                                      {"book_id", QString::number(book)},
                                                      {"type", type},
                                                      {"amount", amount},
                                                      {"category", category},
                                                      {"transaction_date", "2025-01-05"},
                                                      {"description", description}},
                                                     account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Reads a book's raw list straight from the backend, so a test can check what a controller
    // write actually stored.
    QJsonArray stored(int book)
    {
        return backend.client()
            .get(api(QStringLiteral("/user/%1/income-expenses/%2").arg(account.userId).arg(book)), account.token)
            .data()
            .toArray();
    }
    // Returns the first entry with that description, or an empty object. The tests keep
    // descriptions unique so the match is unambiguous.
    QJsonObject storedByDescription(int book, const QString &description)
    {
        for (const QJsonValue &v : stored(book))
            if (v.toObject().value("description").toString() == description)
                return v.toObject();
        return {};
    }
    // Asks the backend's test endpoint to make the next single request ("count" 1) to path fail in
    // the given way. The "ms" field is added only when nonzero, as the slow mode uses it.
    void fail(const QString &mode, const QString &path, int ms = 0)
    {
        StandinForm form{{"mode", mode}, {"path", path}, {"count", "1"}};
        if (ms)
            form.append({"ms", QString::number(ms)});
        QCOMPARE(backend.client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    void useBook(int book) { constant::saveIntData("book_id", book); }
    // Drops the registered controller so that find builds a new one from the factory set in
    // initTestCase. It then waits for its start-up requests and busy flag to end, and on timeout
    // it only warns and carries on.
    IncomeExpenseController *fresh()
    {
        ControllerRegistry::instance().drop(QStringLiteral("IncomeExpenseController"));
        auto *c = find<IncomeExpenseController>();
        if (!quiet() || !QTest::qWaitFor([c] { return !c->isLoading(); }, 5000))
            qWarning("start-up loads did not end");
        return c;
    }
    QString listPath(int book) const
    {
        return QStringLiteral("/user/%1/income-expenses/%2").arg(account.userId).arg(book);
    }

private slots:
    void initTestCase()
    {
        // Signs in with a new account. Every later request uses the token and ids it fills in.
        QVERIFY(startSignedIn(backend, folder.path(), "income@example.test", account));
        const StandinReply made = backend.client().post(api(QStringLiteral("/user/%1/books").arg(account.userId)),
                                                        {{"name", "Second"}, {"currency_id", "1"}}, account.token);
        // An id of 0 means the book was not created, and the next check catches that.
        otherBook = int(made.data().toObject().value("id").toInteger());
        QVERIFY(otherBook);

        const int book = int(account.bookId);
        // The seeded entries give income 1500 + 200 = 1700 and expense 0.1 + 0.2 = 0.3. The salary
        // entry has no description, and the second book holds one 75 bill.
        QVERIFY(addStored(book, "income", "1500", "sales", "Shop sales"));
        QVERIFY(addStored(book, "income", "200", "salary", ""));
        QVERIFY(addStored(book, "expense", "0.1", "food", "Team lunch"));
        QVERIFY(addStored(book, "expense", "0.2", "rent", "Shop rent"));
        QVERIFY(addStored(otherBook, "expense", "75", "bills", "Second book bill"));

        ControllerRegistry &registry = ControllerRegistry::instance();
        // Factories are registered after seeding, so a controller's first load already sees the
        // stored entries.
        registry.lazyPut<BookController>([] { return new BookController; });
        registry.lazyPut<IncomeExpenseController>([] { return new IncomeExpenseController; });
    }

    void init()
    {
        useBook(int(account.bookId));
        AlertQueue::instance().clear();
        // Mode "clear" removes any injected failure still pending from an earlier test.
        QCOMPARE(backend.client().post(backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }

    void cleanupTestCase()
    {
        ControllerRegistry::instance().reset();
        // Lets events queued while the registry was reset run before the application ends.
        QCoreApplication::processEvents();
    }

    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expense");
        const QStringList all{"", "Shop rent", "Shop sales", "Team lunch"};
        QTest::newRow("all") << "all" << "" << all << 1700.0 << 0.3;
        // A null type, with nothing chosen, lists the same as "all".
        QTest::newRow("none chosen") << "" << "" << all << 1700.0 << 0.3;
        QTest::newRow("income") << "income" << "" << QStringList{"", "Shop sales"} << 1700.0 << 0.0;
        QTest::newRow("expense") << "expense" << "" << QStringList{"Shop rent", "Team lunch"} << 0.0 << 0.3;
        QTest::newRow("all, shop") << "all" << "shop" << QStringList{"Shop rent", "Shop sales"} << 1500.0 << 0.2;
        // The search is trimmed and compared without case, so " SHOP " finds "Shop sales".
        QTest::newRow("income, shop") << "income" << " SHOP " << QStringList{"Shop sales"} << 1500.0 << 0.0;
        // The search only narrows the list the type filter returned, so an income amount finds
        // nothing under expense.
        QTest::newRow("expense, an income amount") << "expense" << "1500" << QStringList{} << 0.0 << 0.0;
        QTest::newRow("all, category key") << "all" << "Food" << QStringList{"Team lunch"} << 0.0 << 0.1;
        // "200.0" matches the whole amount 200 of the entry with no description.
        QTest::newRow("all, whole amount") << "all" << "200.0" << QStringList{""} << 200.0 << 0.0;
    }
    void filterAndSearch()
    {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QFETCH(double, income);
        QFETCH(double, expense);
        auto *c = fresh();
        c->setType(filter.isEmpty() ? QVariant() : QVariant(filter));
        c->search(search);
        // The type goes to the backend with the filter request, and the search then narrows the
        // loaded list.
        QCoro::waitFor(LedgerController::loaded(c->filterItemsAsync()));
        QCOMPARE(descriptions(c->entries()), shown);
        QCOMPARE(c->totalIncome(), income);
        QCOMPARE(c->totalExpense(), expense);
        // The balance is rounded through money::round, e.g. 1700 − 0.3 gives 1699.7.
        QCOMPARE(c->balance(), money::round(income - expense));
        QVERIFY(!c->isLoading());
        // Searching again over the loaded list needs no request.
        c->search(QString());
        // entries() is the searched view of allEntries(), so with an empty search both have the
        // same size.
        QCOMPARE(c->entries().size(), c->allEntries().size());
    }

    void refusedFilterShowsAnEmptyList()
    {
        auto *c = fresh();
        // Four entries assume earlier tests deleted what they added.
        QCOMPARE(c->entries().size(), 4);
        // The failure hits only the filter path, so the start-up list above is already loaded.
        fail("status500", listPath(int(account.bookId)) + "/filter");
        c->setType("income");
        QCoro::waitFor(LedgerController::loaded(c->filterItemsAsync()));
        // A refused filter empties the list and the totals instead of keeping the previous four
        // entries.
        QVERIFY(c->entries().isEmpty());
        QCOMPARE(c->totalIncome(), 0.0);
        QVERIFY(!c->isLoading());
    }

    // After each write the list is the one the page's filter and search describe.
    void writesReloadTheShownList()
    {
        auto *c = fresh();
        c->formKey()->attach();
        c->setType("expense");
        c->search("shop");
        QCoro::waitFor(LedgerController::loaded(c->filterItemsAsync()));
        QCOMPARE(descriptions(c->entries()), (QStringList{"Shop rent"}));

        c->clearForm();
        // The Persian digits read as 25.5 and the description is trimmed to "Shop lamp". Jalali
        // 1403/10/16 is Gregorian 2025-01-05, the date checked on the stored entry.
        c->setAmountController(u"۲۵٫۵"_qs);
        c->setCategory("maintenance");
        c->setDescriptionController("  Shop lamp ");
        c->setDateFromApi("1403/10/16");
        QVERIFY(QCoro::waitFor(LedgerController::written(c->addAsync(), false)));
        const QJsonObject added = storedByDescription(int(account.bookId), "Shop lamp");
        QCOMPARE(added.value("amount").toDouble(), 25.5);
        QCOMPARE(added.value("type").toString(), "expense");
        QCOMPARE(added.value("category").toString(), "maintenance");
        // Only the first ten characters are compared, so any time part the backend adds is
        // ignored.
        QCOMPARE(added.value("transaction_date").toString().left(10), "2025-01-05");
        QCOMPARE(c->filterTypeValue(), QVariant("expense"));
        QCOMPARE(c->searchController(), "shop");
        // The reload keeps the expense filter and the "shop" search, so the new lamp appears next
        // to the rent. The expense total becomes 0.2 + 25.5 = 25.7.
        QCOMPARE(descriptions(c->entries()), (QStringList{"Shop lamp", "Shop rent"}));
        QCOMPARE(c->totalExpense(), 25.7);
        QCOMPARE(AlertQueue::instance().title(), "Income and expense");
        QVERIFY(AlertQueue::instance().status());
        // The form is new again.
        QCOMPARE(c->amountController(), "");
        QCOMPARE(c->categoryValue(), QVariant());

        const int id = int(added.value("id").toInteger());
        IncomeExpense loaded;
        for (const IncomeExpense &e : c->entries())
            if (e.idOrZero() == id)
                loaded = e;
        // Loading the stored entry back shows its amount as "25.5" and its date in Gregorian form.
        c->setData(loaded);
        QCOMPARE(c->amountController(), "25.5");
        QCOMPARE(c->date(), "2025-01-05");
        c->setAmountController("30");
        c->setFormType("income");
        c->setCategory("service");
        QVERIFY(QCoro::waitFor(LedgerController::written(c->editAsync(id), false)));
        QCOMPARE(storedByDescription(int(account.bookId), "Shop lamp").value("amount").toDouble(), 30.0);
        QCOMPARE(storedByDescription(int(account.bookId), "Shop lamp").value("type").toString(), "income");
        // Now an income entry: the expense filter no longer shows it.
        QCOMPARE(descriptions(c->entries()), (QStringList{"Shop rent"}));

        QVERIFY(QCoro::waitFor(LedgerController::written(c->deleteItemAsync(id), false)));
        QVERIFY(storedByDescription(int(account.bookId), "Shop lamp").isEmpty());
        c->setType("all");
        QCoro::waitFor(LedgerController::loaded(c->filterItemsAsync()));
        // The "shop" search is still set, so "all" lists only the two Shop entries once the lamp
        // is deleted.
        QCOMPARE(descriptions(c->entries()), (QStringList{"Shop rent", "Shop sales"}));
        c->formKey()->detach();
    }

    void refusedWritesKeepTheForm_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("amount");
        // The backend refuses a negative amount; a failing server answers 500.
        QTest::newRow("negative amount") << "" << "-5";
        QTest::newRow("status 500") << "status500" << "5";
    }
    void refusedWritesKeepTheForm()
    {
        QFETCH(QString, mode);
        QFETCH(QString, amount);
        auto *c = fresh();
        c->formKey()->attach();
        c->clearForm();
        c->setAmountController(amount);
        c->setCategory("food");
        c->setDescriptionController("refused");
        if (!mode.isEmpty())
            fail(mode, QStringLiteral("/user/income-expenses/%1").arg(account.userId));
        // A failed write leaves every form field as typed, stores nothing and clears the busy
        // flag.
        QVERIFY(!QCoro::waitFor(LedgerController::written(c->addAsync(), false)));
        QCOMPARE(c->amountController(), amount);
        QCOMPARE(c->descriptionController(), "refused");
        QCOMPARE(c->categoryValue(), QVariant("food"));
        QVERIFY(storedByDescription(int(account.bookId), "refused").isEmpty());
        QVERIFY(!c->isLoading());
        c->formKey()->detach();
    }

    void writeClearsTheCachedList()
    {
        auto *c = fresh();
        // The cache key is scoped through ApiHelper, and the new controller's start-up load filled
        // it.
        const QString key = ApiHelper::scopedKey(IncomeExpenseService::cacheKey());
        QVERIFY(CacheService::has(key));
        c->formKey()->attach();
        c->clearForm();
        c->setAmountController("1");
        c->setCategory("other");
        c->setDescriptionController("cache check");
        // The write goes through; the reload after it fails, so nothing refills the cache.
        fail("status500", listPath(int(account.bookId)));
        QVERIFY(QCoro::waitFor(LedgerController::written(c->addAsync(), false)));
        // With the reload failed, the missing key shows that the write itself removed the cached
        // list.
        QVERIFY(!CacheService::has(key));
        QVERIFY(!c->isLoading());
        const QJsonObject added = storedByDescription(int(account.bookId), "cache check");
        // Deleting the test's entry keeps the four seeded entries for the tests that count them.
        QVERIFY(QCoro::waitFor(LedgerController::written(c->deleteItemAsync(int(added.value("id").toInteger())), false)));
        c->formKey()->detach();
    }

    void bookSwitchDropsTheLateList()
    {
        auto *c = fresh();
        QCOMPARE(c->allEntries().size(), 4);
        // The first book's next list reply is held back 800 ms, so it arrives after the switch
        // made 100 ms later.
        fail("slow", listPath(int(account.bookId)), 800);
        QCoro::Task<void> late = LedgerController::loaded(c->getAllAsync());
        QTest::qWait(100);
        useBook(otherBook);
        BookSwitch::instance().announce(otherBook);
        // The controller must end up with the second book's single entry. The late first-book
        // reply must not replace it afterwards.
        QVERIFY(QTest::qWaitFor([c] { return c->allEntries().size() == 1; }, 10000));
        // The late task is still awaited, so it cannot finish after the test has ended.
        QCoro::waitFor(std::move(late));
        QVERIFY(quiet());
        QCOMPARE(descriptions(c->entries()), (QStringList{"Second book bill"}));
        QCOMPARE(c->totalExpense(), 75.0);
        QVERIFY(!c->isLoading());
    }

    void failedLoadEndsTheBusyFlag()
    {
        // Built directly rather than from the registry, so no start-up load or registry state is
        // involved.
        IncomeExpenseController own;
        // Removing the cached list makes the load go to the backend, where the malformed reply is
        // injected.
        CacheService::remove(ApiHelper::scopedKey(IncomeExpenseService::cacheKey()));
        fail("malformed", listPath(int(account.bookId)));
        QCoro::waitFor(LedgerController::loaded(own.getAllAsync()));
        // A reply that cannot be read leaves an empty list and ends the busy flag.
        QVERIFY(own.entries().isEmpty());
        QVERIFY(!own.isLoading());
    }
};

RAVANIK_TEST_MAIN(TestIncomeExpenseBackend)
#include "test_income_expense_backend.moc"
