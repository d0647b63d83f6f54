/*
 * Tests Win32Window against the engine double: where and how large a new window is made for a
 * given DPI, how long the window class stays registered, how the window answers its messages, and
 * how the title bar follows the apps-theme setting. ProbeWindow counts the creation and
 * destruction hooks. ThemeSetting writes the registry value, restores it afterwards, and routes
 * the window's attribute calls to RecordAttribute, which appends them to the shared
 * attributeCalls. CreationRecorder hooks window creation on this thread to capture the rectangle
 * passed to CreateWindowExW. The DPI must be configured on the engine double before the window is
 * created.
 */
#include "engine_double.h"
#include "win32_window.h"

#include <doctest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A window that records its hooks.
class ProbeWindow : public Win32Window
{
public:
    int created = 0;
    int destroyed = 0;

protected:
    bool OnCreated() override
    {
        ++created;
        // Returns the base result, so creation still succeeds or fails as it would without the
        // probe.
        return Win32Window::OnCreated();
    }
    // DestroyTopLevel calls this every time, including the call CreateTopLevel makes before any
    // window exists, so the count can exceed the number of windows destroyed. The tests therefore
    // only compare it with an earlier value.
    void OnDestroyed() override { ++destroyed; }
};

struct AttributeCall
{
    HWND window;
    DWORD attribute;
    BOOL value;
    DWORD size;
};
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // The value is read only when the size matches a BOOL, and -1 is stored otherwise. No DWM call
    // is made, so the real title bar is never changed.
    attributeCalls.push_back({window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1, size});
    return S_OK;
}

// Sets the user's apps-theme value for the test and puts the old one back.
class ThemeSetting
{
public:
    // m_hadValue is false when the value is missing or is not a DWORD, because RRF_RT_REG_DWORD
    // rejects other types.
    ThemeSetting()
    {
        DWORD value = 0, size = sizeof(value);
        m_hadValue = RegGetValueW(HKEY_CURRENT_USER, system_theme::kPersonalizeKey, system_theme::kLightThemeValue,
                                  RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
        m_saved = value;
        system_theme::SetAttributeSetter(RecordAttribute);
        attributeCalls.clear();
    }
    // Passing nullptr to SetAttributeSetter sends attribute calls back to DWM once the test ends.
    ~ThemeSetting()
    {
        if (m_hadValue)
            setDword(m_saved);
        else
            remove();
        system_theme::SetAttributeSetter(nullptr);
    }
    void setDword(DWORD value)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, system_theme::kPersonalizeKey, system_theme::kLightThemeValue, REG_DWORD,
                        &value, sizeof(value));
    }
    void setText(const wchar_t *text)
    {
        // The size is in bytes and includes the terminator: L"0" gives (1 + 1) * 2 = 4.
        RegSetKeyValueW(HKEY_CURRENT_USER, system_theme::kPersonalizeKey, system_theme::kLightThemeValue, REG_SZ, text,
                        static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, system_theme::kPersonalizeKey, system_theme::kLightThemeValue); }

private:
    bool m_hadValue = false;
    DWORD m_saved = 0;
};

bool ClassExists()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    // Asks the system directly, independent of Win32Window's own registration flag.
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kWindowClassName, &info) != 0;
}

RECT WindowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND MakeContent()
{
    // Registers the class once per process; the static flag stays false while registration fails.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"TEST_CONTENT";
        registered = RegisterClassW(&c) != 0;
    }
    // Created as a message-only child; AttachContent later reparents it into the window under
    // test.
    return CreateWindowExW(0, L"TEST_CONTENT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The position and size each new window of the thread is asked for, before the
// system fits it to the screen.
class CreationRecorder
{
public:
    // The hook procedure is static and has no context, so it reads the hook handle from s_hook;
    // only one recorder should be alive at a time.
    CreationRecorder() { s_hook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId()); }
    ~CreationRecorder() { UnhookWindowsHookEx(s_hook); }
    static inline RECT requested{};

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW *c = reinterpret_cast<CBT_CREATEWNDW *>(lparam)->lpcs;
            // lpszClass can be an atom rather than a string, so it is compared only when it is a
            // pointer. Only windows of Win32Window's class are recorded.
            if (!IS_INTRESOURCE(c->lpszClass) && std::wstring(c->lpszClass) == Win32Window::kWindowClassName)
                requested = RECT{c->x, c->y, c->x + c->cx, c->y + c->cy};
        }
        return CallNextHookEx(s_hook, code, wparam, lparam);
    }
    static inline HHOOK s_hook = nullptr;
};

