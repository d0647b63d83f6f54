// Stock levels, the product report and invoices of the stand-in.
#include "backend_test_util.h"

#include <algorithm>

Q_DECLARE_METATYPE(StandinForm)

class StockTest : public QObject {
    Q_OBJECT

private:
    // Shared by every test and started once in initTestCase; tests isolate their data by making
    // their own books rather than by restarting it.
    Backend b;

    // Product ids are kept in the order P, Q; lines and stocks both rely on index 0 being P and
    // index 1 being Q.
    struct Shop {
        qint64 book = 0;
        QList<qint64> products;  // P, Q
    };

    // A fresh book with P (stock 10, threshold 3) and Q (stock 5, threshold 2).
    Shop newShop()
    {
        Shop s;
        // The book id is taken from the reply's data object; toInteger yields 0 when the id is
        // missing, which stockAfterInvoices checks for.
        auto r = b.post("/user/" + b.uid() + "/books", {{"name", "shop"}, {"currency_id", "3"}});
        s.book = r.data().toObject().value("id").toInteger();
        s.products << b.addProduct("P", 10, 3, s.book) << b.addProduct("Q", 5, 2, s.book);
        return s;
    }

    // "P:4@10 Q:1@20" as invoice line fields.
    static StandinForm lines(const Shop &s, const QStringList &lineTexts)
    {
        // Parses each "name:qty@price" text, e.g. "P:2.5@8": section(':',0,0) gives "P",
        // section(':',1) gives "2.5@8" and its part before '@' is "2.5", and section('@',1) gives
        // "8". Quantity and price go through as text, unchecked, so tests can send values such as
        // "0.1".
        StandinForm f;
        int i = 0;
        for (const QString &lineText : lineTexts) {
            const auto name = lineText.section(':', 0, 0);
            const auto qty = lineText.section(':', 1).section('@', 0, 0);
            const auto price = lineText.section('@', 1);
            // The counter gives each parsed line its own index, items[0], items[1] and so on, even
            // when two lines name the same product.
            const QString at = "items[" + QString::number(i++) + "]";
            // Any name other than "P" maps to the second product, Q.
            f << qMakePair(at + "[product_id]", QString::number(s.products[name == "P" ? 0 : 1]))
              << qMakePair(at + "[quantity]", qty) << qMakePair(at + "[unit_price]", price);
        }
        return f;
    }

    QJsonObject report(const Shop &s)
    {
        // The report object carries the products, low_stock and best_sellers arrays that the tests
        // read.
        return b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/report").data().toObject();
    }

    QList<double> stocks(const Shop &s)
    {
        // The result is ordered P, Q whatever order the report lists products in. A product
        // missing from the report stays at 0.
        QList<double> out{0, 0};
        for (const auto &v : report(s).value("products").toArray()) {
            const auto p = v.toObject();
            out[s.products.indexOf(p.value("id").toInteger())] = p.value("stock").toDouble();
        }
        return out;
    }

    // On creation the type travels in the form body; edits and deletes carry it in the URL path
    // instead.
    StandinReply addInvoice(const Shop &s, const QString &type, const QStringList &lineTexts, const QString &no = "S-1")
    {
        StandinForm f{{"book_id", QString::number(s.book)}, {"type", type}, {"invoice_no", no}, {"description", "d"}};
        return b.post("/user/product-invoices/" + b.uid(), f + lines(s, lineTexts));
    }

private slots:
    // A failing check here stops every later test in the class, since none can run without the
    // backend.
    void initTestCase() { QVERIFY(b.start()); }

    // Worked rows: "stock at the threshold is low" leaves P at 10-7=3, equal to its threshold 3,
    // so P is listed as low. "change with more lines" replaces P:1 with P:2, Q:2 and P:0.5, giving
    // P 10+2.5=12.5, Q 5+2=7, a total of 4.5 and three movements. The earlier movement is not
    // counted. "decimal quantities" gives 10-0.1-0.2+0.3, which must come back as exactly 10.
    void stockAfterInvoices_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QList<double>>("stock");  // P, Q
        QTest::addColumn<QStringList>("low");       // names in the low-stock list
        QTest::addColumn<double>("total");          // total_amount of the first invoice, -1 when gone
        // Number of rows the book's transactions endpoint returns after all steps.
        QTest::addColumn<int>("movements");

