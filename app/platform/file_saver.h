#pragma once

#include "platform/native_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Where a file offered for saving went.
struct FileSaveResult
{
    enum Status { Saved, Cancelled, Failed };
    Status status = Cancelled;
    QString path;
    QString error;
};

// File saving: asks the user where to put a document and writes it.
class APP_EXPORT FileSaver : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static FileSaver &instance();
    static void setInstance(FileSaver *saver);

    // Offers `suggestedName` (cleaned to a bare file name) and writes `data` to
    // the chosen path atomically; a failed write is reported, never as saved.
    virtual QCoro::Task<FileSaveResult> saveFile(const QString &suggestedName, const QByteArray &data,
                                                 const QString &nameFilter = {}) = 0;

    // A bare file name without separators, "..", control characters or more than 120 characters.
    static QString cleanFileName(const QString &name);
    // Writes `data` to `path` atomically.
    static FileSaveResult writeFile(const QString &path, const QByteArray &data);
};

class APP_EXPORT DesktopFileSaver : public FileSaver
{
    Q_OBJECT
public:
    using FileSaver::FileSaver;
    QCoro::Task<FileSaveResult> saveFile(const QString &suggestedName, const QByteArray &data,
                                         const QString &nameFilter = {}) override;
};
