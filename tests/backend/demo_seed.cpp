// Demo data: one user with two living books. Runs only on a new database.
#include "app.h"

#include <cstdio>
#include <iostream>

namespace standin {

namespace {

const char *kDemoEmail = "demo@ravanik.test";
const char *kDemoPassword = "demo1234";

// Small deterministic generator, so every demo database looks the same.
struct Lcg {
    // Fixed starting state. Each call to next advances it, so adding or removing any call shifts
    // every later value and changes the generated data.
    uint32_t s = 20240601u;
    uint32_t next(uint32_t n)
    {
        // Returns (s >> 8) % n, which is always in [0, n); next(5) gives 0 to 4. The low eight
        // bits of the state are dropped before the modulo.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    }
};

// Appends " HH:MM" to the date from dateDaysAgo; at(40, 10, 15) gives that date followed by "
// 10:15".
std::string at(int daysAgo, int hour, int minute)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d", dateDaysAgo(daysAgo).c_str(), hour, minute);
    return buf;
}

struct DemoContact {
    const char *name, *phone, *type, *note;
};

const DemoContact kContacts[] = {
    {"احمد رحیمی", "0700123401", "customer", "مشتری دائمی"},
    {"فاطمه احمدی", "0700123402", "customer", ""},
    {"محمد کریمی", "0700123403", "vendor", "عمده فروش برنج و روغن"},
    {"زهرا حسینی", "0700123404", "individual", ""},
    {"علی نوری", "0700123405", "employee", "فروشنده"},
    {"مریم صدیقی", "0700123406", "customer", "همسایه"},
    {"حسین قادری", "0700123407", "vendor", "پخش لبنیات"},
    {"بانک ملی", "0700123408", "bank", "حساب جاری"},
    {"شرکت آریانا", "0700123409", "organization", ""},
    {"رضا یوسفی", "0700123410", "business_partner", "شریک"},
    {"نرگس عزیزی", "0700123411", "customer", ""},
    {"کریم جلالی", "0700123412", "customer", "قرض دار"},
};

int64_t addContact(App &app, int64_t uid, int64_t bid, const DemoContact &c)
{
    std::string now = nowUtcStamp();
    // ?4 appears twice, so username is set to the phone number, and ?7 fills both timestamps.
    // lastInsertId is read before any other insert, so it is this contact's id.
    app.db.run("INSERT INTO contacts (user_id, book_id, name, phone, note, type, username, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?4, ?7, ?7)",
               {uid, bid, std::string(c.name), std::string(c.phone), std::string(c.note), std::string(c.type), now});
    return app.db.lastInsertId();
}

void addTransaction(App &app, int64_t uid, int64_t bid, int64_t cid, int no, const char *type, double amount,
                    const std::string &date, const std::string &description)
{
    std::string now = nowUtcStamp();
    // An empty receipt gives the receipt triggers nothing to delete. run_in, run_out and
    // run_balance keep their default 0 here; contacts are passed to rebalanceContact at the end of
    // seedDemo.
    app.db.run("INSERT INTO transactions (user_id, book_id, contact_id, transaction_no, type, amount, "
               "transaction_date, sort_key, description, receipt, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '', ?10, ?10)",
               {uid, bid, cid, std::to_string(no), std::string(type), amount, date, dateSortKey(date), description,
                now});
}

void addEntry(App &app, int64_t uid, int64_t bid, const char *type, const char *category, double amount,
              int daysAgo, const char *description)
{
    std::string date = dateDaysAgo(daysAgo);
    std::string now = nowUtcStamp();
    app.db.run("INSERT INTO income_expenses (user_id, book_id, type, amount, category, transaction_date, sort_key, "
               "description, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)",
               {uid, bid, std::string(type), amount, std::string(category), date, dateSortKey(date),
                std::string(description), now});
}

struct DemoProduct {
    const char *name, *unit;
    double sale, purchase, stock, threshold;
    const char *barcode;
};

// Order matters: DemoLine.product indexes both this array and seedDemo's products vector, which is
// filled in the same order.
const DemoProduct kProducts[] = {
    {"برنج سیلا", "kg", 120, 95, 40, 10, "6261234500011"},
    {"روغن آشپزی", "liter", 180, 150, 30, 8, "6261234500028"},
    {"شکر", "kg", 70, 55, 60, 15, "6261234500035"},
    {"چای سبز", "pack", 150, 110, 14, 5, "6261234500042"},
    {"شیر", "bottle", 45, 35, 20, 12, ""},
    {"صابون", "piece", 25, 15, 9, 10, ""},
    {"آرد", "bag", 1600, 1350, 12, 3, "6261234500073"},
    {"تخم مرغ", "dozen", 110, 85, 10, 4, ""},
};

int64_t addProduct(App &app, int64_t uid, int64_t bid, const DemoProduct &p)
{
    std::string now = nowUtcStamp();
    app.db.run("INSERT INTO products (user_id, book_id, name, unit, sale_price, purchase_price, stock, "
               "low_stock_threshold, barcode, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)",
               {uid, bid, std::string(p.name), std::string(p.unit), p.sale, p.purchase, p.stock, p.threshold,
                std::string(p.barcode), now});
    return app.db.lastInsertId();
}

struct DemoLine {
    int product;  // index into the book's products
    double quantity;
};

void addInvoice(App &app, int64_t uid, int64_t bid, const std::vector<int64_t> &products, const char *type,
                const std::string &number, int daysAgo, const char *description, const std::vector<DemoLine> &lines)
{
    char date[32];
    // The hour is "1" followed by daysAgo % 8, so 10 to 17, and the minute is (daysAgo * 7) % 60.
    // For daysAgo 45 that is 45 % 8 = 5 and 315 % 60 = 15, giving "15:15:00".
    std::snprintf(date, sizeof date, "%s 1%d:%02d:00", dateDaysAgo(daysAgo).c_str(), daysAgo % 8, (daysAgo * 7) % 60);
    std::string now = nowUtcStamp();
    // total_amount starts at 0 because the invoice id is needed before its lines can be inserted;
    // the real total is written after the loop.
    app.db.run("INSERT INTO invoices (user_id, book_id, type, invoice_no, description, total_amount, invoice_date, "
               "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?7)",
               {uid, bid, std::string(type), number, std::string(description), std::string(date), now});
    int64_t invoice = app.db.lastInsertId();
    bool sale = std::string(type) == "sale";
    double total = 0;
    int64_t position = 0;
    for (const auto &l : lines) {
        int64_t pid = products[static_cast<size_t>(l.product)];
        const DemoProduct &p = kProducts[l.product];
        double price = sale ? p.sale : p.purchase;
        double amount = money(price * l.quantity);
        total += amount;
        app.db.run("INSERT INTO invoice_items (invoice_id, position, product_id, product_name, product_unit, "
                   "quantity, unit_price, amount) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   {invoice, position++, pid, std::string(p.name), std::string(p.unit), l.quantity, price, amount});
        // Sales take stock out and purchases put it in, rounded to 6 places. Product 0 starts at
        // 40: P-1 adds 50 for 90, S-1 takes 20 for 70, S-2 takes 30 for 40, and S-4 takes 5.5 for
        // 34.5.
        app.db.run("UPDATE products SET stock = round(stock + ?1, 6) WHERE id = ?2",
                   {sale ? -l.quantity : l.quantity, pid});
    }
    app.db.run("UPDATE invoices SET total_amount = ?1 WHERE id = ?2", {money(total), invoice});
}

}  // namespace

void seedDemo(App &app)
{
    Lcg rng;
    // One transaction covers the whole seed, so a throw before commit leaves no partly built demo
    // user behind.
    DbTransaction tx(app.db);
    int64_t uid = createUser(app, "احمد شاه کریمی", kDemoEmail, kDemoPassword, true);
    int64_t main = createBook(app, uid, "دفتر اصلی فروشگاه", 1);
    int64_t second = createBook(app, uid, "دفتر دلاری", 3);

    // Main book: twelve contacts with transactions over about six months.
    static const char *credits[] = {"دریافت نقدی", "پرداخت بدهی", "واریز به حساب", "دریافت بابت فاکتور"};
    static const char *debits[] = {"خرید جنس", "پرداخت نقدی", "قرض", "پرداخت معاش"};
    int number = 1;
    for (size_t i = 0; i < std::size(kContacts); ++i) {
        int64_t cid = addContact(app, uid, main, kContacts[i]);
        // Gives 3 to 7 transactions per contact. number counts across all contacts of the main
        // book, and the balanced contact continues it.
        int count = 3 + static_cast<int>(rng.next(5));
        for (int k = 0; k < count; ++k) {
            // k = 0 always lands 175 to 180 days ago, and later k step evenly toward the present.
            // With count 5, k = 4 gives 180 - 136 - (0..5), that is 39 to 44 days ago.
            int daysAgo = 180 - static_cast<int>((k * 170) / count) - static_cast<int>(rng.next(6));
            bool credit = rng.next(2) == 0;
            // Amounts run from 500 to 20000 in steps of 500; hours from 8 to 18, minutes from 0 to
            // 59.
            double amount = 500.0 * (1 + rng.next(40));
            addTransaction(app, uid, main, cid, number++, credit ? "credit" : "debit", amount,
                           at(daysAgo, 8 + static_cast<int>(rng.next(11)), static_cast<int>(rng.next(60))),
                           credit ? credits[rng.next(4)] : debits[rng.next(4)]);
        }
    }
    // One balanced contact.
    {
        DemoContact balanced{"سمیرا امینی", "0700123413", "individual", ""};
        int64_t cid = addContact(app, uid, main, balanced);
        // An equal debit and credit, so this contact's balance comes to 0.
        addTransaction(app, uid, main, cid, number++, "debit", 2500, at(40, 10, 15), "قرض");
        addTransaction(app, uid, main, cid, number++, "credit", 2500, at(12, 16, 40), "پس دادن قرض");
    }

    struct E {
        const char *type, *category;
        double amount;
        int daysAgo;
        const char *description;
    };
    const E entries[] = {
        {"income", "sales", 18500, 150, "فروش هفته"},       {"income", "sales", 22400, 95, "فروش هفته"},
        {"income", "sales", 19800, 30, "فروش هفته"},        {"income", "service", 3000, 70, "خدمات ارسال"},
        {"income", "rent_income", 12000, 60, "کرایه دکان پهلو"}, {"income", "investment", 8000, 20, "سود"},
        {"expense", "rent", 15000, 150, "کرایه دکان"},       {"expense", "rent", 15000, 120, "کرایه دکان"},
        {"expense", "rent", 15000, 90, "کرایه دکان"},        {"expense", "bills", 2300, 85, "برق"},
        {"expense", "bills", 1800, 25, "آب و برق"},          {"expense", "transport", 1200, 45, "کرایه موتر"},
        {"expense", "employee_salary", 9000, 35, "معاش علی"}, {"expense", "food", 650, 10, "نان چاشت"},
        {"expense", "maintenance", 2750, 55, "ترمیم یخچال"},  {"expense", "inventory", 5400, 5, "قفسه نو"},
    };
    for (const auto &e : entries)
        addEntry(app, uid, main, e.type, e.category, e.amount, e.daysAgo, e.description);

    std::vector<int64_t> products;
    for (const auto &p : kProducts)
        products.push_back(addProduct(app, uid, main, p));
    addInvoice(app, uid, main, products, "purchase", "P-1", 120, "خرید از محمد کریمی", {{0, 50}, {2, 40}, {6, 10}});
    addInvoice(app, uid, main, products, "purchase", "P-2", 60, "خرید لبنیات", {{4, 24}, {7, 12}});
    addInvoice(app, uid, main, products, "sale", "S-1", 100, "", {{0, 20}, {1, 6}, {2, 15}});
    addInvoice(app, uid, main, products, "sale", "S-2", 45, "فروش عمده", {{0, 30}, {6, 8}, {3, 4}});
    addInvoice(app, uid, main, products, "sale", "S-3", 14, "", {{4, 40}, {7, 16}, {1, 10}});
    addInvoice(app, uid, main, products, "sale", "S-4", 3, "", {{2, 12}, {5, 4}, {0, 5.5}});

    // Second book in dollars: a few contacts and entries.
    const DemoContact dollarContacts[] = {
        {"شرکت پامیر", "0799000001", "organization", "واردات"},
        {"جاوید صافی", "0799000002", "business_partner", ""},
        {"صرافی شهزاده", "0799000003", "bank", ""},
    };
    int dollarNo = 1;
    for (const auto &c : dollarContacts) {
        int64_t cid = addContact(app, uid, second, c);
        for (int k = 0; k < 3; ++k) {
            // Each contact gets credit, debit, credit, falling 141 to 150, 91 to 100 and 41 to 50
            // days ago, with amounts from 50 to 1000 in steps of 50. dollarNo numbers this book on
            // its own.
            bool credit = k != 1;
            addTransaction(app, uid, second, cid, dollarNo++, credit ? "credit" : "debit",
                           50.0 * (1 + rng.next(20)), at(150 - k * 50 - static_cast<int>(rng.next(10)), 11, 30),
                           credit ? "دریافت دالر" : "پرداخت دالر");
        }
    }
    addEntry(app, uid, second, "income", "investment", 1200, 80, "سود شراکت");
    addEntry(app, uid, second, "expense", "other", 150, 15, "کمیشن صرافی");
    std::vector<int64_t> contacts;
    // Covers the contacts of both books. The ids are collected first so the SELECT has finished
    // stepping before rebalanceContact writes, and each contact is rebalanced once, after all of
    // its transactions exist.
    auto st = app.db.prepare("SELECT id FROM contacts WHERE user_id = ?1");
    st.bind(1, uid);
    while (st.step())
        contacts.push_back(st.i64(0));
    for (int64_t cid : contacts)
        rebalanceContact(app, cid, "", 0);
    tx.commit();

    // Printed only after the commit has succeeded.
    std::cout << "demo user: " << kDemoEmail << " / " << kDemoPassword << std::endl;
}

}  // namespace standin
