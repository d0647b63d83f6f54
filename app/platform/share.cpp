#include "platform/share.h"

#include "platform/file_saver.h"

#include <QClipboard>
#include <QGuiApplication>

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
