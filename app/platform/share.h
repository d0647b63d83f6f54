#pragma once

#include "platform/native_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// What became of something offered for sharing.
struct ShareResult
{
    enum Status { Copied, Saved, Opened, Dismissed, Failed };
    Status status = Dismissed;
    // The saved file, for Saved; the opened one, for Opened.
    QString path;
    QString error;
};

// What the user chose to do with a file or an image offered for sharing.
enum class ShareTarget { SaveAs, Copy, Open };
using ImageShareTarget = ShareTarget;

// Sharing of a text, a file or an image. The desktop has no share sheet: a text is
// copied to the clipboard, a file is saved where the user chooses, copied to the
// clipboard as a file or opened in the system's application for its type, and an
// image is saved, copied or opened in the desktop's viewer as the user chose.
class APP_EXPORT Share : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static Share &instance();
    static void setInstance(Share *share);

    virtual QCoro::Task<ShareResult> shareText(const QString &text, const QString &subject = {}) = 0;
    virtual QCoro::Task<ShareResult> shareFile(const QByteArray &data, const QString &fileName,
                                               const QString &mimeType = {}) = 0;
    // Writes the file to a folder of the application's own and opens it in the
    // system's application for its type.
    virtual QCoro::Task<ShareResult> openFile(const QByteArray &data, const QString &fileName,
                                              const QString &mimeType = {});
    // Writes the file to that folder and puts it on the clipboard as a file (its URL),
    // as a file manager copies one, ready to be pasted into a folder or a message.
    virtual QCoro::Task<ShareResult> copyFile(const QByteArray &data, const QString &fileName,
                                              const QString &mimeType = {});
    // The file handled as the user chose: saved as (shareFile), copied or opened.
    QCoro::Task<ShareResult> shareFileAs(ShareTarget target, QByteArray data, QString fileName, QString mimeType = {});
    // `png` is an encoded PNG image; `text` and `subject` go with it where the
    // target takes them. The desktop's way unless a platform has its own sheet.
    virtual QCoro::Task<ShareResult> shareImage(const QByteArray &png, ImageShareTarget target,
                                                const QString &text = {}, const QString &subject = {});
};

class APP_EXPORT DesktopShare : public Share
{
    Q_OBJECT
public:
    using Share::Share;
    QCoro::Task<ShareResult> shareText(const QString &text, const QString &subject = {}) override;
    QCoro::Task<ShareResult> shareFile(const QByteArray &data, const QString &fileName,
                                       const QString &mimeType = {}) override;
};
