// The current book and what follows it, against the stand-in backend: the switch that
// every book-scoped list follows (late answers of the previous book dropped), a stored
// book that no longer exists, and the contact account's delete, call and balance text.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/currency_controller.h"
#include "controllers/main_controller.h"
#include "controllers/setting_controller.h"
#include "controllers/transaction_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/dashboard_format.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "platform/share.h"
#include "platform/url_launcher.h"
#include "standin_session.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Request paths below /api in the order their answers arrived.
class RequestLog : public QObject
{
public:
    // Connects to the shared network manager's finished signal, so every reply that any controller
    // completes while this log exists is recorded. Because this object is the connection's
    // context, the lambda stops firing once the log is destroyed. Entries are in order of
    // completion, not order of sending.
    RequestLog()
    {
        connect(&ApiHelper::network(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
            QString path = r->url().path();
            // Drops the four characters of "/api" so entries compare equal to the strings built
            // with path(), e.g. "/api/user/7/books" becomes "/user/7/books"; paths outside /api
            // are kept whole.
            if (path.startsWith("/api"))
                path = path.mid(4);
            lines << path;
        });
    }
    QStringList lines;
};

// Waits up to 8000 ms until the shared network manager has no QNetworkReply child left, and
// returns false on timeout. A reply counts until it is destroyed, not merely until it finishes.
bool quiet()
{
    return QTest::qWaitFor([] { return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty(); }, 8000);
}

// A launcher that records what it was asked to open and answers as told.
class FakeLauncher : public UrlLauncher
{
public:
    // Returned by both launch and openFile; callContact sets it to false to act as a system that
    // cannot dial.
    bool answer = true;
    // Every URL passed to launch, in call order, including those whose launch returned false.
    QList<QUrl> opened;
    bool launch(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
    bool openFile(const QString &) override { return answer; }
};

// A share service that records what it was handed and answers as told.
class FakeShare : public Share
{
public:
    // Returned by all three share methods; shareBalance sets its status and path for each data
    // row.
    ShareResult answer;
    // Which method ran last, as "copy", "save" or "open"; shareBalance compares it with the way it
    // passed to shareBalanceAsync.
    QString how;
    QString text;
    QString fileName;
    QCoro::Task<ShareResult> shareText(const QString &t, const QString &) override
    {
        how = "copy";
        text = t;
        co_return ShareResult(answer);
    }
    QCoro::Task<ShareResult> shareFile(const QByteArray &data, const QString &name, const QString &) override
    {
        how = "save";
        // The bytes are read as UTF-8 so they can be compared with the controller's balance text.
        text = QString::fromUtf8(data);
        fileName = name;
        co_return ShareResult(answer);
    }
    QCoro::Task<ShareResult> openFile(const QByteArray &data, const QString &name, const QString &) override
    {
        how = "open";
        text = QString::fromUtf8(data);
        fileName = name;
        co_return ShareResult(answer);
    }
};

// Keeps the server's order; callers sort first when they compare lists whose order is not fixed.
QStringList names(const QList<Contact> &contacts)
{
    QStringList out;
    for (const Contact &c : contacts)
        out << c.name;
    return out;
}

} // namespace

// All tests share one backend process and the account, books, contacts and transactions made in
// initTestCase. init() points the stored current book back at the first book before each test.
// Books and contacts that tests add stay on the server, so no test counts every book.
class TestCurrentBook : public QObject
{
    Q_OBJECT

    StandinProcess backend;
    // Filled by startSignedIn; its userId, token and bookId go into every request this class
    // makes.
    StandinProcess::Account account;
    QTemporaryDir folder;
    // Zero means not created; initTestCase verifies that the second book got an id.
    qint64 bookA = 0;
    qint64 bookB = 0;

    StandinClient &client() { return backend.client(); }
    // Paths passed here start with "/", as path() builds them.
    QString api(const QString &path) const { return backend.baseUrl() + path; }
    // Fills %1 with a, and %2 with b only when b is nonzero. For example, "/user/%1/%2/contacts"
    // with 7 and 3 gives "/user/7/3/contacts". Callers pass b only for patterns that contain %2.
    QString path(const char *pattern, qint64 a, qint64 b = 0) const
    {
        QString p = QString::fromLatin1(pattern).arg(a);
        return b ? p.arg(b) : p;
    }

