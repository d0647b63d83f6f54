// Books, currencies, contacts and transactions through their controllers, against the
// stand-in backend.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/currency_controller.h"
#include "controllers/setting_controller.h"
#include "controllers/transaction_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/init_controllers.h"
#include "constants/cache_service.h"
#include "services/contact_service.h"
#include "async_test_support.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Fills %1 with the number, so fmt("/user/%1/books", 5) gives "/user/5/books".
QString fmt(const char *pattern, qint64 a)
{
    return QString::fromLatin1(pattern).arg(a);
}
// Each arg() call fills the lowest placeholder left, so fmt("/user/%1/%2/contacts", 5, 9) gives
// "/user/5/9/contacts".
QString fmt(const char *pattern, qint64 a, qint64 b)
{
    return QString::fromLatin1(pattern).arg(a).arg(b);
}

} // namespace

// One account, book and contact set serve every test. Each test builds on the records earlier ones
// left, so tests run in the declared order, and later totals include earlier writes.
class TestLedgerBackend : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    // Made in initTestCase. useSession copies its userId, bookId and token into the local store
    // before each test.
    StandinProcess::Account account;
    QTemporaryDir folder;
    // Maryam has credits of 1000 and 500 and a debit of 400 (balance 1100). Ali has a single debit
    // of 250.5.
    qint64 maryam = 0; // a contact with credits and debits
    qint64 ali = 0;    // a contact with one debit

    StandinClient &client() { return backend.client(); }
    QString api(const QString &path) const { return backend.baseUrl() + path; }

    // Adds a contact straight on the backend, to the account's book unless another is given. The
    // phone also serves as the username, which useContactMode relies on to sign the contact in.
    // Returns 0 on refusal.
    qint64 addContact(const QString &name, const QString &phone, qint64 book = 0)
    {
        const StandinReply r = client().post(
            api(fmt("/user/%1/%2/contacts", account.userId, book ? book : account.bookId)),
            {{"name", name}, {"phone", phone}, {"note", ""}, {"type", "customer"}, {"username", phone}},
            account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Every transaction is dated 2025-01-05 10:00 and has no receipt. The number may be left
    // empty, which the numbering checks count on.
    qint64 addTransaction(qint64 contact, const QString &type, const QString &amount, const QString &number = {},
                          const QString &description = {})
    {
        const StandinReply r = client().post(api(fmt("/user/transactions/%1", account.userId)),
                                             {{"contact_id", QString::number(contact)},
                                              {"transaction_no", number},
                                              {"type", type},
                                              {"amount", amount},
                                              {"transaction_date", "2025-01-05 10:00"},
                                              {"description", description},
                                              {"receipt", ""}},
                                             account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // The book's transactions as the backend holds them, not as any controller shows them.
    QJsonArray bookTransactions()
    {
        return client().get(api(fmt("/user/%1/transactions/%2", account.userId, account.bookId)), account.token)
            .data()
            .toArray();
    }
    // Returns an empty object once the id is gone, which deleteThenReloads checks.
    QJsonObject storedTransaction(qint64 id)
    {
        for (const QJsonValue &v : bookTransactions())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    // count lets one call break several requests; every call here uses the default of 1.
    void fail(const QString &mode, const QString &path, int ms = 0, int count = 1)
    {
        StandinForm form{{"mode", mode}, {"path", path}, {"count", QString::number(count)}};
        if (ms)
            form.append({"ms", QString::number(ms)});
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    // The contact mode of `contact` (its phone is also its user name here): the owner
    // signed out, and the session that the contact sign-in answered stored.
    void useContactMode(qint64 contact, const QString &phone)
    {
        // Signs in through the contact route with the phone as both phone and username, and no
        // player id.
        const StandinReply r = client().post(api("/auth/contact-auth"),
                                             {{"phone", phone}, {"username", phone}, {"player_id", ""}});
        QVERIFY(r.success());
        ContactService::saveSession({int(contact), r.object().value("token").toString()});
        // The owner's id, token and book_id are cleared, and the flags switch from the owner's
        // login to the contact's.
        constant::clearData({"id", "token", "book_id"});
        LocalStore::instance().write("isLogin", false);
        LocalStore::instance().write("isContactLogin", true);
    }
    void leaveContactMode()
    {
        ContactService::clearSession();
        constant::clearData({"contact_id"});
        LocalStore::instance().write("isContactLogin", false);
        LocalStore::instance().write("isLogin", true);
        // Refills the id, token and book_id that useContactMode cleared.
        useSession();
    }
    void useSession()
    {
        constant::saveData("id", QString::number(account.userId));
        constant::saveData("token", account.token);
        constant::saveIntData("book_id", int(account.bookId));
    }
    // A new instance whose start-up loads have ended.
    template<class T> T *fresh()
    {
        // Dropping the registered instance makes find<T> build a new one from the factory given to
        // lazyPut in initTestCase. The registry key is the class name from the meta-object.
        ControllerRegistry::instance().drop(QString::fromLatin1(T::staticMetaObject.className()));
        T *c = find<T>();
        // Waits up to 5 s for the start-up loads. If they do not end, it only warns, and the
        // caller goes on with the instance.
        if (!quiet() || !QTest::qWaitFor([c] { return !c->isLoading(); }, 5000))
            qWarning("start-up loads did not end");
        return c;
    }

private slots:
    void initTestCase()
    {
        // The backend starts with its test hooks, which the /__test/fail requests below need.
        QVERIFY(backend.start({"--test-hooks"}));
        // Set before any controller exists, so the application's requests go to this process.
        qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
        QCoro::waitFor(constant::loadProtected());
        LocalStore::instance().open(folder.path());
        // The cache shares the temporary folder with the local store.
        QVERIFY(CacheService::open(folder.path()));
        account = backend.createAccount("ledger@example.test");
        QVERIFY(account.ok());
        useSession();
        LocalStore::instance().write("isLogin", true);

        // A non-Latin name, searched for later by the "persian" row.
        maryam = addContact(u"مریم صدیقی"_qs, "0700000001");
        ali = addContact("Ali", "0700000002");
        QVERIFY(maryam && ali);
        // Credits 1000 + 500 = 1500 in, and debits 400 + 250.5 = 650.5 out, for a balance of
        // 849.5. The numbers used are 3, none, 7 and 2, so the highest is 7.
        QVERIFY(addTransaction(maryam, "credit", "1000", "3", "Flour"));
        QVERIFY(addTransaction(maryam, "debit", "400", "", "Rent"));
        QVERIFY(addTransaction(maryam, "credit", "500", "7", "Sugar"));
        QVERIFY(addTransaction(ali, "debit", "250.5", "2", "Tea"));

        // CurrencyController is made now and kept. The others are built on their first find, and
        // fresh() rebuilds them.
        ControllerRegistry &registry = ControllerRegistry::instance();
        registry.putPermanent(new CurrencyController);
        registry.lazyPut<BookController>([] { return new BookController; });
        registry.lazyPut<ContactController>([] { return new ContactController; });
        registry.lazyPut<TransactionController>([] { return new TransactionController; });
        registry.lazyPut<SettingController>([] { return new SettingController; });
    }

    void init()
    {
        // Also restores book_id, which lateAnswersNeverOverwrite leaves pointing at another book.
        useSession();
        AlertQueue::instance().clear();
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }

    void cleanupTestCase()
    {
        // Drops every registered controller; processEvents then runs whatever events the teardown
        // queued before the run ends.
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    // Books and currencies ------------------------------------------------------------

    void currenciesWithoutSignIn()
    {
        // Currencies must load with neither token nor user id.
        constant::clearData({"token", "id"});
        auto *c = find<CurrencyController>();
        QCoro::waitFor(c->getAllAsync());
        // At least two, since the book tests pick the currency at index 1.
        QVERIFY(c->currencies().size() >= 2);
        QVERIFY(!c->isLoading());
        useSession();
    }

    void currentBookTotals()
    {
        // A new controller, so the totals come from this load alone.
        auto *books = fresh<BookController>();
        QCoro::waitFor(books->getAllAsync());
        QCoro::waitFor(books->loadDefaultAsync());
        QVERIFY(books->book());
        QCOMPARE(books->book()->id, std::optional<int>(int(account.bookId)));
        QCOMPARE(books->transactions().size(), 4);
        // 1000 + 500 in, 400 + 250.5 out, and 1500 − 650.5 = 849.5.
        QCOMPARE(books->book()->totalIn, 1500.0);
        QCOMPARE(books->book()->totalOut, 650.5);
        QCOMPARE(books->book()->balance, 849.5);
        QVERIFY(!books->isLoading());
    }

    void bookWithoutTransactionsAndMissingBook()
    {
        auto *books = fresh<BookController>();
        QCoro::waitFor(books->loadDefaultAsync());
        QVERIFY(books->hasBook());
        QCOMPARE(books->transactions().size(), 4);

        // A second book in currency 1 with no transactions.
        const StandinReply made = client().post(api(fmt("/user/%1/books", account.userId)),
                                                {{"name", "Empty"}, {"currency_id", "1"}}, account.token);
        const int empty = int(made.data().toObject().value("id").toInteger());
        QVERIFY(empty);
        QCoro::waitFor(books->getBookAsync(empty, true));
        QCOMPARE(books->book()->name, "Empty");
        QCOMPARE(books->book()->totalIn, 0.0);
        QCOMPARE(books->book()->balance, 0.0);
        // A zero balance reads as "balanced".
        QCOMPARE(books->book()->status(), "balanced");
        QVERIFY(books->transactions().isEmpty());

        // The account's book is loaded again first, so the empty result below is seen to clear an
        // existing book and its four transactions.
        QCoro::waitFor(books->loadDefaultAsync());
        QCOMPARE(books->transactions().size(), 4);
        // No book comes back: neither the book nor its transactions stay.
        QCoro::waitFor(books->getBookAsync(987654, false));
        QVERIFY(!books->hasBook());
        QVERIFY(books->transactions().isEmpty());
    }

    void bookFormAddSearchUpdateDelete()
    {
        auto *books = fresh<BookController>();
        QCoro::waitFor(books->getAllAsync());
        const qsizetype before = books->allBooks().size();
        // Attached so the form's checks record their errors.
        books->formKey()->attach();

        // No currency: the form check refuses and nothing is sent.
        books->setNameController("Second shop");
        // Without a currency, the form check records "currency_required" and the add sends
        // nothing.
        QCoro::waitFor(books->addAsync());
        QCOMPARE(books->formKey()->errorOf("currency"), "currency_required");
        QCOMPARE(books->allBooks().size(), before);

        books->setCurrencyId(2);
        // A successful add empties the name and the currency.
        QCoro::waitFor(books->addAsync());
        QCOMPARE(books->allBooks().size(), before + 1);
        QCOMPARE(books->nameController(), QString());
        QVERIFY(books->currencyIdValue().isNull());

        // The search ignores case: "SECOND" finds "Second shop".
        books->search("SECOND");
        QCOMPARE(books->books().size(), 1);
        const Book second = books->books().first();
        QCOMPARE(second.currencyId, std::optional<int>(2));
        books->search("");
        QCOMPARE(books->books().size(), books->allBooks().size());

        // Edit: a book without currency_id finds its currency by name or symbol.
        Book noCurrencyId = second;
        noCurrencyId.currencyId.reset();
        // The symbol, upper-cased and followed by two blanks, still resolves to the currency at
        // index 1.
        noCurrencyId.currency = find<CurrencyController>()->currencies().at(1).symbol.toUpper() + "  ";
        books->setData(noCurrencyId);
        QCOMPARE(books->currencyIdValue().toInt(), find<CurrencyController>()->currencies().at(1).id);
        books->editFormKey()->attach();
        books->setNameController("Renamed shop");
        // Renamed while it is the current book: the stored name and the settings follow.
        const int current = constant::getIntData("book_id").value_or(0);
        constant::saveIntData("book_id", second.id.value());
        constant::saveData("book", second.name);
        auto *settings = find<SettingController>();
        // Settings read the book before the rename, so the test can see them follow it.
        settings->getBook();
        QVERIFY(QCoro::waitFor(books->updateBookAsync()));
        QCOMPARE(constant::getData("book"), std::optional<QString>("Renamed shop"));
        QCOMPARE(settings->bookName(), "Renamed shop");
        QCOMPARE(settings->currencyId(), find<CurrencyController>()->currencies().at(1).id);
        constant::saveIntData("book_id", current);
        settings->getBook();
        books->search("renamed");
        QCOMPARE(books->books().size(), 1);

        // Deleting the added book brings the count back to what it was before.
        QVERIFY(QCoro::waitFor(books->deleteBookAsync(second.id.value())));
        QCOMPARE(books->allBooks().size(), before);
        QVERIFY(!books->isLoading());
    }

    // Contacts -------------------------------------------------------------------------

    void contactListsFilterAndStatus()
    {
        // At this point only the two contacts of initTestCase exist.
        auto *contacts = fresh<ContactController>();
        QCoro::waitFor(contacts->getAllAsync());
        QCOMPARE(contacts->contacts().size(), 2);
        // Ali has only a debit, so his balance is negative and he is the debtor. Maryam's positive
        // balance makes her the creditor.
        QCoro::waitFor(contacts->filterAsync("debtor"));
        QCOMPARE(contacts->contacts().size(), 1);
        QCOMPARE(contacts->contacts().first().name, "Ali");
        QCOMPARE(contacts->contacts().first().status(), "debtor");
        QCoro::waitFor(contacts->filterAsync("creditor"));
        QCOMPARE(contacts->contacts().first().id, int(maryam));
        QCoro::waitFor(contacts->filterAsync("all"));
        QCOMPARE(contacts->contacts().size(), 2);

        QCoro::waitFor(contacts->getInfoAsync(int(maryam)));
        // 1000 + 500 − 400.
        QCOMPARE(contacts->currentContact()->balance, 1100.0);
        QCOMPARE(contacts->allTransactions().size(), 3);
        // "500.0" finds the credit of 500. "1,000" with its comma finds nothing. Blanks count as
        // no search and show all three.
        contacts->searchTransactions("500.0");
        QCOMPARE(contacts->transactions().size(), 1);
        contacts->searchTransactions("1,000");
        QCOMPARE(contacts->transactions().size(), 0);
        contacts->searchTransactions("   ");
        QCOMPARE(contacts->transactions().size(), 3);
        // Clearing the contact's filter shows the whole loaded list again.
        contacts->searchTransactions("500.0");
        contacts->clearTransactionFilter();
        QCOMPARE(contacts->transactions().size(), 3);
    }

    void contactSearchSegments_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // Dots, slashes, percent, "?" and "#" must be searched for as text; none may change the
        // route. A name matches only if it contains the characters.
        QTest::newRow("two dots") << ".." << QStringList{"a..b"};
        QTest::newRow("one dot") << "." << QStringList{"a..b"};
        QTest::newRow("slash") << "/" << QStringList{"x/y"};
        QTest::newRow("dots and slash") << "../" << QStringList{};
        QTest::newRow("percent") << "%" << QStringList{"50% off"};
        QTest::newRow("persian") << u"مریم"_qs << QStringList{u"مریم صدیقی"_qs};
        QTest::newRow("question mark and hash") << "?#" << QStringList{};
        // A query of blanks does not search; the full list of five contacts is reloaded.
        QTest::newRow("blanks reload the list")
            << "   " << QStringList{"50% off", "Ali", "a..b", "x/y", u"مریم صدیقی"_qs};
    }
    void contactSearchSegments()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        // Static, so the three contacts are added once across all rows. They stay in the book for
        // the tests that follow.
        static bool seeded = false;
        if (!seeded) {
            seeded = addContact("a..b", "0700000011") && addContact("x/y", "0700000012")
                && addContact("50% off", "0700000013");
            QVERIFY(seeded);
        }
        auto *contacts = find<ContactController>();
        QCoro::waitFor(contacts->getAllAsync());
        // Records only the requests of this row's search.
        RequestLog log;
        contacts->setSearchController(query);
        QCoro::waitFor(contacts->searchAsync());
        QStringList got;
        for (const Contact &c : contacts->contacts())
            got << c.name;
        got.sort();
        names.sort();
        QCOMPARE(got, names);
        // Whatever went out stayed in its own route.
        for (const QString &line : log.lines)
            QVERIFY2(line.startsWith(fmt("GET /user/search-contacts/%1/", account.bookId))
                         || line == fmt("GET /user/%1/%2/contacts", account.userId, account.bookId),
                     qPrintable(line));
        QVERIFY(!contacts->isLoading());
    }

    void contactFormWrites()
    {
        auto *contacts = fresh<ContactController>();
        contacts->formKey()->attach();
        // Name and phone are trimmed, and setting the phone fills the username with the trimmed
        // phone.
        contacts->setNameController("  Karim  ");
        contacts->setType("vendor");
        contacts->setPhoneController("0700000077 ");
        QCOMPARE(contacts->usernameController(), "0700000077");
        // A successful add empties the name field.
        QVERIFY(QCoro::waitFor(contacts->addAsync()));
        QCOMPARE(contacts->nameController(), QString());
        const auto it = std::find_if(contacts->contacts().cbegin(), contacts->contacts().cend(),
                                     [](const Contact &c) { return c.name == "Karim"; });
        QVERIFY(it != contacts->contacts().cend());
        const Contact karim = *it;
        QCOMPARE(karim.phone, "0700000077");
        QCOMPARE(karim.username, "0700000077");

        // setData opens Karim for editing; a successful update leaves edit mode.
        contacts->setData(karim);
        contacts->setNoteController("supplier of tea");
        QVERIFY(QCoro::waitFor(contacts->updateContactAsync()));
        QCOMPARE(contacts->currentContact()->note, "supplier of tea");
        QVERIFY(!contacts->isEdit());

        // A refused write keeps the form as it is.
        contacts->setData(karim);
        // The phone check records "phone_invalid", and the typed value stays in the form.
        contacts->setPhoneController("12345");
        QVERIFY(!QCoro::waitFor(contacts->updateContactAsync()));
        QCOMPARE(contacts->formKey()->errorOf("phone"), "phone_invalid");
        QCOMPARE(contacts->phoneController(), "12345");

        // With the book controller loaded, deleting a contact reloads the contact list, then the
        // book's detail and transactions, in that order.
        auto *books = find<BookController>();
        QCoro::waitFor(books->loadDefaultAsync());
        RequestLog log;
        QCoro::waitFor(contacts->deleteContactAsync(karim.id));
        QCOMPARE(log.lines,
                 (QStringList{fmt("DELETE /user/contacts/%1", karim.id),
                              fmt("GET /user/%1/%2/contacts", account.userId, account.bookId),
                              fmt("GET /user/%1/book-detail/%2", account.userId, account.bookId),
                              fmt("GET /user/book/transactions/%1", account.bookId)}));
        QVERIFY(std::none_of(contacts->contacts().cbegin(), contacts->contacts().cend(),
                             [&](const Contact &c) { return c.id == karim.id; }));
    }

    // Overlapping loads ---------------------------------------------------------------

    void lateAnswersNeverOverwrite()
    {
        auto *contacts = fresh<ContactController>();
        // Maryam's read is delayed 700 ms, so Ali's read, started later, answers first.
        fail("slow", fmt("/user/contact/%1", maryam), 700);
        QCoro::Task<void> first = contacts->getInfoAsync(int(maryam));
        QCoro::waitFor(contacts->getInfoAsync(int(ali)));
        QCOMPARE(contacts->currentContact()->id, int(ali));
        // The late answer must not replace Ali's contact or transactions.
        QCoro::waitFor(std::move(first));
        QCOMPARE(contacts->currentContact()->id, int(ali));
        QCOMPARE(contacts->allTransactions().size(), 1);
        QCOMPARE(contacts->allTransactions().first().contactId, std::optional<int>(int(ali)));
        QVERIFY(!contacts->isLoading());

        auto *books = fresh<BookController>();
        const StandinReply made = client().post(api(fmt("/user/%1/books", account.userId)),
                                                {{"name", "Other"}, {"currency_id", "1"}}, account.token);
        const int other = int(made.data().toObject().value("id").toInteger());
        // The account book's detail is delayed, so the later request for "Other" answers first.
        // The late answer is dropped, and "Other" shows no transactions.
        fail("slow", fmt("/user/%1/book-detail/%2", account.userId, account.bookId), 700);
        QCoro::Task<void> late = books->getBookAsync(int(account.bookId), true);
        QCoro::waitFor(books->getBookAsync(other, true));
        QCoro::waitFor(std::move(late));
        QCOMPARE(books->book()->name, "Other");
        QVERIFY(books->transactions().isEmpty());
        QVERIFY(!books->isLoading());

        // A book switch while the previous book's list is on its way.
        auto *transactions = fresh<TransactionController>();
        QCoro::waitFor(transactions->getAllAsync());
        // The account book's transaction list is delayed while book_id switches to "Other". The
        // late list is dropped, leaving an empty list whose next number is 1.
        fail("slow", fmt("/user/%1/transactions/%2", account.userId, account.bookId), 700);
        QCoro::Task<void> before = transactions->getAllAsync();
        // book_id stays on "Other" until init's useSession restores it for the next test.
        constant::saveIntData("book_id", other);
        QCoro::waitFor(transactions->getAllAsync());
        QCoro::waitFor(std::move(before));
        QVERIFY(transactions->allTransactions().isEmpty());
        QCOMPARE(transactions->nextTransactionNo(), 1);
        QVERIFY(!transactions->isLoading());
    }

    // Loading flags on failure ------------------------------------------------------------

    void loadingEndsOnFailures_data()
    {
        // An empty alert means none is expected; "request_failed" stands for its translated text.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("alert");
        QTest::newRow("contact list, status 500") << "contacts" << "status500" << "Server request failed (500).";
        QTest::newRow("book page, html") << "book" << "html"
                                         << "The server returned a web verification page instead of API data.";
        // A load that fails without an answer keeps the screen as it was; a write says so.
        QTest::newRow("contact search, malformed") << "search" << "malformed" << "";
        QTest::newRow("transaction list, invalid utf-8") << "transactions" << "invalid_utf8" << "";
        QTest::newRow("transaction add, malformed") << "add" << "malformed" << "request_failed";
    }
    void loadingEndsOnFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, mode);
        QFETCH(QString, alert);
        // Controllers of their own (no start-up loads) and no cached copy to fall back on.
        ContactController contactsOwn;
        BookController booksOwn;
        TransactionController transactionsOwn;
        ContactController *contacts = &contactsOwn;
        BookController *books = &booksOwn;
        TransactionController *transactions = &transactionsOwn;
        // Each cache key goes through ApiHelper::scopedKey with the name the controller stores
        // under, so removing it leaves the failed load no copy to show.
        CacheService::remove(ApiHelper::scopedKey("contacts"));
        CacheService::remove(ApiHelper::scopedKey(fmt("book_detail%1", account.bookId)));
        CacheService::remove(ApiHelper::scopedKey(fmt("transactions_%1", account.bookId)));
        AlertQueue::instance().clear();

        // Watches the controller the row's operation uses.
        QSignalSpy busy(operation == "book" ? static_cast<ControllerBase *>(books)
                            : operation == "add" || operation == "transactions" ? static_cast<ControllerBase *>(transactions)
                                                                                 : static_cast<ControllerBase *>(contacts),
                        &ControllerBase::loadingChanged);
        if (operation == "contacts") {
            fail(mode, fmt("/user/%1/%2/contacts", account.userId, account.bookId));
            QCoro::waitFor(LedgerController::loaded(contacts->getAllAsync()));
        } else if (operation == "book") {
            // The failure is registered on the route without the book id; the request to the
            // book's detail starts with that path.
            fail(mode, fmt("/user/%1/book-detail/", account.userId));
            QCoro::waitFor(LedgerController::loaded(books->getBookAsync(int(account.bookId), true)));
        } else if (operation == "search") {
            fail(mode, "/user/search-contacts/");
            contacts->setSearchController("Ali");
            QCoro::waitFor(LedgerController::loaded(contacts->searchAsync()));
        } else if (operation == "transactions") {
            fail(mode, fmt("/user/%1/transactions/", account.userId));
            QCoro::waitFor(LedgerController::loaded(transactions->getAllAsync()));
        } else {
            transactions->formKey()->attach();
            transactions->setAmountController("10");
            fail(mode, "/user/transactions/");
            // A failed add yields false.
            QCOMPARE(QCoro::waitFor(LedgerController::written(transactions->addAsync("credit", int(ali)), false)),
                     false);
        }
        // On and off again.
        QCOMPARE(busy.count(), 2);
        QVERIFY(!contacts->isLoading());
        QVERIFY(!books->isLoading());
        QVERIFY(!transactions->isLoading());
        // The history holds every alert raised since the clear above.
        const QList<AlertQueue::Item> shown = AlertQueue::instance().history();
        if (alert.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.last().message, alert == "request_failed" ? trk("request_failed") : alert);
            QCOMPARE(shown.last().status, false);
        }
    }

    // Transaction writes and their reloads ---------------------------------------------

    void addThenReloads()
    {
        auto *transactions = fresh<TransactionController>();
        auto *contacts = fresh<ContactController>();
        auto *books = fresh<BookController>();
        QCoro::waitFor(transactions->getAllAsync());
        QCoro::waitFor(contacts->getAllAsync());
        QCoro::waitFor(books->loadDefaultAsync());
        // The stored numbers are 3, none, 7 and 2; the highest is 7, so the next is 8.
        QCOMPARE(transactions->nextTransactionNo(), 8);

        // clearForm proposes "8"; the field is then emptied, so the transaction is stored without
        // a number.
        transactions->clearForm();
        QCOMPARE(transactions->numberController(), "8");
        transactions->formKey()->attach();
        transactions->setNumberController("");
        transactions->setAmountController("250");
        // Blanks around the text, and the "&" and "+" characters, check how the description is
        // sent; it is stored trimmed with both characters kept.
        transactions->setDescriptionController(" Oil & ghee + salt ");
        transactions->setDate("2025-02-01");
        transactions->setTime("09:10");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // A real JPEG file; editKeepsStoredReceiptThenReloads later finds this transaction by its
        // receipt.
        const QString receipt = folder.filePath("receipt.jpg");
        QVERIFY(picture.save(receipt, "JPG"));
        transactions->setReceipt(receipt);

        RequestLog log;
        QVERIFY(QCoro::waitFor(transactions->addAsync("credit", int(ali))));
        const QString bid = QString::number(account.bookId);
        const QString uid = QString::number(account.userId);
        // A write reloads in this order: the book's transactions, the contacts, the contact's
        // detail and transactions, then the book's detail and transactions.
        QCOMPARE(log.lines, (QStringList{"POST /user/transactions/" + uid,
                                         "GET /user/" + uid + "/transactions/" + bid,
                                         "GET /user/" + uid + "/" + bid + "/contacts",
                                         fmt("GET /user/contact/%1", ali),
                                         fmt("GET /user/contact/transactions/%1", ali),
                                         "GET /user/" + uid + "/book-detail/" + bid,
                                         "GET /user/book/transactions/" + bid}));

        // The backend's record.
        QJsonObject stored;
        for (const QJsonValue &v : bookTransactions())
            if (v.toObject().value("description").toString() == "Oil & ghee + salt")
                stored = v.toObject();
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored.value("amount").toDouble(), 250.0);
        // An empty number is stored as null or as an empty text.
        QVERIFY(stored.value("transaction_no").isNull() || stored.value("transaction_no").toString().isEmpty());
        QCOMPARE(stored.value("transaction_date").toString(), "2025-02-01 09:10");
        QVERIFY(!stored.value("receipt").toString().isEmpty());

        // The controllers' lists.
        QCOMPARE(transactions->allTransactions().size(), 5);
        QCOMPARE(transactions->transactions().size(), 5);
        QCOMPARE(contacts->currentContact()->id, int(ali));
        // −250.5 + 250 = −0.5.
        QCOMPARE(contacts->currentContact()->balance, -0.5);
        QCOMPARE(contacts->allTransactions().size(), 2);
        // 1500 + 250.
        QCOMPARE(books->book()->totalIn, 1750.0);
        QCOMPARE(books->transactions().size(), 5);
        // The form was reset before the reload, with the proposal of the list before it.
        QCOMPARE(transactions->numberController(), "8");
        QCOMPARE(transactions->receiptPath(), QString());
        QVERIFY(!transactions->isLoading());
    }

    void editKeepsStoredReceiptThenReloads()
    {
        auto *transactions = fresh<TransactionController>();
        auto *contacts = fresh<ContactController>();
        auto *books = fresh<BookController>();
        QCoro::waitFor(transactions->getAllAsync());
        QCoro::waitFor(books->loadDefaultAsync());
        // The transactions of initTestCase were written with an empty receipt, so the one found is
        // the credit that addThenReloads added with its file.
        const auto it = std::find_if(transactions->allTransactions().cbegin(), transactions->allTransactions().cend(),
                                     [](const Transaction &t) { return !t.receipt.isEmpty(); });
        QVERIFY(it != transactions->allTransactions().cend());
        const Transaction withReceipt = *it;

        // A receipt picked for a new transaction, then given up for an edit.
        transactions->clearForm();
        // A file picked for a new transaction is dropped by setData for the edit, so the edit
        // sends no new receipt.
        transactions->setReceipt(folder.filePath("receipt.jpg"));
        transactions->setData(withReceipt);
        QCOMPARE(transactions->receiptPath(), QString());
        transactions->formKey()->attach();
        transactions->setAmountController("300");

        RequestLog log;
        QVERIFY(QCoro::waitFor(transactions->editAsync(withReceipt.type, withReceipt.idOrZero())));
        const QString bid = QString::number(account.bookId);
        const QString uid = QString::number(account.userId);
        const int cid = withReceipt.contactId.value();
        // The same reload order as an add, with the edited transaction's contact.
        QCOMPARE(log.lines, (QStringList{fmt("PUT /user/transactions/%1", withReceipt.idOrZero()),
                                         "GET /user/" + uid + "/transactions/" + bid,
                                         "GET /user/" + uid + "/" + bid + "/contacts",
                                         fmt("GET /user/contact/%1", cid),
                                         fmt("GET /user/contact/transactions/%1", cid),
                                         "GET /user/" + uid + "/book-detail/" + bid,
                                         "GET /user/book/transactions/" + bid}));
        const QJsonObject stored = storedTransaction(withReceipt.idOrZero());
        QCOMPARE(stored.value("amount").toDouble(), 300.0);
        // The stored receipt and the contact stay as they were.
        QCOMPARE(stored.value("receipt").toString(), withReceipt.receipt);
        QCOMPARE(stored.value("contact_id").toInteger(), cid);
        // The amount goes from 250 to 300, adding 50: 1750 becomes 1800, and Ali's −0.5 becomes
        // 49.5.
        QCOMPARE(books->book()->totalIn, 1800.0);
        QCOMPARE(contacts->currentContact()->balance, 49.5);
        QVERIFY(!transactions->isEdit());
        QCOMPARE(transactions->amountController(), QString());
        QVERIFY(!transactions->isLoading());
    }

    void editKeepsAnUntouchedFraction()
    {
        auto *transactions = fresh<TransactionController>();
        const qint64 id = addTransaction(ali, "debit", "99.75", "", "fraction");
        QCoro::waitFor(transactions->getAllAsync());
        const auto it = std::find_if(transactions->allTransactions().cbegin(), transactions->allTransactions().cend(),
                                     [id](const Transaction &t) { return t.idOrZero() == id; });
        QVERIFY(it != transactions->allTransactions().cend());
        transactions->setData(*it);
        transactions->formKey()->attach();
        transactions->setDescriptionController("fraction kept");
        // Only the description changes; the amount of 99.75 must come back unrounded.
        QVERIFY(QCoro::waitFor(transactions->editAsync("debit", int(id))));
        QCOMPARE(storedTransaction(id).value("amount").toDouble(), 99.75);
        QCOMPARE(storedTransaction(id).value("description").toString(), "fraction kept");
    }

    void deleteThenReloads()
    {
        auto *transactions = fresh<TransactionController>();
        auto *contacts = fresh<ContactController>();
        auto *books = fresh<BookController>();
        const qint64 id = addTransaction(maryam, "credit", "75", "", "to delete");
        QCoro::waitFor(transactions->getAllAsync());
        const qsizetype before = transactions->allTransactions().size();

        RequestLog log;
        QCoro::waitFor(transactions->deleteTransAsync(int(id), int(maryam)));
        const QString bid = QString::number(account.bookId);
        const QString uid = QString::number(account.userId);
        // After a deletion, the contact's detail and transactions are read before the contact
        // list, unlike after an add or an edit.
        QCOMPARE(log.lines, (QStringList{fmt("DELETE /user/transactions/%1", id),
                                         "GET /user/" + uid + "/transactions/" + bid,
                                         fmt("GET /user/contact/%1", maryam),
                                         fmt("GET /user/contact/transactions/%1", maryam),
                                         "GET /user/" + uid + "/" + bid + "/contacts",
                                         "GET /user/" + uid + "/book-detail/" + bid,
                                         "GET /user/book/transactions/" + bid}));
        QVERIFY(storedTransaction(id).isEmpty());
        QCOMPARE(transactions->allTransactions().size(), before - 1);
        QCOMPARE(contacts->currentContact()->id, int(maryam));
        QVERIFY(std::none_of(books->transactions().cbegin(), books->transactions().cend(),
                             [id](const Transaction &t) { return t.idOrZero() == id; }));
        QVERIFY(!transactions->isLoading());
    }

    void refusedWriteKeepsTheForm()
    {
        auto *transactions = fresh<TransactionController>();
        transactions->formKey()->attach();
        transactions->clearForm();
        transactions->setAmountController("10");
        RequestLog log;
        // A contact of nobody's: the backend refuses, nothing reloads.
        QVERIFY(!QCoro::waitFor(transactions->addAsync("credit", 999999)));
        // Only the refused POST went out; nothing was reloaded.
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(transactions->amountController(), "10");
        QVERIFY(!transactions->isLoading());

        // A refusal for a text too long says so, in the backend's words, and keeps the form.
        AlertQueue::instance().clear();
        // 2001 copies of a single character; the backend's refusal message names the description
        // field.
        const QString tooLong(2001, u'\u0634');
        transactions->setDescriptionController(tooLong);
        QVERIFY(!QCoro::waitFor(transactions->addAsync("credit", int(ali))));
        const QList<AlertQueue::Item> shown = AlertQueue::instance().history();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown.first().status);
        QVERIFY2(shown.first().message.contains(QLatin1String("description")), qPrintable(shown.first().message));
        QCOMPARE(transactions->descriptionController(), tooLong);
    }

    void searchAndServerFilter()
    {
        auto *transactions = fresh<TransactionController>();
        QCoro::waitFor(transactions->getAllAsync());
        // Searching by Maryam's name keeps only her transactions.
        transactions->searchTransactions(u"مریم"_qs);
        QVERIFY(!transactions->transactions().isEmpty());
        QVERIFY(std::all_of(transactions->transactions().cbegin(), transactions->transactions().cend(),
                            [this](const Transaction &t) { return t.contactId == int(maryam); }));
        transactions->searchTransactions("");
        QCOMPARE(transactions->transactions().size(), transactions->allTransactions().size());

        transactions->setType("debit");
        // The type filter runs on the backend, so the loaded list itself holds only debits.
        QCoro::waitFor(transactions->filterTransactionsAsync());
        QVERIFY(std::all_of(transactions->allTransactions().cbegin(), transactions->allTransactions().cend(),
                            [](const Transaction &t) { return t.type == "debit"; }));
        // The debit numbers are 2 and blanks, so the next is 3.
        QCOMPARE(transactions->nextTransactionNo(), 3);
        transactions->clearFilter();
        // After clearFilter, the date text is back to its key, and the next filter reloads
        // everything, where the highest number is 7.
        QCOMPARE(transactions->dateRangeText(), "select_date_range");
        QCoro::waitFor(transactions->filterTransactionsAsync());
        QCOMPARE(transactions->nextTransactionNo(), 8);
    }

    void contactSignInThenRestore()
    {
        const qint64 id = addContact("Nasir", "0700000099");
        QVERIFY(id);
        AlertQueue::instance().clear();
        // A wrong second value is refused with one failure alert, and contact mode is not entered.
        QVERIFY(!QCoro::waitFor(ContactController::authContactAsync("0700000099", "wrong")));
        QCOMPARE(AlertQueue::instance().history().size(), 1);
        QCOMPARE(AlertQueue::instance().history().last().status, false);
        QVERIFY(!LocalStore::instance().readBool("isContactLogin"));

        // Signed out as the owner; the contact's own token opens its reads.
        constant::clearData({"id", "token", "book_id"});
        LocalStore::instance().write("isLogin", false);
        // Phone and username are equal, as addContact stored them.
        const std::optional<Contact> contact = QCoro::waitFor(ContactController::authContactAsync("0700000099", "0700000099"));
        QVERIFY(contact);
        QCOMPARE(contact->id, int(id));
        QVERIFY(LocalStore::instance().readBool("isContactLogin"));
        QCOMPARE(constant::getIntData("contact_id"), std::optional<int>(int(id)));
        // The contact's token is its session's, never the owner's.
        QVERIFY(!constant::getData("token"));
        QCOMPARE(ContactService::session()->contactId, int(id));
        // A new controller rebuilds the contact from the stored contact_id and session.
        ContactController restored;
        QCoro::waitFor(restored.initAuthContactAsync());
        QCOMPARE(restored.currentContact()->name, "Nasir");
        leaveContactMode();
    }

    // The contact mode's start with the backend unavailable and no copy of the
    // contact: the user is told, as by any screen's load, and start-up goes on.
    void contactRestoreAtStartUpTellsAnUnavailableBackend()
    {
        // Built first, so its start-up loads end while the owner is still signed in.
        fresh<ContactController>();
        useContactMode(ali, "0700000002");
        constant::saveIntData("contact_id", int(ali));
        // With no cached copy, the restore depends on the backend, which answers 500.
        CacheService::remove(ApiHelper::scopedKey(fmt("contact_%1", ali)));
        fail("status500", fmt("/user/contact/%1", ali));
        AlertQueue::instance().clear();
        // The restore returns normally and raises a single alert.
        QCoro::waitFor(restoreSignedInContact());
        const QList<AlertQueue::Item> shown = AlertQueue::instance().history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, "Server connection");
        QCOMPARE(shown.first().message, "Server request failed (500).");
        QCOMPARE(shown.first().status, false);
        leaveContactMode();
    }

    void contactRestoreIsSharedByConcurrentCallers()
    {
        auto *contacts = fresh<ContactController>();
        useContactMode(ali, "0700000002");
        constant::saveIntData("contact_id", int(ali));
        RequestLog log;
        // The second call starts before the first ends. Both complete, yet only one read of the
        // contact goes out.
        QCoro::Task<void> one = contacts->initAuthContactAsync();
        QCoro::Task<void> two = contacts->initAuthContactAsync();
        QCoro::waitFor(std::move(two));
        QCoro::waitFor(std::move(one));
        QCOMPARE(log.lines.count(fmt("GET /user/contact/%1", ali)), 1);
        QCOMPARE(contacts->currentContact()->id, int(ali));
        leaveContactMode();
    }
};

RAVANIK_TEST_MAIN(TestLedgerBackend)
#include "test_ledger_backend.moc"
