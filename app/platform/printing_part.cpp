// The printing part: the printer and the system print dialog (Qt Print Support), in a
// library of its own loaded on the first print.
#include "base/lazy_part.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

// A4, full page, high resolution; the dialog is made, not opened.
RAVANIK_PART_ENTRY QDialog *ravanik_print_dialog(const QString &jobName, std::shared_ptr<QPagedPaintDevice> *device)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer->setFullPage(true);
    *device = printer;
    return new QPrintDialog(printer.get());
}
