/*
 * Produces the statement workbook through a separately loaded writer, then saves it under a dated
 * name. writeStatementXlsx resolves the writer's entry on its first call. saveStatementXlsx
 * creates the folder, reserves a temporary file in it, has writeStatementXlsx fill that file, then
 * renames it to the first free dated name. On any failure it removes the temporary file.
 */
#include "export/statement_xlsx.h"

#include "base/lazy_part.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace exports {

bool writeStatementXlsx(const StatementInfo &info, const QList<Transaction> &transactions, const QString &path,
                        QString *error)
{
    // The writer sits in the spreadsheet part, loaded on the first export.
    using Writer = bool (*)(const StatementInfo &, const QList<Transaction> &, const QString &, QString *);
    // The static is set only once. A null entry is kept, so later calls fail the same way without
    // loading again.
    static const auto write = lazy_part::entry<Writer>("libapp_xlsx.so", "ravanik_write_statement_xlsx");
    if (!write) {
        if (error)
            *error = QStringLiteral("the spreadsheet writer could not be loaded");
        return false;
    }
    return write(info, transactions, path, error);
}

QString saveStatementXlsx(const StatementInfo &info, const QList<Transaction> &transactions, const QString &folder,
                          const QDateTime &now, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    QDir dir(folder);
    if (folder.isEmpty() || !dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("the folder %1 could not be made").arg(folder));

    QString tempPath;
    {
        // The temporary file is created in the target folder itself, so the final rename stays
        // within one folder. Turning auto-remove off keeps the file once the QTemporaryFile closes
        // at the end of the block, before the writer opens the path.
        QTemporaryFile temp(dir.filePath(QStringLiteral(".statement_XXXXXX.part")));
        temp.setAutoRemove(false);
        if (!temp.open())
            return fail(temp.errorString());
        tempPath = temp.fileName();
    }
    if (!writeStatementXlsx(info, transactions, tempPath, error)) {
        QFile::remove(tempPath);
        return QString();
    }
    const QString base = QStringLiteral("statement_") + now.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
    // A rename never replaces an existing file, so a taken name moves on to the next.
    for (int n = 1; n <= 100; ++n) {
        // With n = 1 there is no suffix, and with n = 2 the name becomes base plus "_2.xlsx". A
        // failed rename moves on to the next n. After 100 names the temporary file is removed and
        // the call fails.
        const QString name = base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".xlsx");
        const QString target = dir.filePath(name);
        if (QFile::exists(target))
            continue;
        if (QFile::rename(tempPath, target))
            return target;
    }
    QFile::remove(tempPath);
    return fail(QStringLiteral("no free file name for %1 in %2").arg(base, folder));
}

} // namespace exports
