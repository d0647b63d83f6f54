// Who may read and write what: tokens, ownership, the contact token and the password reset.
#include "backend_test_util.h"

// Registers StandinForm as a metatype so that QTest::addColumn<StandinForm> and QFETCH can carry a
// form in each data row of ownership.
Q_DECLARE_METATYPE(StandinForm)

class AccessTest : public QObject {
    Q_OBJECT

private:
    // One server serves the whole class and is started in initTestCase. Every slot shares it, and
    // QtTest runs slots in declaration order, so later slots see what earlier ones changed, such
    // as A's new password after passwordReset.
    StandinProcess p;
    // The two signed-up accounts; each owns one book plus the records that makeRecords creates
    // under its tag.
    StandinProcess::Account a, b;
    // Keys are tags such as "A", "Bbook" or "Acontact", and fill swaps "{key}" for the id.
    // "Aother" is added later by contactTokenReach.
    QMap<QString, QString> ids;  // placeholder -> value

    // The process's own client, which createAccount and login also use.
    StandinClient &http() { return p.client(); }
    QString url(const QString &path) const { return p.baseUrl() + path; }

    // Every entry is tried on the whole text. The braces keep keys apart: with A = 3 and Abook =
    // 7, "/user/{A}/book-detail/{Abook}" becomes "/user/3/book-detail/7", since "{Abook}" never
    // contains "{A}". A placeholder without an entry stays as written.
    QString fill(QString s) const
    {
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            s.replace("{" + it.key() + "}", it.value());
        return s;
    }

    // Sends any data row. Placeholders are filled in the path and in form values, while keys are
    // sent as written; the method string goes out as given.
    StandinReply call(const QString &method, const QString &path, const StandinForm &form, const QString &token)
    {
        StandinForm filled;
        for (const auto &kv : form)
            filled << qMakePair(kv.first, fill(kv.second));
        // A GET carries no body, so any form on a GET row is dropped. Every other method sends the
        // encoded form, even an empty one.
        const QByteArray body = method == "GET" ? QByteArray() : StandinClient::encodeForm(filled);
        return http().send(method.toLatin1(), url(fill(path)), body, token);
    }

    // Returns the id under data, or 0 when the answer has no such field, as after a refused
    // request.
    static qint64 idOf(const StandinReply &r) { return r.data().toObject().value("id").toInteger(); }

    // Records of one account: contact, transaction, entry, product, invoice.
    void makeRecords(const StandinProcess::Account &acc, const QString &tag)
    {
        // Order matters: the transaction needs the contact's id and the invoice needs the
        // product's id. The tag goes into the phone ("07001000A") and the username ("uA"), which
        // contactTokenReach uses to sign in as the contact.
        const QString uid = QString::number(acc.userId), bid = QString::number(acc.bookId);
        auto c = http().post(url("/user/" + uid + "/" + bid + "/contacts"),
                             {{"name", "c " + tag}, {"phone", "07001000" + tag}, {"note", ""}, {"type", "vendor"},
                              {"username", "u" + tag}},
                             acc.token);
        // A credit of 100, which ownerRecordsUntouched later expects as the book's total_in.
        auto t = http().post(url("/user/transactions/" + uid),
                             {{"contact_id", QString::number(idOf(c))}, {"transaction_no", "1"}, {"type", "credit"},
                              {"amount", "100.0"}, {"transaction_date", "2025-01-01 10:00"}, {"description", ""},
                              {"receipt", ""}},
                             acc.token);
        auto e = http().post(url("/user/income-expenses/" + uid),
                             {{"id", ""}, {"book_id", bid}, {"type", "income"}, {"amount", "5.0"}, {"category", "sales"},
                              {"transaction_date", "2025-01-01"}, {"description", ""}},
                             acc.token);
        auto pr = http().post(url("/user/products/" + uid),
                              {{"id", ""}, {"book_id", bid}, {"name", "p " + tag}, {"unit", "piece"}, {"sale_price", "1.0"},
                               {"purchase_price", "1.0"}, {"stock", "10.0"}, {"low_stock_threshold", "1.0"}, {"barcode", ""}},
                              acc.token);
        // Sells 2 of the product's stock of 10, so ownerRecordsUntouched expects 8 left.
        auto inv = http().post(url("/user/product-invoices/" + uid),
                               {{"book_id", bid}, {"type", "sale"}, {"invoice_no", "S-1"}, {"description", ""},
                                {"items[0][product_id]", QString::number(idOf(pr))}, {"items[0][quantity]", "2.0"},
                                {"items[0][unit_price]", "1.0"}},
                               acc.token);
        // On a failed check, QVERIFY2 returns from makeRecords before any id of this tag is
        // stored, and the reply body is shown as the reason.
        for (const auto *r : {&c, &t, &e, &pr, &inv})
            QVERIFY2(r->status == 200 && r->success(), r->body.constData());
        ids[tag + "contact"] = QString::number(idOf(c));
        ids[tag + "tx"] = QString::number(idOf(t));
        ids[tag + "entry"] = QString::number(idOf(e));
        ids[tag + "product"] = QString::number(idOf(pr));
        ids[tag + "invoice"] = QString::number(idOf(inv));
    }

private slots:
    // Runs once before the other slots. Afterwards both accounts and both sets of records exist
    // for every test, and ids holds their numbers.
    void initTestCase()
    {
        QVERIFY(p.start());
        a = p.createAccount("a@example.test", "password-a");
        b = p.createAccount("b@example.test", "password-b");
        QVERIFY(a.ok() && b.ok());
        ids["A"] = QString::number(a.userId);
        ids["B"] = QString::number(b.userId);
        ids["Abook"] = QString::number(a.bookId);
        ids["Bbook"] = QString::number(b.bookId);
        makeRecords(a, "A");
        makeRecords(b, "B");
    }

