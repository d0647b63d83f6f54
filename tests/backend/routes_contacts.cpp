// Contacts: list, status filter, search, writes, and the contact's own reads.
#include "app.h"

#include <cmath>

namespace standin {

namespace {

// The only values readFields accepts for a contact's type.
const char *const kContactTypes[] = {"individual", "customer", "vendor", "bank",
                                     "employee", "business_partner", "organization"};

// queryContacts reads these columns by position: 0 id through 7 created_at, then 8 total_in and 9
// total_out. The trailing space lets "WHERE" be appended directly.
const char *kContactSelect =
    "SELECT c.id, c.book_id, c.name, c.phone, c.note, c.username, c.type, c.created_at, "
    "c.total_in, c.total_out FROM contacts c ";

// Keeps the rounded balance beside the built Json, so contactsByStatus can filter rows without
// reading values back out of the Json.
struct ContactRow {
    Json json;
    double balance = 0;
};

// The where fragment is spliced into the SQL text, and values are bound to its ?N placeholders.
// Rows come newest id first. One BookCurrencies object per call supplies each row's currency by
// book id.
std::vector<ContactRow> queryContacts(App &app, const std::string &where, const std::vector<DbValue> &values)
{
    std::string sql = std::string(kContactSelect) + "WHERE " + where + " ORDER BY c.id DESC";
    auto st = app.db.prepare(sql.c_str());
    st.bindAll(values);
    std::vector<ContactRow> rows;
    BookCurrencies currencies(app);
    while (st.step()) {
        // Balance is rounded in minus rounded out, so it is positive when more came in. For
        // example, in 50 and out 80 give -30.
        double in = money(st.f64(8)), out = money(st.f64(9));
        double balance = money(in - out);
        int64_t bookId = st.i64(1);
        Json c = Json::object();
        c.set("id", st.i64(0));
        c.set("book_id", bookId);
        c.set("name", st.text(2));
        c.set("phone", st.text(3));
        c.set("note", st.text(4));
        c.set("username", st.text(5));
        c.set("type", st.text(6));
        c.set("currency", currencies.of(bookId));
        c.set("total_in", in);
        c.set("total_out", out);
        c.set("balance", balance);
        c.set("created_at", st.text(7));
        rows.push_back({c, balance});
    }
    return rows;
}

// Drops the balance and keeps only each row's Json, in the same order.
Json toList(const std::vector<ContactRow> &rows)
{
    Json list = Json::array();
    for (const auto &r : rows)
        list.push(r.json);
    return list;
}

struct ContactFields {
    std::string name, phone, note, type, username;
};

// Checks run in order: name (200), type (50, and it must be a known type), then the optional
// phone, note and username. The first failure decides the error.
ContactFields readFields(const Request &r)
{
    ContactFields f;
    f.name = requiredText(r, "name", 200);
    f.type = requiredText(r, "type", 50);
    bool known = false;
    // A plain scan over the list; known stays true once any entry matches.
    for (const char *t : kContactTypes)
        known = known || f.type == t;
    if (!known)
        throw HttpError(422, "Unknown contact type.");
    f.phone = optionalText(r, "phone", 50);
    f.note = optionalText(r, "note", 2000);
    f.username = optionalText(r, "username", 100);
    return f;
}

// A user reads any of their contacts; a contact's own token reads only that contact.
void requireContactReader(App &app, const Request &r, int64_t cid)
{
    // An absent or unresolved bearer gives 401.
    Caller c = app.resolveBearer(r);
    if (c.kind == Caller::None)
        throw HttpError(401, "Unauthenticated.");
    if (c.kind == Caller::Contact) {
        if (c.contactId != cid)
            throw HttpError(403, "This token opens only its own contact.");
        return;
    }
    // Any caller kind other than Contact or User is refused with 403. A user passes only through
    // requireOwned on the contacts table.
    if (c.kind != Caller::User)
        throw HttpError(403, "This token does not open this record.");
    app.requireOwned("contacts", cid, c.userId, "Contact");
}

Reply listContacts(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // An unreadable book yields an empty list, not an error.
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    return listReply(toList(queryContacts(app, "c.book_id = ?1", {bid})));
}

Reply addContact(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // Book ownership is checked before the fields are validated.
    app.requireBook(uid, bid);
    ContactFields f = readFields(r);
    std::string now = nowUtcStamp();
    // ?8 is bound once and used for both created_at and updated_at, so a new contact starts with
    // the two equal.
    app.db.run("INSERT INTO contacts (user_id, book_id, name, phone, note, type, username, created_at, "
               "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)",
               {uid, bid, f.name, f.phone, f.note, f.type, f.username, now});
    // The reply is rebuilt from the stored row through contactJson, so it shows the same shape and
    // rounding as the list routes.
    return ok("The contact was saved.", contactJson(app, app.db.lastInsertId()));
}

Reply getContact(App &app, Request &r)
{
    int64_t cid = r.id("cid");
    // getContact and contactTransactions accept a contact's own token as well as the owning
    // user's.
    requireContactReader(app, r, cid);
    return ok("", contactJson(app, cid));
}

Reply contactTransactions(App &app, Request &r)
{
    int64_t cid = r.id("cid");
    requireContactReader(app, r, cid);
    return listReply(transactionList(app, "contact_id = ?1", {cid}, "", {}));
}

Reply updateContact(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t cid = r.id("cid");
    // The contact must belong to the calling user before any field is read.
    app.requireOwned("contacts", cid, uid, "Contact");
    ContactFields f = readFields(r);
    app.db.run("UPDATE contacts SET name = ?1, phone = ?2, note = ?3, type = ?4, username = ?5, "
               "updated_at = ?6 WHERE id = ?7",
               {f.name, f.phone, f.note, f.type, f.username, nowUtcStamp(), cid});
    return ok("The contact was updated.", contactJson(app, cid));
}

Reply deleteContact(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t cid = r.id("cid");
    app.requireOwned("contacts", cid, uid, "Contact");
    app.db.run("DELETE FROM contacts WHERE id = ?1", {cid});
    return ok("The contact was deleted.");
}

Reply contactsByStatus(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t bid = r.id("bid");
    // The status is checked before the book, so a bad status gives 422 even for a book the caller
    // cannot read.
    const std::string &status = r.param("status");
    if (status != "balanced" && status != "creditor" && status != "debtor" && status != "all")
        throw HttpError(422, "Unknown contact status.");
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    std::vector<ContactRow> kept;
    for (auto &row : queryContacts(app, "c.book_id = ?1", {bid})) {
        // The balance is compared exactly against 0. For example, 12.5 is creditor, -3 is debtor
        // and 0 is balanced; "all" keeps every row.
        bool keep = status == "all" || (status == "balanced" && row.balance == 0)
                    || (status == "creditor" && row.balance > 0) || (status == "debtor" && row.balance < 0);
        if (keep)
            kept.push_back(row);
    }
    return listReply(toList(kept));
}

Reply searchContacts(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t bid = r.id("bid");
    // Two routes lead here, one without {q}, so q is read only if present and is trimmed.
    std::string q = r.params.count("q") ? trim(r.param("q")) : std::string();
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    // An empty or missing query returns every contact of the book. Otherwise name, username and
    // note match case-insensitively through lower on both sides, while phone must match as typed.
    if (q.empty())
        return listReply(toList(queryContacts(app, "c.book_id = ?1", {bid})));
    // instr, not LIKE: "%" and "_" in the search text are plain characters.
    return listReply(toList(queryContacts(
        app,
        "c.book_id = ?1 AND (instr(lower(c.name), lower(?2)) > 0 OR instr(c.phone, ?2) > 0 "
        "OR instr(lower(c.username), lower(?2)) > 0 OR instr(lower(c.note), lower(?2)) > 0)",
        {bid, q})));
}

Reply filterContactTransactions(App &app, Request &r)
{
    int64_t uid = app.requireUser(r);
    int64_t cid = r.id("cid");
    app.requireOwned("contacts", cid, uid, "Contact");
    // The contact must be the caller's own. Further narrowing comes from the request and is
    // applied by filteredTransactions.
    return listReply(filteredTransactions(app, "contact_id = ?1", cid, r));
}

}  // namespace

// Gives a null Json when no contact has that id.
Json contactJson(App &app, int64_t contactId)
{
    auto rows = queryContacts(app, "c.id = ?1", {contactId});
    return rows.empty() ? Json() : rows.front().json;
}

// Both search-contacts routes map to searchContacts, so a search with or without a q segment is
// handled alike.
void addContactRoutes(std::vector<Route> &routes)
{
    routes.push_back({"GET", {"user", "{#uid}", "{#bid}", "contacts"}, listContacts});
    routes.push_back({"POST", {"user", "{#uid}", "{#bid}", "contacts"}, addContact});
    routes.push_back({"GET", {"user", "contact", "{#cid}"}, getContact});
    routes.push_back({"GET", {"user", "contact", "transactions", "{#cid}"}, contactTransactions});
    routes.push_back({"POST", {"user", "update-contacts", "{#cid}"}, updateContact});
    routes.push_back({"DELETE", {"user", "contacts", "{#cid}"}, deleteContact});
    routes.push_back({"GET", {"user", "contacts", "{#bid}", "{status}"}, contactsByStatus});
    routes.push_back({"GET", {"user", "search-contacts", "{#bid}", "{q}"}, searchContacts});
    routes.push_back({"GET", {"user", "search-contacts", "{#bid}"}, searchContacts});
    routes.push_back({"POST", {"user", "filter-contacts-transactions", "{#cid}"}, filterContactTransactions});
}

}  // namespace standin
