// Bad input, form encoding, body limits and receipt images of the stand-in.
#include "backend_test_util.h"

#include <QRandomGenerator>

// Sends bad, oddly encoded, oversized and multipart input to the server behind a Backend helper,
// and checks receipt images, character-counted text limits, transaction numbers and the JSON shape
// of every answer. One Backend and one contact are set up in initTestCase and shared by all tests,
// so records from earlier tests stay in place. Paths and form values carry {uid}, {bid} and {cid}
// placeholders that fill replaces just before sending. Most rows go out as raw requests through
// b.http().send, and each test compares the status, the message and whether stored data changed.
// StandinForm is registered as a metatype here so it can be a QTest data column.
Q_DECLARE_METATYPE(StandinForm)

class InputTest : public QObject {
    Q_OBJECT

private:
    Backend b;
    // Id of the contact made in initTestCase; 0 until then.
    qint64 contact = 0;

    // Takes the string by value so replace can edit the copy; with uid 5, "/user/{uid}/books"
    // becomes "/user/5/books".
    QString fill(QString s) const
    {
        return s.replace("{uid}", b.uid()).replace("{bid}", b.bid()).replace("{cid}", QString::number(contact));
    }

    static QByteArray png(int size)
    {
        // Starts with the eight bytes of the PNG signature, then pseudo-random filler up to the
        // asked size.
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        // Seeded with the size, so the same size always gives the same bytes.
        QRandomGenerator gen(size);
        // A size of eight or less returns just the signature.
        while (bytes.size() < size)
            bytes.append(char(gen.bounded(256)));
        return bytes;
    }

    StandinForm txForm(const QString &receipt) const
    {
        // Entry 1 is transaction_no, which other tests overwrite by index, so the order of these
        // pairs matters.
        return {{"contact_id", QString::number(contact)}, {"transaction_no", "12"}, {"type", "credit"},
                {"amount", "10.0"}, {"transaction_date", "2025-06-01 10:00"}, {"description", "r"}, {"receipt", receipt}};
    }

    QString receiptOf(qint64 tx)
    {
        // Looks through the contact's transaction list for the id; "missing" is returned when it
        // is absent, and no receipt check accepts that.
        for (const auto &v : dataList(b.get("/user/contact/transactions/" + QString::number(contact))))
            if (v.toObject().value("id").toInteger() == tx)
                return v.toObject().value("receipt").toString();
        return "missing";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(b.start());
        // The one contact that every transaction in the later tests is filed under.
        contact = b.addContact("input");
        QVERIFY(contact);
    }

    void badValues_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandinForm>("form");

        const QString contacts = "/user/{uid}/{bid}/contacts";
        const StandinForm person{{"phone", "0700000000"}, {"note", ""}, {"username", "u"}};
        // Each row appends the shared phone, note and username, so only the name or type is at
        // fault.
        QTest::newRow("contact without name") << "POST" << contacts << StandinForm{{"type", "bank"}} + person;
        QTest::newRow("contact name of blanks") << "POST" << contacts
                                                << StandinForm{{"name", "   "}, {"type", "bank"}} + person;
        QTest::newRow("unknown contact type") << "POST" << contacts << StandinForm{{"name", "x"}, {"type", "friend"}} + person;

        const QString tx = "/user/transactions/{uid}";
        // Starts from a transaction form that is valid once {cid} is filled, then replaces the one
        // named field, so each row carries exactly one bad value.
        auto txRow = [&](const char *name, const QString &key, const QString &value) {
            StandinForm f{{"contact_id", "{cid}"}, {"transaction_no", ""}, {"type", "credit"}, {"amount", "10.0"},
                          {"transaction_date", "2025-01-01 10:00"}, {"description", ""}, {"receipt", ""}};
            for (auto &kv : f)
                if (kv.first == key)
                    kv.second = value;
            QTest::newRow(name) << "POST" << tx << f;
        };
        txRow("amount with letters", "amount", "12abc");
        txRow("amount nan", "amount", "nan");
        txRow("amount inf", "amount", "inf");
        txRow("amount out of range", "amount", "1e999");
        txRow("amount negative", "amount", "-5");
        txRow("amount with a group separator", "amount", "1,500");
        txRow("amount empty", "amount", "");
        txRow("unknown transaction type", "type", "refund");
        txRow("day that does not exist", "transaction_date", "2025-02-30 10:00");
        txRow("hour 25", "transaction_date", "2025-02-03 25:00");
        txRow("date as words", "transaction_date", "tomorrow");
        txRow("contact id as text", "contact_id", "abc");
        txRow("no contact", "contact_id", "");
        txRow("receipt not base64", "receipt", "@@@not base64@@@");
        txRow("receipt not an image", "receipt", "aGVsbG8gd29ybGQ=");
        txRow("receipt with blanks for pluses", "receipt", "iVBORw0KGgo AAAANSUhEUg==");

