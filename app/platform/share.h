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
    // The saved file, for Saved and Opened.
    QString path;
    QString error;
};

// Sharing of a text or a file. The desktop has no share sheet: a text is copied
// to the clipboard, a file is saved where the user chooses or opened in the
// system's application for its type.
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
