#include "platform/printing.h"

#include "base/log.h"
#include "platform/file_saver.h"

#include <QCoroSignal>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

namespace {
QPointer<Printing> &slot()
{
    static QPointer<Printing> s;
    return s;
}
} // namespace

Printing &Printing::instance()
{
    return native_service::instance<Printing, DesktopPrinting>(slot());
}

void Printing::setInstance(Printing *printing)
{
    slot() = printing;
}

QCoro::Task<bool> DesktopPrinting::printPdf(const QByteArray &pdf, const QString &jobName)
{
    auto printer = std::make_unique<QPrinter>();
    printer->setDocName(jobName);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get());
    dialog->open();
    if (dialog->windowHandle() && window())
        dialog->windowHandle()->setTransientParent(window());
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return false;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        co_return FileSaver::writeFile(printer->outputFileName(), pdf).status == FileSaveResult::Saved;
    qCWarning(lcPlatform, "printing a PDF document to a printer device is not available yet");
    co_return false;
}

QCoro::Task<ShareResult> DesktopPrinting::sharePdf(const QByteArray &pdf, const QString &fileName)
{
    co_return co_await Share::instance().shareFile(pdf, fileName, QStringLiteral("application/pdf"));
}