bool QuitPosted(WPARAM *code)
{
    MSG m;
    // Removes only WM_QUIT; its wParam carries the code given to PostQuitMessage.
    if (!PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = m.wParam;
    return true;
}

} // namespace

TEST_CASE("the window is placed and sized by the monitor's DPI, truncated to whole pixels")
{
    struct Case
    {
        unsigned dpi;
        RECT expected;
    };
    // Each scale is dpi / 96, and right and bottom are the scaled origin plus the scaled size. At
    // 120: 10 × 1.25 = 12.5 → 12 and 420 × 1.25 = 525, so right = 12 + 525 = 537 and bottom = 12 +
    // 1000 = 1012.
    const Case cases[] = {
        {96, {10, 10, 430, 810}},     // 100 %
        {120, {12, 12, 537, 1012}},   // 125 %: 12.5 -> 12, 525 x 1000
        {144, {15, 15, 645, 1215}},   // 150 %: 630 x 1200
        {168, {17, 17, 752, 1417}},   // 175 %: 17.5 -> 17, 735 x 1400
    };
    for (const Case &c : cases) {
        CAPTURE(c.dpi);
        engine_double::Reset();
        // Set before CreateTopLevel, which reads the monitor's DPI only while it creates the
        // window.
        engine_double::config().dpi = c.dpi;
        ProbeWindow w;
        CreationRecorder recorder;
        REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
        CHECK(SameRect(CreationRecorder::requested, c.expected));
        // CreateTopLevel leaves the window hidden until ShowTopLevel is called.
        CHECK(!IsWindowVisible(w.GetHandle()));
        const LONG style = GetWindowLongW(w.GetHandle(), GWL_STYLE);
        CHECK((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW);
        wchar_t title[32] = {};
        GetWindowTextW(w.GetHandle(), title, 32);
        CHECK(std::wstring(title) == L"Ravanik");
        CHECK(w.created == 1);
    }
    // Restores the default configuration for the tests that follow.
    engine_double::Reset();
    CHECK(ScaleToPhysical(10, 1.25) == 12);
    CHECK(ScaleToPhysical(800, 1.75) == 1400);
}

TEST_CASE("the window class lives as long as some window object does")
{
    // The count is of Win32Window objects, not windows, so it holds only if no earlier test left
    // an object alive.
    REQUIRE(Win32Window::ActiveWindowCount() == 0);
    CHECK(!Win32Window::WindowClassRegistered());
    {
        auto first = std::make_unique<ProbeWindow>();
        ProbeWindow second;
        // Both objects are counted before either has a window.
        CHECK(Win32Window::ActiveWindowCount() == 2);
        REQUIRE(first->CreateTopLevel(L"a", {10, 10}, {100, 100}));
        REQUIRE(second.CreateTopLevel(L"b", {10, 10}, {100, 100}));
        CHECK(Win32Window::WindowClassRegistered());
        CHECK(ClassExists());

        // Closing a window keeps the class for the object that is left.
        HWND firstHandle = first->GetHandle();
        first.reset();
        CHECK(!IsWindow(firstHandle));
        CHECK(Win32Window::ActiveWindowCount() == 1);
        CHECK(ClassExists());

        // A second window from the same object replaces its first one.
        HWND old = second.GetHandle();
        // CreateTopLevel first destroys the window the object already has.
        REQUIRE(second.CreateTopLevel(L"b", {10, 10}, {100, 100}));
        CHECK(!IsWindow(old));
        CHECK(IsWindow(second.GetHandle()));
    }
    // Destroying `second` at the end of the scope brings the count to zero, and its destructor
    // unregisters the class.
    CHECK(Win32Window::ActiveWindowCount() == 0);
    CHECK(!Win32Window::WindowClassRegistered());
    CHECK(!ClassExists());

    // Registered again for the next window.
    ProbeWindow again;
    REQUIRE(again.CreateTopLevel(L"c", {10, 10}, {100, 100}));
    CHECK(ClassExists());
}

TEST_CASE("the window's messages")
{
    ProbeWindow w;
    REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
    HWND window = w.GetHandle();

    SUBCASE("without content, size and activation change nothing")
    {
        // doctest runs the test from the top for each subcase, so each one gets a fresh window.
        CHECK(SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100)) == 0);
        CHECK(SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0) == 0);
    }

    SUBCASE("attached content fills the client area, follows resizing and takes the focus")
    {
        HWND content = MakeContent();
        w.AttachContent(content);
        CHECK(GetParent(content) == window);
        RECT client = w.ClientArea();
        RECT inner{};
        GetClientRect(content, &inner);
        CHECK(inner.right == client.right);
        CHECK(inner.bottom == client.bottom);

        // SetWindowPos sends WM_SIZE, and the handler resizes the content to the new client area.
        SetWindowPos(window, nullptr, 0, 0, 300, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        client = w.ClientArea();
        GetClientRect(content, &inner);
        CHECK(inner.right == client.right);
        CHECK(inner.bottom == client.bottom);

        w.ShowTopLevel();
        SetFocus(window);
        // WM_ACTIVATE moves the focus from the frame to the attached content.
        CHECK(SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0) == 0);
        CHECK(GetFocus() == content);
    }

    SUBCASE("a DPI change takes the suggested rectangle")
    {
        RECT suggested{40, 50, 40 + 525, 50 + 700};
        // The suggested rectangle is what the system would offer at 120 DPI; the handler must
        // apply it unchanged.
        CHECK(SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)) == 0);
        CHECK(SameRect(WindowRect(window), suggested));
    }

    SUBCASE("other messages get the default answers")
    {
        // The default handling answers 7, the length of the title "Ravanik".
        CHECK(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) == 7);
    }

    SUBCASE("destroying the window forgets it and posts the quit message only when asked")
    {
        for (bool quit : {false, true}) {
            CAPTURE(quit);
            REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
            w.SetQuitWhenClosed(quit);
            const int destroyedBefore = w.destroyed;
            DestroyWindow(w.GetHandle());
            // WM_DESTROY clears the handle inside the object before DestroyWindow returns.
            CHECK(w.GetHandle() == nullptr);
            CHECK(w.destroyed > destroyedBefore);
            // Preset to 99 so that a check for 0 proves the value came from the posted message.
            WPARAM code = 99;
            CHECK(QuitPosted(&code) == quit);
            if (quit)
                CHECK(code == 0);
        }
    }
}

