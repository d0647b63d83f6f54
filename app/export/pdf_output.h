#pragma once

#include "app_export.h"
#include "export/pdf_layout.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace exports {

// What became of a finished PDF.
enum class OutputResult {
    Shared,    // offered for sharing and taken (saved, copied or opened)
    Dismissed, // the share step was closed without taking it
    Failed     // a step failed: nothing was handed on
};

// Hands a finished document on: the print dialog for a job named "Document" on A4
// (Printing), then, printed or cancelled, its PDF bytes to the share step (Share)
// under `fileName`. A failed print, an unwritable document or a failed share ends
// it as Failed.
APP_EXPORT QCoro::Task<OutputResult> printAndShare(std::shared_ptr<const pdf::Document> document, QString fileName,
                                                   QString title);

} // namespace exports