        QTest::newRow("book with unknown currency") << "POST" << "/user/{uid}/books"
                                                    << StandinForm{{"name", "b"}, {"currency_id", "999"}};
        QTest::newRow("book currency as text") << "POST" << "/user/{uid}/books"
                                               << StandinForm{{"name", "b"}, {"currency_id", "usd"}};
        QTest::newRow("book without name") << "POST" << "/user/{uid}/books" << StandinForm{{"currency_id", "1"}};

        // A valid income or expense form except for the type, category or amount given.
        auto entry = [](const char *type, const char *category, const char *amount) {
            return StandinForm{{"id", ""}, {"book_id", "{bid}"}, {"type", type}, {"amount", amount},
                               {"category", category}, {"transaction_date", "2025-01-01"}, {"description", ""}};
        };
        QTest::newRow("unknown category") << "POST" << "/user/income-expenses/{uid}" << entry("expense", "gambling", "1.0");
        QTest::newRow("category of the other type") << "POST" << "/user/income-expenses/{uid}" << entry("income", "rent", "1.0");
        QTest::newRow("unknown entry type") << "POST" << "/user/income-expenses/{uid}" << entry("gift", "sales", "1.0");
        QTest::newRow("entry amount as words") << "POST" << "/user/income-expenses/{uid}" << entry("income", "sales", "ten");

