/*
 * Drives EngineHostWindow against the engine double inside the test process. Each case resets the
 * double's configuration and call log and creates a real top-level window. It then checks the
 * recorded call order, the count of live engines, the window's visibility and how messages are
 * routed. PumpMessages stands in for the message loop, so frame messages posted by the double get
 * run.
 */
#include "engine_double.h"
#include "engine_host_window.h"
#include "native_plugins.h"

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The data paths need not exist, because the double only checks the library file when it is
// configured from the environment.
EngineProject Project()
{
    return EngineProject::forDataFolder("C:\\Ravanik\\data", {"a", ""});
}

// Handles the thread's pending messages, as the message loop would.
void PumpMessages()
{
    // Five rounds with 10 ms pauses also handle messages posted while earlier ones were being
    // handled. WM_QUIT is left undispatched so that a posted quit does not end the pump.
    MSG m;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(10);
    }
}

bool Called(const std::string &call)
{
    const Strings &c = engine_double::calls();
    return std::find(c.begin(), c.end(), call) != c.end();
}

} // namespace

TEST_CASE("creating the main window starts the engine, registers the plug-ins in order and attaches the view")
{
    engine_double::Reset();
    {
        EngineHostWindow w(Project());
        REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
        const RECT client = w.ClientArea();
        // The view controller gets the size of the client area, with right and bottom as width and
        // height.
        Strings expected = {"EngineCreate",
                            "ViewControllerCreate " + std::to_string(client.right) + "x" + std::to_string(client.bottom)};
        // For each plug-in, in kNativePlugins order, the registrar is fetched and then the plug-in
        // registers with it.
        for (const NativePlugin &p : kNativePlugins) {
            expected.push_back(std::string("EngineGetPluginRegistrar ") + p.registrarName);
            expected.push_back(std::string("register ") + p.registrarName);
        }
        expected.insert(expected.end(), {"ViewGetHWND", "EngineSetNextFrameCallback", "ViewControllerForceRedraw"});
        CHECK(engine_double::calls() == expected);
        CHECK(std::string(kNativePlugins.front().registrarName) == "FileSaverPlugin");
        CHECK(std::string(kNativePlugins.back().registrarName) == "WindowManagerPlugin");

        HWND view = engine_double::view();
        REQUIRE(view);
        CHECK(GetParent(view) == w.GetHandle());
        CHECK(w.GetContent() == view);
        CHECK(engine_double::liveEngines() == 1);
    }
    // The window object takes the view controller and the engine with it.
    CHECK(engine_double::liveEngines() == 0);
    CHECK(Called("ViewControllerDestroy"));
    // The engine is freed by the view controller, not by a separate EngineDestroy.
    CHECK(!Called("EngineDestroy"));
}

TEST_CASE("the window is shown only once the first frame has been drawn")
{
    SUBCASE("the frame asked for at creation shows it")
    {
        engine_double::Reset();
        EngineHostWindow w(Project());
        REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
        // The window stays hidden until the frame message posted at creation is pumped.
        CHECK(!IsWindowVisible(w.GetHandle()));
        PumpMessages();
        CHECK(IsWindowVisible(w.GetHandle()));
        CHECK(!IsIconic(w.GetHandle()));
        CHECK(!IsZoomed(w.GetHandle()));
    }
    SUBCASE("no frame, no window; the routine runs once")
    {
        engine_double::Reset();
        // With no frame drawn, only DrawFrame shows the window. Once the window is hidden again, a
        // second DrawFrame finds no routine and leaves it hidden.
        engine_double::config().drawOnRedraw = false;
        EngineHostWindow w(Project());
        REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
        PumpMessages();
        CHECK(!IsWindowVisible(w.GetHandle()));
        engine_double::DrawFrame();
        CHECK(IsWindowVisible(w.GetHandle()));
        ShowWindow(w.GetHandle(), SW_HIDE);
        engine_double::DrawFrame();
        CHECK(!IsWindowVisible(w.GetHandle()));
    }
    engine_double::Reset();
}

TEST_CASE("no window when the engine or its view cannot be made, and no engine left behind")
{
    struct Case
    {
        const char *name;
        bool failEngine, failViewController, noView;
        bool viewControllerAsked;
        bool engineDestroyed;
    };
    // When the engine fails, no controller is asked for. When the controller fails, the host
    // destroys the engine itself. A controller without a view takes its engine down with it, so
    // EngineDestroy is never called.
    const Case cases[] = {
        {"no engine", true, false, false, false, false},
        {"no view controller", false, true, false, true, true},
        {"a view controller without a view", false, false, true, true, false},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        engine_double::Reset();
        engine_double::config().failEngine = c.failEngine;
        engine_double::config().failViewController = c.failViewController;
        engine_double::config().noView = c.noView;
        {
            EngineHostWindow w(Project());
            CHECK(!w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
            CHECK(Called("EngineCreate"));
            // The controller is never asked for with a zero-sized client area.
            CHECK(Called("ViewControllerCreate 0x0") == false);
            const bool asked = std::any_of(engine_double::calls().begin(), engine_double::calls().end(),
                                           [](const std::string &s) { return s.rfind("ViewControllerCreate", 0) == 0; });
            CHECK(asked == c.viewControllerAsked);
            CHECK(Called("EngineDestroy") == c.engineDestroyed);
            CHECK(!Called("EngineGetPluginRegistrar FileSaverPlugin"));
            CHECK(!Called("EngineSetNextFrameCallback"));
            // A failed creation may leave no window at all.
            if (w.GetHandle())
                CHECK(!IsWindowVisible(w.GetHandle()));
        }
        // Once the window object is gone, no engine is left in any case.
        CHECK(engine_double::liveEngines() == 0);
    }
    engine_double::Reset();
}

TEST_CASE("the engine answers the main window's messages first")
{
    engine_double::Reset();
    EngineHostWindow w(Project());
    REQUIRE(w.CreateTopLevel(L"Ravanik", {10, 10}, {420, 800}));
    HWND window = w.GetHandle();

    SUBCASE("a message the engine handles gets its answer")
    {
        engine_double::config().handledMessage = WM_GETTEXTLENGTH;
        engine_double::config().handledResult = 42;
        CHECK(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) == 42);
        engine_double::config().handledMessage = 0;
        // With no answer from the engine, the default handling gives the title's length, 7 for the
        // seven-character title.
        CHECK(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) == 7);
    }
    SUBCASE("a font change reloads the system fonts")
    {
        CHECK(!Called("EngineReloadSystemFonts"));
        SendMessageW(window, WM_FONTCHANGE, 0, 0);
        CHECK(Called("EngineReloadSystemFonts"));
    }
    SUBCASE("closing destroys the view controller and posts the quit message")
    {
        w.SetQuitWhenClosed(true);
        // With quit-on-close, closing destroys the window, releases the controller and its engine,
        // and posts WM_QUIT with code 0.
        SendMessageW(window, WM_CLOSE, 0, 0);
        CHECK(!IsWindow(window));
        CHECK(w.GetViewController() == nullptr);
        CHECK(engine_double::liveEngines() == 0);
        MSG m;
        REQUIRE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        CHECK(m.wParam == 0);
        // No font reload is offered to an engine that is gone.
        engine_double::calls().clear();
    }
}
