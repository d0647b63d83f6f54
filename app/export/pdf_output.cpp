#include "export/pdf_output.h"

#include "base/log.h"

#include "platform/printing.h"
#include "platform/share.h"

namespace exports {

QCoro::Task<OutputResult> printAndShare(std::shared_ptr<const pdf::Document> document, QString fileName,
                                        QString title)
{
    const Printing::PaintDocument paint = [document](QPagedPaintDevice *printer) { return document->print(printer); };
    const PrintResult printed = co_await Printing::instance().printDocument(paint, QStringLiteral("Document"));
    if (printed == PrintResult::Failed) {
        qCWarning(lcPdf, "printing the document failed");
        co_return OutputResult::Failed;
    }
    const QByteArray bytes = document->toPdf(title);
    if (bytes.isEmpty()) {
        qCWarning(lcPdf, "the document could not be written");
        co_return OutputResult::Failed;
    }
    const ShareResult shared =
        co_await Share::instance().shareFile(bytes, fileName, QStringLiteral("application/pdf"));
    switch (shared.status) {
    case ShareResult::Copied:
    case ShareResult::Saved:
    case ShareResult::Opened:
        co_return OutputResult::Shared;
    case ShareResult::Dismissed:
        co_return OutputResult::Dismissed;
    case ShareResult::Failed:
        break;
    }
    qCWarning(lcPdf, "sharing the document failed");
    co_return OutputResult::Failed;
}

} // namespace exports
