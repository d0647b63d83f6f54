#pragma once

#include "platform/native_service.h"

#include <QCoroTask>
#include <QString>
#include <functional>

class QPagedPaintDevice;

// What became of a print job.
enum class PrintResult { Printed, Cancelled, Failed };

// Printing of documents: the system print dialog, then the document painted on
// the printer the user chose (a PDF file included).
class APP_EXPORT Printing : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    // Paints the whole document on a printer (A4, full page, already set up);
    // false when painting failed.
    using PaintDocument = std::function<bool(QPagedPaintDevice *printer)>;

    static Printing &instance();
    static void setInstance(Printing *printing);

    // Shows the print dialog for a job named `jobName` on A4 paper and, once the
    // user prints, paints the document on the chosen printer.
    virtual QCoro::Task<PrintResult> printDocument(PaintDocument paint, const QString &jobName) = 0;
};

class APP_EXPORT DesktopPrinting : public Printing
{
    Q_OBJECT
public:
    using Printing::Printing;
    QCoro::Task<PrintResult> printDocument(PaintDocument paint, const QString &jobName) override;
};
