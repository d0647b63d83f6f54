// The statement PDF of 10,000 transactions built by the application's layout layer
// against ReportLab building the same table in the same run.
#include "export_bench.h"

#include "bench_common.h"
#include "export/pdf_layout.h"
#include "export/report_parts.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // A QT_QPA_PLATFORM that is already set is kept; otherwise offscreen is used so no display is
    // needed. It has to be set before QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const auto [opt, list, info] = export_bench::setup(app.arguments());
    const auto font = exports::loadFont();
    const QImage logo = exports::loadLogo();
    // Both must load before anything is timed; a missing font or a null logo ends with status 1.
    if (!font || logo.isNull()) {
        std::fprintf(stderr, "the font or the logo did not load\n");
        return 1;
    }

    QByteArray pdf;
    bench::Samples ours;
    for (int i = 0; i < opt.runs; ++i)
        ours.time([&] { pdf = exports::statementPdf(info, list, *font, logo).toPdf(info.title); });
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "the statement PDF was not written\n");
        return 1;
    }

    QTemporaryDir scratch;
    // Without --keep, the reference PDF goes into a scratch folder that is removed at exit.
    const QString folder = opt.keep.isEmpty() ? scratch.path() : opt.keep;
    const QString reference = QDir(folder).filePath(QStringLiteral("reference.pdf"));
    const double theirs = export_bench::runReference(QStringLiteral(RAVANIK_REFERENCE_SCRIPT),
                                                     export_bench::rowsJson(info, list), reference, opt.runs,
                                                     {QStringLiteral(RAVANIK_FONT_FILE)});
    if (!opt.keep.isEmpty()) {
        QFile out(QDir(opt.keep).filePath(QStringLiteral("ours.pdf")));
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    std::printf("transactions %d, pdf %lld bytes\n", bench::kTransactions, static_cast<long long>(pdf.size()));
    std::printf("ours %.1f ms (median of %d)\n", ours.median(), opt.runs);
    // Our time is printed even when the reference failed, but the exit status is still 1.
    if (theirs < 0) {
        std::fprintf(stderr, "the reference (ReportLab) did not run\n");
        return 1;
    }
    std::printf("reference %.1f ms (ReportLab)\n", theirs);
    std::printf("ratio %.2f reference / ours\n", theirs / ours.median());
    return 0;
}
