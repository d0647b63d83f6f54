// 5,000 products and 50,000 stock movements of one book, served by the stand-in
// backend: loaded, parsed and held by ProductController (report, movements, both
// invoice lists), against a plain loop over the same answers (the same four GETs,
// QJsonDocument, small structs). Prints the medians and their ratio.
#include "bench_backend.h"
#include "bench_common.h"

#include "controllers/product_controller.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

constexpr int kProducts = 5000;
constexpr int kLinesPerInvoice = 500;
constexpr int kInvoices = 100; // 50,000 movements
// Each round times the controller once and the plain loop once, and the medians are taken over
// these rounds.
constexpr int kRounds = 5;

// threshold defaults to 5, the same value every seeded product is given.
struct PlainProduct {
    qint64 id = 0;
    QString name, unit, barcode;
    double sale = 0, purchase = 0, stock = 0, threshold = 5;
};
struct PlainMovement {
    qint64 productId = 0;
    QString name, unit, type, date;
    double quantity = 0, price = 0, amount = 0;
};
struct PlainInvoice {
    qint64 id = 0;
    QString number, type, date;
    double total = 0;
    QList<PlainMovement> lines;
};

// Missing keys give empty strings, and a missing id gives 0 through toInteger.
PlainProduct plainProduct(const QJsonObject &o)
{
    PlainProduct p;
    p.id = o.value(QLatin1String("id")).toInteger();
    p.name = o.value(QLatin1String("name")).toString();
    p.unit = o.value(QLatin1String("unit")).toString();
    p.barcode = o.value(QLatin1String("barcode")).toString();
    p.sale = bench::jsonNumber(o.value(QLatin1String("sale_price")));
    p.purchase = bench::jsonNumber(o.value(QLatin1String("purchase_price")));
    p.stock = bench::jsonNumber(o.value(QLatin1String("stock")));
    p.threshold = bench::jsonNumber(o.value(QLatin1String("low_stock_threshold")));
    return p;
}

PlainMovement plainMovement(const QJsonObject &o)
{
    PlainMovement m;
    m.productId = o.value(QLatin1String("product_id")).toInteger();
    m.name = o.value(QLatin1String("product_name")).toString();
    m.unit = o.value(QLatin1String("product_unit")).toString();
    m.type = o.value(QLatin1String("type")).toString();
    m.date = o.value(QLatin1String("transaction_date")).toString();
    m.quantity = bench::jsonNumber(o.value(QLatin1String("quantity")));
    m.price = bench::jsonNumber(o.value(QLatin1String("unit_price")));
    m.amount = bench::jsonNumber(o.value(QLatin1String("amount")));
    return m;
}

