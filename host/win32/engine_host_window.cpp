/*
 * Hosts the engine in a Win32 top-level window. When the window is created, OnCreated makes the
 * engine and its view controller at the client-area size, registers the native plug-ins, and
 * attaches the view's window as content. It then arms a next-frame routine that shows the window.
 * HandleMessage offers every message to the engine first. OnDestroyed and the destructor release
 * the view controller, which owns the engine once it exists, so only a failed controller creation
 * destroys the engine directly.
 */
#include "engine_host_window.h"

#include "native_plugins.h"

#include <cstdio>

EngineHostWindow::EngineHostWindow(const EngineProject &project) : m_project(project) {}

EngineHostWindow::~EngineHostWindow()
{
    m_viewController.reset();
}

EngineHostWindow::ViewControllerPointer EngineHostWindow::CreateViewController(int width, int height,
                                                                              const EngineProject &project)
{
    const auto properties = project.properties();
    EngineRef engine = EngineCreate(properties.get());
    if (!engine) {
        std::fputs("Failed to create view controller.\n", stderr);
        return nullptr;
    }
    // If no controller takes over the engine, nothing else would free it, so it is destroyed here
    // before null is returned.
    ViewControllerPointer controller(ViewControllerCreate(width, height, engine));
    if (!controller) {
        EngineDestroy(engine);
        std::fputs("Failed to create view controller.\n", stderr);
    }
    return controller;
}

bool EngineHostWindow::OnCreated()
{
    if (!Win32Window::OnCreated())
        return false;

    const RECT frame = ClientArea();
    // The old controller and its engine are gone before a new engine is created.
    m_viewController.reset();
    m_viewController = CreateViewController(frame.right - frame.left, frame.bottom - frame.top, m_project);
    if (!m_viewController)
        return false;
    EngineRef engine = ViewControllerGetEngine(m_viewController.get());
    ViewRef view = ViewControllerGetView(m_viewController.get());
    // Returns without registering plug-ins or a frame routine; a controller without a view stays
    // held until it is released.
    if (!engine || !view) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    RegisterNativePlugins(engine);
    AttachContent(ViewGetHWND(view));
    // The routine gets this window as user data, so the controller must be destroyed before the
    // window object goes; both teardown paths do that.
    EngineSetNextFrameCallback(
        engine, [](void *self) { static_cast<EngineHostWindow *>(self)->ShowTopLevel(); }, this);
    // A frame may already have been pending before the routine was set.
    ViewControllerForceRedraw(m_viewController.get());
    return true;
}

void EngineHostWindow::OnDestroyed()
{
    m_viewController.reset();
    Win32Window::OnDestroyed();
}

LRESULT EngineHostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (m_viewController) {
        LRESULT result = 0;
        // A message the engine answers returns its result at once, skipping the font check and the
        // base handling.
        if (ViewControllerHandleTopLevelWindowProc(m_viewController.get(), window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        EngineReloadSystemFonts(ViewControllerGetEngine(m_viewController.get()));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
