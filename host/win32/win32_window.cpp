/*
 * Wraps one top-level window per Win32Window object. Two process-wide values link the objects: the
 * count of live objects and whether the window class is registered. The class is registered by the
 * first CreateTopLevel and unregistered once no object remains. StaticWindowProc binds each HWND
 * to its object at WM_NCCREATE through GWLP_USERDATA and forwards later messages to HandleMessage.
 * ApplySystemTheme reads the user's apps-theme DWORD and sets the dark title-bar attribute,
 * through DWM or through a setter injected for tests.
 */
#include "win32_window.h"

#include "engine/engine_api.h"
#include "resource.h"

#include <dwmapi.h>

namespace {

// Counts live objects, whether or not they have a window.
int activeWindowCount = 0;
bool windowClassRegistered = false;

system_theme::SetAttributeFunction attributeSetter = nullptr;

HRESULT SetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // An injected setter fully replaces the DWM call.
    return attributeSetter ? attributeSetter(window, attribute, value, size)
                           : DwmSetWindowAttribute(window, attribute, value, size);
}

// Lets the title bar scale with the DPI where the system offers it.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    // The function is looked up at run time, so the program still starts on systems that lack it.
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
}

void UnregisterWindowClassWhenUnused()
{
    // Fails while a window of the class is still being destroyed; the flag then
    // stays set and the last call, after the window is gone, unregisters it.
    if (activeWindowCount == 0 && windowClassRegistered
        && UnregisterClassW(Win32Window::kWindowClassName, GetModuleHandleW(nullptr)))
        windowClassRegistered = false;
}

} // namespace

namespace system_theme {
void SetAttributeSetter(SetAttributeFunction setter)
{
    attributeSetter = setter;
}
} // namespace system_theme

int ScaleToPhysical(unsigned int logical, double scale)
{
    // Converts toward zero and cuts off any fraction: 10 × 1.25 = 12.5 → 12.
    return static_cast<int>(logical * scale);
}

Win32Window::Win32Window()
{
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    // Decremented before DestroyTopLevel, so that when the last object goes its unregister check
    // sees zero. During destruction, the OnDestroyed call resolves to this class's version.
    --activeWindowCount;
    DestroyTopLevel();
}

int Win32Window::ActiveWindowCount()
{
    return activeWindowCount;
}

bool Win32Window::WindowClassRegistered()
{
    return windowClassRegistered;
}

bool Win32Window::CreateTopLevel(const std::wstring &title, const Point &origin, const Size &size)
{
    DestroyTopLevel();

    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!windowClassRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::StaticWindowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kWindowClassName;
        RegisterClassW(&windowClass);
        windowClassRegistered = true;
    }

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is 100 %; 144 gives a scale of 1.5.
    const double scale = EngineGetDpiForMonitor(monitor) / 96.0;

    HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  ScaleToPhysical(origin.x, scale), ScaleToPhysical(origin.y, scale),
                                  ScaleToPhysical(size.width, scale), ScaleToPhysical(size.height, scale), nullptr,
                                  nullptr, instance, this);
    if (!window)
        return false;
    // The theme is applied before OnCreated, so a derived hook sees the final title bar.
    ApplySystemTheme(window);
    return OnCreated();
}

void Win32Window::DestroyTopLevel()
{
    // Runs even when no window exists, for example at the start of CreateTopLevel.
    OnDestroyed();
    if (m_window) {
        HWND window = m_window;
        // Clearing the handle first means the WM_DESTROY that DestroyWindow sends, which calls
        // this method again, does not destroy the window a second time.
        m_window = nullptr;
        DestroyWindow(window);
    }
    // The content went with the window.
    m_content = nullptr;
    // While a window is still being destroyed this attempt fails; a later call unregisters the
    // class.
    UnregisterWindowClassWhenUnused();
}

void Win32Window::ShowTopLevel()
{
    if (m_window)
        ShowWindow(m_window, SW_SHOWNORMAL);
}

void Win32Window::AttachContent(HWND content)
{
    m_content = content;
    SetParent(content, m_window);
    const RECT frame = ClientArea();
    // The client rectangle starts at 0,0, so the content covers the whole client area.
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(m_content);
}

RECT Win32Window::ClientArea()
{
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed)
{
    m_quitWhenClosed = quitWhenClosed;
}

Win32Window *Win32Window::FromHandle(HWND window) noexcept
{
    // Gives null before WM_NCCREATE has stored the object, so earlier messages get default
    // handling.
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableFullDpiSupportIfAvailable(window);
        // Set here rather than after CreateWindowExW returns, so the handle is valid for the
        // messages sent during creation.
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (Win32Window *self = FromHandle(window))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first so that DestroyTopLevel does not call DestroyWindow on a window that is
        // already being destroyed.
        m_window = nullptr;
        DestroyTopLevel();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const RECT *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // Keeps attached content filling the client area after every resize.
        if (m_content) {
            const RECT frame = ClientArea();
            MoveWindow(m_content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The registry is reread here, so a change made while the window is open takes effect at
        // once.
        ApplySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnCreated()
{
    return true;
}

void Win32Window::OnDestroyed() {}

void Win32Window::ApplySystemTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, system_theme::kPersonalizeKey, system_theme::kLightThemeValue,
                                      RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A missing value or one that is not a DWORD leaves the title bar as it is.
    if (read != ERROR_SUCCESS)
        return;
    // A value of 0 means dark; any other number means light.
    const BOOL dark = light == 0;
    SetWindowAttribute(window, system_theme::kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}
