#pragma once

// Stand-ins for the platform's print dialog and share step in the export tests: the
// print dialog is cancelled, and the share step keeps the file it was handed.
#include "platform/printing.h"
#include "platform/share.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The print dialog, cancelled.
class CancelledPrint : public Printing
{
public:
    QStringList jobs;
    QCoro::Task<PrintResult> printDocument(PaintDocument, const QString &jobName) override
    {
        jobs << jobName;
        co_return PrintResult::Cancelled;
    }
};

// The share step, keeping what it was handed.
class KeptShare : public Share
{
public:
    QString fileName;
    QByteArray bytes;
    QCoro::Task<ShareResult> shareText(const QString &, const QString &) override { co_return ShareResult{}; }
    QCoro::Task<ShareResult> shareFile(const QByteArray &data, const QString &name, const QString &) override
    {
        fileName = name;
        bytes = data;
        co_return ShareResult{ShareResult::Saved};
    }
};
