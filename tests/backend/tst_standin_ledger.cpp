// Totals, running balances, filters and search of the stand-in's ledger.
#include "backend_test_util.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

// Every slot talks to the one Backend b, which must be started by initTestCase first. Each test
// creates its own book, so no other test's rows reach its totals. The data-driven filter and
// search tests keep a single book in a static that their rows share.
class LedgerTest : public QObject {
    Q_OBJECT

private:
    // Shared by all slots. Its start in initTestCase must succeed before any other slot sends a
    // request.
    Backend b;

    // Returns the new book's id, or 0 when the status is not 200 or the envelope's success flag is
    // false. Callers therefore QVERIFY the result before using it.
    qint64 newBook(const QString &name)
    {
        auto r = b.post("/user/" + b.uid() + "/books", {{"name", name}, {"currency_id", "1"}});
        return r.status == 200 && r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }

    // Contacts path of one book under the signed-in user. concurrentWrites resolves it to a full
    // URL once, so its reader thread needs nothing from b.
    QString contactsPath(qint64 book) { return "/user/" + b.uid() + "/" + QString::number(book) + "/contacts"; }

private slots:
    void initTestCase() { QVERIFY(b.start()); }

    // Each op is a space-separated string. It is "add type amount date [time]", "edit n type
    // amount date [time]" or "del n", where n counts adds from 0. running holds the expected
    // balance_after oldest first, and status is the list the contact must appear in.
    void runningBalance_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QList<double>>("running");  // balance_after, oldest first
        QTest::addColumn<double>("totalIn");
        QTest::addColumn<double>("totalOut");
        QTest::addColumn<QString>("status");

