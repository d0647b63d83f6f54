// Money transactions with running balances, filters and receipt images.
#include "app.h"

#include <sodium.h>

#include <algorithm>

namespace standin {

namespace {

// Upper bound on a decoded receipt: 6 × 1024 × 1024 = 6,291,456 bytes. It is checked loosely on
// the Base64 length before decoding and exactly on the decoded size after.
constexpr size_t kReceiptMaxBytes = 6u * 1024u * 1024u;

// An empty stored value gives a null Json. A value such as "12" survives the parseId and to_string
// round trip and becomes the number 12. "007" does not survive it, because to_string(7) is "7", so
// it stays a string.
Json transactionNumber(const std::string &stored)
{
    if (stored.empty())
        return Json();
    // Plain whole numbers go as numbers; anything else ("007", "A-12") as it was sent.
    if (auto n = parseId(stored); n && std::to_string(*n) == stored)
        return Json(*n);
    return Json(stored);
}

}  // namespace

// Accepts either bare Base64 or a data: URL. Decodes it with libsodium's standard alphabet and
// tells the image kind from the leading magic bytes. Every failure throws HttpError 422.
StoredImage decodeReceipt(const std::string &text)
{
    std::string b64 = text;
    // rfind starting at position 0 can only match at the start, so this is a prefix test for
    // "data:".
    if (b64.rfind("data:", 0) == 0) {
        auto comma = b64.find(',');
        // ";base64" is searched for only in the header before the first comma, so a non-Base64
        // data URL is rejected.
        if (comma == std::string::npos || b64.substr(0, comma).find(";base64") == std::string::npos)
            throw HttpError(422, "The receipt must be a Base64 image.");
        b64 = b64.substr(comma + 1);
    }
    // Cheap pre-check before allocating. It allows 4 characters per 3 bytes of the limit, plus 2
    // per 64 characters for line breaks, plus 16 spare. At 6 MiB the base part is (2,097,152 + 1)
    // × 4 = 8,388,612 characters.
    if (b64.size() > (kReceiptMaxBytes / 3 + 1) * 4 + b64.size() / 64 * 2 + 16)
        throw HttpError(422, "The receipt image is too large.");
    // Worst-case buffer of 3 bytes per 4 characters plus 3 spare. len reports how many bytes were
    // actually written.
    std::string bytes(b64.size() / 4 * 3 + 3, '\0');
    size_t len = 0;
    const char *end = nullptr;
    // "\r\n" are passed as ignorable characters so wrapped Base64 decodes. Requiring end to reach
    // the last character rejects input where decoding stopped early on a stray character.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), b64.data(),
                          b64.size(), "\r\n", &len, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != b64.data() + b64.size())
        throw HttpError(422, "The receipt is not valid Base64.");
    bytes.resize(len);
    // Exact limit on the decoded bytes, since the length check above only bounds the encoded text
    // roughly.
    if (bytes.size() > kReceiptMaxBytes)
        throw HttpError(422, "The receipt image is too large.");
    // True only when the data is long enough to hold n bytes at offset at and those bytes equal
    // magic. Short data therefore never matches.
    auto starts = [&](const char *magic, size_t n, size_t at = 0) {
        return bytes.size() >= at + n && bytes.compare(at, n, magic, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return {bytes, "image/png", "png"};
    if (starts("\xff\xd8\xff", 3))
        return {bytes, "image/jpeg", "jpg"};
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return {bytes, "image/gif", "gif"};
    // A WebP file is a RIFF container whose form type "WEBP" sits at byte 8, after the 4-byte tag
    // and the 4-byte size.
    if (starts("RIFF", 4) && starts("WEBP", 4, 8))
        return {bytes, "image/webp", "webp"};
    throw HttpError(422, "The receipt must be a PNG, JPEG, GIF or WebP image.");
}

namespace {

// Stores the bytes under a random hex name with the image's extension and returns the name.
// Transactions keep only this name, and serveReceipt looks the blob up by it. Both callers invoke
// it inside their DbTransaction.
std::string storeReceipt(App &app, const StoredImage &img)
{
    std::string name = randomHex(16) + "." + img.ext;
    auto st = app.db.prepare("INSERT INTO receipts (name, mime, data) VALUES (?1, ?2, ?3)");
    st.bind(1, name).bind(2, img.mime).bindBlob(3, img.bytes);
    st.run();
    return name;
}

// Validated form input shared by add and update. receipt is set only when the form carried a
// non-empty receipt.
struct TransactionFields {
    std::string type, number, date, description;
    double amount = 0;
    std::optional<StoredImage> receipt;
};

TransactionFields readFields(const Request &r)
{
    TransactionFields f;
    f.type = requiredText(r, "type", 20);
    // Only these exact strings pass. rebalanceContact counts anything not equal to "credit" as a
    // debit.
    if (f.type != "credit" && f.type != "debit")
        throw HttpError(422, "The type must be credit or debit.");
    f.amount = requiredAmount(r, "amount");
    f.number = optionalText(r, "transaction_no", 50);
    f.date = recordDate(r, nowLocal(), "The transaction date must be written YYYY-MM-DD HH:MM.");
    f.description = optionalText(r, "description", 2000);
    // The receipt is decoded here, before any DbTransaction opens, so a bad image fails the
    // request with nothing written.
    std::string receipt = trim(r.form.get("receipt"));
    if (!receipt.empty())
        f.receipt = decodeReceipt(receipt);
    return f;
}

Reply listTransactions(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // A book the user cannot read gives an empty list, not an error.
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    return listReply(transactionList(app, "book_id = ?1", {bid}, "", {}));
}

// Same access rule as listTransactions, narrowed by the filter fields in the POST form.
Reply filterTransactions(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    return listReply(filteredTransactions(app, "book_id = ?1", bid, r));
}

// The transaction as the lists show it, with its running balance.
Json oneTransaction(App &app, int64_t id)
{
    // Going through transactionList gives the same fields, currency and contact name as the lists.
    // A missing id gives a null Json.
    Json list = transactionList(app, "id = ?1", {id}, "", {});
    return list.size() ? list.at(0) : Json();
}

// A row's position in its contact's ordering. It is read before an update or delete changes or
// removes the row, and stays empty with contact 0 when the row is missing.
struct RowPlace {
    std::string sortKey;
    int64_t contactId = 0;
};

RowPlace placeOf(App &app, int64_t id)
{
    auto st = app.db.prepare("SELECT sort_key, contact_id FROM transactions WHERE id = ?1");
    st.bind(1, id);
    if (!st.step())
        return {};
    return {st.text(0), st.i64(1)};
}

Reply addTransaction(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t cid = requiredId(r, "contact_id");
    // The book id comes from the owned contact, not from the request.
    int64_t bid = app.requireOwned("contacts", cid, uid, "Contact");
    TransactionFields f = readFields(r);
    // Receipt insert, row insert and rebalance share one DbTransaction, which is committed only
    // after all of them succeed.
    DbTransaction tx(app.db);
    std::string receipt = f.receipt ? storeReceipt(app, *f.receipt) : std::string();
    std::string now = nowUtcStamp();
    // ?11 is bound once and fills both created_at and updated_at.
    app.db.run("INSERT INTO transactions (user_id, book_id, contact_id, transaction_no, type, amount, "
               "transaction_date, sort_key, description, receipt, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)",
               {uid, bid, cid, f.number, f.type, f.amount, f.date, dateSortKey(f.date), f.description,
                receipt, now});
    int64_t id = app.db.lastInsertId();
    // Running totals are recomputed from the new row's place on; rows ordered before it keep their
    // values.
    rebalanceContact(app, cid, dateSortKey(f.date), id);
    tx.commit();
    return ok("The transaction was saved.", oneTransaction(app, id));
}

Reply updateTransaction(App &app, Request &r)
{
    int64_t id = app.requireOwnedPathId(r, "transactions", "Transaction");
    // Read before the UPDATE so the old sort key is still available. contact_id is never changed,
    // so before.contactId remains the row's contact.
    RowPlace before = placeOf(app, id);
    TransactionFields f = readFields(r);
    DbTransaction tx(app.db);
    // An empty receipt keeps the stored image.
    if (f.receipt)
        app.db.run("UPDATE transactions SET receipt = ?1 WHERE id = ?2", {storeReceipt(app, *f.receipt), id});
    app.db.run("UPDATE transactions SET transaction_no = ?1, type = ?2, amount = ?3, transaction_date = ?4, "
               "sort_key = ?5, description = ?6, updated_at = ?7 WHERE id = ?8",
               {f.number, f.type, f.amount, f.date, dateSortKey(f.date), f.description, nowUtcStamp(), id});
    // From the earlier of its old and new places on.
    rebalanceContact(app, before.contactId, std::min(before.sortKey, dateSortKey(f.date)), id);
    tx.commit();
    return ok("The transaction was updated.", oneTransaction(app, id));
}

Reply deleteTransaction(App &app, Request &r)
{
    int64_t id = app.requireOwnedPathId(r, "transactions", "Transaction");
    // After the delete, the row no longer matches (sort_key, id) >= (key, id). The walk therefore
    // starts at the first surviving row after it, seeded from the row before it.
    RowPlace place = placeOf(app, id);
    DbTransaction tx(app.db);
    app.db.run("DELETE FROM transactions WHERE id = ?1", {id});
    rebalanceContact(app, place.contactId, place.sortKey, id);
    tx.commit();
    return ok("The transaction was deleted.");
}

}  // namespace

// Seeds in, out and balance from the nearest row before (sortKey, id), or zero if there is none.
// Then walks every later row of the contact in order, writing cumulative values. Finally stores
// the end totals on the contact.
void rebalanceContact(App &app, int64_t contactId, const std::string &sortKey, int64_t id)
{
    double in = 0, out = 0, balance = 0;
    // The row-value comparison orders by sort_key and then id, so rows sharing a date key keep a
    // stable order by id.
    auto before = app.db.prepare("SELECT run_in, run_out, run_balance FROM transactions WHERE contact_id = ?1 "
                                 "AND (sort_key, id) < (?2, ?3) ORDER BY sort_key DESC, id DESC LIMIT 1");
    before.bind(1, contactId).bind(2, sortKey).bind(3, id);
    if (before.step()) {
        in = before.f64(0);
        out = before.f64(1);
        balance = before.f64(2);
    }
    auto later = app.db.prepare("SELECT id, type, amount FROM transactions WHERE contact_id = ?1 "
                                "AND (sort_key, id) >= (?2, ?3) ORDER BY sort_key, id");
    later.bind(1, contactId).bind(2, sortKey).bind(3, id);
    struct Row {
        int64_t id;
        bool credit;
        double amount;
    };
    // All rows are read first and updated afterwards, so no UPDATE runs while the SELECT is still
    // stepping over the same table.
    std::vector<Row> rows;
    while (later.step())
        rows.push_back({later.i64(0), later.text(1) == "credit", later.f64(2)});
    auto set = app.db.prepare("UPDATE transactions SET run_in = ?1, run_out = ?2, run_balance = ?3 WHERE id = ?4");
    // Example: seed 100 in, 40 out, balance 60. A credit of 25 gives 125/40/85, then a debit of 10
    // gives 125/50/75.
    for (const Row &row : rows) {
        if (row.credit) {
            in += row.amount;
            balance += row.amount;
        } else {
            out += row.amount;
            balance -= row.amount;
        }
        // reset lets one prepared UPDATE be rebound for each row.
        set.reset();
        set.bind(1, in).bind(2, out).bind(3, balance).bind(4, row.id);
        set.run();
    }
    // in and out now hold the values through the contact's last row. With no rows at or after the
    // position, they stay at the seed.
    app.db.run("UPDATE contacts SET total_in = ?1, total_out = ?2 WHERE id = ?3", {in, out, contactId});
}

// scope and filter are spliced into the SQL as text, and their values are bound in order: scope
// values first, then filter values. Filter placeholders must therefore be numbered after the
// scope's. The scope applies inside the CTE and the filter after the join with contacts. Results
// are newest first.
Json transactionList(App &app, const std::string &scope, std::vector<DbValue> scopeValues,
                     const std::string &filter, const std::vector<DbValue> &filterValues)
{
    std::string sql =
        "WITH t AS (SELECT * FROM transactions WHERE "
        + scope
        + ") SELECT t.id, t.book_id, t.contact_id, t.transaction_no, t.run_balance, t.type, t.amount, "
          "t.transaction_date, t.created_at, t.updated_at, t.description, t.receipt, c.name "
          "FROM t JOIN contacts c ON c.id = t.contact_id "
        + (filter.empty() ? std::string() : "WHERE " + filter) + " ORDER BY t.sort_key DESC, t.id DESC";
    auto st = app.db.prepare(sql.c_str());
    for (const auto &v : filterValues)
        scopeValues.push_back(v);
    st.bindAll(scopeValues);
    Json list = Json::array();
    // Gives each row its book's currency through currencies.of(bookId).
    BookCurrencies currencies(app);
    while (st.step()) {
        int64_t bookId = st.i64(1);
        Json t = Json::object();
        t.set("id", st.i64(0));
        t.set("book_id", bookId);
        t.set("contact_id", st.i64(2));
        t.set("transaction_no", transactionNumber(st.text(3)));
        // balance_after is the stored running balance from rebalanceContact, not recomputed here.
        t.set("balance_after", money(st.f64(4)));
        t.set("type", st.text(5));
        t.set("amount", st.f64(6));
        t.set("transaction_date", st.text(7));
        t.set("created_at", st.text(8));
        t.set("updated_at", st.text(9));
        t.set("description", st.text(10));
        t.set("currency", currencies.of(bookId));
        t.set("contact", st.text(12));
        // Only the stored name is kept; app.receiptUrl turns it into the link clients fetch.
        t.set("receipt", app.receiptUrl(st.text(11)));
        list.push(t);
    }
    return list;
}

// Type filtering is limited to credit and debit on t.type, and date filtering uses t.sort_key.
Json filteredTransactions(App &app, const std::string &scope, int64_t scopeValue, const Request &r)
{
    std::string filter;
    std::vector<DbValue> values;
    // Placeholders after the scope's one.
    readListFilter(r.form, {"credit", "debit"}).narrow(filter, values, 1, "t.type", "t.sort_key");
    return transactionList(app, scope, {scopeValue}, filter, values);
}

// Serves the blob with the mime type saved by storeReceipt. An unknown name gives a 404 JSON
// envelope.
Reply serveReceipt(App &app, const std::string &name)
{
    auto st = app.db.prepare("SELECT mime, data FROM receipts WHERE name = ?1");
    st.bind(1, name);
    if (!st.step())
        return jsonReply(404, envelope(false, "Not found."));
    Reply r;
    r.contentType = st.text(0);
    r.body = st.text(1);
    return r;
}

// List and filter share one path and differ only by method. Add takes the user id in the path,
// while update and delete take the transaction id.
void addTransactionRoutes(std::vector<Route> &routes)
{
    routes.push_back({"GET", {"user", "{#uid}", "transactions", "{#bid}"}, listTransactions});
    routes.push_back({"POST", {"user", "{#uid}", "transactions", "{#bid}"}, filterTransactions});
    routes.push_back({"POST", {"user", "transactions", "{#uid}"}, addTransaction});
    routes.push_back({"PUT", {"user", "transactions", "{#id}"}, updateTransaction});
    routes.push_back({"DELETE", {"user", "transactions", "{#id}"}, deleteTransaction});
}

}  // namespace standin
