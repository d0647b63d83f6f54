/*
 * Implements sharing on the desktop through the clipboard, the file saver and the URL launcher.
 * Texts and decoded images go straight to the clipboard. shareFile and the image save-as target go
 * through FileSaver's save dialog and map its outcome onto ShareResult. openFile and copyFile
 * first write a copy into the "shared" folder under the cache location, then hand its path to the
 * launcher or put its URL on the clipboard. shareFileAs dispatches on the user's choice, and
 * failures come back as a Failed status with an error text.
 */
#include "platform/share.h"

#include "platform/file_saver.h"
#include "platform/url_launcher.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QStandardPaths>

namespace {
// Guarded like the other services' slots: if a replacement is destroyed, the next call makes a new
// DesktopShare.
QPointer<Share> &slot()
{
    static QPointer<Share> s;
    return s;
}

// The application's clipboard; none, with `result` failed, when it has none.
QClipboard *clipboardFor(ShareResult &result)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Only the failure fields are written; when a clipboard exists, result is left untouched and
    // the caller sets the status itself.
    if (!clipboard) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("no clipboard");
    }
    return clipboard;
}

// Writes a file offered for sharing into the application's own folder, where it stays
// for the application that opens it or the place it is pasted into. Failed, with the
// reason, when it cannot be written.
ShareResult writeOwnCopy(const QByteArray &data, const QString &fileName)
{
    ShareResult result;
    // Starting as Failed means each early return only has to fill in the error.
    result.status = ShareResult::Failed;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/shared");
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("no folder for shared files");
        return result;
    }
    const FileSaveResult saved = FileSaver::writeFile(QDir(folder).filePath(FileSaver::cleanFileName(fileName)), data);
    // The path is copied before the status check, so a failed result still names the file that was
    // attempted, when the saver reported one.
    result.path = saved.path;
    if (saved.status != FileSaveResult::Saved) {
        result.error = saved.error;
        return result;
    }
    result.status = ShareResult::Saved;
    return result;
}

} // namespace

Share &Share::instance()
{
    return native_service::instance<Share, DesktopShare>(slot());
}

void Share::setInstance(Share *share)
{
    slot() = share;
}

QCoro::Task<ShareResult> DesktopShare::shareText(const QString &text, const QString &)
{
    ShareResult result;
    QClipboard *clipboard = clipboardFor(result);
    if (!clipboard)
        co_return result;
    // The subject is ignored here: the clipboard holds the text alone.
    clipboard->setText(text);
    result.status = ShareResult::Copied;
    co_return result;
}

QCoro::Task<ShareResult> DesktopShare::shareFile(const QByteArray &data, const QString &fileName, const QString &)
{
    const FileSaveResult saved = co_await FileSaver::instance().saveFile(fileName, data);
    ShareResult result;
    result.path = saved.path;
    result.error = saved.error;
    // The saver's outcome maps one to one: Saved stays Saved, a cancelled dialog becomes Dismissed
    // and Failed stays Failed, with the path and error passed on unchanged.
    switch (saved.status) {
    case FileSaveResult::Saved:
        result.status = ShareResult::Saved;
        break;
    case FileSaveResult::Cancelled:
        result.status = ShareResult::Dismissed;
        break;
    case FileSaveResult::Failed:
        result.status = ShareResult::Failed;
        break;
    }
    co_return result;
}

QCoro::Task<ShareResult> Share::openFile(const QByteArray &data, const QString &fileName, const QString &)
{
    ShareResult result = writeOwnCopy(data, fileName);
    // writeOwnCopy has already filled in the error and any path, so its result is returned as it
    // is.
    if (result.status == ShareResult::Failed)
        co_return result;
    // If launching fails, the written copy stays in the folder; the status turns Failed, but path
    // still names the file.
    if (!UrlLauncher::instance().openFile(result.path)) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("no application opens the file");
        co_return result;
    }
    result.status = ShareResult::Opened;
    co_return result;
}