        QTest::newRow("inserts in date order")
            << QStringList{"add credit 1500 2025-01-05 10:00", "add debit 400 2025-01-06 09:00"}
            << QList<double>{1500, 1100} << 1500.0 << 400.0 << "creditor";
        // Sorted by date the rows are credit 500 (01), credit 1000 (10), debit 300 (12), so
        // balance_after becomes 500, 1500, 1200 even though the 500 came last.
        QTest::newRow("earlier insert recomputes later rows")
            << QStringList{"add credit 1000 2025-01-10 10:00", "add debit 300 2025-01-12 10:00",
                           "add credit 500 2025-01-01 10:00"}
            << QList<double>{500, 1500, 1200} << 1500.0 << 300.0 << "creditor";
        // Both rows share a minute, so order falls back to id. The credit goes first (100), then
        // the debit (100 - 250 = -150), which leaves the contact a debtor.
        QTest::newRow("same minute orders by id")
            << QStringList{"add credit 100 2025-01-05 10:00", "add debit 250 2025-01-05 10:00"}
            << QList<double>{100, -150} << 100.0 << 250.0 << "debtor";
        // The later-added credit at 08:15 sorts before the debit at 18:30 on the same date, giving
        // 100 and then 60.
        QTest::newRow("time of day orders within a date")
            << QStringList{"add debit 40 2025-01-05 18:30", "add credit 100 2025-01-05 08:15"}
            << QList<double>{100, 60} << 100.0 << 40.0 << "creditor";
        // Editing add 0 from 1000 to 700 shifts every later row: 700, 700 - 200 = 500, 500 + 300 =
        // 800. Total in becomes 700 + 300 = 1000.
        QTest::newRow("changed amount recomputes")
            << QStringList{"add credit 1000 2025-01-01 09:00", "add debit 200 2025-01-02 09:00",
                           "add credit 300 2025-01-03 09:00", "edit 0 credit 700 2025-01-01 09:00"}
            << QList<double>{700, 500, 800} << 1000.0 << 200.0 << "creditor";
        // Turning the debit into a credit moves its 200 from total_out to total_in: 1000, 1200,
        // out 0.
        QTest::newRow("changed type recomputes")
            << QStringList{"add credit 1000 2025-01-01 09:00", "add debit 200 2025-01-02 09:00",
                           "edit 1 credit 200 2025-01-02 09:00"}
            << QList<double>{1000, 1200} << 1200.0 << 0.0 << "creditor";
        // The edited debit moves to 2024-12-31 and becomes the oldest row: -50, -50 + 100 = 50, 50
        // - 30 = 20.
        QTest::newRow("changed date moves the row")
            << QStringList{"add credit 100 2025-01-01 09:00", "add debit 30 2025-01-02 09:00",
                           "add debit 50 2025-01-03 09:00", "edit 2 debit 50 2024-12-31 09:00"}
            << QList<double>{-50, 50, 20} << 100.0 << 80.0 << "creditor";
        // Removing the debit 30 leaves 100 and 100 + 5 = 105, and out drops to 0.
        QTest::newRow("deleted row recomputes later rows")
            << QStringList{"add credit 100 2025-01-01 09:00", "add debit 30 2025-01-02 09:00",
                           "add credit 5 2025-01-03 09:00", "del 1"}
            << QList<double>{100, 105} << 105.0 << 0.0 << "creditor";
        // With every row deleted the list is empty, both totals are 0, and the contact must be
        // listed as balanced.
        QTest::newRow("all deleted")
            << QStringList{"add credit 100 2025-01-01 09:00", "del 0"} << QList<double>{} << 0.0 << 0.0
            << "balanced";
        // Values are compared with ==, so a plain binary double sum (0.1 + 0.2 giving
        // 0.30000000000000004) would fail this row and leave a non-zero final balance.
        QTest::newRow("decimal sums balance exactly")
            << QStringList{"add credit 0.1 2025-01-01 09:00", "add credit 0.2 2025-01-02 09:00",
                           "add debit 0.3 2025-01-03 09:00"}
            << QList<double>{0.1, 0.3, 0} << 0.3 << 0.3 << "balanced";
        // A date with no time still sorts after 2025-02-01 23:59 of the day before: 25, then 25 -
        // 75 = -50.
        QTest::newRow("date without time")
            << QStringList{"add debit 75 2025-02-02", "add credit 25 2025-02-01 23:59"}
            << QList<double>{25, -50} << 25.0 << 75.0 << "debtor";
    }

    // Each data row gets a fresh book and contact, so its totals hold only that row's ops.
    void runningBalance()
    {
        QFETCH(QStringList, ops);
        QFETCH(QList<double>, running);
        QFETCH(double, totalIn);
        QFETCH(double, totalOut);
        QFETCH(QString, status);

        const qint64 book = newBook("ledger");
        QVERIFY(book);
        const qint64 contact = b.addContact("running", "0700000001", book);
        QVERIFY(contact);
        // Ids in the order they were added. The n of an edit or del op indexes into this list.
        QList<qint64> added;
        for (const QString &op : ops) {
            const QStringList w = op.split(' ');
            if (w[0] == "add") {
                // w.mid(3) joined back rebuilds the date with or without its time part.
                const qint64 id = b.addTransaction(contact, w[1], w[2], w.mid(3).join(' '));
                QVERIFY2(id, qPrintable(op));
                added << id;
            } else if (w[0] == "edit") {
                // The edit sends the full form. Only type, amount and date come from the op;
                // transaction_no and description are fixed values.
                auto r = b.put("/user/transactions/" + QString::number(added[w[1].toInt()]),
                               {{"transaction_no", "7"}, {"type", w[2]}, {"amount", w[3]},
                                {"transaction_date", w.mid(4).join(' ')}, {"description", "changed"}, {"receipt", ""}});
                QVERIFY2(r.status == 200 && r.success(), qPrintable(op + ": " + r.body));
            } else {
                auto r = b.del("/user/transactions/" + QString::number(added[w[1].toInt()]));
                QVERIFY2(r.status == 200 && r.success(), qPrintable(op));
            }
        }

        // The list comes newest first; balance_after follows date and id order.
        auto list = dataList(b.get("/user/contact/transactions/" + QString::number(contact)));
        QList<double> got;
        // The loop walks the newest-first list backwards, so got lines up with running, oldest
        // first.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            got << list.at(i).toObject().value("balance_after").toDouble();
        // Sizes are compared first so the indexed loop below stays in range.
        QCOMPARE(got.size(), running.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == running[i], qPrintable(QString("row %1: %2 != %3").arg(i).arg(got[i]).arg(running[i])));

        // The book's own list carries the same running balances.
        auto bookList = dataList(b.get("/user/book/transactions/" + QString::number(book)));
        // The book holds only this contact, so its list must equal the contact's list element for
        // element, balance_after included.
        QCOMPARE(bookList, list);

        const QJsonObject c = b.get("/user/contact/" + QString::number(contact)).data().toObject();
        QCOMPARE(c.value("total_in").toDouble(), totalIn);
        QCOMPARE(c.value("total_out").toDouble(), totalOut);
        // The second clause accepts a near-zero balance. For a balanced row the next check still
        // demands exactly 0.
        QVERIFY(c.value("balance").toDouble() == totalIn - totalOut || qAbs(c.value("balance").toDouble()) < 1e-12);
        if (status == "balanced")
            QVERIFY(c.value("balance").toDouble() == 0.0);

        const QJsonObject bk = b.get("/user/" + b.uid() + "/book-detail/" + QString::number(book)).data().toObject();
        QCOMPARE(bk.value("total_in").toDouble(), totalIn);
        QCOMPARE(bk.value("total_out").toDouble(), totalOut);
        // With one contact in the book, the book's balance must match the contact's.
        QCOMPARE(bk.value("balance").toDouble(), c.value("balance").toDouble());

        // The contact must appear in exactly one of the three status lists, the one named by the
        // row.
        for (const QString s : {"balanced", "creditor", "debtor"}) {
            auto ids = idsOf(dataList(b.get("/user/contacts/" + QString::number(book) + "/" + s)));
            QCOMPARE(ids.contains(contact), s == status);
        }
    }

    // Two contacts in one book: the book's totals sum both, 1500 in and 400 out, giving a balance
    // of 1100.
    void bookListTotals()
    {
        const qint64 book = newBook("totals");
        const qint64 c1 = b.addContact("one", "0700000011", book);
        const qint64 c2 = b.addContact("two", "0700000012", book);
        QVERIFY(b.addTransaction(c1, "credit", "1500.0", "2025-03-01 10:00"));
        QVERIFY(b.addTransaction(c2, "debit", "400.0", "2025-03-02 10:00"));
        // If the book is missing from the list, found stays empty and the comparisons below fail
        // instead of reading a missing entry.
        QJsonObject found;
        for (const auto &v : dataList(b.get("/user/" + b.uid() + "/books")))
            if (v.toObject().value("id").toInteger() == book)
                found = v.toObject();
        QCOMPARE(found.value("total_in").toDouble(), 1500.0);
        QCOMPARE(found.value("total_out").toDouble(), 400.0);
        QCOMPARE(found.value("balance").toDouble(), 1100.0);
        // Symbol expected for the currency_id 1 that newBook posts.
        QCOMPARE(found.value("currency").toString(), QString::fromUtf8("؋"));

        // Deleting a contact removes its transactions from the book's totals.
        QVERIFY(b.del("/user/contacts/" + QString::number(c2)).success());
        const QJsonObject bk = b.get("/user/" + b.uid() + "/book-detail/" + QString::number(book)).data().toObject();
        // c2's debit of 400 leaves the totals with the contact, so out is 0 and the balance is the
        // remaining credit, 1500.
        QCOMPARE(bk.value("total_out").toDouble(), 0.0);
        QCOMPARE(bk.value("balance").toDouble(), 1500.0);
        // An unknown book id yields null data rather than an empty object.
        QVERIFY(b.get("/user/" + b.uid() + "/book-detail/999999").data().isNull());
    }

    // Writers at once, beside a reader, on shared contacts and at dates between earlier
    // rows: every write is kept and the running balances and totals add up afterwards.
    void concurrentWrites()
    {
        // Six writers post 20 rows each, 120 in all, split over two contacts in a fresh book.
        const qint64 book = newBook("at once");
        const QList<qint64> contacts{b.addContact("w1", "0700000101", book), b.addContact("w2", "0700000102", book)};
        QVERIFY(contacts[0] && contacts[1]);
        const int writers = 6, each = 20;
        // (w + i) % 2 alternates per row, so every writer writes to both contacts, 10 rows each.
        // Each contact receives 60 rows.
        auto contactOf = [&](int w, int i) { return contacts[(w + i) % 2]; };
        // Rows with i divisible by 3 are debits: i = 0, 3, …, 18 gives 7 debits and 13 credits per
        // writer.
        auto isCredit = [](int i) { return i % 3 != 0; };
        // URLs and the token are resolved here. The threads use only these values and their own
        // StandinClient.
        const QString addUrl = b.url("/user/transactions/" + b.uid());
        const QString listUrl = b.url(contactsPath(book));
        const QString token = b.account.token;

        // Threads cannot fail the test themselves. They count bad replies here, and the count must
        // be 0 once all are joined.
        std::atomic<int> failures{0};
        // Keeps the reader looping until every writer has finished.
        std::atomic<bool> writing{true};
        QList<QThread *> threads;
        for (int w = 0; w < writers; ++w) {
            threads << QThread::create([&, w] {
                StandinClient client;
                for (int i = 0; i < each; ++i) {
                    // The day is 1 + (w*7 + i*3) % 28, always 01 to 28. For example, w = 1, i = 2
                    // gives 13 % 28 + 1 = 14, "2025-04-14 10:00". Many rows share a minute, and
                    // later writes land between earlier dates.
                    const QString date = QString("2025-04-%1 10:00").arg(1 + (w * 7 + i * 3) % 28, 2, 10, QChar('0'));
                    auto r = client.post(addUrl,
                                         {{"contact_id", QString::number(contactOf(w, i))}, {"transaction_no", ""},
                                          {"type", isCredit(i) ? "credit" : "debit"},
                                          {"amount", QString::number(w + 1) + ".5"}, {"transaction_date", date},
                                          {"description", ""}, {"receipt", ""}},
                                         token);
                    if (r.status != 200 || !r.success())
                        ++failures;
                }
            });
        }
        // The reader lists the book's contacts for as long as writers run, so reads overlap the
        // writes.
        threads << QThread::create([&] {
            StandinClient client;
            while (writing)
                if (client.get(listUrl, token).status != 200)
                    ++failures;
        });
        for (auto *t : threads)
            t->start();
        // Writers are joined first. Only then is the reader told to stop.
        for (int w = 0; w < writers; ++w)
            QVERIFY(threads[w]->wait(QDeadlineTimer(30000)));
        writing = false;
        // The reader must have finished before qDeleteAll, since destroying a running QThread
        // aborts.
        QVERIFY(threads.last()->wait(QDeadlineTimer(10000)));
        qDeleteAll(threads);
        QCOMPARE(failures.load(), 0);

        // Expected totals are rebuilt from the same contactOf and isCredit rules, without asking
        // the server.
        double bookIn = 0, bookOut = 0;
        for (qint64 cid : contacts) {
            int rows = 0;
            double in = 0, out = 0;
            for (int w = 0; w < writers; ++w) {
                for (int i = 0; i < each; ++i) {
                    // Skips the rows that went to the other contact.
                    if (contactOf(w, i) != cid)
                        continue;
                    ++rows;
                    (isCredit(i) ? in : out) += w + 1.5;
                }
            }
            const QJsonArray list = dataList(b.get("/user/contact/transactions/" + QString::number(cid)));
            // Every one of the contact's 60 posts must be stored.
            QCOMPARE(list.size(), rows);
            double running = 0;
            // running is the prefix sum of signed amounts, oldest first. Each row's balance_after
            // must equal it, which proves the concurrent inserts left no stale running value.
            for (qsizetype k = list.size() - 1; k >= 0; --k) {  // oldest first
                const QJsonObject t = list.at(k).toObject();
                running += (t.value("type").toString() == "credit" ? 1 : -1) * t.value("amount").toDouble();
                QCOMPARE(t.value("balance_after").toDouble(), running);
            }
            const QJsonObject c = b.get("/user/contact/" + QString::number(cid)).data().toObject();
            QCOMPARE(c.value("total_in").toDouble(), in);
            QCOMPARE(c.value("total_out").toDouble(), out);
            QCOMPARE(c.value("balance").toDouble(), in - out);
            bookIn += in;
            bookOut += out;
        }
        const QJsonObject bk = b.get("/user/" + b.uid() + "/book-detail/" + QString::number(book)).data().toObject();
        QCOMPARE(bk.value("total_in").toDouble(), bookIn);
        QCOMPARE(bk.value("total_out").toDouble(), bookOut);
    }

    // Rows are 0 credit 100 on 03-01 00:00, 1 debit 50 on 03-15 12:00, 2 credit 25 on 03-31 23:59
    // and 3 debit 10 on 04-01 00:00. An empty start or end leaves that side open.
    void transactionFilter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<int>>("expected");  // indexes of the rows added below

        // The end 2025-03-31 still takes row 2 at 23:59, so an end date covers its whole day. Row
        // 3 on 04-01 is out.
        QTest::newRow("all, whole March") << "all" << "2025-03-01" << "2025-03-31" << QList<int>{0, 1, 2};
        QTest::newRow("credit only") << "credit" << "" << "" << QList<int>{0, 2};
        QTest::newRow("debit from a start") << "debit" << "2025-03-02" << "" << QList<int>{1, 3};
        // Row 0 at 00:00 on the end date itself is included.
        QTest::newRow("end date is inclusive") << "all" << "" << "2025-03-01" << QList<int>{0};
        QTest::newRow("one day") << "debit" << "2025-04-01" << "2025-04-01" << QList<int>{3};
        QTest::newRow("empty type is all") << "" << "2025-03-31" << "" << QList<int>{2, 3};
        QTest::newRow("nothing in range") << "all" << "2024-01-01" << "2024-12-31" << QList<int>{};
    }

    void transactionFilter()
    {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QList<int>, expected);

        // The statics persist across data rows, so the four rows are added once and every row
        // filters the same ledger. A book of 0 means not created yet.
        static qint64 book = 0, contact = 0;
        static QList<qint64> rows;
        if (!book) {
            book = newBook("filters");
            contact = b.addContact("filtered", "0700000021", book);
            rows << b.addTransaction(contact, "credit", "100", "2025-03-01 00:00")
                 << b.addTransaction(contact, "debit", "50", "2025-03-15 12:00")
                 << b.addTransaction(contact, "credit", "25", "2025-03-31 23:59")
                 << b.addTransaction(contact, "debit", "10", "2025-04-01 00:00");
            // A 0 id means an add failed, and the expected id lists would be meaningless.
            QVERIFY(!rows.contains(0));
        }
        QList<qint64> want;
        for (int i : expected)
            want << rows[i];
        // Only membership is checked, so both sides are sorted.
        std::sort(want.begin(), want.end());

        const StandinForm form{{"start_date", start}, {"end_date", end}, {"type", type}};
        // The same form goes to the book-wide filter and the contact filter. The book has one
        // contact, so both must return the same ids.
        auto byBook = b.post("/user/" + b.uid() + "/transactions/" + QString::number(book), form);
        auto byContact = b.post("/user/filter-contacts-transactions/" + QString::number(contact), form);
        for (const auto &r : {byBook, byContact}) {
            QCOMPARE(r.status, 200);
            auto ids = idsOf(dataList(r));
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, want);
            // A filtered list keeps the running balance of the whole history.
            for (const auto &v : dataList(r))
                if (v.toObject().value("id").toInteger() == rows[3])
                    QCOMPARE(v.toObject().value("balance_after").toDouble(), 65.0);
        }
    }

    void searchSegment_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        // Search must match a substring of a non-Latin name.
        QTest::newRow("persian") << QString::fromUtf8("مریم") << QStringList{QString::fromUtf8("مریم صدیقی")};
        QTest::newRow("slash") << "a/b" << QStringList{"a/b shop"};
        // A segment of only "." or ".." is folded away by URL normalisation on the way out.
        QTest::newRow("leading dots") << "..h" << QStringList{"..hidden"};
        QTest::newRow("dots and slashes") << "../" << QStringList{"../etc"};
        // A % that acted as a wildcard would match every contact, so only the name with a literal
        // % may come back.
        QTest::newRow("percent is plain") << "%" << QStringList{"50% off"};
        // Same for _, which must not stand for any single character.
        QTest::newRow("underscore is plain") << "_" << QStringList{"x_y"};
        QTest::newRow("plus") << "++" << QStringList{"C++ dev"};
        // An ASCII query in another case still matches.
        QTest::newRow("ascii case") << "PLAIN" << QStringList{"Plain"};
        // Only "Plain" has a phone containing 0799. The others share 0700000031.
        QTest::newRow("phone digits") << "0799" << QStringList{"Plain"};
        QTest::newRow("quote") << "o'b" << QStringList{"o'brien"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }

    void searchSegment()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);

        // Shared across data rows. Nine contacts are added once.
        static qint64 book = 0;
        if (!book) {
            book = newBook("search");
            for (const QString &n : {QString::fromUtf8("مریم صدیقی"), QString("a/b shop"), QString("50% off"),
                                     QString("x_y"), QString("C++ dev"), QString("..hidden"), QString("o'brien"),
                                     QString("../etc")})
                QVERIFY(b.addContact(n, "0700000031", book));
            QVERIFY(b.addContact("Plain", "0799123456", book));
        }
        // One path segment: every byte that is not unreserved is percent-encoded, dots too.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(query, {}, "."));
        auto r = b.get("/user/search-contacts/" + QString::number(book) + "/" + segment);
        QCOMPARE(r.status, 200);
        QStringList names;
        for (const auto &v : dataList(r))
            names << v.toObject().value("name").toString();
        // Result order is not part of the check, so both lists are sorted.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    // Entries are sold (income, 02-01), rent (expense, 02-10) and lunch (expense, 03-01). The
    // expected lists are newest first.
    void incomeExpenseFilter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");  // descriptions, newest first

        QTest::newRow("income") << "income" << "" << "" << QStringList{"sold"};
        QTest::newRow("expense") << "expense" << "" << "" << QStringList{"lunch", "rent"};
        QTest::newRow("from a start") << "all" << "2025-02-05" << "" << QStringList{"lunch", "rent"};
        // An empty type means all, and the end 02-10 includes rent on that day.
        QTest::newRow("up to an end") << "" << "" << "2025-02-10" << QStringList{"rent", "sold"};
    }

    void incomeExpenseFilter()
    {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);

        // Shared across data rows. The three entries are added once.
        static qint64 book = 0;
        if (!book) {
            book = newBook("income");
            struct E { const char *type, *category, *amount, *date, *description; };
            for (const E &e : {E{"income", "sales", "1000.0", "2025-02-01", "sold"},
                               E{"expense", "rent", "300.0", "2025-02-10", "rent"},
                               E{"expense", "food", "50.5", "2025-03-01", "lunch"}}) {
                // An empty id marks a new entry.
                auto r = b.post("/user/income-expenses/" + b.uid(),
                                {{"id", ""}, {"book_id", QString::number(book)}, {"type", e.type},
                                 {"amount", e.amount}, {"category", e.category}, {"transaction_date", e.date},
                                 {"description", e.description}});
                QVERIFY2(r.success(), r.body.constData());
            }
        }
        auto r = b.post("/user/" + b.uid() + "/income-expenses/" + QString::number(book) + "/filter",
                        {{"start_date", start}, {"end_date", end}, {"type", type}});
        QCOMPARE(r.status, 200);
        QStringList got;
        for (const auto &v : dataList(r))
            got << v.toObject().value("description").toString();
        // Compared unsorted, so the newest-first order is part of the check.
        QCOMPARE(got, expected);
    }

    void incomeExpenseChange()
    {
        const qint64 book = newBook("entries");
        auto add = b.post("/user/income-expenses/" + b.uid(),
                          {{"id", ""}, {"book_id", QString::number(book)}, {"type", "expense"}, {"amount", "1500.0"},
                           {"category", "bills"}, {"transaction_date", "2025-05-01"}, {"description", "power"}});
        // The id is 0 when the reply carries none, which the QVERIFY below catches.
        const qint64 id = add.data().toObject().value("id").toInteger();
        QVERIFY(id);
        // A change sends empty id and book_id; the entry stays in its book.
        auto edit = b.put("/user/income-expenses/" + QString::number(id),
                          {{"id", ""}, {"book_id", ""}, {"type", "income"}, {"amount", "2.5"},
                           {"category", "service"}, {"transaction_date", "2025-05-02"}, {"description", "fixed"}});
        QVERIFY2(edit.success(), edit.body.constData());
        auto list = dataList(b.get("/user/" + b.uid() + "/income-expenses/" + QString::number(book)));
        QCOMPARE(list.size(), 1);
        const QJsonObject e = list.at(0).toObject();
        QCOMPARE(e.value("type").toString(), QString("income"));
        QCOMPARE(e.value("amount").toDouble(), 2.5);
        QCOMPARE(e.value("category").toString(), QString("service"));
        QCOMPARE(e.value("transaction_date").toString(), QString("2025-05-02"));
        // The book_id must be unchanged even though the edit sent it empty.
        QCOMPARE(e.value("book_id").toInteger(), book);
        QVERIFY(b.del("/user/income-expenses/" + QString::number(id)).success());
        // After the delete the book's list must be empty.
        QVERIFY(dataList(b.get("/user/" + b.uid() + "/income-expenses/" + QString::number(book))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LedgerTest)
#include "tst_standin_ledger.moc"
