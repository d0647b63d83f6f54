/*
 * Provides the shared FileSaver, file-name cleaning, atomic writing and the desktop save flow.
 * instance() passes the slot() and DesktopFileSaver to native_service::instance, and setInstance
 * fills that slot. DesktopFileSaver::saveFile opens a save dialog in Documents (or home), awaits
 * its finished signal as a coroutine, and writes the chosen path through writeFile.
 */
#include "platform/file_saver.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QPointer<FileSaver> &slot()
{
    static QPointer<FileSaver> s;
    return s;
}
} // namespace

FileSaver &FileSaver::instance()
{
    return native_service::instance<FileSaver, DesktopFileSaver>(slot());
}

void FileSaver::setInstance(FileSaver *saver)
{
    slot() = saver;
}

QString FileSaver::cleanFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        // Separators and control characters each become one underscore, so "a/b:c" becomes
        // "a_b_c".
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            out += u'_';
        else
            out += c;
    }
    // replace scans left to right without overlap, so "..." becomes "_.".
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    out = out.trimmed();
    if (out.size() > 120)
        out.truncate(120);
    // An empty or "." result falls back to "document".
    if (out.isEmpty() || out == QStringLiteral("."))
        out = QStringLiteral("document");
    return out;
}

FileSaveResult FileSaver::writeFile(const QString &path, const QByteArray &data)
{
    FileSaveResult result;
    result.path = path;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed open, a
    // short write or a failed commit leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        result.status = FileSaveResult::Failed;
        result.error = file.errorString();
        return result;
    }
    result.status = FileSaveResult::Saved;
    return result;
}

QCoro::Task<FileSaveResult> DesktopFileSaver::saveFile(const QString &suggestedName, const QByteArray &data,
                                                       const QString &nameFilter)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The QPointer notices if the dialog is deleted while the coroutine waits.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(), QDir(folder).filePath(cleanFileName(suggestedName)),
                                                   nameFilter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->open();
    // windowHandle is checked because it exists only once open() has shown the dialog.
    if (dialog->windowHandle() && window())
        dialog->windowHandle()->setTransientParent(window());
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    // A dialog deleted during the wait gives the default result, Cancelled.
    if (!dialog)
        co_return FileSaveResult{};
    const QStringList files = dialog->selectedFiles();
    // deleteLater runs only after selectedFiles has been read. A rejected dialog or an empty
    // selection counts as Cancelled.
    dialog->deleteLater();
    if (answer != QDialog::Accepted || files.isEmpty())
        co_return FileSaveResult{};
    co_return writeFile(files.first(), data);
}
