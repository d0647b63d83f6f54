/*
 * Keeps the process-wide window control and implements it over the QWindow that attach() stores.
 * While no window is attached, every operation does nothing or answers false, and the guarded
 * pointer also covers a window that is destroyed later. waitUntilReadyToShow() lets start-up await
 * the attach, and center() asks the screen service for the display under the cursor.
 */
#include "platform/window_control.h"

#include "platform/screen_info.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QWindow>

namespace {
QPointer<WindowControl> &current()
{
    static QPointer<WindowControl> c;
    return c;
}
} // namespace

WindowControl &WindowControl::instance()
{
    // Created lazily with qApp as its parent, so the default control lives until the application
    // object is destroyed.
    if (!current())
        current() = new DesktopWindowControl(qApp);
    return *current();
}

void WindowControl::setInstance(WindowControl *control)
{
    current() = control;
}

QCoro::Task<void> DesktopWindowControl::ensureInitialized()
{
    // Nothing needs setting up on the desktop, so the task completes at once.
    co_return;
}

QCoro::Task<void> DesktopWindowControl::waitUntilReadyToShow()
{
    // If a window is already attached this returns at once; otherwise it resumes on the next
    // attached() signal, which NativeService::attach() emits after storing the window.
    if (!m_window)
        co_await qCoro(this, &NativeService::attached);
}

bool DesktopWindowControl::isFullScreen() const
{
    return m_window && m_window->windowState() & Qt::WindowFullScreen;
}

void DesktopWindowControl::setFullScreen(bool on)
{
    if (m_window)
        m_window->setWindowState(on ? Qt::WindowFullScreen : Qt::WindowNoState);
}

bool DesktopWindowControl::isMaximized() const
{
    return m_window && m_window->windowState() & Qt::WindowMaximized;
}

void DesktopWindowControl::unmaximize()
{
    // Only the maximized flag is cleared, so a minimized or full-screen flag set alongside it is
    // kept.
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

bool DesktopWindowControl::isMinimized() const
{
    return m_window && m_window->windowState() & Qt::WindowMinimized;
}

void DesktopWindowControl::restore()
{
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
}

void DesktopWindowControl::setSize(QSize size)
{
    if (m_window)
        m_window->resize(size);
}

void DesktopWindowControl::center()
{
    if (!m_window)
        return;
    const std::optional<DisplayInfo> display = ScreenInfo::instance().displayAtCursor();
    // With no known display, the window keeps its position.
    if (!display)
        return;
    const QRect area = display->visibleFrame;
    const QSize size = m_window->size();
    // With a visible area at (0, 30) sized 1920×1050 and an 800×600 window: x = 0 + 1120/2 = 560
    // and y = 30 + 450/2 = 255. A window larger than the area gets negative offsets and overhangs
    // both edges equally.
    m_window->setPosition(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void DesktopWindowControl::setMinimumSize(QSize size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

void DesktopWindowControl::setMaximumSize(QSize size)
{
    if (m_window)
        m_window->setMaximumSize(size);
}

void DesktopWindowControl::setTitle(const QString &title)
{
    if (m_window)
        m_window->setTitle(title);
}

void DesktopWindowControl::show()
{
    if (m_window)
        m_window->show();
}

void DesktopWindowControl::focus()
{
    if (m_window)
        m_window->requestActivate();
}
