// The statement spreadsheet of 10,000 transactions written with libxlsxwriter
// against Python's XlsxWriter writing the same text cells and styles in the same run.
#include "export_bench.h"

#include "bench_common.h"
#include "export/statement_xlsx.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const auto [opt, list, info] = export_bench::setup(app.arguments(), 7);

    QTemporaryDir scratch;
    const QString folder = opt.keep.isEmpty() ? scratch.path() : opt.keep;
    const QString path = QDir(folder).filePath(QStringLiteral("ours.xlsx"));
    const export_bench::Reference reference(QStringLiteral(RAVANIK_REFERENCE_SCRIPT), export_bench::rowsJson(info, list),
                                            QDir(folder).filePath(QStringLiteral("reference.xlsx")));
    // The two sides take turns, so a busy moment of the machine falls on both alike; a
    // turn of the reference is the median of three builds in one process, so its
    // first, colder build does not count against it.
    bench::Samples ours;
    bench::Samples theirs;
    bool written = true;
    for (int i = 0; i < opt.runs; ++i) {
        ours.time([&] { written = exports::writeStatementXlsx(info, list, path) && written; });
        const double t = reference.run(3);
        if (t < 0) {
            std::fprintf(stderr, "the reference (XlsxWriter) did not run\n");
            return 1;
        }
        theirs.add(t);
    }
    if (!written) {
        std::fprintf(stderr, "the statement workbook was not written\n");
        return 1;
    }
    std::printf("transactions %d, xlsx %lld bytes\n", bench::kTransactions,
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("ours %.1f ms (median of %d)\n", ours.median(), opt.runs);
    std::printf("reference %.1f ms (XlsxWriter, median of %d)\n", theirs.median(), opt.runs);
    std::printf("ratio %.2f reference / ours\n", theirs.median() / ours.median());
    return 0;
}
