#include "platform/printing.h"

#include "base/log.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPageLayout>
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

QCoro::Task<PrintResult> DesktopPrinting::printDocument(PaintDocument paint, const QString &jobName)
{
    // The dialog is a widget: without a widget application there is none to show.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcPlatform, "the print dialog needs a widget application");
        co_return PrintResult::Failed;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer->setFullPage(true);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get());
    dialog->open();
    if (dialog->windowHandle() && window())
        dialog->windowHandle()->setTransientParent(window());
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return PrintResult::Cancelled;
    co_return paint(printer.get()) ? PrintResult::Printed : PrintResult::Failed;
}
