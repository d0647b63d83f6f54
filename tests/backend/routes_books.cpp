// Books and currencies.
#include "app.h"

namespace standin {

namespace {

// Reads currency_id through requiredId and checks that a currencies row with that id exists. If
// the lookup finds no row, the request is refused with 422. addBook and updateBook both call this,
// so they store only ids that existed at the time of the check.
int64_t requiredCurrency(App &app, const Request &r)
{
    int64_t id = requiredId(r, "currency_id");
    if (!app.db.scalarInt("SELECT 1 FROM currencies WHERE id = ?1", {id}))
        throw HttpError(422, "Unknown currency.");
    return id;
}

// Returns every currency row as {id, name, symbol}, in ascending id order, wrapped in a 200 JSON
// reply.
Reply currencies(App &app, Request &)
{
    Json list = Json::array();
    auto st = app.db.prepare("SELECT id, name, symbol FROM currencies ORDER BY id");
    while (st.step()) {
        Json c = Json::object();
        c.set("id", st.i64(0));
        c.set("name", st.text(1));
        c.set("symbol", st.text(2));
        list.push(c);
    }
    return jsonReply(200, list);
}

Reply listBooks(App &app, Request &r)
{
    // The uid comes from the path through requirePathUser. Only book ids are selected here. Each
    // book is then rebuilt by bookJson, which costs one more query per book.
    int64_t uid = app.requirePathUser(r, "uid");
    Json list = Json::array();
    auto st = app.db.prepare("SELECT id FROM books WHERE user_id = ?1 ORDER BY id");
    st.bind(1, uid);
    while (st.step())
        list.push(bookJson(app, st.i64(0)));
    return listReply(list);
}

Reply bookDetail(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // A book the caller cannot read still gets an ok reply, but with a null body rather than an
    // error status.
    if (!app.readableBook(uid, bid))
        return ok("", Json());
    return ok("", bookJson(app, bid));
}

Reply bookTransactions(App &app, Request &r)
{
    // Unlike the routes that take a {#uid}, this one takes the user from requireUser. An
    // unreadable book yields an empty list.
    int64_t uid = app.requireUser(r);
    int64_t bid = r.id("bid");
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    // The where fragment is passed with its bound value. transactionList builds the query from
    // them.
    return listReply(transactionList(app, "book_id = ?1", {bid}, "", {}));
}

Reply addBook(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    // The name is limited to 200 characters. It is read after the ownership check, so an unknown
    // user fails before a bad name does.
    std::string name = requiredText(r, "name", 200);
    int64_t currency = requiredCurrency(app, r);
    // createBook also makes this book the user's default when the user has none yet.
    int64_t id = createBook(app, uid, name, currency);
    return ok("The book was created.", bookJson(app, id));
}

Reply updateBook(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t bid = r.id("bid");
    // Ownership is checked before any field is read. An unowned book is refused before a bad name
    // or currency is reported.
    app.requireBook(uid, bid);
    std::string name = requiredText(r, "name", 200);
    int64_t currency = requiredCurrency(app, r);
    app.db.run("UPDATE books SET name = ?1, currency_id = ?2 WHERE id = ?3", {name, currency, bid});
    return ok("The book was updated.", bookJson(app, bid));
}

Reply deleteBook(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t bid = r.id("bid");
    app.requireBook(uid, bid);
    // A missing count is treated as 0. For example, a user with books 3 and 7 deleting 7 counts 2
    // and may go on; with only book 7 the count is 1 and the request is refused.
    if (app.db.scalarInt("SELECT COUNT(*) FROM books WHERE user_id = ?1", {uid}).value_or(0) <= 1)
        return refused("This is your only book; it cannot be deleted.");
    // The delete and the default-book repoint below commit together, or neither takes effect.
    DbTransaction tx(app.db);
    app.db.run("DELETE FROM books WHERE id = ?1", {bid});
    // The default moves to the user's lowest remaining book id only when it was null or was the
    // deleted book. With books 3, 7 and 9, deleting 7 while 7 is the default sets the default to
    // 3; deleting 7 while 9 is the default leaves 9.
    app.db.run("UPDATE users SET default_book_id = (SELECT MIN(id) FROM books WHERE user_id = ?1) "
               "WHERE id = ?1 AND (default_book_id IS NULL OR default_book_id = ?2)",
               {uid, bid});
    tx.commit();
    return ok("The book was deleted.");
}

}  // namespace

// Inserts the book and takes its id from lastInsertId. The default_book_id update applies only
// while that column is null, so it sets the first book a user gets as the default and leaves later
// books alone.
int64_t createBook(App &app, int64_t userId, const std::string &name, int64_t currencyId)
{
    app.db.run("INSERT INTO books (user_id, name, currency_id, created_at) VALUES (?1, ?2, ?3, ?4)",
               {userId, name, currencyId, nowUtcStamp()});
    int64_t id = app.db.lastInsertId();
    app.db.run("UPDATE users SET default_book_id = ?1 WHERE id = ?2 AND default_book_id IS NULL",
               {id, userId});
    return id;
}

Json bookJson(App &app, int64_t bookId)
{
    // Totals are summed from the book's contacts. SQLite's total() gives 0.0 when no contact rows
    // match, so an empty book reports zeros rather than nulls.
    auto st = app.db.prepare(
        "SELECT b.id, b.user_id, b.name, b.currency_id, b.created_at, "
        "(SELECT total(total_in) FROM contacts WHERE book_id = b.id), "
        "(SELECT total(total_out) FROM contacts WHERE book_id = b.id) "
        "FROM books b WHERE b.id = ?1");
    st.bind(1, bookId);
    // A missing book id yields a null Json rather than an error.
    if (!st.step())
        return Json();
    // Both sums are rounded with money, and the balance is rounded again after subtracting. For
    // example, in 100.5 and out 40.25 give a balance of 60.25.
    double in = money(st.f64(5)), out = money(st.f64(6));
    Json b = Json::object();
    b.set("id", st.i64(0));
    b.set("user_id", st.i64(1));
    b.set("name", st.text(2));
    // currency_id may be null in the row, and is then sent as JSON null.
    b.set("currency_id", st.isNull(3) ? Json() : Json(st.i64(3)));
    // currencyText is given the book id, not the currency id.
    b.set("currency", app.currencyText(bookId));
    b.set("total_in", in);
    b.set("total_out", out);
    b.set("balance", money(in - out));
    b.set("created_at", st.text(4));
    return b;
}

// Path segments written as {#name} are the ones later read with r.id or requirePathUser under that
// name.
void addBookRoutes(std::vector<Route> &routes)
{
    routes.push_back({"GET", {"currencies"}, currencies});
    routes.push_back({"GET", {"user", "{#uid}", "books"}, listBooks});
    routes.push_back({"POST", {"user", "{#uid}", "books"}, addBook});
    routes.push_back({"GET", {"user", "{#uid}", "book-detail", "{#bid}"}, bookDetail});
    routes.push_back({"GET", {"user", "book", "transactions", "{#bid}"}, bookTransactions});
    routes.push_back({"PUT", {"user", "books", "{#bid}"}, updateBook});
    routes.push_back({"DELETE", {"user", "books", "{#bid}"}, deleteBook});
}

}  // namespace standin