        QTest::newRow("sale lowers") << QStringList{"add sale P:4@10"} << QList<double>{6, 5} << QStringList{}
                                     << 40.0 << 1;
        QTest::newRow("purchase raises") << QStringList{"add purchase P:2.5@8 Q:3@5"} << QList<double>{12.5, 8}
                                         << QStringList{} << 35.0 << 2;
        QTest::newRow("two lines of one product") << QStringList{"add sale P:2@10 P:3@10"} << QList<double>{5, 5}
                                                  << QStringList{} << 50.0 << 2;
        QTest::newRow("stock at the threshold is low")
            << QStringList{"add sale P:4@10", "edit 0 sale P:7@10"} << QList<double>{3, 5} << QStringList{"P"}
            << 70.0 << 1;
        QTest::newRow("change of type") << QStringList{"add sale P:4@10", "edit 0 purchase P:4@10"}
                                        << QList<double>{14, 5} << QStringList{} << 40.0 << 1;
        QTest::newRow("change of product") << QStringList{"add sale P:4@10", "edit 0 sale Q:4@10"}
                                           << QList<double>{10, 1} << QStringList{"Q"} << 40.0 << 1;
        QTest::newRow("change with more lines")
            << QStringList{"add purchase P:1@1", "edit 0 purchase P:2@1 Q:2@1 P:0.5@1"} << QList<double>{12.5, 7}
            << QStringList{} << 4.5 << 3;
        QTest::newRow("delete reverses") << QStringList{"add sale P:4@10 Q:5@1", "del 0"} << QList<double>{10, 5}
                                         << QStringList{} << -1.0 << 0;
        QTest::newRow("delete after change") << QStringList{"add purchase P:1@1", "edit 0 purchase P:6@1", "del 0"}
                                             << QList<double>{10, 5} << QStringList{} << -1.0 << 0;
        QTest::newRow("two invoices, one deleted")
            << QStringList{"add sale P:1@10", "add purchase Q:4@2", "del 1"} << QList<double>{9, 5}
            << QStringList{} << 10.0 << 1;
        QTest::newRow("sale beyond stock goes below zero") << QStringList{"add sale Q:8@1"} << QList<double>{10, -3}
                                                           << QStringList{"Q"} << 8.0 << 1;
        QTest::newRow("decimal quantities") << QStringList{"add sale P:0.1@3", "add sale P:0.2@3", "add purchase P:0.3@3"}
                                            << QList<double>{10, 5} << QStringList{} << 0.3 << 3;
    }

    // Step grammar: "add TYPE LINES...", "edit INDEX TYPE LINES..." and "del INDEX", where INDEX
    // counts invoices in the order they were added.
    void stockAfterInvoices()
    {
        QFETCH(QStringList, ops);
        QFETCH(QList<double>, stock);
        QFETCH(QStringList, low);
        QFETCH(double, total);
        QFETCH(int, movements);

        const Shop s = newShop();
        // A zero id means book or product creation failed, and later URLs and lookups would point
        // at nothing.
        QVERIFY(s.book && !s.products.contains(0));
        QList<QPair<qint64, QString>> invoices;  // id, type
        for (const QString &op : ops) {
            QStringList w = op.split(' ');
            if (w[0] == "add") {
                auto r = addInvoice(s, w[1], w.mid(2));
                // The raw reply body is the failure message, so a refusal shows the server's
                // reason.
                QVERIFY2(r.status == 200 && r.success(), r.body.constData());
                invoices << qMakePair(r.data().toObject().value("id").toInteger(), w[1]);
            } else if (w[0] == "edit") {
                const auto &inv = invoices[w[1].toInt()];
                // The change form has no type field; the target type comes from the path, which is
                // how "change of type" turns a sale into a purchase.
                StandinForm f{{"book_id", QString::number(s.book)}, {"invoice_no", "S-9"}, {"description", ""}};
                auto r = b.put("/user/product-invoices/" + b.uid() + "/" + w[2] + "/" + QString::number(inv.first),
                               f + lines(s, w.mid(3)));
                QVERIFY2(r.status == 200 && r.success(), r.body.constData());
                // The new type is recorded so a later del builds its path with the invoice's
                // current type.
                invoices[w[1].toInt()].second = w[2];
            } else {
                const auto &inv = invoices[w[1].toInt()];
                auto r = b.del("/user/product-invoices/" + b.uid() + "/" + inv.second + "/" + QString::number(inv.first),
                               {{"book_id", QString::number(s.book)}});
                QVERIFY2(r.status == 200 && r.success(), r.body.constData());
            }
        }

        const QList<double> got = stocks(s);
        // Exact equality is intended: decimal rows expect sums such as 10-0.1-0.2+0.3 to come back
        // as 10.
        for (int i = 0; i < 2; ++i)
            QVERIFY2(got[i] == stock[i], qPrintable(QString("product %1: %2 != %3").arg(i).arg(got[i]).arg(stock[i])));
        QStringList lowNames;
        for (const auto &v : report(s).value("low_stock").toArray())
            lowNames << v.toObject().value("name").toString();
        // The report may list low products in any order; expected names are given already sorted.
        lowNames.sort();
        QCOMPARE(lowNames, low);

        // The first invoice is searched in both type lists because an edit may have moved it.
        // firstTotal stays -1 when a delete removed it.
        const QString first = QString::number(invoices[0].first);
        double firstTotal = -1;
        double lineSum = 0;
        // The string literals convert to QString per iteration, giving one request per type.
        for (const QString type : {"sale", "purchase"})
            for (const auto &v : dataList(b.get("/user/" + b.uid() + "/products/" + QString::number(s.book)
                                                + "/invoices/" + type)))
                if (QString::number(v.toObject().value("id").toInteger()) == first) {
                    firstTotal = v.toObject().value("total_amount").toDouble();
                    for (const auto &l : v.toObject().value("items").toArray())
                        lineSum += l.toObject().value("amount").toDouble();
                }
        QVERIFY2(qAbs(firstTotal - total) < 1e-9, qPrintable(QString::number(firstTotal)));
        // Only for an invoice still present: its total_amount must equal the sum of its item
        // amounts, e.g. 2*10 + 3*10 = 50.
        if (total >= 0)
            QVERIFY(qAbs(lineSum - total) < 1e-9);

        auto moves = dataList(b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/transactions"));
        QCOMPARE(int(moves.size()), movements);
    }

    // Every row must be refused with 422. "P" and "OTHER" are placeholders swapped for real
    // product ids in the test body.
    void refusedInvoiceKeepsStock_data()
    {
        QTest::addColumn<StandinForm>("extra");
        QTest::addColumn<int>("status");

        // The base form alone, with book, type and number but no item fields.
        QTest::newRow("no lines") << StandinForm{} << 422;
        QTest::newRow("unknown product") << StandinForm{{"items[0][product_id]", "987654"}, {"items[0][quantity]", "1"},
                                                        {"items[0][unit_price]", "1"}}
                                         << 422;
        QTest::newRow("zero quantity") << StandinForm{{"items[0][product_id]", "P"}, {"items[0][quantity]", "0"},
                                                      {"items[0][unit_price]", "1"}}
                                       << 422;
        QTest::newRow("text quantity") << StandinForm{{"items[0][product_id]", "P"}, {"items[0][quantity]", "two"},
                                                      {"items[0][unit_price]", "1"}}
                                       << 422;
        QTest::newRow("negative price") << StandinForm{{"items[0][product_id]", "P"}, {"items[0][quantity]", "1"},
                                                       {"items[0][unit_price]", "-5"}}
                                        << 422;
        QTest::newRow("bad line key") << StandinForm{{"items[0][product_id]", "P"}, {"items[0][quantity]", "1"},
                                                     {"items[0][unit_price]", "1"}, {"items[x][quantity]", "1"}}
                                      << 422;
        // A good first line does not go through when a later one is bad.
        QTest::newRow("good line then bad line")
            << StandinForm{{"items[0][product_id]", "P"}, {"items[0][quantity]", "2"}, {"items[0][unit_price]", "1"},
                           {"items[1][product_id]", "OTHER"}, {"items[1][quantity]", "1"}, {"items[1][unit_price]", "1"}}
            << 422;
    }

    // Checks that refusal is all-or-nothing: no stock change and no stored invoice on create, and
    // no change to an existing invoice on edit.
    void refusedInvoiceKeepsStock()
    {
        QFETCH(StandinForm, extra);
        QFETCH(int, status);

        const Shop s = newShop();
        // The second book exists only to supply a product that belongs to a different book.
        const Shop other = newShop();
        // Iterated by reference so the placeholders are replaced in this row's local copy of the
        // form.
        for (auto &kv : extra) {
            if (kv.second == "P")
                kv.second = QString::number(s.products[0]);
            else if (kv.second == "OTHER")
                kv.second = QString::number(other.products[0]);  // a product of another book
        }
        StandinForm base{{"book_id", QString::number(s.book)}, {"type", "sale"}, {"invoice_no", "S-1"}, {"description", ""}};
        auto r = b.post("/user/product-invoices/" + b.uid(), base + extra);
        QCOMPARE(r.status, status);
        QVERIFY(!r.success());
        QVERIFY(!r.message().isEmpty());
        QCOMPARE(stocks(s), (QList<double>{10, 5}));
        QVERIFY(dataList(b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/invoices/sale")).isEmpty());

        // The same lines refused on a change leave the stored invoice and its stock as they were.
        auto good = addInvoice(s, "sale", {"P:4@10"});
        QVERIFY(good.success());
        const QString id = QString::number(good.data().toObject().value("id").toInteger());
        StandinForm change{{"book_id", QString::number(s.book)}, {"invoice_no", "S-1"}, {"description", ""}};
        auto bad = b.put("/user/product-invoices/" + b.uid() + "/sale/" + id, change + extra);
        QCOMPARE(bad.status, status);
        // 6 is P's 10 less the 4 sold by the stored invoice; the refused change must not alter it.
        QCOMPARE(stocks(s), (QList<double>{6, 5}));
        auto list = dataList(b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/invoices/sale"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).toObject().value("total_amount").toDouble(), 40.0);
    }

    // A delete naming the wrong type in the path or the wrong book must return 404 and leave the
    // purchase's +5 in place. Only the matching delete takes it back to 10.
    void deleteChecksTypeAndBook()
    {
        const Shop s = newShop();
        const Shop other = newShop();
        auto r = addInvoice(s, "purchase", {"P:5@1"}, "P-1");
        const QString id = QString::number(r.data().toObject().value("id").toInteger());
        auto wrongType = b.del("/user/product-invoices/" + b.uid() + "/sale/" + id, {{"book_id", QString::number(s.book)}});
        QCOMPARE(wrongType.status, 404);
        auto wrongBook = b.del("/user/product-invoices/" + b.uid() + "/purchase/" + id,
                               {{"book_id", QString::number(other.book)}});
        QCOMPARE(wrongBook.status, 404);
        QCOMPARE(stocks(s), (QList<double>{15, 5}));
        auto done = b.del("/user/product-invoices/" + b.uid() + "/purchase/" + id, {{"book_id", QString::number(s.book)}});
        QVERIFY(done.success());
        QCOMPARE(stocks(s), (QList<double>{10, 5}));
    }

    void invoiceDateRange_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");

        // Every invoice the test adds is expected to carry today's date, so these bounds include
        // or exclude all of them together.
        const QString t = today();
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        // Two sale invoices exist; the purchase never counts because the path asks for sales only.
        QTest::newRow("no range") << "" << 200 << 2;
        QTest::newRow("today") << "?start_date=" + t + "&end_date=" + t << 200 << 2;
        QTest::newRow("only an end date") << "?end_date=" + t << 200 << 2;
        QTest::newRow("ends yesterday") << "?end_date=" + yesterday << 200 << 0;
        QTest::newRow("starts tomorrow") << "?start_date=" + tomorrow << 200 << 0;
        // Month 13 makes the date invalid, so the request is refused rather than returning an
        // empty list.
        QTest::newRow("bad date") << "?start_date=2025-13-01" << 422 << 0;
    }

    void invoiceDateRange()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(int, count);

        // Static, so the three invoices are made once and reused by every data row; a zero book id
        // means setup has not run yet.
        static Shop s;
        if (!s.book) {
            s = newShop();
            QVERIFY(addInvoice(s, "sale", {"P:1@1"}).success());
            QVERIFY(addInvoice(s, "sale", {"Q:1@1"}, "S-2").success());
            QVERIFY(addInvoice(s, "purchase", {"Q:1@1"}, "P-1").success());
        }
        auto r = b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/invoices/sale" + query);
        QCOMPARE(r.status, status);
        QCOMPARE(int(dataList(r).size()), count);
        for (const auto &v : dataList(r)) {
            QCOMPARE(v.toObject().value("type").toString(), QString("sale"));
            QVERIFY(v.toObject().value("invoice_date").toString().startsWith(today()));
        }
    }

    // Best sellers rank by quantity sold: Q has 3+1.5=4.5 and P has 2. The purchase of 50 P does
    // not count.
    void reportAndMovements()
    {
        const Shop s = newShop();
        QVERIFY(addInvoice(s, "sale", {"P:2@10", "Q:3@20"}).success());
        QVERIFY(addInvoice(s, "sale", {"Q:1.5@20"}, "S-2").success());
        QVERIFY(addInvoice(s, "purchase", {"P:50@7"}, "P-1").success());
        const QJsonArray best = report(s).value("best_sellers").toArray();
        QCOMPARE(best.size(), 2);
        QCOMPARE(best.at(0).toObject().value("name").toString(), QString("Q"));  // 4.5 sold
        QCOMPARE(best.at(1).toObject().value("name").toString(), QString("P"));  // 2 sold; purchases don't count

        // Changing a product's name shows in the movements; deleting it keeps the stored name.
        auto upd = b.put("/user/products/" + QString::number(s.products[0]),
                         {{"id", ""}, {"book_id", QString::number(s.book)}, {"name", "P2"}, {"unit", "kg"},
                          {"sale_price", "11.0"}, {"purchase_price", "7.0"}, {"stock", "100.0"},
                          {"low_stock_threshold", "5.0"}, {"barcode", "123"}});
        QVERIFY2(upd.success(), upd.body.constData());
        QCOMPARE(upd.data().toObject().value("stock").toDouble(), 100.0);
        QCOMPARE(upd.data().toObject().value("unit").toString(), QString("kg"));
        QVERIFY(b.del("/user/products/" + QString::number(s.products[0])).success());
        auto moves = dataList(b.get("/user/" + b.uid() + "/products/" + QString::number(s.book) + "/transactions"));
        // Four movements, one per invoice line: P:2, Q:3, Q:1.5 and P:50. Two of them belong to P
        // and keep showing the name P2 after P is deleted.
        QCOMPARE(moves.size(), 4);
        int named = 0;
        for (const auto &v : moves) {
            const auto m = v.toObject();
            QVERIFY(m.value("type").toString() == "sale" || m.value("type").toString() == "purchase");
            if (m.value("product_id").toInteger() == s.products[0]) {
                QCOMPARE(m.value("product_name").toString(), QString("P2"));
                ++named;
            }
        }
        QCOMPARE(named, 2);
        // Only Q remains after P is deleted.
        QCOMPARE(report(s).value("products").toArray().size(), 1);
    }
};

// Runs the tests without a GUI; the moc include is needed because the Q_OBJECT class is defined
// inside this .cpp file.
QTEST_GUILESS_MAIN(StockTest)
#include "tst_standin_stock.moc"