// Each invoice also parses its items array into movements, so the invoice lists carry all their
// lines.
PlainInvoice plainInvoice(const QJsonObject &o)
{
    PlainInvoice inv;
    inv.id = o.value(QLatin1String("id")).toInteger();
    inv.number = o.value(QLatin1String("invoice_no")).toString();
    inv.type = o.value(QLatin1String("type")).toString();
    inv.date = o.value(QLatin1String("invoice_date")).toString();
    inv.total = bench::jsonNumber(o.value(QLatin1String("total_amount")));
    inv.lines = bench::records(o.value(QLatin1String("items")).toArray(), plainMovement);
    return inv;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("RavanikBench");
    QCoreApplication::setApplicationName("bench_products");

    // If start() fails, main exits with 1 and prints nothing itself.
    bench::Backend session;
    if (!session.start())
        return 1;
    StandinProcess &backend = session.standin();
    const StandinProcess::Account &account = session.account();
    const QString uid = session.uid();
    const QString bid = session.bid();

    // Seeding (not measured).
    QElapsedTimer seedTimer;
    seedTimer.start();
    // Names cycle through six entries (Latin and Persian, one with an ampersand) and units through
    // five; e.g. i = 7 gets "چای سبز 7" and "kg".
    static const char *const names[] = {"Green tea", "چای سبز", "Rice 5kg", "برنج", "Oil & ghee", "Soap"};
    static const char *const units[] = {"piece", "kg", "liter", "pack", "box"};
    QList<qint64> products;
    products.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
        // An empty id creates a new product. Two of every three products get a barcode of "89"
        // plus i padded to 8 digits (i = 1 gives 8900000001); those with i % 3 == 0 have none.
        const StandinReply r = backend.client().post(
            backend.baseUrl() + "/user/products/" + uid,
            {{"id", ""}, {"book_id", bid}, {"name", QString::fromUtf8(names[i % 6]) + ' ' + QString::number(i)},
             {"unit", units[i % 5]}, {"sale_price", QString::number(100 + i % 400) + ".0"},
             {"purchase_price", QString::number(80 + i % 300) + ".0"}, {"stock", "100000.0"},
             {"low_stock_threshold", "5.0"}, {"barcode", i % 3 ? QString("89%1").arg(i, 8, 10, QLatin1Char('0')) : ""}},
            account.token);
        if (!r.success()) {
            std::fprintf(stderr, "seeding products failed at %d (status %d)\n", i, r.status);
            return 1;
        }
        // Ids are kept in creation order; the invoice lines index into this list.
        products << r.data().toObject().value("id").toInteger();
    }
    for (int n = 0; n < kInvoices; ++n) {
        // Even n are sales and odd n are purchases, 50 of each, numbered S-1, P-2, S-3 and so on.
        const bool sale = n % 2 == 0;
        StandinForm form{{"book_id", bid}, {"type", sale ? "sale" : "purchase"},
                         {"invoice_no", QString(sale ? "S-%1" : "P-%1").arg(n + 1)}, {"description", "Bench"}};
        for (int i = 0; i < kLinesPerInvoice; ++i) {
            // Invoice n line i uses product (n·500 + i) mod 5000, so the 50,000 lines wrap through
            // the catalogue and each product appears in ten lines.
            const qint64 product = products.at((n * kLinesPerInvoice + i) % kProducts);
            form.append({QString("items[%1][product_id]").arg(i), QString::number(product)});
            // Quantities run from 1 to 7, and every fourth line (i % 4 == 0) adds a half; e.g. i =
            // 4 gives 5.5.
            form.append({QString("items[%1][quantity]").arg(i), QString::number(1 + i % 7) + (i % 4 ? ".0" : ".5")});
            form.append({QString("items[%1][unit_price]").arg(i), QString::number(90 + i % 250) + ".0"});
        }
        const StandinReply r = backend.client().post(backend.baseUrl() + "/user/product-invoices/" + uid, form,
                                                     account.token);
        if (!r.success()) {
            std::fprintf(stderr, "seeding invoices failed at %d (status %d)\n", n, r.status);
            return 1;
        }
    }
    std::printf("seeded %d products and %d movements in %.1f s\n", kProducts, kInvoices * kLinesPerInvoice,
                seedTimer.elapsed() / 1000.0);
    // Signing in happens after seeding and before any timed load.
    if (!session.signIn())
        return 1;
    const QString base = backend.baseUrl() + "/user/" + uid + "/products/" + bid;

    // The controller against the plain loop, alternating, medians of the rounds.
    bench::Samples controllerTimes, plainTimes;
    ProductController controller;
    for (int round = 0; round < kRounds; ++round) {
        // QCoro::waitFor blocks until the asynchronous load completes, so each sample covers all
        // of the controller's requests and parsing.
        controllerTimes.time([&] { QCoro::waitFor(controller.getAllAsync()); });
        // Counts are checked after every round; a short load ends the bench with 1 instead of
        // being reported as a time.
        if (controller.products().size() != kProducts
            || controller.transactions().size() != kInvoices * kLinesPerInvoice) {
            std::fprintf(stderr, "the controller holds %lld products and %lld movements\n",
                         qlonglong(controller.products().size()), qlonglong(controller.transactions().size()));
            return 1;
        }

        QList<PlainProduct> catalogue;
        QList<PlainMovement> movements;
        QList<PlainInvoice> sales, purchases;
        plainTimes.time([&] {
            // The same four GETs run in sequence, each parsed into plain structs. low is parsed
            // and then dropped, but its cost is still inside the timing.
            const QJsonObject report = QCoro::waitFor(bench::fetchData(base + "/report", account.token)).toObject();
            catalogue = bench::records(report.value(QLatin1String("products")).toArray(), plainProduct);
            const QList<PlainProduct> low = bench::records(report.value(QLatin1String("low_stock")).toArray(), plainProduct);
            movements = bench::records(QCoro::waitFor(bench::fetchData(base + "/transactions", account.token)).toArray(),
                                       plainMovement);
            sales = bench::records(QCoro::waitFor(bench::fetchData(base + "/invoices/sale", account.token)).toArray(),
                                   plainInvoice);
            purchases = bench::records(
                QCoro::waitFor(bench::fetchData(base + "/invoices/purchase", account.token)).toArray(), plainInvoice);
        });
        // Sales and purchases together must come to kInvoices; on a mismatch the bench exits with
        // 1 and prints nothing.
        if (catalogue.size() != kProducts || movements.size() != kInvoices * kLinesPerInvoice
            || sales.size() + purchases.size() != kInvoices)
            return 1;
    }

    // Above 1 means the controller is slower; e.g. 300 ms against 100 ms prints 3.00.
    const double c = controllerTimes.median(), p = plainTimes.median();
    std::printf("load %d products, %d movements, %d invoices: controller %.1f ms, plain loop %.1f ms (goal <= 3)\n",
                kProducts, kInvoices * kLinesPerInvoice, kInvoices, c, p);
    std::printf("ratio %.2f controller / plain loop\n", c / p);
    backend.stop();
    return 0;
}
