#pragma once

// A top-level window scaled to its monitor's DPI, with a title bar that follows
// the user's light or dark setting, hosting one child window as its content.

#include <windows.h>

#include <string>

class Win32Window
{
public:
    struct Point
    {
        unsigned int x;
        unsigned int y;
    };
    struct Size
    {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();

    // Creates the window hidden with `title` at `origin` with `size`, both in
    // logical pixels scaled by the monitor's DPI; true when the window exists and
    // OnCreated succeeded.
    bool CreateTopLevel(const std::wstring &title, const Point &origin, const Size &size);
    // OnDestroyed; destroys the window, and unregisters the window class once no
    // window object is left.
    void DestroyTopLevel();
    void ShowTopLevel();
    // Makes `content` the child that fills the client area and gives it the focus.
    void AttachContent(HWND content);
    RECT ClientArea();
    HWND GetHandle() const { return m_window; }
    HWND GetContent() const { return m_content; }
    // Post the quit message when the window is destroyed.
    void SetQuitWhenClosed(bool quitWhenClosed);

    // The living window objects of the process.
    static int ActiveWindowCount();
    static bool WindowClassRegistered();
    static constexpr const wchar_t *kWindowClassName = L"MAIN_HOST_WINDOW";

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnCreated();
    virtual void OnDestroyed();

    // Follows the user's light or dark setting in the title bar of `window`.
    static void ApplySystemTheme(HWND window);

private:
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window *FromHandle(HWND window) noexcept;

    bool m_quitWhenClosed = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};

// The title bar's theme: the user's setting and the call that applies it.
namespace system_theme {

// The key and the DWORD value read for the setting.
inline constexpr const wchar_t *kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t *kLightThemeValue = L"AppsUseLightTheme";
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

using SetAttributeFunction = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
// Replaces the call that sets a window's desktop-window-manager attribute (for
// tests); null restores DwmSetWindowAttribute.
void SetAttributeSetter(SetAttributeFunction setter);

} // namespace system_theme

// Physical pixels for `logical` at `scale`, truncated to a whole pixel.
int ScaleToPhysical(unsigned int logical, double scale);
