#pragma once

#include "app_export.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Picking a receipt: the image picker, the checks of ReceiptImage, the crop view and
// the scaling, with what the user is told when the file is refused.
namespace ReceiptPicker {

// The new receipt file's path, or none when the user picked or kept nothing or the
// file was refused (the reason is shown as an alert).
APP_EXPORT QCoro::Task<std::optional<QString>> pick();

} // namespace ReceiptPicker
