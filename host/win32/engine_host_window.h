#pragma once

// The main window: hosts the engine's view in its client area, registers the
// native plug-ins and shows itself once the first frame has been drawn.

#include "engine/engine_api.h"
#include "engine_project.h"
#include "win32_window.h"

#include <memory>

class EngineHostWindow : public Win32Window
{
public:
    explicit EngineHostWindow(const EngineProject &project);
    // Destroys the view controller, and with it the engine, first.
    ~EngineHostWindow() override;

    ViewControllerRef GetViewController() const { return m_viewController.get(); }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    struct ViewControllerDeleter
    {
        void operator()(ViewControllerRef controller) const { ViewControllerDestroy(controller); }
    };
    using ViewControllerPointer = std::unique_ptr<ViewControllerState, ViewControllerDeleter>;

    // A view controller for the project's engine, or null ("Failed to create view
    // controller." on the error stream); an engine no view took over is destroyed.
    static ViewControllerPointer CreateViewController(int width, int height, const EngineProject &project);

    EngineProject m_project;
    ViewControllerPointer m_viewController;
};
