// A read of a 10,000-transaction answer (about 3 MB of JSON) through
// ApiHelper::fetchWithCache from a loopback server, parsed into small records and
// cached, against QJsonDocument::fromJson of the same bytes alone.
#include "bench_common.h"
#include "scripted_http_server.h"

#include "helpers/api_helper.h"
#include "services/cache_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// The same parser runs inside fetchWithCache and, on its own, in recordsOnce.
QList<bench::TransactionRow> parseRows(const QJsonValue &answer)
{
    return bench::transactionRows(answer.toObject().value(QLatin1String("data")).toArray());
}

// Record fields cycle with i. contact_id runs from 100 to 349, every third record is a debit, and
// every tenth has a receipt. Dates are zero-padded, so i = 13 gives month 02, day 14, minute 13.
QByteArray makeAnswer(int count)
{
    const QString names[] = {QStringLiteral("احمد رحیمی"), QStringLiteral("فاطمه کریمی"), QStringLiteral("Store 12")};
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        data.append(QJsonObject{
            {"id", i + 1},
            {"contact_id", 100 + i % 250},
            {"transaction_no", 5000 + i},
            {"balance_after", QString::number(150000.5 + i * 12.25, 'f', 2)},
            {"type", i % 3 ? "credit" : "debit"},
            {"amount", QString::number(2500 + i % 977, 'f', 2)},
            {"transaction_date", QStringLiteral("2025-%1-%2 09:%3").arg(1 + i % 12, 2, 10, QChar(u'0'))
                                     .arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))},
            {"created_at", "2025-01-05T14:30:12.000000Z"},
            {"description", QStringLiteral("پرداخت قسط ماهانه فروشگاه، شماره %1").arg(i)},
            {"currency", "AFN"},
            {"contact", names[i % 3]},
            {"receipt", i % 10 ? "" : "receipts/2025/01/receipt.jpg"},
        });
    }
    return QJsonDocument(QJsonObject{{"success", true}, {"message", "ok"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("RavanikBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_cache_read"));
    // The run count comes from the first argument and is at least 1. Non-numeric text reads as 0
    // and so becomes 1. The default is 15.
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 15;

    // A temporary directory gives each run an empty cache box, removed at exit.
    QTemporaryDir cacheDir;
    if (!CacheService::open(cacheDir.path())) {
        std::fprintf(stderr, "cannot open the cache box\n");
        return 1;
    }
    // Two answers of the same size that differ in one amount, served in turn, so every
    // read brings a changed answer that the cache must store.
    const QByteArray answer = makeAnswer(bench::kTransactions);
    QByteArray changed = answer;
    // The matched text is 10 characters long, so the offset lands on the first digit of the first
    // amount ("2500.00" for i = 0). Swapping that digit keeps both answers the same size.
    const qsizetype amount = changed.indexOf("\"amount\":\"") + 10;
    changed[amount] = changed[amount] == '9' ? '8' : '9';

    // The server runs on a thread of its own, as a real backend would.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    ScriptedHttpServer *server = nullptr;
    // A blocking queued call builds the server on its own thread and sets the pointer before main
    // continues.
    QMetaObject::invokeMethod(&serverContext, [&] { server = new ScriptedHttpServer; }, Qt::BlockingQueuedConnection);
    // The body is swapped on the server thread, and the call blocks until the next fetch will see
    // it.
    auto serve = [&](const QByteArray &body) {
        QMetaObject::invokeMethod(&serverContext, [&] { server->setAnswer(200, "application/json", body); },
                                  Qt::BlockingQueuedConnection);
    };
    const QString url = server->url(QStringLiteral("/api/user/1/books/1/transactions"));

    auto fetchOnce = [&] {
        // waitFor runs the coroutine to completion. The row-count check makes a failed or empty
        // read abort instead of being timed as a fast one.
        const auto rows = QCoro::waitFor(ApiHelper::fetchWithCache<QList<bench::TransactionRow>>(
            QStringLiteral("transactions_1"), parseRows, url, {}));
        if (rows.size() != bench::kTransactions)
            qFatal("bench: expected %d rows, got %d", bench::kTransactions, int(rows.size()));
    };
    auto parseOnce = [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        if (doc.object().value(QLatin1String("data")).toArray().size() != bench::kTransactions)
            qFatal("bench: parse failed");
    };
    // The answer is parsed once, outside the timing, so recordsOnce measures only the record
    // parser.
    const QJsonValue parsed = QJsonDocument::fromJson(answer).object();
    auto recordsOnce = [&] {
        if (parseRows(parsed).size() != bench::kTransactions)
            qFatal("bench: records failed");
    };

    // The warm-up caches the changed body. Run 0 then serves the other one, and each later run
    // alternates, so every timed fetch must store a new answer.
    serve(changed);
    fetchOnce();
    parseOnce();
    bench::Samples fetchMs, parseMs, recordsMs;
    for (int i = 0; i < runs; ++i) {
        serve(i % 2 ? changed : answer);
        parseMs.time(parseOnce);
        fetchMs.time(fetchOnce);
        recordsMs.time(recordsOnce);
    }

    // Medians are used. Subtracting the records time compares the rest of the fetch with parsing
    // alone. For example, fetch 30 ms, records 6 ms and parse 10 ms give 24 ms, a ratio of 2.4 and
    // an overall ratio of 3.0.
    const double p = parseMs.median(), f = fetchMs.median(), r = recordsMs.median();
    std::printf("answer: %.2f MB, %d transactions, %d runs (medians)\n", answer.size() / 1e6, bench::kTransactions,
                runs);
    std::printf("QJsonDocument::fromJson alone:                  %7.2f ms\n", p);
    std::printf("fetchWithCache (network, checks, parse, records, cache write): %7.2f ms\n", f);
    std::printf("  the parser into records alone, on a parsed answer:          %7.2f ms\n", r);
    std::printf("  fetchWithCache less the records:                             %7.2f ms  ratio %.2f\n", f - r,
                (f - r) / p);
    std::printf("ratio: %.2f (goal: at most 3)\n", f / p);

    // The server is deleted on its own thread before that thread stops. The cache is closed last.
    QMetaObject::invokeMethod(&serverContext, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    CacheService::close();
    return 0;
}
