#include "platform/share.h"

#include "platform/file_saver.h"
#include "platform/url_launcher.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {
QPointer<Share> &slot()
{
    static QPointer<Share> s;
    return s;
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
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("no clipboard");
        co_return result;
    }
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
    ShareResult result;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/shared");
    if (!QDir().mkpath(folder)) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("no folder for shared files");
        co_return result;
    }
    const FileSaveResult saved = FileSaver::writeFile(QDir(folder).filePath(FileSaver::cleanFileName(fileName)), data);
    result.path = saved.path;
    if (saved.status != FileSaveResult::Saved) {
        result.status = ShareResult::Failed;
        result.error = saved.error;
        co_return result;
    }
    if (!UrlLauncher::instance().openFile(saved.path)) {
        result.status = ShareResult::Failed;
        result.error = QStringLiteral("no application opens the file");
        co_return result;
    }
    result.status = ShareResult::Opened;
    co_return result;
}
