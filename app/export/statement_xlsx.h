#pragma once

#include "app_export.h"
#include "export/statement.h"

#include <QDateTime>
#include <QString>

namespace exports {

// Writes the statement workbook (one sheet "Statement", right to left unless the
// language is English) to `path`; false, with the reason in `error`, when the
// writer failed.
APP_EXPORT bool writeStatementXlsx(const StatementInfo &info, const QList<Transaction> &transactions,
                                   const QString &path, QString *error = nullptr);

// Saves the statement workbook into `folder` as "statement_yyyy_MM_dd_HH_mm.xlsx"
// (of `now`): written under a temporary name and renamed, never over an existing
// file (a second export of the same minute gets "_2", "_3"... before the
// extension). Returns the saved file's path, or an empty text with the reason in
// `error`; nothing is left behind on a failure.
APP_EXPORT QString saveStatementXlsx(const StatementInfo &info, const QList<Transaction> &transactions,
                                     const QString &folder, const QDateTime &now, QString *error = nullptr);

} // namespace exports
