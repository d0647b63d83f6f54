/*
 * Sends a finished document through the print dialog and then the share step, and reports in an
 * Output where it stopped. Printing paints through Document::print, while the PDF bytes come
 * separately from Document::toPdf. Only a failed print or empty bytes end the run before the share
 * choice.
 */
#include "export/pdf_output.h"

#include "base/log.h"

#include "platform/printing.h"

namespace exports {

namespace {

Output failedAt(Output::Stage stage, const QString &why)
{
    Output out;
    out.stage = stage;
    out.share.status = ShareResult::Failed;
    out.share.error = why;
    return out;
}

} // namespace

QCoro::Task<Output> printAndShare(std::shared_ptr<const pdf::Document> document, QString fileName, QString title,
                                  ChooseShare choose)
{
    // The lambda holds its own copy of the shared_ptr, so the document stays alive for as long as
    // Printing keeps the callback.
    const Printing::PaintDocument paint = [document](QPagedPaintDevice *printer) { return document->print(printer); };
    const PrintResult printed = co_await Printing::instance().printDocument(paint, QStringLiteral("Document"));
    // Only Failed stops here; a cancelled dialog still goes on to write and share the PDF.
    if (printed == PrintResult::Failed) {
        qCWarning(lcPdf, "printing the document failed");
        co_return failedAt(Output::Print, QStringLiteral("printing failed"));
    }
    const QByteArray bytes = document->toPdf(title);
    if (bytes.isEmpty()) {
        qCWarning(lcPdf, "the document could not be written");
        co_return failedAt(Output::Write, QStringLiteral("the document could not be written"));
    }
    Output out;
    std::optional<ShareTarget> target;
    // With no chooser, or a dismissed choice, the result is Dismissed at stage Shared.
    if (choose)
        target = co_await choose();
    if (!target) {
        out.share.status = ShareResult::Dismissed;
        co_return out;
    }
    out.share = co_await Share::instance().shareFileAs(*target, bytes, fileName, QStringLiteral("application/pdf"));
    if (out.share.status == ShareResult::Failed)
        qCWarning(lcPdf) << "sharing the document failed:" << out.share.error;
    co_return out;
}

} // namespace exports
