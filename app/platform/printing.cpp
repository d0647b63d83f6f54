/*
 * Keeps the process-wide printing service and implements desktop printing. The printer and its
 * dialog come from an entry point in a separately loaded library. The dialog is shown without
 * blocking and awaited. Once it is accepted, the caller's paint function draws on the printer the
 * dialog has set up.
 */
#include "platform/printing.h"

#include "base/log.h"

#include "base/lazy_part.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDialog>
#include <QPagedPaintDevice>
#include <QWindow>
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
    // The printer and its dialog come from the printing part, loaded on the first print.
    using DialogMaker = QDialog *(*)(const QString &, std::shared_ptr<QPagedPaintDevice> *);
    // The variable is static, so the library is looked up once per process; a failed lookup stays
    // null, and every later print then fails.
    static const auto makeDialog = lazy_part::entry<DialogMaker>("libapp_print.so", "ravanik_print_dialog");
    if (!makeDialog)
        co_return PrintResult::Failed;
    // The entry point fills this shared pointer, which keeps the printer alive after the dialog
    // has gone and until painting ends.
    std::shared_ptr<QPagedPaintDevice> printer;
    QPointer<QDialog> dialog = makeDialog(jobName, &printer);
    dialog->open();
    if (dialog->windowHandle() && window())
        dialog->windowHandle()->setTransientParent(window());
    // The answer is read from the signal's argument, so it is valid even if the dialog is
    // destroyed during the wait.
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return PrintResult::Cancelled;
    co_return paint(printer.get()) ? PrintResult::Printed : PrintResult::Failed;
}
