/*
 * Keeps the process-wide file selector and implements the desktop open-file dialog. instance()
 * makes a DesktopFileSelector owned by the application on first use, unless setInstance() has
 * filled the slot. openFile() shows the dialog without blocking, awaits its result and returns one
 * path, or an empty string when nothing was chosen.
 */
#include "platform/file_selector.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
QPointer<FileSelector> &slot()
{
    // A QPointer, so a replacement that gets destroyed leaves the slot null, and the next
    // instance() call makes a fresh desktop selector.
    static QPointer<FileSelector> s;
    return s;
}
} // namespace

FileSelector &FileSelector::instance()
{
    return native_service::instance<FileSelector, DesktopFileSelector>(slot());
}

void FileSelector::setInstance(FileSelector *selector)
{
    slot() = selector;
}

QCoro::Task<QString> DesktopFileSelector::openFile(const QString &title, const QStringList &nameFilters)
{
    // The dialog starts in the user's pictures folder and has no parent widget; it is tied to the
    // service's window only through its transient parent, once open() has created its native
    // window.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title,
                                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    dialog->open();
    if (dialog->windowHandle() && window())
        dialog->windowHandle()->setTransientParent(window());
    // Awaiting finished() instead of calling exec() keeps the event loop running; answer holds the
    // dialog's result code.
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    // The guarded pointer is null if the dialog was destroyed during the wait, and then there is
    // no selection to read.
    if (!dialog)
        co_return QString();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (answer != QDialog::Accepted || files.isEmpty())
        co_return QString();
    co_return files.first();
}
