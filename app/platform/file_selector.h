#pragma once

#include "platform/native_service.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// File selection: lets the user pick one existing file.
class APP_EXPORT FileSelector : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static FileSelector &instance();
    static void setInstance(FileSelector *selector);

    // The chosen file's path, "" when the user cancelled.
    virtual QCoro::Task<QString> openFile(const QString &title, const QStringList &nameFilters) = 0;
};

class APP_EXPORT DesktopFileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;
    QCoro::Task<QString> openFile(const QString &title, const QStringList &nameFilters) override;
};
