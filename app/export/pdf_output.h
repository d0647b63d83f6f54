#pragma once

#include "app_export.h"
#include "export/pdf_layout.h"
#include "platform/share.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace exports {

// Asks the user what to do with the finished file; none when the choice is dismissed.
using ChooseShare = std::function<QCoro::Task<std::optional<ShareTarget>>()>;

// What became of a finished PDF.
struct Output
{
    // Where it ended: printing failed, writing the file failed, or the share step
    // answered.
    enum Stage { Print, Write, Shared };
    Stage stage = Shared;
    // The share step's answer (Copied, Saved, Opened, Dismissed or Failed, with the
    // file and the reason); Failed when it ended before the share step.
    ShareResult share;
};

// Hands a finished document on: the print dialog for a job named "Document" on A4
// (Printing), then, printed or cancelled, the share step: `choose` asks what to do
// with its PDF bytes and Share saves, copies or opens them under `fileName`.
APP_EXPORT QCoro::Task<Output> printAndShare(std::shared_ptr<const pdf::Document> document, QString fileName,
                                             QString title, ChooseShare choose);

} // namespace exports