        // Same one-field replacement as txRow, applied to a product form.
        auto product = [](const char *key, const char *value) {
            StandinForm f{{"id", ""}, {"book_id", "{bid}"}, {"name", "p"}, {"unit", "piece"}, {"sale_price", "1.0"},
                          {"purchase_price", "1.0"}, {"stock", "1.0"}, {"low_stock_threshold", "1.0"}, {"barcode", ""}};
            for (auto &kv : f)
                if (kv.first == key)
                    kv.second = value;
            return f;
        };
        QTest::newRow("unknown unit") << "POST" << "/user/products/{uid}" << product("unit", "furlong");
        QTest::newRow("price as words") << "POST" << "/user/products/{uid}" << product("sale_price", "cheap");
        QTest::newRow("negative threshold") << "POST" << "/user/products/{uid}" << product("low_stock_threshold", "-1");
        QTest::newRow("product without book") << "POST" << "/user/products/{uid}" << product("book_id", "");
        QTest::newRow("unknown invoice type") << "POST" << "/user/product-invoices/{uid}"
                                              << StandinForm{{"book_id", "{bid}"}, {"type", "refund"}};
        // GET rows carry an empty form, and badValues sends no body for them.
        QTest::newRow("invoice list of unknown type") << "GET" << "/user/{uid}/products/{bid}/invoices/refund"
                                                      << StandinForm{};
        QTest::newRow("filter with a bad date") << "POST" << "/user/{uid}/transactions/{bid}"
                                                << StandinForm{{"start_date", "01/02/2025"}, {"end_date", ""}, {"type", "all"}};
        QTest::newRow("filter with a bad type") << "POST" << "/user/{uid}/transactions/{bid}"
                                                << StandinForm{{"start_date", ""}, {"end_date", ""}, {"type", "both"}};
        QTest::newRow("unknown contact status") << "GET" << "/user/contacts/{bid}/rich" << StandinForm{};
    }

    void badValues()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandinForm, form);

        // Placeholders inside form values such as {cid} and {bid} are replaced here, before
        // encoding.
        for (auto &kv : form)
            kv.second = fill(kv.second);
        // Counts the contact's transactions before and after, to show a refused request stored
        // nothing there.
        const int before = dataList(b.get("/user/contact/transactions/" + QString::number(contact))).size();
        auto r = b.http().send(method.toLatin1(), b.url(fill(path)),
                               method == "GET" ? QByteArray() : StandinClient::encodeForm(form), b.account.token);
        // Every refusal must be a 422 JSON object with success false and a message that is not
        // empty.
        QCOMPARE(r.status, 422);
        QCOMPARE(r.contentType, QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.object().value("success"), QJsonValue(false));
        QVERIFY(!r.message().isEmpty());
        QCOMPARE(dataList(b.get("/user/contact/transactions/" + QString::number(contact))).size(), before);
        // The currency list still answers afterwards, which shows the server kept running after
        // the refusal.
        QCOMPARE(b.http().get(b.url("/currencies")).status, 200);
    }

    // The list filters' day range and type: what each refusal says (dates are checked first).
    void filterRefusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandinForm>("form");
        QTest::addColumn<QString>("message");

        const QString book = "/user/{uid}/transactions/{bid}";
        const QString entries = "/user/{uid}/income-expenses/{bid}/filter";
        const QString dates = "Dates must be written YYYY-MM-DD.";
        const QString transactionTypes = "The type must be credit, debit or all.";
        const QString entryTypes = "The type must be income, expense or all.";
        QTest::newRow("book list, day 30 of February") << "POST" << book
                                                       << StandinForm{{"start_date", "2025-02-30"}, {"type", "all"}} << dates;
        QTest::newRow("book list, income type") << "POST" << book << StandinForm{{"type", "income"}} << transactionTypes;
        QTest::newRow("contact list, type in capitals") << "POST" << "/user/filter-contacts-transactions/{cid}"
                                                        << StandinForm{{"type", "CREDIT"}} << transactionTypes;
        QTest::newRow("entries, end date without day") << "POST" << entries << StandinForm{{"end_date", "2025-02"}}
                                                       << dates;
        QTest::newRow("entries, credit type") << "POST" << entries << StandinForm{{"type", "credit"}} << entryTypes;
        // Both fields are bad and the expected message is the date one, which shows dates are
        // checked before the type.
        QTest::newRow("entries, bad date and bad type") << "POST" << entries
                                                        << StandinForm{{"start_date", "x"}, {"type", "x"}} << dates;
        // The invoice list is a GET, so its date travels in the query string; month 13 must be
        // refused.
        QTest::newRow("invoice list, bad end date") << "GET" << "/user/{uid}/products/{bid}/invoices/sale?end_date=2025-13-01"
                                                    << StandinForm{} << dates;
    }

    void filterRefusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandinForm, form);
        QFETCH(QString, message);
        // The form is not passed through fill, since none of these rows has a placeholder in its
        // values.
        auto r = b.http().send(method.toLatin1(), b.url(fill(path)),
                               method == "GET" ? QByteArray() : StandinClient::encodeForm(form), b.account.token);
        QCOMPARE(r.status, 422);
        QCOMPARE(r.message(), message);
    }

    void formEncoding_data()
    {
        // These bytes are put into the body without encoding, so escapes reach the server exactly
        // as written.
        QTest::addColumn<QByteArray>("name");  // the name field exactly as it travels
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stored");

        QTest::newRow("encoded plus stays a plus") << QByteArray("A%2BB") << 200 << "A+B";
        // An unescaped plus decodes to a blank, while %2B above stays a plus.
        QTest::newRow("raw plus is a blank") << QByteArray("A+B") << 200 << "A B";
        QTest::newRow("encoded ampersand and equals") << QByteArray("a%26b%3Dc") << 200 << "a&b=c";
        QTest::newRow("persian") << QByteArray("%D9%85%D8%B1%DB%8C%D9%85") << 200 << QString::fromUtf8("مریم");
        QTest::newRow("lower-case escapes") << QByteArray("%d9%85") << 200 << QString::fromUtf8("م");
        // A bad escape, a cut escape, bytes that are not UTF-8 and an overlong sequence are all
        // refused with 422, never stored.
        QTest::newRow("broken escape") << QByteArray("bad%ZZ") << 422 << "";
        QTest::newRow("cut escape") << QByteArray("bad%4") << 422 << "";
        QTest::newRow("not utf-8") << QByteArray("bad%FF%FE") << 422 << "";
        QTest::newRow("overlong utf-8") << QByteArray("%C0%AF") << 422 << "";
    }

    void formEncoding()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, status);
        QFETCH(QString, stored);

        // The body starts with "&", holds "&&" and ends with "&", so empty pairs must be skipped
        // without failing the request.
        const QByteArray body = "&type=customer&name=" + name + "&phone=0700000000&&note=&username=x&";
        auto r = b.http().send("POST", b.url("/user/" + b.uid() + "/" + b.bid() + "/contacts"), body, b.account.token);
        QCOMPARE(r.status, status);
        // Refusals come back as a JSON object as well.
        QVERIFY(r.json.isObject());
        if (status == 200)
            QCOMPARE(r.data().toObject().value("name").toString(), stored);
    }

    void bodyIsBounded()
    {
        // Just over 9 MiB, above the body limit; the 3 MiB image in receipts must still fit under
        // it.
        const QByteArray big = "name=" + QByteArray(9 * 1024 * 1024, 'a');
        auto r = b.http().send("POST", b.url("/user/" + b.uid() + "/books"), big, b.account.token);
        // An oversized body gets 413 with a JSON answer, and the server keeps answering
        // afterwards.
        QCOMPARE(r.status, 413);
        QVERIFY(r.json.isObject());
        QCOMPARE(r.object().value("success"), QJsonValue(false));
        QCOMPARE(b.http().get(b.url("/currencies")).status, 200);
    }

    void receipts()
    {
        const QByteArray first = png(3000);
        auto add = b.post("/user/transactions/" + b.uid(), txForm(QString::fromLatin1(first.toBase64())));
        QVERIFY2(add.success(), add.body.constData());
        const qint64 tx = add.data().toObject().value("id").toInteger();
        const QString url1 = receiptOf(tx);
        // The receipt is stored under storage/receipts on the site root, with an extension chosen
        // from the image bytes.
        QVERIFY2(url1.startsWith(b.process.siteRoot() + "/storage/receipts/"), qPrintable(url1));
        QVERIFY(url1.endsWith(".png"));

        // Served without a bearer, byte for byte.
        auto img = b.http().get(url1);
        QCOMPARE(img.status, 200);
        QCOMPARE(img.contentType, QByteArray("image/png"));
        QCOMPARE(img.body, first);

        // An empty receipt keeps the stored image.
        auto keep = b.put("/user/transactions/" + QString::number(tx), txForm(""));
        QVERIFY(keep.success());
        QCOMPARE(receiptOf(tx), url1);

        // A new image replaces it; the old address is gone.
        QByteArray jpeg("\xff\xd8\xff\xe0", 4);
        jpeg += QByteArray(500, 'j');
        auto change = b.put("/user/transactions/" + QString::number(tx), txForm(QString::fromLatin1(jpeg.toBase64())));
        QVERIFY(change.success());
        const QString url2 = receiptOf(tx);
        QVERIFY(url2 != url1 && url2.endsWith(".jpg"));
        // Replacing the image deletes the old file.
        QCOMPARE(b.http().get(url1).status, 404);
        QCOMPARE(b.http().get(url2).body, jpeg);

        QVERIFY(b.del("/user/transactions/" + QString::number(tx)).success());
        // Deleting the transaction removes its receipt file too.
        QCOMPARE(b.http().get(url2).status, 404);

        // A data URL is taken too, and a large image within the body limit.
        const QByteArray large = png(3 * 1024 * 1024);
        auto big = b.post("/user/transactions/" + b.uid(),
                          txForm("data:image/png;base64," + QString::fromLatin1(large.toBase64())));
        // Only the first 200 bytes of the body are shown on failure, to keep the message short.
        QVERIFY2(big.success(), big.body.left(200).constData());
        QCOMPARE(b.http().get(big.data().toObject().value("receipt").toString()).body, large);

        const QString root = b.process.siteRoot() + "/storage/receipts/";
        // An escaped path and a name that no transaction holds both give 404: only stored receipts
        // are served.
        QCOMPARE(b.http().get(root + "%2e%2e%2f%2e%2e%2fetc%2fpasswd").status, 404);
        QCOMPARE(b.http().get(root + "0123456789abcdef0123456789abcdef.png").status, 404);
    }

    // Limits count characters, not bytes, and the refusal names the field.
    void textLimitsCountCharacters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        const QString persian = QString::fromUtf8("م");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // four bytes, one character
        const QString contacts = "/user/{uid}/{bid}/contacts";
        // Names may hold 200 characters; notes and descriptions 2000.
        QTest::newRow("persian name at the limit") << contacts << "name" << persian.repeated(200) << true;
        QTest::newRow("persian name over it") << contacts << "name" << persian.repeated(201) << false;
        QTest::newRow("latin name over it") << contacts << "name" << QString("a").repeated(201) << false;
        // Each of these characters is two UTF-16 units and four UTF-8 bytes, so acceptance shows
        // the server counts characters rather than units or bytes.
        QTest::newRow("name of four-byte characters") << contacts << "name" << emoji.repeated(200) << true;
        QTest::newRow("persian note at the limit") << contacts << "note" << persian.repeated(2000) << true;
        QTest::newRow("persian note over it") << contacts << "note" << persian.repeated(2001) << false;
        QTest::newRow("persian book name at the limit") << "/user/{uid}/books" << "name" << persian.repeated(200) << true;
        QTest::newRow("persian transaction description over it") << "/user/transactions/{uid}" << "description"
                                                                  << persian.repeated(2001) << false;
    }

    void textLimitsCountCharacters()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);

        // One form carries every field the three routes need, so each route also receives fields
        // it does not use.
        StandinForm form{{"name", "n"}, {"type", "customer"}, {"phone", ""}, {"note", ""}, {"username", ""},
                         {"currency_id", "1"}, {"contact_id", QString::number(contact)}, {"transaction_no", ""},
                         {"amount", "1.0"}, {"transaction_date", "2025-01-01 10:00"}, {"description", ""},
                         {"receipt", ""}};
        // Entry 1 is "type": transactions need "credit" where contacts take "customer".
        if (path.contains("transactions"))
            form[1].second = "credit";
        for (auto &kv : form)
            if (kv.first == field)
                kv.second = text;
        auto r = b.post(fill(path), form);
        if (accepted) {
            QCOMPARE(r.status, 200);
            QVERIFY2(r.success(), r.body.constData());
            // Accepted text must come back unchanged.
            QCOMPARE(r.data().toObject().value(field).toString(), text);
        } else {
            QCOMPARE(r.status, 422);
            QVERIFY2(r.message().contains("The field " + field + " is too long"), qPrintable(r.message()));
        }
    }

    void signUpNameCountsCharacters()
    {
        const QString persian = QString::fromUtf8("ر");
        auto form = [&](const QString &email, const QString &name) {
            return StandinForm{{"name", name}, {"email", email}, {"password", "secret1"}, {"device_id", ""},
                               {"player_id", ""}};
        };
        // Each sign-up uses a new e-mail, because the shared process keeps earlier accounts and
        // codes.
        auto fits = b.http().post(b.url("/auth/sign-up"), form("long-name@example.test", persian.repeated(200)));
        QVERIFY2(fits.success(), fits.body.constData());
        QCOMPARE(fits.data().toObject().value("name").toString(), persian.repeated(200));
        auto over = b.http().post(b.url("/auth/sign-up"), form("longer-name@example.test", persian.repeated(201)));
        QVERIFY(!over.success());
        QVERIFY2(over.message().contains("name"), qPrintable(over.message()));
    }

    // A multipart body is refused for what it is, on every kind of route, and nothing is stored.
    void multipartIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("contact") << "POST" << "/user/{uid}/{bid}/contacts";
        QTest::newRow("transaction") << "POST" << "/user/transactions/{uid}";
        QTest::newRow("sign-in") << "POST" << "/login";
        QTest::newRow("book change") << "PUT" << "/user/books/{bid}";
        QTest::newRow("unknown path") << "POST" << "/no/such/thing";
    }

    void multipartIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);

        // A multipart body with a file part, sent with a matching multipart content type.
        const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nmulti\r\n"
                                "--XyZ\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\ncustomer\r\n"
                                "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                                "Content-Type: image/png\r\n\r\n\x89PNG\r\n--XyZ--\r\n";
        // Counts the book's contacts before and after, to show a refused body stored nothing.
        const int before = dataList(b.get("/user/" + b.uid() + "/" + b.bid() + "/contacts")).size();
        auto r = b.http().send(method.toLatin1(), b.url(fill(path)), body, b.account.token,
                               "multipart/form-data; boundary=XyZ");
        // Even the unknown path answers 415 rather than 404, which shows the body type is checked
        // before the route is looked up.
        QCOMPARE(r.status, 415);
        QVERIFY(r.json.isObject());
        QCOMPARE(r.object().value("success"), QJsonValue(false));
        // The refusal names the content type that is accepted.
        QVERIFY(r.message().contains("x-www-form-urlencoded"));
        QCOMPARE(dataList(b.get("/user/" + b.uid() + "/" + b.bid() + "/contacts")).size(), before);
        QCOMPARE(b.http().get(b.url("/currencies")).status, 200);
    }

    // Transaction numbers come back as they were sent; plain whole numbers as numbers.
    void transactionNumberAsSent_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QJsonValue>("answered");
        // Leading zeros, text, and numbers too big for 64 bits come back as strings; plain whole
        // numbers as JSON numbers; an empty number as null.
        QTest::newRow("leading zeros") << "007" << QJsonValue("007");
        QTest::newRow("a single zero") << "0" << QJsonValue(0);
        QTest::newRow("plain number") << "12" << QJsonValue(12);
        QTest::newRow("letters and digits") << "A-12" << QJsonValue("A-12");
        QTest::newRow("beyond a 64-bit number") << "99999999999999999999" << QJsonValue("99999999999999999999");
        QTest::newRow("none") << "" << QJsonValue(QJsonValue::Null);
    }

    void transactionNumberAsSent()
    {
        QFETCH(QString, sent);
        QFETCH(QJsonValue, answered);

        StandinForm form = txForm("");
        // Entry 1 of txForm is transaction_no.
        form[1].second = sent;
        auto add = b.post("/user/transactions/" + b.uid(), form);
        QVERIFY2(add.success(), add.body.constData());
        QCOMPARE(add.data().toObject().value("transaction_no"), answered);
        const qint64 id = add.data().toObject().value("id").toInteger();
        bool listed = false;
        // The list must report the same value as the answer to the add.
        for (const auto &v : dataList(b.get("/user/contact/transactions/" + QString::number(contact)))) {
            if (v.toObject().value("id").toInteger() == id) {
                QCOMPARE(v.toObject().value("transaction_no"), answered);
                listed = true;
            }
        }
        QVERIFY(listed);
    }

    void answersAreJson_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        QTest::newRow("list") << "GET" << "/user/{uid}/books" << 200;
        QTest::newRow("unknown path") << "GET" << "/no/such/thing" << 404;
        // An id that is not a number is treated as an unknown path (404), not as a bad value
        // (422).
        QTest::newRow("id that is not a number") << "GET" << "/user/contact/abc" << 404;
        // DELETE is not served on this path, so the answer is 405.
        QTest::newRow("wrong method") << "DELETE" << "/user/{uid}/books" << 405;
        QTest::newRow("unknown record") << "PUT" << "/user/transactions/99999999" << 404;
        QTest::newRow("outside /api") << "GET" << "!/user/{uid}/books" << 404;
    }

    void answersAreJson()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);

        // "!" marks a path on the site root rather than under /api.
        const QString full = path.startsWith('!') ? b.process.siteRoot() + fill(path.mid(1)) : b.url(fill(path));
        auto r = b.http().send(method.toLatin1(), full, {}, b.account.token);
        QCOMPARE(r.status, status);
        QCOMPARE(r.contentType, QByteArray("application/json; charset=utf-8"));
        QVERIFY(r.json.isObject());
        QVERIFY(r.object().contains("success") && r.object().contains("message") && r.object().contains("data"));
        // success is true only for a 200 answer.
        QCOMPARE(r.object().value("success").toBool(), status == 200);
    }
};

// Same core-application main as the guard tests; the moc include after it serves the Q_OBJECT
// class above.
QTEST_GUILESS_MAIN(InputTest)
#include "tst_standin_input.moc"
