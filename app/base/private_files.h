#pragma once

#include "app_export.h"

#include <QString>

// The stores hold a user's records: their folders and files are kept readable by
// their owner only, also when an earlier version made them open to others.
namespace private_files {

// Makes the folder (and its parents) when missing and restricts the folder itself
// to its owner (0700). False when it cannot be made.
APP_EXPORT bool makeFolder(const QString &path);
// Restricts an existing file to its owner (0600); nothing when it does not exist.
APP_EXPORT void restrictFile(const QString &path);

} // namespace private_files
