#pragma once

#include "app_export.h"
#include "platform/native_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWindow>

class QWindow;

// Desktop window control: what start-up needs of the window manager service.
class APP_EXPORT WindowControl : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static WindowControl &instance();
    // Replaces the implementation (the host registers its own).
    static void setInstance(WindowControl *control);

    virtual QCoro::Task<void> ensureInitialized() = 0;
    // Completes once the application window exists and can be shown.
    virtual QCoro::Task<void> waitUntilReadyToShow() = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;
    virtual void setSize(QSize size) = 0;
    // Centres the window in the visible area of the display under the cursor.
    virtual void center() = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setMaximumSize(QSize size) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
};

// The implementation over the application's Qt window, which the host's window
// manager plug-in attaches; the window can be shown from then on.
class APP_EXPORT DesktopWindowControl : public WindowControl
{
    Q_OBJECT
public:
    using WindowControl::WindowControl;

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow() override;
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;
    void setSize(QSize size) override;
    void center() override;
    void setMinimumSize(QSize size) override;
    void setMaximumSize(QSize size) override;
    void setTitle(const QString &title) override;
    void show() override;
    void focus() override;
};
