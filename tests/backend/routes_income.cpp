// Income and expense entries of a book.
#include "app.h"

namespace standin {

namespace {

// Categories an income entry may use; readFields checks against this list only when the type is
// income.
const char *const kIncomeCategories[] = {"sales", "salary", "service", "rent_income", "investment"};
// Categories an expense entry may use. A category valid for one type is refused for the other.
const char *const kExpenseCategories[] = {"food", "rent", "transport", "employee_salary", "bills",
                                          "inventory", "health", "education", "maintenance", "other"};

// The where fragment is spliced in and values are bound to it. Rows come by sort_key descending,
// then id descending, so entries with equal keys show the later-inserted one first. The amount is
// passed through unrounded.
Json entryList(App &app, const std::string &where, const std::vector<DbValue> &values)
{
    std::string sql = "SELECT id, book_id, type, amount, category, transaction_date, description, created_at "
                      "FROM income_expenses WHERE "
                      + where + " ORDER BY sort_key DESC, id DESC";
    auto st = app.db.prepare(sql.c_str());
    st.bindAll(values);
    Json list = Json::array();
    BookCurrencies currencies(app);
    while (st.step()) {
        int64_t bookId = st.i64(1);
        Json e = Json::object();
        e.set("id", st.i64(0));
        e.set("book_id", bookId);
        e.set("type", st.text(2));
        e.set("amount", st.f64(3));
        e.set("category", st.text(4));
        e.set("transaction_date", st.text(5));
        e.set("description", st.text(6));
        e.set("currency", currencies.of(bookId));
        e.set("created_at", st.text(7));
        list.push(e);
    }
    return list;
}

// Gives a null Json when no entry has that id.
Json oneEntry(App &app, int64_t id)
{
    Json list = entryList(app, "id = ?1", {id});
    return list.size() ? list.at(0) : Json();
}

struct EntryFields {
    std::string type, category, date, description;
    double amount = 0;
};

// Validation order is type, amount, category, date, then description, and the first failure
// decides the error. The category is optional, but a given one must belong to the chosen type. For
// example, "salary" with type expense is refused, while "employee_salary" passes.
EntryFields readFields(const Request &r)
{
    EntryFields f;
    f.type = requiredText(r, "type", 20);
    if (f.type != "income" && f.type != "expense")
        throw HttpError(422, "The type must be income or expense.");
    f.amount = requiredAmount(r, "amount");
    f.category = optionalText(r, "category", 50);
    if (!f.category.empty()) {
        bool known = false;
        if (f.type == "income")
            for (const char *c : kIncomeCategories)
                known = known || f.category == c;
        else
            for (const char *c : kExpenseCategories)
                known = known || f.category == c;
        if (!known)
            throw HttpError(422, "Unknown category for this type.");
    }
    // recordDate is given today's local date and the message to raise for a badly written date.
    f.date = recordDate(r, todayLocal(), "The date must be written YYYY-MM-DD.");
    f.description = optionalText(r, "description", 2000);
    return f;
}

Reply listEntries(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // An unreadable book yields an empty list, not an error.
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    return listReply(entryList(app, "book_id = ?1", {bid}));
}

Reply filterEntries(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // The filter is read before the book check, with income and expense as its allowed types. A
    // bad filter is reported even for an unreadable book.
    ListFilter filter = readListFilter(r.form, {"income", "expense"});
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    std::string where = "book_id = ?1";
    std::vector<DbValue> values{bid};
    // narrow appends its conditions and bound values after book_id = ?1, using the type column and
    // sort_key.
    filter.narrow(where, values, 0, "type", "sort_key");
    return listReply(entryList(app, where, values));
}

Reply addEntry(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    // The user comes from the path, but the book comes from the form's book_id.
    int64_t bid = requiredId(r, "book_id");
    app.requireBook(uid, bid);
    EntryFields f = readFields(r);
    std::string now = nowUtcStamp();
    // sort_key is derived from the date through dateSortKey and stored beside it, which is what
    // entryList orders by. ?9 fills both timestamps.
    app.db.run("INSERT INTO income_expenses (user_id, book_id, type, amount, category, transaction_date, "
               "sort_key, description, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)",
               {uid, bid, f.type, f.amount, f.category, f.date, dateSortKey(f.date), f.description, now});
    return ok("The entry was saved.", oneEntry(app, app.db.lastInsertId()));
}

Reply updateEntry(App &app, Request &r)
{
    // Only the id from the path is taken, and only after the ownership check. The entry's book is
    // not changed on update.
    int64_t id = app.requireOwnedPathId(r, "income_expenses", "Entry");
    EntryFields f = readFields(r);
    app.db.run("UPDATE income_expenses SET type = ?1, amount = ?2, category = ?3, transaction_date = ?4, "
               "sort_key = ?5, description = ?6, updated_at = ?7 WHERE id = ?8",
               {f.type, f.amount, f.category, f.date, dateSortKey(f.date), f.description, nowUtcStamp(), id});
    return ok("The entry was updated.", oneEntry(app, id));
}

Reply deleteEntry(App &app, Request &r)
{
    int64_t id = app.requireOwnedPathId(r, "income_expenses", "Entry");
    // The entry row is removed by id once ownership has been checked.
    app.db.run("DELETE FROM income_expenses WHERE id = ?1", {id});
    return ok("The entry was deleted.");
}

}  // namespace

void addIncomeExpenseRoutes(std::vector<Route> &routes)
{
    routes.push_back({"GET", {"user", "{#uid}", "income-expenses", "{#bid}"}, listEntries});
    routes.push_back({"POST", {"user", "{#uid}", "income-expenses", "{#bid}", "filter"}, filterEntries});
    routes.push_back({"POST", {"user", "income-expenses", "{#uid}"}, addEntry});
    routes.push_back({"PUT", {"user", "income-expenses", "{#id}"}, updateEntry});
    routes.push_back({"DELETE", {"user", "income-expenses", "{#id}"}, deleteEntry});
}

}  // namespace standin
