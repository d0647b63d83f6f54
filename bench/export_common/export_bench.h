/*
 * Builds the shared input of the export benchmarks: a deterministic statement of transactions with
 * running balances, fixed Persian statement facts, and a compact JSON of the same document already
 * formatted for the reference scripts. setup() turns Gregorian dates off, reads --keep and --runs,
 * and builds the statement and facts; call it first so later date formatting, including rowsJson,
 * sees that calendar. Reference writes the JSON once into its own temporary folder, and each run()
 * starts the system Python on the script and reads the median from its last output line.
 */
#pragma once

// What the two export benchmarks share: the statement of 10,000 transactions
// (Persian descriptions, mixed types), its rows as the reference scripts read them,
// the --keep folder and the run of a reference script.
#include "export/export_texts.h"
#include "export/statement.h"
#include "bench_common.h"
#include "services/app_calendar.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace export_bench {

// The result depends only on n, so both sides build from identical rows. Each third transaction (i
// % 3 == 0) is a debit and the rest are credits, and balanceAfter is the running sum of credits
// minus debits. Example i = 4: credit, amount 500 + (4·37 mod 20000) + 0.5 = 500 + 148 + 0.5 =
// 648.5.
inline QList<Transaction> statement(int n)
{
    static const QStringList words{QStringLiteral("خرید"), QStringLiteral("جنس"), QStringLiteral("کرایه"),
                                   QStringLiteral("دکان"), QStringLiteral("پرداخت"), QStringLiteral("قرض"),
                                   QStringLiteral("بابت"), QStringLiteral("ماه"), QStringLiteral("برنج"),
                                   QStringLiteral("روغن")};
    QList<Transaction> list;
    list.reserve(n);
    double balance = 0;
    for (int i = 0; i < n; ++i) {
        Transaction t;
        t.type = i % 3 == 0 ? QStringLiteral("debit") : QStringLiteral("credit");
        // Amounts run from 500 to 20499.5, and every fourth one carries a half.
        t.amount = 500 + (i * 37) % 20000 + (i % 4 == 0 ? 0.5 : 0);
        balance += t.type == QLatin1String("credit") ? t.amount : -t.amount;
        t.balanceAfter = balance;
        // Each tenth transaction (i = 0, 10, 20, …) keeps no number, which rowsJson shows as "-".
        if (i % 10 != 0)
            t.transactionNo = i + 1;
        // Thirty consecutive transactions share one day, all at 10:30, counted forward from a
        // fixed first day.
        t.transactionDate = QDate(2024, 1, 1).addDays(i / 30).toString(Qt::ISODate) + QStringLiteral(" 10:30");
        QStringList d;
        // Descriptions take 3 to 11 words, stepping through the word list by 7 and then appending
        // the 1-based index. For example, i = 0 takes the words at positions 0, 7 and 4, then "1".
        for (int w = 0; w < 3 + i % 9; ++w)
            d << words[(i + w * 7) % words.size()];
        t.description = d.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(i + 1);
        t.currency = QStringLiteral("AFN");
        list.append(t);
    }
    return list;
}

// Language "fa" is what rowsJson and the exporters use to look up captions and balance status.
inline exports::StatementInfo info()
{
    exports::StatementInfo i;
    i.language = QStringLiteral("fa");
    i.title = QStringLiteral("دفتر حساب پیش فرض");
    i.today = QStringLiteral("1403/10/01");
    i.appTitle = QStringLiteral("راوا نیک");
    i.userLine = QStringLiteral("کریم");
    i.currency = QStringLiteral("AFN");
    return i;
}

