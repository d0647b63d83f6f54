#pragma once

#include "app_export.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

// Base of the native services (file saving, file selection, printing, screen
// information, sharing, URL launching, window control): each has a small
// interface, a desktop implementation made on first use, and is bound to the
// application window when the host registers its plug-in.
class APP_EXPORT NativeService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Binds the service to the window it serves.
    virtual void attach(QWindow *window);
    QWindow *window() const { return m_window; }
    bool isAttached() const { return !m_window.isNull(); }

signals:
    void attached();

protected:
    QPointer<QWindow> m_window;
};

namespace native_service {
// The current implementation in `slot`, the desktop one when none is set.
template <typename Service, typename Desktop>
Service &instance(QPointer<Service> &slot)
{
    if (!slot)
        slot = new Desktop(QCoreApplication::instance());
    return *slot;
}
} // namespace native_service