TEST_CASE("the title bar follows the user's light or dark apps setting")
{
    ThemeSetting setting;
    struct Case
    {
        const char *name;
        std::optional<DWORD> value;
        const wchar_t *text;
        std::optional<BOOL> dark;
    };
    // A DWORD of 0 means dark and 1 means light. A missing value or a text value leads to no
    // attribute call, because only a DWORD is read.
    const Case cases[] = {
        {"dark apps", 0, nullptr, TRUE},
        {"light apps", 1, nullptr, FALSE},
        {"no setting", std::nullopt, nullptr, std::nullopt},
        {"not a number", std::nullopt, L"0", std::nullopt},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        if (c.value)
            setting.setDword(*c.value);
        else if (c.text)
            setting.setText(c.text);
        else
            setting.remove();
        // Drops the calls recorded while the previous case's window was alive.
        attributeCalls.clear();
        ProbeWindow w;
        REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
        if (!c.dark) {
            CHECK(attributeCalls.empty());
            continue;
        }
        REQUIRE(attributeCalls.size() == 1);
        CHECK(attributeCalls[0].window == w.GetHandle());
        CHECK(attributeCalls[0].attribute == 20);
        // 4 is sizeof(BOOL).
        CHECK(attributeCalls[0].size == 4);
        CHECK(attributeCalls[0].value == *c.dark);

        // Switching the setting while the window is open changes the title bar at once.
        setting.setDword(*c.dark ? 1 : 0);
        CHECK(SendMessageW(w.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0) == 0);
        REQUIRE(attributeCalls.size() == 2);
        CHECK(attributeCalls[1].value == !*c.dark);
    }
}
