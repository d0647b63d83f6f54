// Products, the product report, stock movements and sale/purchase invoices.
#include "app.h"

#include <cstdlib>

namespace standin {

namespace {

// Units a product may have. An empty unit is replaced by "piece" before this list is checked.
const char *const kUnits[] = {"piece", "kg", "gram", "ton", "liter", "milliliter", "meter", "centimeter",
                              "pack", "carton", "box", "dozen", "pair", "roll", "bag", "bottle"};
// The limit applies to distinct line indexes after the form keys are grouped in readLines.
constexpr size_t kMaxInvoiceLines = 500;

// Both productList and the best-seller query in report select these columns. productFromRow reads
// them by position 0 to 9, and report adds one more at 10.
const char *kProductColumns =
    "p.id, p.book_id, p.name, p.unit, p.sale_price, p.purchase_price, p.stock, p.low_stock_threshold, "
    "p.barcode, p.created_at";

// Stock is rounded with money; the prices and threshold are sent as stored.
Json productFromRow(Stmt &st)
{
    Json p = Json::object();
    p.set("id", st.i64(0));
    p.set("book_id", st.i64(1));
    p.set("name", st.text(2));
    p.set("unit", st.text(3));
    p.set("sale_price", st.f64(4));
    p.set("purchase_price", st.f64(5));
    p.set("stock", money(st.f64(6)));
    p.set("low_stock_threshold", st.f64(7));
    p.set("barcode", st.text(8));
    p.set("created_at", st.text(9));
    return p;
}

// where and order are spliced into the SQL text, and values are bound to the where placeholders.
// By default the newest product comes first.
Json productList(App &app, const std::string &where, const std::vector<DbValue> &values,
                 const std::string &order = "p.id DESC")
{
    std::string sql = std::string("SELECT ") + kProductColumns + " FROM products p WHERE " + where
                      + " ORDER BY " + order;
    auto st = app.db.prepare(sql.c_str());
    st.bindAll(values);
    Json list = Json::array();
    while (st.step())
        list.push(productFromRow(st));
    return list;
}

Json oneProduct(App &app, int64_t id)
{
    Json list = productList(app, "p.id = ?1", {id});
    return list.size() ? list.at(0) : Json();
}

// The threshold starts at 5, the same default readProduct passes for low_stock_threshold.
struct ProductFields {
    std::string name, unit, barcode;
    double salePrice = 0, purchasePrice = 0, stock = 0, threshold = 5;
};

// The name is required; everything else is optional. The unit falls back to "piece" and must then
// be in kUnits, and numbers fall back to the defaults passed to optionalNumber.
ProductFields readProduct(const Request &r)
{
    ProductFields f;
    f.name = requiredText(r, "name", 200);
    f.unit = optionalText(r, "unit", 20);
    if (f.unit.empty())
        f.unit = "piece";
    bool known = false;
    for (const char *u : kUnits)
        known = known || f.unit == u;
    if (!known)
        throw HttpError(422, "Unknown unit.");
    f.salePrice = optionalNumber(r, "sale_price", 0, false);
    f.purchasePrice = optionalNumber(r, "purchase_price", 0, false);
    f.stock = optionalNumber(r, "stock", 0, true);
    f.threshold = optionalNumber(r, "low_stock_threshold", 5, false);
    f.barcode = optionalText(r, "barcode", 100);
    return f;
}

Reply report(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    Json data = Json::object();
    // An unreadable book still gets the same three keys, each holding an empty array.
    if (!app.readableBook(uid, bid)) {
        data.set("products", Json::array());
        data.set("low_stock", Json::array());
        data.set("best_sellers", Json::array());
        return ok("", data);
    }
    data.set("products", productList(app, "p.book_id = ?1", {bid}));
    // Stock is rounded to 6 places before it is compared with the threshold. For example, stock
    // 4.9999999 with threshold 5 rounds to 5.0 and is listed. The lowest stock comes first.
    data.set("low_stock", productList(app, "p.book_id = ?1 AND round(p.stock, 6) <= p.low_stock_threshold", {bid},
                                      "p.stock ASC, p.id DESC"));
    Json best = Json::array();
    // Sums line quantities over the book's sale invoices per product. The inner join keeps only
    // products still in the book with sold above 0. The top 10 are ordered by quantity, then by
    // id.
    auto st = app.db.prepare(
        (std::string("SELECT ") + kProductColumns
         + ", s.sold FROM products p JOIN (SELECT ii.product_id, total(ii.quantity) AS sold FROM invoice_items ii "
           "JOIN invoices i ON i.id = ii.invoice_id WHERE i.book_id = ?1 AND i.type = 'sale' "
           "GROUP BY ii.product_id) s ON s.product_id = p.id WHERE p.book_id = ?1 AND s.sold > 0 "
           "ORDER BY s.sold DESC, p.id LIMIT 10")
            .c_str());
    st.bind(1, bid);
    while (st.step()) {
        Json p = productFromRow(st);
        // Column 10 is the summed quantity that the query adds after kProductColumns.
        p.set("sold_quantity", money(st.f64(10)));
        best.push(p);
    }
    data.set("best_sellers", best);
    return ok("", data);
}

Reply movements(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    // The LEFT JOIN keeps lines whose product is gone, falling back to the name and unit stored on
    // the line. Rows are ordered by invoice date, then invoice id, both descending, then by line
    // position.
    auto st = app.db.prepare(
        "SELECT ii.product_id, COALESCE(p.name, ii.product_name), COALESCE(p.unit, ii.product_unit), i.type, "
        "ii.quantity, ii.unit_price, ii.amount, i.description, i.invoice_date, i.id, i.invoice_no "
        "FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id LEFT JOIN products p ON p.id = ii.product_id "
        "WHERE i.book_id = ?1 ORDER BY i.invoice_date DESC, i.id DESC, ii.position");
    st.bind(1, bid);
    Json list = Json::array();
    while (st.step()) {
        Json m = Json::object();
        m.set("product_id", st.i64(0));
        m.set("product_name", st.text(1));
        m.set("product_unit", st.text(2));
        m.set("type", st.text(3));
        m.set("quantity", st.f64(4));
        m.set("unit_price", st.f64(5));
        m.set("amount", st.f64(6));
        m.set("description", st.text(7));
        m.set("transaction_date", st.text(8));
        m.set("invoice_id", st.i64(9));
        m.set("invoice_no", st.text(10));
        list.push(m);
    }
    return listReply(list);
}

Reply addProduct(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    // The user comes from the path; the book comes from the form's book_id and must be that
    // user's.
    int64_t bid = requiredId(r, "book_id");
    app.requireBook(uid, bid);
    ProductFields f = readProduct(r);
    std::string now = nowUtcStamp();
    app.db.run("INSERT INTO products (user_id, book_id, name, unit, sale_price, purchase_price, stock, "
               "low_stock_threshold, barcode, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)",
               {uid, bid, f.name, f.unit, f.salePrice, f.purchasePrice, f.stock, f.threshold, f.barcode, now});
    return ok("The product was saved.", oneProduct(app, app.db.lastInsertId()));
}

Reply updateProduct(App &app, Request &r)
{
    // After the ownership check, the id is taken from the path. Fields are validated as for a new
    // product.
    int64_t id = app.requireOwnedPathId(r, "products", "Product");
    ProductFields f = readProduct(r);
    app.db.run("UPDATE products SET name = ?1, unit = ?2, sale_price = ?3, purchase_price = ?4, stock = ?5, "
               "low_stock_threshold = ?6, barcode = ?7, updated_at = ?8 WHERE id = ?9",
               {f.name, f.unit, f.salePrice, f.purchasePrice, f.stock, f.threshold, f.barcode, nowUtcStamp(), id});
    // Lines keep a copy of the name and unit for when the product is gone; keep it current.
    app.db.run("UPDATE invoice_items SET product_name = ?1, product_unit = ?2 WHERE product_id = ?3",
               {f.name, f.unit, id});
    return ok("The product was updated.", oneProduct(app, id));
}

Reply deleteProduct(App &app, Request &r)
{
    int64_t id = app.requireOwnedPathId(r, "products", "Product");
    // Invoice lines keep the product's name and unit for the movement list.
    app.db.run("DELETE FROM products WHERE id = ?1", {id});
    return ok("The product was deleted.");
}

// ---- invoices ----

struct Line {
    // A line whose name and unit are copied from the product row when the line is read. applyLines
    // stores those copies on each invoice line.
    int64_t productId = 0;
    std::string name, unit;
    double quantity = 0, unitPrice = 0;
};

// Returns the same string it was given, so a caller may bind a reference to it. Only the two
// invoice kinds pass.
const std::string &invoiceType(const std::string &value)
{
    if (value != "sale" && value != "purchase")
        throw HttpError(422, "The invoice type must be sale or purchase.");
    return value;
}

std::vector<Line> readLines(App &app, const Request &r, int64_t uid, int64_t bid)
{
    // Keys must look like items[i][field], with i being 1 to 4 characters that parseId accepts;
    // keys without the items[ prefix are skipped. For example, "items[12][quantity]" has close 8,
    // index "12" and field "quantity". Grouping by numeric index orders lines by index, and a
    // repeated key overwrites the earlier value.
    std::map<long, std::map<std::string, std::string>> raw;
    for (const auto &[key, value] : r.form.fields) {
        if (key.rfind("items[", 0) != 0)
            continue;
        auto close = key.find(']', 6);
        if (close == std::string::npos || close == 6 || close - 6 > 4 || key.size() < close + 3
            || key[close + 1] != '[' || key.back() != ']')
            throw HttpError(422, "Invoice lines must be sent as items[i][field].");
        std::string index = key.substr(6, close - 6);
        if (!parseId(index))
            throw HttpError(422, "Invoice lines must be sent as items[i][field].");
        std::string field = key.substr(close + 2, key.size() - close - 3);
        raw[std::atol(index.c_str())][field] = value;
    }
    // Checked after grouping: at least one line index, and at most kMaxInvoiceLines of them.
    if (raw.empty())
        throw HttpError(422, "An invoice needs at least one line.");
    if (raw.size() > kMaxInvoiceLines)
        throw HttpError(422, "An invoice has too many lines.");
    std::vector<Line> lines;
    for (auto &[index, fields] : raw) {
        // Looking up a missing field yields an empty string, which then fails its parse. Only
        // product_id is trimmed before parsing.
        auto product = parseId(trim(fields["product_id"]));
        if (!product)
            throw HttpError(422, "Each invoice line needs a product.");
        auto quantity = parseNumber(fields["quantity"]);
        // Quantity must lie in (0, 1e12] and unit price in [0, 1e15].
        if (!quantity || *quantity <= 0 || *quantity > 1e12)
            throw HttpError(422, "Each invoice line needs a quantity above 0.");
        auto price = parseNumber(fields["unit_price"]);
        if (!price || *price < 0 || *price > 1e15)
            throw HttpError(422, "Each invoice line needs a unit price of 0 or more.");
        // Each product must exist (422), belong to the user (403) and sit in the invoice's book
        // (422), in that order.
        auto st = app.db.prepare("SELECT user_id, book_id, name, unit FROM products WHERE id = ?1");
        st.bind(1, *product);
        if (!st.step())
            throw HttpError(422, "Unknown product " + std::to_string(*product) + ".");
        if (st.i64(0) != uid)
            throw HttpError(403, "This product belongs to another account.");
        if (st.i64(1) != bid)
            throw HttpError(422, "The product " + std::to_string(*product) + " is not in this book.");
        lines.push_back({*product, st.text(2), st.text(3), *quantity, *price});
    }
    return lines;
}

// Purchases add to stock and sales subtract; invoiceType lets only these two types through.
double stockSign(const std::string &type)
{
    return type == "purchase" ? 1.0 : -1.0;
}

void applyLines(App &app, int64_t invoiceId, const std::string &type, const std::vector<Line> &lines)
{
    double total = 0;
    int64_t position = 0;
    std::string now = nowUtcStamp();
    for (const auto &l : lines) {
        double amount = money(l.quantity * l.unitPrice);
        total += amount;
        app.db.run("INSERT INTO invoice_items (invoice_id, position, product_id, product_name, product_unit, "
                   "quantity, unit_price, amount) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   {invoiceId, position++, l.productId, l.name, l.unit, l.quantity, l.unitPrice, amount});
        app.db.run("UPDATE products SET stock = round(stock + ?1, 6), updated_at = ?2 WHERE id = ?3",
                   {stockSign(type) * l.quantity, now, l.productId});
    }
    app.db.run("UPDATE invoices SET total_amount = ?1 WHERE id = ?2", {money(total), invoiceId});
}

// Undoes the stock effect of the invoice's stored lines and removes them.
void reverseLines(App &app, int64_t invoiceId, const std::string &type)
{
    std::string now = nowUtcStamp();
    // For each product it reverses the sum of its quantities across all its lines on this invoice
    // in one update. For example, a sale with two lines of 2 and 3 for one product adds 5 back.
    // This must run before the lines are deleted, since it reads them.
    app.db.run("UPDATE products SET stock = round(stock - ?1 * (SELECT total(quantity) FROM invoice_items "
               "WHERE invoice_id = ?2 AND product_id = products.id), 6), updated_at = ?3 "
               "WHERE id IN (SELECT product_id FROM invoice_items WHERE invoice_id = ?2)",
               {stockSign(type), invoiceId, now});
    app.db.run("DELETE FROM invoice_items WHERE invoice_id = ?1", {invoiceId});
}

// The line statement is prepared once and reused for each invoice. Its LEFT JOIN keeps lines whose
// product was deleted, using the names stored on the lines.
Json invoiceList(App &app, const std::string &where, const std::vector<DbValue> &values)
{
    std::string sql = "SELECT id, book_id, type, invoice_no, total_amount, description, invoice_date, created_at "
                      "FROM invoices WHERE "
                      + where + " ORDER BY invoice_date DESC, id DESC";
    auto st = app.db.prepare(sql.c_str());
    st.bindAll(values);
    Json list = Json::array();
    auto items = app.db.prepare("SELECT ii.id, ii.product_id, COALESCE(p.name, ii.product_name), "
                                "COALESCE(p.unit, ii.product_unit), ii.quantity, ii.unit_price, ii.amount "
                                "FROM invoice_items ii LEFT JOIN products p ON p.id = ii.product_id "
                                "WHERE ii.invoice_id = ?1 ORDER BY ii.position");
    while (st.step()) {
        Json inv = Json::object();
        int64_t id = st.i64(0);
        inv.set("id", id);
        inv.set("book_id", st.i64(1));
        inv.set("type", st.text(2));
        inv.set("invoice_no", st.text(3));
        inv.set("total_amount", st.f64(4));
        inv.set("description", st.text(5));
        inv.set("invoice_date", st.text(6));
        inv.set("created_at", st.text(7));
        Json lines = Json::array();
        auto &it = items;
        // The statement is reset before each rebind so it can run again for the next invoice id.
        it.reset();
        it.bind(1, id);
        while (it.step()) {
            Json l = Json::object();
            l.set("id", it.i64(0));
            l.set("product_id", it.i64(1));
            l.set("product_name", it.text(2));
            l.set("product_unit", it.text(3));
            l.set("quantity", it.f64(4));
            l.set("unit_price", it.f64(5));
            l.set("amount", it.f64(6));
            lines.push(l);
        }
        inv.set("items", lines);
        list.push(inv);
    }
    return list;
}

Json oneInvoice(App &app, int64_t id)
{
    Json list = invoiceList(app, "id = ?1", {id});
    return list.size() ? list.at(0) : Json();
}

Reply listInvoices(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = r.id("bid");
    // The path type is checked before the book, so a bad type gives 422 even for an unreadable
    // book.
    const std::string &type = invoiceType(r.param("type"));
    // The type is the path's; only the day range comes from the query.
    ListFilter range = readListFilter(r.query, {});
    if (!app.readableBook(uid, bid))
        return listReply(Json::array());
    std::string where = "book_id = ?1 AND type = ?2";
    std::vector<DbValue> values{bid, type};
    // narrow applies the day range to invoice_date, after the book and type conditions.
    range.narrow(where, values, 0, "type", "invoice_date");
    return listReply(invoiceList(app, where, values));
}

// All fields and lines are validated before the transaction opens. The invoice is inserted with
// total 0, and applyLines then writes the real total. Its date is nowLocal(), not taken from the
// form.
Reply addInvoice(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    int64_t bid = requiredId(r, "book_id");
    app.requireBook(uid, bid);
    std::string type = invoiceType(requiredText(r, "type", 20));
    std::string number = optionalText(r, "invoice_no", 50);
    std::string description = optionalText(r, "description", 2000);
    std::vector<Line> lines = readLines(app, r, uid, bid);
    // Groups the invoice, its lines, the stock changes and the total so they commit together.
    DbTransaction tx(app.db);
    std::string now = nowUtcStamp();
    app.db.run("INSERT INTO invoices (user_id, book_id, type, invoice_no, description, total_amount, "
               "invoice_date, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?7)",
               {uid, bid, type, number, description, nowLocal(), now});
    int64_t id = app.db.lastInsertId();
    applyLines(app, id, type, lines);
    tx.commit();
    return ok("The invoice was saved.", oneInvoice(app, id));
}

// The invoice of the path, checked against the user and the form's book_id.
struct StoredInvoice {
    int64_t bookId;
    std::string type;
};

// requireOwned returns the invoice's book id. An optional form book_id must parse, be one of the
// user's books and equal that book, or the request fails. The type is then read from the row
// requireOwned has already found.
StoredInvoice pathInvoice(App &app, Request &r, int64_t uid)
{
    int64_t id = r.id("id");
    int64_t bid = app.requireOwned("invoices", id, uid, "Invoice");
    std::string formBook = trim(r.form.get("book_id"));
    if (!formBook.empty()) {
        auto given = parseId(formBook);
        if (!given)
            throw HttpError(422, "The field book_id must be a whole number.");
        app.requireBook(uid, *given);
        if (*given != bid)
            throw HttpError(404, "Invoice not found in this book.");
    }
    auto st = app.db.prepare("SELECT type FROM invoices WHERE id = ?1");
    st.bind(1, id);
    st.step();
    return {bid, st.text(0)};
}

// The path type may differ from the stored one. Stock is reversed with the old type and reapplied
// with the new. For example, a stored purchase of 5 turned into a sale moves stock by -5 and then
// -5 again. The invoice date is left as it was.
Reply updateInvoice(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    std::string type = invoiceType(r.param("type"));
    int64_t id = r.id("id");
    StoredInvoice old = pathInvoice(app, r, uid);
    std::string number = optionalText(r, "invoice_no", 50);
    std::string description = optionalText(r, "description", 2000);
    // Lines are checked against the invoice's stored book, not the form's.
    std::vector<Line> lines = readLines(app, r, uid, old.bookId);
    DbTransaction tx(app.db);
    reverseLines(app, id, old.type);
    app.db.run("UPDATE invoices SET type = ?1, invoice_no = ?2, description = ?3, updated_at = ?4 WHERE id = ?5",
               {type, number, description, nowUtcStamp(), id});
    applyLines(app, id, type, lines);
    tx.commit();
    return ok("The invoice was updated.", oneInvoice(app, id));
}

// Unlike updateInvoice, the path type must match the stored type or the request gets 404.
Reply deleteInvoice(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    std::string type = invoiceType(r.param("type"));
    int64_t id = r.id("id");
    StoredInvoice old = pathInvoice(app, r, uid);
    if (old.type != type)
        throw HttpError(404, "Invoice not found.");
    DbTransaction tx(app.db);
    // reverseLines restores stock and removes the lines before the invoice row itself is deleted.
    reverseLines(app, id, old.type);
    app.db.run("DELETE FROM invoices WHERE id = ?1", {id});
    tx.commit();
    return ok("The invoice was deleted.");
}

}  // namespace

// Invoice update and delete take the user, the type and the invoice id all from the path.
void addProductRoutes(std::vector<Route> &routes)
{
    routes.push_back({"GET", {"user", "{#uid}", "products", "{#bid}", "report"}, report});
    routes.push_back({"GET", {"user", "{#uid}", "products", "{#bid}", "transactions"}, movements});
    routes.push_back({"POST", {"user", "products", "{#uid}"}, addProduct});
    routes.push_back({"PUT", {"user", "products", "{#id}"}, updateProduct});
    routes.push_back({"DELETE", {"user", "products", "{#id}"}, deleteProduct});
    routes.push_back({"GET", {"user", "{#uid}", "products", "{#bid}", "invoices", "{type}"}, listInvoices});
    routes.push_back({"POST", {"user", "product-invoices", "{#uid}"}, addInvoice});
    routes.push_back({"PUT", {"user", "product-invoices", "{#uid}", "{type}", "{#id}"}, updateInvoice});
    routes.push_back({"DELETE", {"user", "product-invoices", "{#uid}", "{type}", "{#id}"}, deleteInvoice});
}

}  // namespace standin