QCoro::Task<ShareResult> Share::copyFile(const QByteArray &data, const QString &fileName, const QString &)
{
    ShareResult result = writeOwnCopy(data, fileName);
    if (result.status == ShareResult::Failed)
        co_return result;
    // Reusing result means a clipboard failure comes back with the written copy's path already
    // set.
    QClipboard *clipboard = clipboardFor(result);
    if (!clipboard)
        co_return result;
    // The URL list is what file managers and mail programs paste; the GNOME form
    // says it is a copy, not a cut; the text is the path, for a text field.
    const QUrl url = QUrl::fromLocalFile(result.path);
    auto *mime = new QMimeData;
    mime->setUrls({url});
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArrayLiteral("copy\n") + url.toEncoded());
    mime->setText(result.path);
    // setMimeData hands the QMimeData to the clipboard, which takes ownership of it.
    clipboard->setMimeData(mime);
    // Reading the data back checks that the clipboard really holds exactly this one URL; if the
    // platform clipboard refused or changed it, the share fails.
    const QMimeData *held = clipboard->mimeData();
    if (!held || held->urls() != QList<QUrl>{url}) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("the clipboard did not take the file");
        co_return result;
    }
    result.status = ShareResult::Copied;
    co_return result;
}

// Taking the arguments by value keeps them in the coroutine frame across the awaits; the called
// methods take references to these copies.
QCoro::Task<ShareResult> Share::shareFileAs(ShareTarget target, QByteArray data, QString fileName, QString mimeType)
{
    // SaveAs, and any value outside the three named cases, falls through to shareFile.
    switch (target) {
    case ShareTarget::Copy:
        co_return co_await copyFile(data, fileName, mimeType);
    case ShareTarget::Open:
        co_return co_await openFile(data, fileName, mimeType);
    case ShareTarget::SaveAs:
        break;
    }
    co_return co_await shareFile(data, fileName, mimeType);
}

QCoro::Task<ShareResult> Share::shareImage(const QByteArray &png, ImageShareTarget target, const QString &,
                                           const QString &subject)
{
    ShareResult result;
    result.status = ShareResult::Failed;
    // The bytes are decoded only to check them and, for Copy, to put pixels on the clipboard;
    // SaveAs and Open write the original bytes unchanged.
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull()) {
        result.error = QStringLiteral("not a PNG image");
        co_return result;
    }
    switch (target) {
    case ImageShareTarget::SaveAs: {
        // With no subject the file is offered as "image.png"; otherwise the cleaned subject plus
        // ".png" is offered.
        const QString base = FileSaver::cleanFileName(subject.isEmpty() ? QStringLiteral("image") : subject);
        const FileSaveResult saved = co_await FileSaver::instance().saveFile(
            base + QStringLiteral(".png"), png, QStringLiteral("PNG (*.png)"));
        result.path = saved.path;
        result.error = saved.error;
        // This is the same mapping as in shareFile, written as a conditional chain.
        result.status = saved.status == FileSaveResult::Saved       ? ShareResult::Saved
                        : saved.status == FileSaveResult::Cancelled ? ShareResult::Dismissed
                                                                    : ShareResult::Failed;
        co_return result;
    }
    case ImageShareTarget::Copy: {
        QClipboard *clipboard = clipboardFor(result);
        if (!clipboard)
            co_return result;
        clipboard->setImage(image);
        result.status = ShareResult::Copied;
        co_return result;
    }
    case ImageShareTarget::Open: {
        // The viewer reads the file after we return, so it stays in the temporary folder.
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                   .filePath(QStringLiteral("ravanik-shared"));
        if (!QDir().mkpath(folder)) {
            result.error = QStringLiteral("no temporary folder");
            co_return result;
        }
        // The millisecond timestamp gives each opened image its own name, such as
        // "image-123456.png", so the next image does not overwrite one still open in a viewer
        // unless both fall in the same millisecond.
        const QString path = QDir(folder).filePath(
            QStringLiteral("image-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
        const FileSaveResult written = FileSaver::writeFile(path, png);
        if (written.status != FileSaveResult::Saved) {
            result.error = written.error;
            co_return result;
        }
        // The path is set only after a successful write, so a failed write returns no path.
        result.path = path;
        if (!UrlLauncher::instance().openFile(path)) {
            result.error = QStringLiteral("no application opened the image");
            co_return result;
        }
        result.status = ShareResult::Opened;
        co_return result;
    }
    }
    // Reached only for a target outside the three cases; the result is then still Failed, with no
    // error text.
    co_return result;
}
