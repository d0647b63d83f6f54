#pragma once

#include "platform/native_service.h"
#include "platform/share.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Printing of PDF documents and their sharing.
class APP_EXPORT Printing : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static Printing &instance();
    static void setInstance(Printing *printing);

    // Shows the print dialog for the document; true once it was printed.
    virtual QCoro::Task<bool> printPdf(const QByteArray &pdf, const QString &jobName) = 0;
    // Offers the document for sharing.
    virtual QCoro::Task<ShareResult> sharePdf(const QByteArray &pdf, const QString &fileName) = 0;
};

// The desktop printing: the print dialog, with output to a PDF file; sending a
// document to a printer device is not available yet and answers false.
class APP_EXPORT DesktopPrinting : public Printing
{
    Q_OBJECT
public:
    using Printing::Printing;
    QCoro::Task<bool> printPdf(const QByteArray &pdf, const QString &jobName) override;
    QCoro::Task<ShareResult> sharePdf(const QByteArray &pdf, const QString &fileName) override;
};