// The document as the reference scripts read it: every shown text already made, so
// the references do less than the application does.
inline QByteArray rowsJson(const exports::StatementInfo &info, const QList<Transaction> &list)
{
    const QString lang = info.language;
    // Each caption is looked up here in the statement's language, so the reference scripts receive
    // finished strings rather than keys.
    auto t = [&](const char *key) { return exports::exportText(lang, QString::fromLatin1(key)); };
    const exports::StatementSums sums = exports::StatementSums::of(list);
    QJsonObject doc;
    QJsonObject texts;
    for (const char *key : {"statement", "number", "transaction_number", "date", "accounting", "page", "software",
                            "contact_account", "final_balance", "from_start_to_date", "transactions_count",
                            "total_received", "total_paid", "currency", "description", "paid", "received", "balance",
                            "total"})
        texts.insert(QString::fromLatin1(key), t(key));
    doc.insert(QStringLiteral("texts"), texts);
    doc.insert(QStringLiteral("title"), info.title);
    doc.insert(QStringLiteral("today"), info.today);
    doc.insert(QStringLiteral("app_title"), info.appTitle);
    doc.insert(QStringLiteral("user"), info.userLine);
    doc.insert(QStringLiteral("currency"), info.currency);
    doc.insert(QStringLiteral("received"), exports::withCurrency(sums.received, info.currency));
    doc.insert(QStringLiteral("paid"), exports::withCurrency(sums.paid, info.currency));
    doc.insert(QStringLiteral("balance"), exports::withCurrency(sums.balance, info.currency));
    // The sign comes from the raw balance (-1, 0 or 1), not from the formatted text.
    doc.insert(QStringLiteral("balance_sign"), sums.balance > 0 ? 1 : sums.balance < 0 ? -1 : 0);
    doc.insert(QStringLiteral("received_sum"), exports::formatAmount(sums.received));
    doc.insert(QStringLiteral("paid_sum"), exports::formatAmount(sums.paid));
    doc.insert(QStringLiteral("balance_sum"), exports::formatAmount(sums.balance));
    doc.insert(QStringLiteral("count"), exports::formatCount(sums.count));
    doc.insert(QStringLiteral("status"), exports::balanceStatus(lang, info.title, sums.balance));
    QJsonArray rows;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Transaction &tr = list.at(i);
        const bool credit = tr.type == QLatin1String("credit");
        const QString amount = exports::formatAmount(tr.amount);
        // n is the 1-based position and no is the transaction number or "-". xno falls back to the
        // position when there is no number, e.g. i = 10 gives no "-" and xno "11".
        rows.append(QJsonObject{
            {QStringLiteral("n"), QString::number(i + 1)},
            {QStringLiteral("no"), tr.transactionNo ? QString::number(*tr.transactionNo) : QStringLiteral("-")},
            {QStringLiteral("xno"), QString::number(tr.transactionNo ? *tr.transactionNo : int(i) + 1)},
            {QStringLiteral("date"), exports::formatDate(tr.transactionDate)},
            {QStringLiteral("description"), exports::formatDescription(tr.description)},
            {QStringLiteral("credit"), credit},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("balance"), exports::formatAmount(tr.balanceAfter)},
            {QStringLiteral("balance_sign"), tr.balanceAfter > 0 ? 1 : tr.balanceAfter < 0 ? -1 : 0}});
    }
    doc.insert(QStringLiteral("rows"), rows);
    // Reference writes this once and each run reads it from there.
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// keep is empty unless --keep was given; runs is at least 1 after options().
struct Options
{
    QString keep;
    int runs = 3;
};

// defaultRuns is what --runs falls back to and shows in help. A zero, negative or non-numeric
// --runs becomes 1 through std::max. QCommandLineParser::process exits the program on --help or an
// unknown option.
inline Options options(const QStringList &arguments, int defaultRuns = 3)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Leave the documents built in DIR."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each side."), QStringLiteral("N"),
                      QString::number(defaultRuns)});
    parser.addHelpOption();
    parser.process(arguments);
    Options o;
    o.keep = parser.value(QStringLiteral("keep"));
    o.runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    // The --keep folder is created with its parents here, so later writes into it need no mkpath.
    if (!o.keep.isEmpty())
        QDir().mkpath(o.keep);
    return o;
}

// What both benchmarks start from: the options, the statement and its facts, the
// dates in the Jalali calendar.
struct Setup
{
    Options opt;
    QList<Transaction> list;
    exports::StatementInfo info;
};

inline Setup setup(const QStringList &arguments, int defaultRuns = 3)
{
    // The calendar is switched before anything formats a date, so the exporters and rowsJson,
    // called after setup(), agree.
    AppCalendar::setGregorian(false);
    return {options(arguments, defaultRuns), statement(bench::kTransactions), info()};
}

// A reference script and the rows it reads (written once); each run() starts it for
// `runs` timed builds, and it prints their median in milliseconds on its last line.
class Reference
{
public:
    // m_input is built from m_dir, which is declared first and therefore constructed first; the
    // declaration order must stay. m_ready is true only when the whole rows buffer reached the
    // file.
    Reference(QString script, const QByteArray &rows, QString output, QStringList extra = {})
        : m_script(std::move(script))
        , m_output(std::move(output))
        , m_extra(std::move(extra))
        , m_input(m_dir.filePath(QStringLiteral("rows.json")))
    {
        QFile f(m_input);
        m_ready = f.open(QIODevice::WriteOnly) && f.write(rows) == rows.size();
    }

    // The median time; negative when the script could not run.
    double run(int runs) const
    {
        if (!m_ready)
            return -1;
        QProcess p;
        // Script errors go to this process's stderr, leaving stdout for the timings.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The arguments are the script, the rows file, the output path and the run count, then
        // extra (the PDF bench passes a font file).
        p.start(QStringLiteral(RAVANIK_SYSTEM_PYTHON),
                QStringList{m_script, m_input, m_output, QString::number(runs)} + m_extra);
        // The wait is up to 30 minutes; a timeout and a non-zero exit code both give -1.
        if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0)
            return -1;
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        // Only the final line after trimming counts, e.g. output "build\n12.3\n" gives 12.3. A
        // last line that is not a number converts to 0.
        return lines.isEmpty() ? -1 : lines.last().trimmed().toDouble();
    }

private:
    // The folder and its rows file are removed when the Reference is destroyed.
    QTemporaryDir m_dir;
    QString m_script;
    QString m_output;
    QStringList m_extra;
    QString m_input;
    bool m_ready = false;
};

// Runs a reference script on the rows for `runs` timed builds: their median in
// milliseconds, negative when it could not run.
inline double runReference(const QString &script, const QByteArray &rows, const QString &output, int runs,
                           const QStringList &extra = {})
{
    // A temporary Reference writes the rows, runs the script once for `runs` builds, and removes
    // its folder on return.
    return Reference(script, rows, output, extra).run(runs);
}

} // namespace export_bench