    // Creates the book on the server directly, without any controller, and returns its id, or 0
    // when the reply is not a success.
    qint64 addBook(const QString &name)
    {
        const StandinReply r = client().post(api(path("/user/%1/books", account.userId)),
                                             {{"name", name}, {"currency_id", "1"}}, account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // Every contact gets the same phone number, username and type; only the book and the name
    // differ. Returns 0 when the server refuses.
    qint64 addContact(qint64 book, const QString &name)
    {
        const StandinReply r = client().post(api(path("/user/%1/%2/contacts", account.userId, book)),
                                             {{"name", name}, {"phone", "0700000001"}, {"note", ""},
                                              {"type", "customer"}, {"username", "0700000001"}},
                                             account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // All transactions share one fixed date. QVERIFY inside this void helper only leaves the
    // helper, so a failed post does not stop the calling test.
    void addTransaction(qint64 contact, const QString &type, const QString &amount, const QString &description)
    {
        const StandinReply r = client().post(api(path("/user/transactions/%1", account.userId)),
                                             {{"contact_id", QString::number(contact)}, {"transaction_no", ""},
                                              {"type", type}, {"amount", amount},
                                              {"transaction_date", "2025-01-05 10:00"},
                                              {"description", description}, {"receipt", ""}},
                                             account.token);
        QVERIFY(r.success());
    }
    // Posts to the backend's /__test/fail route to change how it answers later requests; the modes
    // used here are "slow", "clear", "answer" and "status500". Any status other than 200 fails the
    // test.
    void hook(const StandinForm &form)
    {
        QCOMPARE(client().post(backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    // The 900 ms default outlasts the 100 ms wait before the switch, so the first book's answers
    // arrive after it.
    void slow(const QString &p, int ms = 900) { hook({{"mode", "slow"}, {"path", p}, {"ms", QString::number(ms)}}); }
    // Writes the session and book keys that controllers read at start-up. The name is "Shop A" for
    // the first book and "Shop B" for any other id, so tests that use a book of their own
    // overwrite it when the name matters. The currency id is always 1.
    void useBook(qint64 book)
    {
        constant::saveData("id", QString::number(account.userId));
        constant::saveData("token", account.token);
        constant::saveIntData("book_id", int(book));
        constant::saveData("book", book == bookA ? "Shop A" : "Shop B");
        constant::saveIntData("currency_id", 1);
    }
    // Fresh instances of the book-scoped controllers, their start-up loads ended.
    void freshControllers()
    {
        // Dropping each type and then looking it up makes the registry build a new one through the
        // factories from initTestCase, so each controller starts from what the local store holds
        // now. CurrencyController was put permanent and is not in this list, so it is kept.
        // quiet() then waits for the loads the new controllers started.
        ControllerRegistry &registry = ControllerRegistry::instance();
        for (const char *type : {"BookController", "ContactController", "TransactionController", "SettingController",
                                 "MainController"})
            registry.drop(QString::fromLatin1(type));
        find<BookController>();
        find<ContactController>();
        find<TransactionController>();
        find<SettingController>();
        find<MainController>();
        QVERIFY(quiet());
    }
    QStringList transactionDescriptions(const QList<Transaction> &list)
    {
        QStringList out;
        for (const Transaction &t : list)
            out << t.description;
        return out;
    }

private slots:
    // Book A gets a 1500 credit and a 400 debit, hence the balance of 1100 checked later; book B
    // gets a single 90 credit. The controller factories are registered only after the data exists.
    // The language is set to "en" so that trk() and the alert texts compare as English.
    void initTestCase()
    {
        QVERIFY(startSignedIn(backend, folder.path(), "book@example.test", account));
        LocalStore::instance().write("isLogin", true);
        // The account's own book serves as book A; the second book is added through the API.
        bookA = account.bookId;
        bookB = addBook("Shop B");
        QVERIFY(bookB);
        const qint64 karim = addContact(bookA, "Karim");
        const qint64 sara = addContact(bookA, "Sara");
        const qint64 nadia = addContact(bookB, "Nadia");
        QVERIFY(karim && sara && nadia);
        addTransaction(karim, "credit", "1500", "A flour");
        addTransaction(sara, "debit", "400", "A rent");
        addTransaction(nadia, "credit", "90", "B tea");

        ControllerRegistry &registry = ControllerRegistry::instance();
        registry.putPermanent(new CurrencyController);
        registry.lazyPut<MainController>([] { return new MainController; });
        registry.lazyPut<BookController>([] { return new BookController; });
        registry.lazyPut<ContactController>([] { return new ContactController; });
        registry.lazyPut<TransactionController>([] { return new TransactionController; });
        registry.lazyPut<SettingController>([] { return new SettingController; });
        Translator::instance().setLanguage("en");
    }

    // Runs before each test function and each data row. Clearing the alert queue means a test
    // reads only its own alert, and the "clear" hook removes answers injected by the previous
    // test.
    void init()
    {
        useBook(bookA);
        AlertQueue::instance().clear();
        hook({{"mode", "clear"}});
    }

    // The registry is reset, then queued events get one turn before the application exits.
    void cleanupTestCase()
    {
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    // The stored current book ----------------------------------------------------------

    void storedBookWithDefaults()
    {
        // With the three keys gone, a new controller reports no id until getBook runs. getBook
        // then falls back to id 1, the default name and currency 1.
        constant::clearData({"book_id", "book", "currency_id"});
        SettingController settings;
        QCOMPARE(settings.bookId(), std::nullopt);
        settings.getBook();
        QCOMPARE(settings.bookId(), std::optional<int>(1));
        QCOMPARE(settings.bookName(), SettingController::defaultBookName());
        QCOMPARE(settings.currencyId(), 1);
    }

    // A book without a currency is stored with currency 0; a book without an id is
    // never chosen.
    void switchStoresTheChosenBook()
    {
        freshControllers();
        auto *settings = find<SettingController>();
        settings->setBook(int(bookB), "Shop B", 0);
        QCOMPARE(constant::getIntData("book_id"), std::optional<int>(int(bookB)));
        QCOMPARE(constant::getData("book"), std::optional<QString>("Shop B"));
        QCOMPARE(constant::getIntData("currency_id"), std::optional<int>(0));
        QCOMPARE(settings->currencyId(), 0);
        QCOMPARE(find<MainController>()->bookName(), "Shop B");
        // Lets the reloads started by the switch finish, so they do not overlap the call with id
        // 0.
        QVERIFY(quiet());

        // An id of 0 is refused whole: neither the stored id nor the shown name changes, and the
        // currency 3 is not applied.
        settings->setBook(0, "No id", 3);
        QCOMPARE(constant::getIntData("book_id"), std::optional<int>(int(bookB)));
        QCOMPARE(settings->bookName(), "Shop B");
    }

    // Every list follows the switch, and the answers of loads begun for the previous
    // book (made slow by the stand-in) neither show nor fill the new book's cache.
    void switchReloadsEveryListAndDropsLateAnswers()
    {
        freshControllers();
        auto *books = find<BookController>();
        auto *contacts = find<ContactController>();
        auto *transactions = find<TransactionController>();
        // Sorted because the server's order of contacts is not part of what is checked.
        QStringList before = names(contacts->contacts());
        before.sort();
        QCOMPARE(before, (QStringList{"Karim", "Sara"}));
        // 1500 credit minus 400 debit gives 1100.
        QCOMPARE(books->book()->balance, 1100.0);

        // Open the first book's contact, search its list, then start slow loads of it.
        const int karim = std::find_if(contacts->contacts().cbegin(), contacts->contacts().cend(),
                                       [](const Contact &c) { return c.name == "Karim"; })->id;
        // Opening a contact and running a search gives the controller a current contact, that
        // contact's transactions and a search text, all of which the switch must clear.
        QCoro::waitFor(contacts->getInfoAsync(karim));
        contacts->setSearchController("Kar");
        QCoro::waitFor(contacts->searchAsync());
        // Four paths of book A are slowed by 900 ms each: its contacts, its transactions, its
        // details and the opened contact.
        slow(path("/user/%1/%2/contacts", account.userId, bookA));
        slow(path("/user/%1/transactions/%2", account.userId, bookA));
        slow(path("/user/%1/book-detail/%2", account.userId, bookA));
        slow(path("/user/contact/%1", karim));
        // These loads are started but not awaited. The 100 ms wait lets their requests go out
        // before the switch, so their answers arrive late.
        contacts->getAll();
        transactions->getAll();
        books->loadDefault();
        contacts->getInfo(karim);
        QTest::qWait(100);

        // Created after the slow requests were sent, so it records both their late answers and the
        // new book's answers.
        RequestLog log;
        find<SettingController>()->setBook(int(bookB), "Shop B", 1);
        // Nothing of the first book stays on screen while the second one loads.
        QVERIFY(contacts->contacts().isEmpty());
        QVERIFY(!contacts->hasCurrentContact());
        QVERIFY(contacts->allTransactions().isEmpty());
        QVERIFY(transactions->allTransactions().isEmpty());
        QVERIFY(!books->hasBook());
        QCOMPARE(contacts->searchController(), QString());

        QVERIFY(quiet());
        // The new book's contacts, transactions and details are fetched, and so is the list of
        // books.
        QVERIFY(log.lines.contains(path("/user/%1/%2/contacts", account.userId, bookB)));
        QVERIFY(log.lines.contains(path("/user/%1/transactions/%2", account.userId, bookB)));
        QVERIFY(log.lines.contains(path("/user/%1/book-detail/%2", account.userId, bookB)));
        QVERIFY(log.lines.contains(path("/user/%1/books", account.userId)));
        // The slow answers of the first book arrived after the second book's.
        QVERIFY(log.lines.lastIndexOf(path("/user/%1/%2/contacts", account.userId, bookA))
                > log.lines.indexOf(path("/user/%1/%2/contacts", account.userId, bookB)));

        // After every late answer of book A has arrived, the screen still shows only book B's
        // data: one contact, one transaction, and a balance of 90 from its single credit. No
        // current contact is restored.
        QCOMPARE(names(contacts->contacts()), QStringList{"Nadia"});
        QVERIFY(!contacts->hasCurrentContact());
        QCOMPARE(transactionDescriptions(transactions->allTransactions()), QStringList{"B tea"});
        QCOMPARE(books->book()->name, "Shop B");
        QCOMPARE(books->book()->balance, 90.0);
        QCOMPARE(transactionDescriptions(books->transactions()), QStringList{"B tea"});
        // No loading flag is left on by the dropped answers.
        QVERIFY(!books->isLoading() && !contacts->isLoading() && !transactions->isLoading());
        QVERIFY(!books->bookLoading());

        // The second book's cached copy is its own list.
        const std::optional<QJsonValue> cached =
            CacheService::get(QStringLiteral("%1:%2:contacts").arg(account.userId).arg(bookB));
        // The cache key is "userId:bookId:contacts", and its value is an object whose "data" array
        // holds the list. It holds book B's one contact, not book A's late list.
        QVERIFY(cached);
        const QJsonArray data = cached->toObject().value("data").toArray();
        QCOMPARE(data.size(), 1);
        QCOMPARE(data.first().toObject().value("name").toString(), "Nadia");
    }

    // A controller made after the switch loads the new book at its first lookup.
    void controllerMadeAfterTheSwitchLoadsTheNewBook()
    {
        freshControllers();
        // ContactController is absent while the switch happens, so it cannot react to it; the
        // instance made afterwards must read the new stored book by itself.
        ControllerRegistry::instance().drop("ContactController");
        find<SettingController>()->setBook(int(bookB), "Shop B", 1);
        QVERIFY(quiet());
        auto *contacts = find<ContactController>();
        QVERIFY(quiet());
        QCOMPARE(names(contacts->contacts()), QStringList{"Nadia"});
    }

    // The book opened on the book page -------------------------------------------------

    // Another book's page fills the opened book with its own totals and transactions;
    // the current book (the dashboard's) stays. A later open wins over an earlier one
    // whose answer (made slow) arrives last.
    void openedBookLeavesTheCurrentBook_data()
    {
        // In one row book A's details answer late; in the other, book A's book transactions answer
        // late.
        QTest::addColumn<bool>("detailLate");
        QTest::newRow("earlier book answer late") << true;
        QTest::newRow("earlier transactions late") << false;
    }
    void openedBookLeavesTheCurrentBook()
    {
        QFETCH(bool, detailLate);
        freshControllers();
        auto *books = find<BookController>();
        QCOMPARE(books->book()->id, std::optional<int>(int(bookA)));
        // Must stay at zero: opening a book fills only the opened book, never the dashboard's
        // current book.
        QSignalSpy dashboard(books, &BookController::bookChanged);

        slow(detailLate ? path("/user/%1/book-detail/%2", account.userId, bookA)
                        : path("/user/book/transactions/%1", bookA));
        // The task for book A is started but not awaited; book B's open is started after it and
        // awaited.
        QCoro::Task<void> earlier = books->openBookAsync(int(bookA));
        QCoro::waitFor(books->openBookAsync(int(bookB)));
        // Book B is shown before book A's slowed answer arrives.
        QCOMPARE(books->openedBook()->name, "Shop B");
        QVERIFY(quiet());
        // The earlier task finishes only now, after its slowed answer came in; it must not replace
        // book B.
        QCoro::waitFor(std::move(earlier));

        QCOMPARE(books->openedBook()->id, std::optional<int>(int(bookB)));
        // Book B's only transaction is a 90 credit, so money in and the balance are both 90.
        QCOMPARE(books->openedBook()->totalIn, 90.0);
        QCOMPARE(books->openedBook()->balance, 90.0);
        QCOMPARE(transactionDescriptions(books->openedTransactions()), QStringList{"B tea"});
        QCOMPARE(books->book()->id, std::optional<int>(int(bookA)));
        QCOMPARE(books->book()->balance, 1100.0);
        // The dashboard still holds book A's two transactions.
        QCOMPARE(books->transactions().size(), 2);
        QCOMPARE(dashboard.count(), 0);
        QVERIFY(!books->isLoading());

        // A book that is not there leaves nothing of the previous one.
        QCoro::waitFor(books->openBookAsync(987654));
        QVERIFY(!books->hasOpenedBook());
        QVERIFY(books->openedTransactions().isEmpty());
        QCOMPARE(books->book()->id, std::optional<int>(int(bookA)));
    }

    // The opened book's list narrows by type and text together; a new open shows all.
    void openedBookSearchAndType()
    {
        freshControllers();
        auto *books = find<BookController>();
        QCoro::waitFor(books->openBookAsync(int(bookA)));
        QCOMPARE(books->openedTransactions().size(), 2);
        // Only the 400 debit remains.
        books->filterOpened("debit");
        QCOMPARE(transactionDescriptions(books->openedTransactions()), QStringList{"A rent"});
        // Type and text narrow together: the only flour entry is a credit, so the debit filter
        // hides it.
        books->searchOpened("FLOUR");
        QVERIFY(books->openedTransactions().isEmpty());
        // An unknown type falls back to "all" and keeps the search text. The flour entry now shows
        // even though the text was given in capitals.
        books->filterOpened("anything");
        QCOMPARE(books->openedType(), "all");
        QCOMPARE(transactionDescriptions(books->openedTransactions()), QStringList{"A flour"});
        // Surrounding blanks are ignored and the contact's name is matched, since no description
        // contains that name.
        books->searchOpened("  karim ");
        QCOMPARE(transactionDescriptions(books->openedTransactions()), QStringList{"A flour"});
        // Opening the same book again clears both the type and the text.
        QCoro::waitFor(books->openBookAsync(int(bookA)));
        QCOMPARE(books->openedTransactions().size(), 2);
        // The totals are the whole book's, whatever is shown.
        QCOMPARE(books->openedBook()->balance, 1100.0);
    }

    // The edit form borrows the add form's fields: leaving it, after a saved or a
    // refused edit or without one, gives back what the add form held.
    void leavingTheEditGivesTheAddFormBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("left") << "left";
        QTest::newRow("saved") << "saved";
        QTest::newRow("refused") << "refused";
    }
    void leavingTheEditGivesTheAddFormBack()
    {
        QFETCH(QString, how);
        freshControllers();
        auto *books = find<BookController>();
        // Both form keys are attached for this test and detached at its end.
        books->formKey()->attach();
        books->editFormKey()->attach();
        // What the add form holds before editing starts; leaveEdit must give back exactly this.
        books->setNameController("Half typed");
        books->setCurrencyId(3);
        const auto it = std::find_if(books->allBooks().cbegin(), books->allBooks().cend(),
                                     [this](const Book &b) { return b.id == std::optional<int>(int(bookB)); });
        QVERIFY(it != books->allBooks().cend());
        // Loads book B into the edit fields: its name, currency 1 (as addBook sent it) and its id
        // replace the add form's values.
        books->setData(*it);
        QCOMPARE(books->nameController(), "Shop B");
        QCOMPARE(books->currencyIdValue().toInt(), 1);
        QCOMPARE(books->editIdValue().toInt(), int(bookB));

        // Answers the update request of book B with success false and a message.
        if (how == "refused")
            hook({{"mode", "answer"}, {"path", "/user/books/"}, {"body", R"({"success":false,"message":"No."})"}});
        if (how != "left") {
            // Runs only in the "saved" and "refused" rows; only "saved" may return true.
            const bool saved = QCoro::waitFor(books->updateBookAsync());
            QCOMPARE(saved, how == "saved");
        }
        if (how == "refused") {
            // The refused edit stays on its page as it was typed.
            QCOMPARE(books->nameController(), "Shop B");
            QCOMPARE(books->editIdValue().toInt(), int(bookB));
        }
        // The page goes (after a save it has already given the fields back).
        books->leaveEdit();
        // Whichever way the edit ended, the add form's name and currency come back and the edit id
        // is cleared.
        QCOMPARE(books->nameController(), "Half typed");
        QCOMPARE(books->currencyIdValue().toInt(), 3);
        QVERIFY(books->editIdValue().isNull());
        books->formKey()->detach();
        books->editFormKey()->detach();
    }

    // No current book ---------------------------------------------------------------

    void currentBookThatIsGoneOrUnreadable_data()
    {
        // "failed" is the expected bookFailed value; "dropped" means the stored book id and name
        // are expected to be removed.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("dropped");
        // First, while its book's id cannot be one that an earlier row left cached.
        QTest::newRow("no answer, no cached copy") << "failure" << true << false;
        QTest::newRow("deleted elsewhere") << "deleted" << false << true;
        QTest::newRow("none stored") << "none" << false << false;
    }
    void currentBookThatIsGoneOrUnreadable()
    {
        QFETCH(QString, cause);
        QFETCH(bool, failed);
        QFETCH(bool, dropped);
        // Each row adds a new book, so its id never matches a copy cached by an earlier row.
        const qint64 gone = addBook("Closed shop");
        QVERIFY(gone);
        useBook(gone);
        constant::saveData("book", "Closed shop");
        // "deleted" removes the book on the server, "none" clears only the stored id, and any
        // other cause makes the book's detail request answer 500.
        if (cause == "deleted")
            QVERIFY(client().del(api(path("/user/books/%1", gone)), {}, account.token).success());
        else if (cause == "none")
            constant::clearData({"book_id"});
        else
            hook({{"mode", "status500"}, {"path", path("/user/%1/book-detail/%2", account.userId, gone)}});

        freshControllers();
        auto *books = find<BookController>();
        QVERIFY(!books->hasBook());
        QVERIFY(!books->bookLoading());
        // The controller fails only when no answer and no cached copy exist. A deleted book is
        // dropped instead of failing, and with no stored id nothing is asked for.
        QCOMPARE(books->bookFailed(), failed);
        QCOMPARE(!constant::getIntData("book_id").has_value(), dropped || cause == "none");
        // Dropping the book also clears its stored name, so both controllers fall back to their
        // default names.
        if (dropped) {
            QCOMPARE(constant::getData("book"), std::nullopt);
            QCOMPARE(find<SettingController>()->bookName(), SettingController::defaultBookName());
            QCOMPARE(find<MainController>()->bookName(), MainController::defaultBookName());
        }
    }

    void deletingTheCurrentBookDropsIt()
    {
        const qint64 closing = addBook("Closing shop");
        useBook(closing);
        freshControllers();
        auto *books = find<BookController>();
        QVERIFY(books->hasBook());
        // Deleting the current book through the controller removes its stored id; afterwards
        // neither the loading flag nor the failure flag is set.
        QVERIFY(QCoro::waitFor(books->deleteBookAsync(int(closing))));
        QVERIFY(quiet());
        QCOMPARE(constant::getIntData("book_id"), std::nullopt);
        QVERIFY(!books->hasBook());
        QVERIFY(!books->bookLoading() && !books->bookFailed());
    }

    // Contact account -------------------------------------------------------------

    void contactDelete_data()
    {
        // An empty hookMode means no injected answer and a real delete. The status and body
        // columns matter only when a hook is sent.
        QTest::addColumn<QString>("hookMode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("alert");
        const QString notDeleted = "The contact was not deleted. Please try again.";
        QTest::newRow("taken") << "" << 200 << "" << true << "The contact was deleted.";
        QTest::newRow("refused with a message")
            << "answer" << 200 << R"({"success":false,"message":"The contact has transactions."})" << false
            << "The contact has transactions.";
        QTest::newRow("refused without a message") << "answer" << 200 << R"({"success":false})" << false << notDeleted;
        // With status500 the backend's own error message reaches the alert. A 502 with an empty
        // object has no message, so the general text is shown.
        QTest::newRow("server error, its message") << "status500" << 500 << "" << false << "Injected server error.";
        QTest::newRow("server error, no message") << "answer" << 502 << "{}" << false << notDeleted;
    }
    void contactDelete()
    {
        QFETCH(QString, hookMode);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        QFETCH(QString, alert);
        // Each row adds its own contact to book A.
        const qint64 id = addContact(bookA, "Short-lived");
        freshControllers();
        auto *contacts = find<ContactController>();
        if (!hookMode.isEmpty())
            hook({{"mode", hookMode}, {"path", path("/user/contacts/%1", id)}, {"body", answer},
                  {"status", QString::number(status)}});
        const bool ok = QCoro::waitFor(contacts->deleteContactAsync(int(id)));
        // The list was read again either way.
        const bool listed = names(contacts->contacts()).contains("Short-lived");
        // A contact the controller failed to delete is removed directly, so book A goes back to
        // its two contacts for later tests.
        if (!ok)
            client().del(api(path("/user/contacts/%1", id)), {}, account.token);
        QCOMPARE(ok, deleted);
        QCOMPARE(listed, !deleted);
        QVERIFY(quiet());
        // The alert status is true only when the contact was deleted.
        QCOMPARE(AlertQueue::instance().message(), alert);
        QCOMPARE(AlertQueue::instance().status(), deleted);
        QVERIFY(!contacts->isLoading());
    }

    // A page opened without a contact asks for nothing and shows none.
    void noContactSendsNothing()
    {
        freshControllers();
        auto *contacts = find<ContactController>();
        // Needs at least one contact in book A; the first one listed is opened.
        QCoro::waitFor(contacts->getInfoAsync(contacts->contacts().first().id));
        QVERIFY(contacts->hasCurrentContact());
        RequestLog log;
        // An id of 0 clears the current contact and its transactions without any request. Delete
        // and share also return without asking the server or raising an alert.
        QCoro::waitFor(contacts->getInfoAsync(0));
        QVERIFY(!QCoro::waitFor(contacts->deleteContactAsync(0)));
        QCoro::waitFor(contacts->shareBalanceAsync("copy"));
        // Gives any request that was wrongly sent time to finish and show up in the log.
        QTest::qWait(50);
        QVERIFY(log.lines.isEmpty());
        QVERIFY(!contacts->hasCurrentContact());
        QVERIFY(contacts->allTransactions().isEmpty());
        QCOMPARE(AlertQueue::instance().message(), QString());
    }

    // A reload takes the search text away with the search's list; a text that was
    // typed but not searched stays.
    void reloadClearsTheSearchItFiltered()
    {
        freshControllers();
        auto *contacts = find<ContactController>();
        contacts->setSearchController("Sar");
        QCoro::waitFor(contacts->searchAsync());
        // The search narrows the list to the single matching contact.
        QCOMPARE(names(contacts->contacts()), QStringList{"Sara"});
        // The reload clears the search text that produced the narrowed list, and shows both of
        // book A's contacts again.
        QCoro::waitFor(contacts->getAllAsync());
        QCOMPARE(contacts->searchController(), QString());
        QCOMPARE(contacts->contacts().size(), 2);

        // This text was typed but never searched, so a reload leaves it in place.
        contacts->setSearchController("Ka");
        QCoro::waitFor(contacts->getAllAsync());
        QCOMPARE(contacts->searchController(), "Ka");
    }

    void telephoneLink_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("link");
        // Only digits and a leading plus are kept, and Persian and Arabic-Indic digits become
        // ASCII. Input without digits gives an empty link. The last row keeps just 0, 7, 0 and 1,
        // giving "tel:0701".
        QTest::newRow("blanks and hyphens") << " 0700 123-456 " << "tel:0700123456";
        QTest::newRow("international") << "+93 70 123 4567" << "tel:+93701234567";
        QTest::newRow("Persian digits") << u"۰۷۰۰۱۲۳۴۵۶"_qs << "tel:0700123456";
        QTest::newRow("Arabic-Indic digits") << u"٠٧٠٠ ١٢٣"_qs << "tel:0700123";
        QTest::newRow("no digits") << "call me" << "";
        QTest::newRow("a path in disguise") << "../070?x=1#y" << "tel:0701";
    }
    void telephoneLink()
    {
        QFETCH(QString, phone);
        QFETCH(QString, link);
        QCOMPARE(UrlLauncher::telephoneLink(phone).toString(), link);
    }

    // Dialling goes through the launcher; a desktop that cannot call says so.
    void callContact()
    {
        FakeLauncher launcher;
        // The fake launcher is installed for this test only; it is removed again at the end.
        UrlLauncher::setInstance(&launcher);
        ContactController contacts;
        // "0700-111 222" is dialled as tel:0700111222, and a successful call raises no alert.
        QVERIFY(contacts.callContact("0700-111 222"));
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl("tel:0700111222")});
        QCOMPARE(AlertQueue::instance().message(), QString());

        // When the launcher refuses, the user gets the call_unavailable text with a failure
        // status.
        launcher.answer = false;
        QVERIFY(!contacts.callContact("0700111222"));
        QCOMPARE(AlertQueue::instance().message(), trk("call_unavailable"));
        QCOMPARE(AlertQueue::instance().status(), false);

        AlertQueue::instance().clear();
        // With no digits, nothing is launched (still two URLs) and no alert is raised.
        QVERIFY(!contacts.callContact(" - "));
        QCOMPARE(launcher.opened.size(), 2);
        QCOMPARE(AlertQueue::instance().message(), QString());
        UrlLauncher::setInstance(nullptr);
    }

    void balanceText_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("text");
        // A missing total counts as 0. Amounts have one decimal and thousands separators. The
        // currency comes first, followed by a space, and is left out when empty. A positive
        // balance is labelled Creditor, a negative one Debtor and zero Balanced.
        QTest::newRow("creditor without total received")
            << QVariantMap{{"name", "Karim"}, {"currency", "AFN"}, {"total_out", 250.5}, {"balance", 1500}}
            << "Balance Karim\nDate: 1403/10/16\nTotal received: AFN 0.0\nTotal paid: AFN 250.5\n"
               "Balance: AFN 1,500.0 (Creditor)";
        // The balance line prints the balance field as given; here 10 minus 1,234,567.5 matches
        // it, but in the first row the stated 1500 is printed despite totals of 0 and 250.5.
        QTest::newRow("debtor, no currency")
            << QVariantMap{{"name", "Sara"}, {"currency", ""}, {"total_in", 10}, {"total_out", 1234567.5},
                           {"balance", -1234557.5}}
            << "Balance Sara\nDate: 1403/10/16\nTotal received: 10.0\nTotal paid: 1,234,567.5\n"
               "Balance: -1,234,557.5 (Debtor)";
        QTest::newRow("balanced") << QVariantMap{{"name", "Ali"}, {"currency", "$"}, {"balance", 0}}
                                  << "Balance Ali\nDate: 1403/10/16\nTotal received: $ 0.0\nTotal paid: $ 0.0\n"
                                     "Balance: $ 0.0 (Balanced)";
    }
    void balanceText()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, text);
        const Contact c = Contact::fromMap(QJsonObject::fromVariantMap(fields));
        // The date is passed in, so the text does not depend on the clock.
        QCOMPARE(ContactController::balanceText(c, "1403/10/16"), text);
    }

    // The balance goes out as the chosen way says; the user hears how it went.
    void shareBalance_data()
    {
        // The status is stored as an int. An empty alertKey means no alert is expected, and
        // success is the alert's expected status.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alertKey");
        QTest::addColumn<bool>("success");
        QTest::newRow("copied") << "copy" << int(ShareResult::Copied) << "balance_copied" << true;
        QTest::newRow("saved") << "save" << int(ShareResult::Saved) << "file_saved" << true;
        QTest::newRow("save dismissed") << "save" << int(ShareResult::Dismissed) << "" << false;
        QTest::newRow("save failed") << "save" << int(ShareResult::Failed) << "share_failed" << false;
        // A file handed over to be opened raises no alert even though it succeeded.
        QTest::newRow("opened") << "open" << int(ShareResult::Opened) << "" << false;
        QTest::newRow("open failed") << "open" << int(ShareResult::Failed) << "share_failed" << false;
    }
    void shareBalance()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        QFETCH(QString, alertKey);
        QFETCH(bool, success);
        FakeShare share;
        share.answer.status = ShareResult::Status(status);
        // Only the file_saved text uses this path, through arg().
        share.answer.path = "/home/shop/Balance Karim.txt";
        Share::setInstance(&share);
        freshControllers();
        auto *contacts = find<ContactController>();
        const auto karim = std::find_if(contacts->contacts().cbegin(), contacts->contacts().cend(),
                                        [](const Contact &c) { return c.name == "Karim"; });
        // A current contact is needed, otherwise the share does nothing, as noContactSendsNothing
        // shows.
        QCoro::waitFor(contacts->getInfoAsync(karim->id));
        QCoro::waitFor(contacts->shareBalanceAsync(how));
        QCOMPARE(share.how, how);
        QCOMPARE(share.text, contacts->balanceShareText());
        QVERIFY(share.text.startsWith("Balance Karim\n"));
        // The file name is the first line of the text plus ".txt".
        if (how != "copy")
            QCOMPARE(share.fileName, "Balance Karim.txt");
        const QString expected = alertKey == "file_saved" ? trk("file_saved").arg(share.answer.path)
                                                          : (alertKey.isEmpty() ? QString() : trk(alertKey));
        QCOMPARE(AlertQueue::instance().message(), expected);
        if (!alertKey.isEmpty())
            QCOMPARE(AlertQueue::instance().status(), success);
        Share::setInstance(nullptr);
    }

    // Dashboard texts -----------------------------------------------------------------

    void dashboardCount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Thousands separators are added and trailing zeros dropped, so 3.10 gives "3.1". A value
        // that rounds to zero, such as -0.001, shows as "0" without a minus sign.
        QTest::newRow("whole") << 1000.0 << "1,000";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("trailing zero") << 3.10 << "3.1";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("tiny negative") << -0.001 << "0";
        QTest::newRow("large") << 1234567.25 << "1,234,567.25";
    }
    void dashboardCount()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DashboardFormat::formatCount(value), text);
    }

    // The stock tile sums per unit, never kilograms with pieces.
    void stockPerUnit_data()
    {
        QTest::addColumn<QVariantList>("entries");
        QTest::addColumn<QString>("text");
        const auto p = [](const QString &unit, const QVariant &stock) {
            return QVariantMap{{"unit", unit}, {"stock", stock}};
        };
        // An empty list gives "0". Amounts are summed per unit, and a blank unit counts as piece,
        // so 4 and 996 give 1,000. A "total" field is read when there is no "stock". Stock that is
        // not a number adds nothing.
        QTest::newRow("nothing") << QVariantList{} << "0";
        QTest::newRow("one unit") << QVariantList{p("kg", 10), p("kg", 2.5)} << "12.5 {kg}";
        QTest::newRow("two units apart") << QVariantList{p("kg", 12.5), p("piece", 30), p("kg", 0)}
                                         << "12.5 {kg} · 30 {piece}";
        QTest::newRow("blank unit is pieces") << QVariantList{p("", 4), p("piece", 996)} << "1,000 {piece}";
        QTest::newRow("sums given per unit")
            << QVariantList{QVariantMap{{"unit", "liter"}, {"total", 7.25}}} << "7.25 {liter}";
        QTest::newRow("unreadable stock counts nothing") << QVariantList{p("box", "many"), p("box", 3)} << "3 {box}";
    }
    void stockPerUnit()
    {
        QFETCH(QVariantList, entries);
        QFETCH(QString, text);
        // {code} stands for the unit's label.
        static const QRegularExpression label(QStringLiteral("\\{(\\w+)\\}"));
        QString expected = text;
        for (const QRegularExpressionMatch &m : label.globalMatch(text))
            expected.replace(m.captured(0), trk(QStringLiteral("unit_") + m.captured(1)));
        QCOMPARE(DashboardFormat::stockText(entries), expected);
    }
};

RAVANIK_TEST_MAIN(TestCurrentBook)
#include "test_current_book.moc"