    // Each row is a request by A against something of B's, or A's own id paired with B's book or
    // product. ownership sends each one with A's token and expects 403.
    void ownership_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandinForm>("form");

        // Complete bodies make each row a well-formed request, so only the ids in it point at the
        // other account.
        const StandinForm contact{{"name", "x"}, {"phone", "0700000000"}, {"note", ""}, {"type", "bank"}, {"username", "x"}};
        const StandinForm tx{{"transaction_no", ""}, {"type", "debit"}, {"amount", "1.0"},
                             {"transaction_date", "2025-01-02 10:00"}, {"description", ""}, {"receipt", ""}};
        const StandinForm entry{{"id", ""}, {"book_id", ""}, {"type", "expense"}, {"amount", "1.0"}, {"category", "rent"},
                                {"transaction_date", "2025-01-02"}, {"description", ""}};
        // These name A's own book and product; only the row's path carries B's id.
        const StandinForm product{{"id", ""}, {"book_id", "{Abook}"}, {"name", "x"}, {"unit", "piece"}, {"sale_price", "1.0"},
                                  {"purchase_price", "1.0"}, {"stock", "0.0"}, {"low_stock_threshold", "1.0"}, {"barcode", ""}};
        const StandinForm lines{{"book_id", "{Abook}"}, {"type", "sale"}, {"invoice_no", "S-2"}, {"description", ""},
                                {"items[0][product_id]", "{Aproduct}"}, {"items[0][quantity]", "1.0"},
                                {"items[0][unit_price]", "1.0"}};
        // Empty dates with type all, the widest filter.
        const StandinForm filter{{"start_date", ""}, {"end_date", ""}, {"type", "all"}};
        auto row = [](const char *name, const char *method, const char *path, StandinForm form = {}) {
            QTest::newRow(name) << QString(method) << QString(path) << form;
        };
        row("user of another", "GET", "/user/{B}");
        row("books of another", "GET", "/user/{B}/books");
        row("add book for another", "POST", "/user/{B}/books", {{"name", "x"}, {"currency_id", "1"}});
        row("book detail", "GET", "/user/{A}/book-detail/{Bbook}");
        row("book transactions", "GET", "/user/book/transactions/{Bbook}");
        row("change book", "PUT", "/user/books/{Bbook}", {{"name", "x"}, {"currency_id", "1"}});
        row("delete book", "DELETE", "/user/books/{Bbook}");
        row("contacts of another book", "GET", "/user/{A}/{Bbook}/contacts");
        // The reverse pairing: B's user id in the path with A's book.
        row("contacts under another user", "GET", "/user/{B}/{Abook}/contacts");
        row("add contact to another book", "POST", "/user/{A}/{Bbook}/contacts", contact);
        row("contact", "GET", "/user/contact/{Bcontact}");
        row("contact transactions", "GET", "/user/contact/transactions/{Bcontact}");
        row("change contact", "POST", "/user/update-contacts/{Bcontact}", contact);
        row("delete contact", "DELETE", "/user/contacts/{Bcontact}");
        row("contact status filter", "GET", "/user/contacts/{Bbook}/creditor");
        row("contact search", "GET", "/user/search-contacts/{Bbook}/c");
        row("contact transaction filter", "POST", "/user/filter-contacts-transactions/{Bcontact}", filter);
        row("transactions of another book", "GET", "/user/{A}/transactions/{Bbook}");
        row("transaction filter of another book", "POST", "/user/{A}/transactions/{Bbook}", filter);
        // QList concatenation puts contact_id first, followed by the tx fields.
        row("transaction for another's contact", "POST", "/user/transactions/{A}",
            StandinForm{{"contact_id", "{Bcontact}"}} + tx);
        // A's own contact, but posted under B's user id.
        row("transaction under another user", "POST", "/user/transactions/{B}", StandinForm{{"contact_id", "{Acontact}"}} + tx);
        row("change transaction", "PUT", "/user/transactions/{Btx}", tx);
        row("delete transaction", "DELETE", "/user/transactions/{Btx}");
        row("entries of another book", "GET", "/user/{A}/income-expenses/{Bbook}");
        row("entry filter of another book", "POST", "/user/{A}/income-expenses/{Bbook}/filter", filter);
        row("entry into another book", "POST", "/user/income-expenses/{A}",
            StandinForm{{"book_id", "{Bbook}"}, {"type", "income"}, {"amount", "1.0"}, {"category", "sales"},
                        {"transaction_date", "2025-01-02"}, {"description", ""}});
        row("change entry", "PUT", "/user/income-expenses/{Bentry}", entry);
        row("delete entry", "DELETE", "/user/income-expenses/{Bentry}");
        row("product report", "GET", "/user/{A}/products/{Bbook}/report");
        row("stock movements", "GET", "/user/{A}/products/{Bbook}/transactions");
        row("product into another book", "POST", "/user/products/{A}",
            StandinForm{{"book_id", "{Bbook}"}, {"name", "x"}, {"unit", "piece"}});
        row("change product", "PUT", "/user/products/{Bproduct}", product);
        row("delete product", "DELETE", "/user/products/{Bproduct}");
        row("invoice list", "GET", "/user/{A}/products/{Bbook}/invoices/sale");
        // A's own book with B's product as a line item.
        row("invoice with another's product", "POST", "/user/product-invoices/{A}",
            StandinForm{{"book_id", "{Abook}"}, {"type", "sale"}, {"invoice_no", "S-3"}, {"description", ""},
                        {"items[0][product_id]", "{Bproduct}"}, {"items[0][quantity]", "1.0"},
                        {"items[0][unit_price]", "1.0"}});
        // Here both the book and the product belong to B.
        row("invoice into another book", "POST", "/user/product-invoices/{A}",
            StandinForm{{"book_id", "{Bbook}"}, {"type", "sale"}, {"invoice_no", "S-3"}, {"description", ""},
                        {"items[0][product_id]", "{Bproduct}"}, {"items[0][quantity]", "1.0"},
                        {"items[0][unit_price]", "1.0"}});
        row("change invoice", "PUT", "/user/product-invoices/{A}/sale/{Binvoice}", lines);
        // The path names A as the user; only the invoice id and the body's book_id belong to B.
        row("delete invoice", "DELETE", "/user/product-invoices/{A}/sale/{Binvoice}", {{"book_id", "{Bbook}"}});
    }

    // Each row is checked twice: with A's token it must be a JSON 403 with success false, and with
    // each unusable token a JSON 401.
    void ownership()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandinForm, form);

        auto other = call(method, path, form, a.token);
        QCOMPARE(other.status, 403);
        QVERIFY(other.contentType.startsWith("application/json"));
        QVERIFY(other.json.isObject());
        QCOMPARE(other.object().value("success"), QJsonValue(false));

        // Without a usable bearer: 401, whatever the path names.
        const QList<QString> noToken{QString(), QString(""), QString("0123abcd")};
        // A null token, an empty one and a string the server never issued must each get 401, not
        // the 403 that the owner check gives.
        for (const QString &token : noToken) {
            auto r = call(method, path, form, token);
            QCOMPARE(r.status, 401);
            QVERIFY(r.json.isObject());
            QCOMPARE(r.object().value("success"), QJsonValue(false));
        }
    }

    // Runs after ownership, so it proves none of those refused rows changed B's data: one book,
    // one contact transaction, one entry, one product and one sale invoice remain.
    void ownerRecordsUntouched()
    {
        const QString uid = ids["B"], bid = ids["Bbook"];
        auto books = dataList(http().get(url("/user/" + uid + "/books"), b.token));
        QCOMPARE(books.size(), 1);
        // 100 comes from the credit posted in makeRecords; a changed or deleted transaction would
        // move this total.
        QCOMPARE(books.at(0).toObject().value("total_in").toDouble(), 100.0);
        QCOMPARE(dataList(http().get(url("/user/contact/transactions/" + ids["Bcontact"]), b.token)).size(), 1);
        QCOMPARE(dataList(http().get(url("/user/" + uid + "/income-expenses/" + bid), b.token)).size(), 1);
        auto report = http().get(url("/user/" + uid + "/products/" + bid + "/report"), b.token).data().toObject();
        QCOMPARE(report.value("products").toArray().size(), 1);
        // 10 in stock minus the 2 sold by the invoice gives 8; a changed or deleted invoice or
        // product would show here.
        QCOMPARE(report.value("products").toArray().at(0).toObject().value("stock").toDouble(), 8.0);
        QCOMPARE(dataList(http().get(url("/user/" + uid + "/products/" + bid + "/invoices/sale"), b.token)).size(), 1);
    }

    // Rows for a contact's token, obtained from /auth/contact-auth for Acontact. It may read only
    // that contact's record and transactions; every other read and every write gets 403, including
    // writes to its own record.
    void contactTokenReach_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        QTest::newRow("own record") << "GET" << "/user/contact/{Acontact}" << 200;
        QTest::newRow("own transactions") << "GET" << "/user/contact/transactions/{Acontact}" << 200;
        // Aother is created in A's book by contactTokenReach before the first row is sent.
        QTest::newRow("other contact, same book") << "GET" << "/user/contact/{Aother}" << 403;
        QTest::newRow("other contact's transactions") << "GET" << "/user/contact/transactions/{Aother}" << 403;
        QTest::newRow("contact of another user") << "GET" << "/user/contact/{Bcontact}" << 403;
        QTest::newRow("owner's books") << "GET" << "/user/{A}/books" << 403;
        QTest::newRow("owner's account") << "GET" << "/user/{A}" << 403;
        QTest::newRow("contact list") << "GET" << "/user/{A}/{Abook}/contacts" << 403;
        QTest::newRow("book transactions") << "GET" << "/user/book/transactions/{Abook}" << 403;
        // Filtering its own transactions is still refused; only the two GET routes are open to
        // this token.
        QTest::newRow("filter own transactions") << "POST" << "/user/filter-contacts-transactions/{Acontact}" << 403;
        QTest::newRow("change own record") << "POST" << "/user/update-contacts/{Acontact}" << 403;
        QTest::newRow("delete own record") << "DELETE" << "/user/contacts/{Acontact}" << 403;
        QTest::newRow("delete own transaction") << "DELETE" << "/user/transactions/{Atx}" << 403;
        QTest::newRow("add a transaction") << "POST" << "/user/transactions/{A}" << 403;
    }

    // The data rows call this function once each, and the static token carries the contact sign-in
    // from the first row to the rest.
    void contactTokenReach()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);

        static QString token;
        // The first row does the setup. If a check in it fails, the token stays empty and the next
        // row tries again.
        if (token.isEmpty()) {
            auto other = http().post(url("/user/" + ids["A"] + "/" + ids["Abook"] + "/contacts"),
                                     {{"name", "other"}, {"phone", "0700999999"}, {"note", ""}, {"type", "customer"},
                                      {"username", "0700999999"}},
                                     a.token);
            ids["Aother"] = QString::number(idOf(other));
            // A wrong username with the right phone is answered 200 with success false and no
            // token.
            auto wrong = http().post(url("/auth/contact-auth"),
                                     {{"phone", "07001000A"}, {"username", "nobody"}, {"player_id", ""}});
            QCOMPARE(wrong.status, 200);
            QVERIFY(!wrong.success());
            QVERIFY(!wrong.object().contains("token"));
            // Phone and username come from makeRecords(a, "A"), and the answer's data is that
            // contact, including its balance.
            auto r = http().post(url("/auth/contact-auth"), {{"phone", "07001000A"}, {"username", "uA"}, {"player_id", ""}});
            QVERIFY2(r.success(), r.body.constData());
            QCOMPARE(r.data().toObject().value("id").toInteger(), ids["Acontact"].toLongLong());
            QVERIFY(r.data().toObject().contains("balance"));
            token = r.object().value("token").toString();
            QVERIFY(!token.isEmpty());
        }
        // The same filter form goes with every row; call drops it on GET rows.
        auto r = call(method, path, {{"start_date", ""}, {"end_date", ""}, {"type", "all"}}, token);
        QCOMPARE(r.status, status);
        QVERIFY(r.json.isObject());
        // Only the allowed rows must also report success.
        if (status == 200)
            QVERIFY(r.success());
    }

    // Walks A through the reset flow: forgot-password, a code read from the code log, verify-otp
    // for a reset token, then reset-password with that token.
    void passwordReset()
    {
        const QString resetUrl = url("/auth/reset-password");
        const StandinForm newPassword{{"email", "a@example.test"}, {"password", "new-password"}};

        // No confirmed code: refused, the old password still opens the account.
        QCOMPARE(http().post(resetUrl, newPassword).status, 401);
        // A's session token from sign-up is refused with 403.
        QCOMPARE(http().post(resetUrl, newPassword, a.token).status, 403);  // a session token is not a reset
        QVERIFY(p.login("a@example.test", "password-a").ok());

        auto forgot = http().post(url("/auth/forgot-password"), {{"email", "a@example.test"}});
        QVERIFY(forgot.success());
        const QString code = p.otpFor("a@example.test");
        QCOMPARE(code.size(), 6);
        // Picks any six-digit code other than the real one: if the real code is 000000, 111111 is
        // used instead.
        const QString wrongCode = code == "000000" ? "111111" : "000000";
        // One wrong try does not block the real code that follows; codeAttemptsAreLimited shows
        // that five wrong tries do.
        QVERIFY(!http().post(url("/auth/verify-otp"), {{"email", "a@example.test"}, {"otp", wrongCode}}).success());
        auto verified = http().post(url("/auth/verify-otp"), {{"email", "a@example.test"}, {"otp", code}});
        QVERIFY2(verified.success(), verified.body.constData());
        // The verify answer names the account whose e-mail was confirmed.
        QCOMPARE(verified.data().toObject().value("id").toInteger(), a.userId);
        const QString resetToken = verified.object().value("token").toString();
        QVERIFY(!resetToken.isEmpty());

        // The reset token opens nothing else, nor another e-mail's reset.
        QCOMPARE(http().get(url("/user/" + ids["A"] + "/books"), resetToken).status, 403);
        QCOMPARE(http().post(resetUrl, {{"email", "b@example.test"}, {"password", "new-password"}}, resetToken).status, 403);
        // A used code does not confirm again.
        QVERIFY(!http().post(url("/auth/verify-otp"), {{"email", "a@example.test"}, {"otp", code}}).success());

        // Only at this point is the reset token used for its own e-mail.
        auto reset = http().post(resetUrl, newPassword, resetToken);
        QCOMPARE(reset.status, 200);
        QVERIFY2(reset.success(), reset.body.constData());
        // The new password opens A, the old one no longer does, and B's password is unchanged.
        QVERIFY(p.login("a@example.test", "new-password").ok());
        QVERIFY(!p.login("a@example.test", "password-a").ok());
        QVERIFY(p.login("b@example.test", "password-b").ok());

        // Accepted once.
        QCOMPARE(http().post(resetUrl, {{"email", "a@example.test"}, {"password", "third-password"}}, resetToken).status, 401);
        QVERIFY(p.login("a@example.test", "new-password").ok());
    }

    // Uses B, so A's state after passwordReset plays no part. After five wrong codes the current
    // code is locked, and even the right one is refused.
    void codeAttemptsAreLimited()
    {
        QVERIFY(http().post(url("/auth/forgot-password"), {{"email", "b@example.test"}}).success());
        const QString code = p.otpFor("b@example.test");
        const QString wrongCode = code == "000000" ? "111111" : "000000";
        for (int i = 0; i < 5; ++i)
            QVERIFY(!http().post(url("/auth/verify-otp"), {{"email", "b@example.test"}, {"otp", wrongCode}}).success());
        QVERIFY(!http().post(url("/auth/verify-otp"), {{"email", "b@example.test"}, {"otp", code}}).success());
        // A new code works again.
        QVERIFY(http().post(url("/auth/resend-otp"), {{"email", "b@example.test"}}).success());
        // otpFor reads the last code in the log, so it returns the one resend-otp just wrote.
        auto ok = http().post(url("/auth/verify-otp"), {{"email", "b@example.test"}, {"otp", p.otpFor("b@example.test")}});
        QVERIFY2(ok.success(), ok.body.constData());
    }

    void signUpRules()
    {
        // A's address in a different case and with a trailing blank; the test expects it to count
        // as taken.
        const StandinForm again{{"name", "A"}, {"email", "A@Example.test "}, {"password", "whatever1"},
                                {"device_id", ""}, {"player_id", ""}};
        // A taken address is answered 200 with success false and a message, not with an HTTP
        // error.
        auto taken = http().post(url("/auth/sign-up"), again);
        QCOMPARE(taken.status, 200);
        QVERIFY(!taken.success());
        QVERIFY(!taken.message().isEmpty());

        // Before its code the account cannot sign in; the sign-up answer carries token and book.
        const StandinForm fresh{{"name", "N"}, {"email", "new@example.test"}, {"password", "secret-n"},
                                {"device_id", ""}, {"player_id", ""}};
        auto up = http().post(url("/auth/sign-up"), fresh);
        QVERIFY(up.success());
        QVERIFY(up.object().value("book_id").toInteger() > 0);
        QVERIFY(!up.object().value("token").toString().isEmpty());
        QVERIFY(!p.login("new@example.test", "secret-n").ok());
        // Until the code is confirmed the sign-up token opens nothing.
        const QString pending = up.object().value("token").toString();
        const QString newUser = QString::number(up.data().toObject().value("id").toInteger());
        // The sign-up token is known to the server but not yet allowed, so it gets 403.
        QCOMPARE(http().get(url("/user/" + newUser + "/books"), pending).status, 403);
        // Signing up again before the code (someone else, say) gets no way in either.
        auto again2 = http().post(url("/auth/sign-up"), {{"name", "M"}, {"email", "new@example.test"},
                                                        {"password", "other-pw"}, {"device_id", ""}, {"player_id", ""}});
        QVERIFY(again2.success());
        const QString second = again2.object().value("token").toString();
        // A second sign-up for the same pending address replaces the first, so the first token is
        // now unknown and gets 401.
        QCOMPARE(http().get(url("/user/" + newUser + "/books"), pending).status, 401);
        // A third sign-up with the first fields. Its password and its code are the ones that
        // count, since otpFor reads the last code.
        auto refill = http().post(url("/auth/sign-up"), fresh);
        QVERIFY(refill.success());
        auto verified = http().post(url("/auth/verify-otp"),
                                    {{"email", "new@example.test"}, {"otp", p.otpFor("new@example.test")}});
        QVERIFY(verified.success());
        // The book from the first sign-up is kept through the repeated sign-ups.
        QCOMPARE(verified.object().value("book_id").toInteger(), up.object().value("book_id").toInteger());
        QVERIFY(p.login("new@example.test", "secret-n").ok());
        // Only the password of the last sign-up works; other-pw from the second sign-up does not.
        QVERIFY(!p.login("new@example.test", "secret-x").ok());
        QVERIFY(!p.login("new@example.test", "other-pw").ok());
        // Tokens from before the confirmation stay closed.
        for (const QString &old : {second, refill.object().value("token").toString()})
            QCOMPARE(http().get(url("/user/" + newUser + "/books"), old).status, 401);
        // The token from verify-otp is the one that opens the account.
        const QString fresh2 = verified.object().value("token").toString();
        QCOMPARE(http().get(url("/user/" + newUser + "/books"), fresh2).status, 200);
    }

    // p was started without "--test-hooks", because initTestCase passes no arguments, so the hook
    // routes under the site root answer 404 with a JSON body.
    void testHooksNeedTheFlag()
    {
        auto otp = http().get(p.siteRoot() + "/__test/otp?email=a%40example.test");
        QCOMPARE(otp.status, 404);
        QVERIFY(otp.json.isObject());
        QCOMPARE(http().post(p.siteRoot() + "/__test/fail", {{"mode", "status500"}}).status, 404);
        // An ordinary API route still answers, so the 404s come from the hooks being off and not
        // from a stopped server.
        QCOMPARE(http().get(url("/currencies")).status, 200);
    }
};

// Builds a main with a QCoreApplication and no GUI, then runs AccessTest's slots.
QTEST_GUILESS_MAIN(AccessTest)
#include "tst_standin_access.moc"
