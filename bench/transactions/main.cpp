// 10,000 transactions of one book, served by the stand-in backend: loaded, parsed and
// held by TransactionController and searched there, against a plain loop over the
// same answer (one GET, QJsonDocument, a vector of small structs; the search a loop
// over the parsed JSON). Prints the medians and their ratios.
#include "bench_backend.h"
#include "bench_common.h"

#include "controllers/transaction_controller.h"
#include "base/money.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

using bench::kTransactions;
// Seeded contacts; transaction i belongs to contacts.at(i % 25), so each contact gets 400 of the
// 10,000.
constexpr int kContacts = 25;
// Rounds per measurement; the controller and the plain loop alternate within each round, and the
// median of the seven samples is reported.
constexpr int kRounds = 7;

// The same matching as the controller's search, written over the JSON itself.
QList<QJsonObject> plainSearch(const QJsonArray &data, const QString &q)
{
    // The caller must pass q already trimmed and lowercased, because only the description and
    // contact are lowercased here. A row that matches on several fields is still appended once.
    QList<QJsonObject> found;
    for (const QJsonValue &item : data) {
        const QJsonObject o = item.toObject();
        // Only a number is matched, so a missing or null transaction_no is never turned into text
        // such as "0".
        const QJsonValue n = o.value(QLatin1String("transaction_no"));
        if (o.value(QLatin1String("description")).toString().toLower().contains(q)
            || money::decimalText(bench::jsonNumber(o.value(QLatin1String("amount")))).contains(q)
            || (n.isDouble() && QString::number(n.toInteger()).contains(q))
            || o.value(QLatin1String("contact")).toString().toLower().contains(q))
            found.append(o);
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("RavanikBench");
    QCoreApplication::setApplicationName("bench_transactions");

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
    // Ids of the new contacts, in the order they were posted; the seeding loop below indexes into
    // this list.
    QList<qint64> contacts;
    static const char *const names[] = {"مریم صدیقی", "Ali Ahmadi", "Karim", "فروشگاه نور", "Zahra"};
    for (int i = 0; i < kContacts; ++i) {
        // Phone and username come from the index, padded to two digits: i = 3 gives "0700000003"
        // and "u3".
        const StandinReply r = backend.client().post(
            backend.baseUrl() + "/user/" + uid + "/" + bid + "/contacts",
            {{"name", QString::fromUtf8(names[i % 5]) + ' ' + QString::number(i)},
             {"phone", QString("07000000%1").arg(i, 2, 10, QLatin1Char('0'))},
             {"note", ""}, {"type", "customer"}, {"username", QString("u%1").arg(i)}},
            account.token);
        contacts << r.data().toObject().value("id").toInteger();
    }
    static const char *const words[] = {"Flour", "Rent", "Sugar sack", "چای سبز", "Oil & ghee", "Transport"};
    for (int i = 0; i < kTransactions; ++i) {
        // Same formula as the page bench: i = 1 gives 87, and i = 4 gives 50 + 148 + 0.25 =
        // 198.25.
        const double amount = 50 + (i * 37) % 20000 + ((i % 4) ? 0.0 : 0.25);
        const StandinReply r = backend.client().post(
            backend.baseUrl() + "/user/transactions/" + uid,
            {{"contact_id", QString::number(contacts.at(i % kContacts))},
             {"transaction_no", i % 3 ? QString::number(i + 1) : QString()},
             {"type", i % 2 ? "credit" : "debit"},
             {"amount", money::decimalText(amount)},
             {"transaction_date", QString("2025-%1-%2 %3:%4")
                                      .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                      .arg(i % 24, 2, 10, QLatin1Char('0'))
                                      .arg(i % 60, 2, 10, QLatin1Char('0'))},
             {"description", QString::fromUtf8(words[i % 6]) + ' ' + QString::number(i % 97)},
             {"receipt", ""}},
            account.token);
        if (!r.success()) {
            std::fprintf(stderr, "seeding failed at %d (status %d)\n", i, r.status);
            return 1;
        }
    }
    std::printf("seeded %d transactions in %.1f s\n", kTransactions, seedTimer.elapsed() / 1000.0);
    // Sign-in comes after seeding and before any measured load.
    if (!session.signIn())
        return 1;
    const QString url = backend.baseUrl() + "/user/" + uid + "/transactions/" + bid;

    // Load: the controller against the plain loop, alternating, medians of the rounds.
    bench::Samples loadController, loadPlain;
    // Kept outside the loop so that the search below runs over the array from the last round.
    QJsonArray parsed;
    TransactionController controller;
    for (int round = 0; round < kRounds; ++round) {
        // waitFor blocks until the coroutine ends, so the sample covers the request, the parse and
        // the controller's own holding of the rows.
        loadController.time([&] { QCoro::waitFor(controller.getAllAsync()); });
        // Checked every round, so a short load stops the run before its times are used.
        if (controller.allTransactions().size() != kTransactions) {
            std::fprintf(stderr, "the controller holds %lld transactions\n",
                         qlonglong(controller.allTransactions().size()));
            return 1;
        }

        QList<bench::TransactionRow> rows;
        loadPlain.time([&] {
            // The plain path parses the same answer with QJsonDocument inside fetchData and then
            // converts it into small structs, both inside the timed block.
            parsed = QCoro::waitFor(bench::fetchData(url, account.token)).toArray();
            rows = bench::transactionRows(parsed);
        });
        if (rows.size() != kTransactions)
            return 1;
    }

    // Search: the same texts through both, medians over the rounds.
    const QStringList queries{"500.0", "flour", QString::fromUtf8("مریم"), "77", "zzz", "oil & ghee 4"};
    bench::Samples searchController, searchPlain;
    qsizetype matchesController = 0, matchesPlain = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The match count is read from transactions() after each query, so it is the sum over all
        // six queries.
        searchController.time([&] {
            matchesController = 0;
            for (const QString &q : queries) {
                controller.searchTransactions(q);
                matchesController += controller.transactions().size();
            }
        });
        searchPlain.time([&] {
            matchesPlain = 0;
            // Each query is trimmed and lowercased here, because plainSearch does neither itself.
            for (const QString &q : queries)
                matchesPlain += plainSearch(parsed, q.trimmed().toLower()).size();
        });
    }
    // The totals come from the last round only; if they disagree, the run exits before any timing
    // is printed.
    if (matchesController != matchesPlain) {
        std::fprintf(stderr, "the searches disagree: %lld against %lld matches\n", qlonglong(matchesController),
                     qlonglong(matchesPlain));
        return 1;
    }

    // Ratios above 1 mean the controller is slower; the goals printed are 3 for load and 2 for
    // search.
    const double lc = loadController.median(), lp = loadPlain.median();
    const double sc = searchController.median(), sp = searchPlain.median();
    std::printf("load   %d transactions: controller %.1f ms, plain loop %.1f ms, ratio %.2f (goal <= 3)\n",
                kTransactions, lc, lp, lc / lp);
    std::printf("search %lld queries:       controller %.1f ms, plain loop %.1f ms, ratio %.2f (goal <= 2)\n",
                qlonglong(queries.size()), sc, sp, sc / sp);
    backend.stop();
    return 0;
}
