#include "engine_double.h"

#include "native_plugins.h"

#include <cstdio>
#include <map>
#include <memory>

struct PluginRegistrarState
{
    std::string name;
};

struct EngineState
{
    // Keyed by plug-in name, so asking twice for one name gives the same registrar; all are freed
    // with the engine.
    std::map<std::string, std::unique_ptr<PluginRegistrarState>> registrars;
    // A one-shot routine, cleared when it runs.
    EngineFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
};

struct ViewState
{
    HWND window = nullptr;
};

struct ViewControllerState
{
    EngineState *engine = nullptr;
    ViewState view;
};

namespace {

constexpr UINT kFrameMessage = WM_APP + 1;

// Incremented by EngineCreate, decremented by EngineDestroy and by ViewControllerDestroy, which
// deletes its engine.
int engines = 0;
// The most recently created controller, cleared only when that controller is destroyed.
ViewControllerState *current = nullptr;

// The file is reopened in append mode for each line, so lines from successive calls add up;
// without a log path nothing is written.
void Log(const std::string &line)
{
    const std::string &path = engine_double::config().logPath;
    if (path.empty())
        return;
    if (FILE *f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The first call measures the length including the terminator, because -1 is passed; resize then
// drops it. For example, "ab" gives n = 3 and a result of size 2, and a failed measure gives an
// empty string.
std::wstring Wide(const char *utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// The routine is taken and cleared before it runs, so each EngineSetNextFrameCallback yields at
// most one run, and a later frame without a new routine does nothing. The root window's visibility
// before and after is logged to show whether the routine revealed it.
void RunFrame(EngineState *engine)
{
    HWND top = current && current->view.window ? GetAncestor(current->view.window, GA_ROOT) : nullptr;
    const bool visibleBefore = top && IsWindowVisible(top);
    EngineFrameCallback callback = engine->frameCallback;
    void *userData = engine->frameUserData;
    engine->frameCallback = nullptr;
    engine->frameUserData = nullptr;
    if (!callback)
        return;
    callback(userData);
    const bool visibleAfter = top && IsWindowVisible(top);
    Log("first frame: visible before " + std::to_string(visibleBefore) + ", after " + std::to_string(visibleAfter));
    if (engine_double::config().closeAfterFirstFrame && top)
        PostMessageW(top, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Frame messages for any window but the current view are swallowed without running a frame.
    if (message == kFrameMessage) {
        if (current && current->view.window == window)
            RunFrame(current->engine);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateViewWindow(int width, int height)
{
    // The class is registered once per process; if registration fails, the next call tries again.
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered) {
        WNDCLASSW c{};
        c.lpfnWndProc = ViewProc;
        c.hInstance = instance;
        c.lpszClassName = L"ENGINE_DOUBLE_VIEW";
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        registered = RegisterClassW(&c) != 0;
    }
    // The view starts as a message-only child and is later reparented into the main window by the
    // host, which the host tests check with GetParent.
    return CreateWindowExW(0, L"ENGINE_DOUBLE_VIEW", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                           nullptr, instance, nullptr);
}

void Register(const char *name, PluginRegistrarRef registrar)
{
    // A null registrar, or one made for another name, adds a suffix, so the host tests' expected
    // call list no longer matches.
    engine_double::calls().push_back(std::string("register ") + name
                                     + (registrar && registrar->name == name ? "" : " (wrong registrar)"));
}

} // namespace

namespace engine_double {

Config &config()
{
    static Config c;
    return c;
}

std::vector<std::string> &calls()
{
    static std::vector<std::string> c;
    return c;
}

int liveEngines()
{
    return engines;
}

HWND view()
{
    return current ? current->view.window : nullptr;
}

void DrawFrame()
{
    if (current)
        RunFrame(current->engine);
}

void Reset()
{
    config() = Config{};
    calls().clear();
}

void ConfigureFromEnvironment()
{
    char buffer[1024];
    Config &c = config();
    if (GetEnvironmentVariableA("RAVANIK_ENGINE_DOUBLE_LOG", buffer, sizeof buffer) > 0)
        c.logPath = buffer;
    std::string modes;
    // The value is wrapped in commas so that each mode matches only as a whole item:
    // "fail-engine,no-view" becomes ",fail-engine,no-view,", which holds ",no-view,".
    if (GetEnvironmentVariableA("RAVANIK_ENGINE_DOUBLE", buffer, sizeof buffer) > 0)
        modes = std::string(",") + buffer + ",";
    c.failEngine = modes.find(",fail-engine,") != std::string::npos;
    c.failViewController = modes.find(",fail-view,") != std::string::npos;
    c.noView = modes.find(",no-view,") != std::string::npos;
    c.closeAfterFirstFrame = modes.find(",close-after-first-frame,") != std::string::npos;
    // A run configured from the environment always requires the library file to exist.
    c.requireLibraryFile = true;
}

} // namespace engine_double

extern "C" {

EngineRef EngineCreate(const EngineProperties *properties)
{
    // Only the first EngineCreate of a process can read the environment, and only when the log
    // variable is set; later settings made by tests stay untouched.
    static bool configured = false;
    if (!configured && GetEnvironmentVariableA("RAVANIK_ENGINE_DOUBLE_LOG", nullptr, 0) > 0)
        engine_double::ConfigureFromEnvironment();
    configured = true;

    engine_double::calls().push_back("EngineCreate");
    // The call is already recorded, but no engine is counted.
    if (!properties || !properties->app_library_path)
        return nullptr;
    // Logged before the failure checks, so a refused library still leaves its library and argument
    // lines.
    Log(std::string("library ") + properties->app_library_path);
    Log(std::string("assets ") + (properties->assets_path ? properties->assets_path : ""));
    Log("arguments " + std::to_string(properties->entry_argument_count));
    for (size_t i = 0; i < properties->entry_argument_count; ++i)
        Log(std::string("argument [") + properties->entry_arguments[i] + "]");
    const engine_double::Config &c = engine_double::config();
    if (c.failEngine)
        return nullptr;
    if (c.requireLibraryFile && GetFileAttributesW(Wide(properties->app_library_path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    ++engines;
    return new EngineState;
}

bool EngineDestroy(EngineRef engine)
{
    engine_double::calls().push_back("EngineDestroy");
    if (!engine)
        return false;
    --engines;
    delete engine;
    return true;
}

ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine)
{
    engine_double::calls().push_back("ViewControllerCreate " + std::to_string(width) + "x" + std::to_string(height));
    if (!engine || engine_double::config().failViewController)
        return nullptr;
    // With noView the controller holds no window, and ViewControllerGetView gives null for it.
    auto *controller = new ViewControllerState;
    controller->engine = engine;
    if (!engine_double::config().noView)
        controller->view.window = CreateViewWindow(width, height);
    current = controller;
    return controller;
}

void ViewControllerDestroy(ViewControllerRef controller)
{
    engine_double::calls().push_back("ViewControllerDestroy");
    if (!controller)
        return;
    // The view may already be gone, destroyed together with its parent main window.
    if (controller->view.window && IsWindow(controller->view.window))
        DestroyWindow(controller->view.window);
    if (current == controller)
        current = nullptr;
    // The controller's engine is deleted here without an EngineDestroy call, which the host tests
    // check.
    --engines;
    delete controller->engine;
    delete controller;
}

EngineRef ViewControllerGetEngine(ViewControllerRef controller)
{
    return controller ? controller->engine : nullptr;
}

ViewRef ViewControllerGetView(ViewControllerRef controller)
{
    return controller && controller->view.window ? &controller->view : nullptr;
}

bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef, HWND, UINT message, WPARAM, LPARAM, LRESULT *result)
{
    const engine_double::Config &c = engine_double::config();
    // Zero means no message is answered by the engine.
    if (c.handledMessage == 0 || message != c.handledMessage)
        return false;
    *result = c.handledResult;
    return true;
}

void ViewControllerForceRedraw(ViewControllerRef controller)
{
    engine_double::calls().push_back("ViewControllerForceRedraw");
    // Posted rather than run at once, so the frame runs from the message loop after the host has
    // returned; with drawOnRedraw off, a test has to call DrawFrame itself.
    if (controller && controller->view.window && engine_double::config().drawOnRedraw)
        PostMessageW(controller->view.window, kFrameMessage, 0, 0);
}

HWND ViewGetHWND(ViewRef view)
{
    engine_double::calls().push_back("ViewGetHWND");
    return view ? view->window : nullptr;
}

void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void *user_data)
{
    engine_double::calls().push_back("EngineSetNextFrameCallback");
    if (!engine)
        return;
    engine->frameCallback = callback;
    engine->frameUserData = user_data;
}

void EngineReloadSystemFonts(EngineRef)
{
    engine_double::calls().push_back("EngineReloadSystemFonts");
}

PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char *plugin_name)
{
    engine_double::calls().push_back(std::string("EngineGetPluginRegistrar ") + plugin_name);
    if (!engine)
        return nullptr;
    // operator[] inserts an empty slot the first time a name is asked for.
    auto &slot = engine->registrars[plugin_name];
    if (!slot)
        slot = std::make_unique<PluginRegistrarState>(PluginRegistrarState{plugin_name});
    return slot.get();
}

unsigned EngineGetDpiForMonitor(HMONITOR)
{
    return engine_double::config().dpi;
}

void ResyncOutputStreams(void)
{
    engine_double::calls().push_back("ResyncOutputStreams");
}

// Defines NameRegisterWithRegistrar for each plug-in, and each one records its call under its own
// name.
#define ENGINE_DOUBLE_PLUGIN(Name)                                                                                    \
    void Name##RegisterWithRegistrar(PluginRegistrarRef registrar)                                                    \
    {                                                                                                                 \
        Register(#Name, registrar);                                                                                   \
    }

ENGINE_DOUBLE_PLUGIN(FileSaverPlugin)
ENGINE_DOUBLE_PLUGIN(FileSelectorPlugin)
ENGINE_DOUBLE_PLUGIN(PrintingPlugin)
ENGINE_DOUBLE_PLUGIN(ScreenInfoPlugin)
ENGINE_DOUBLE_PLUGIN(SharePlugin)
ENGINE_DOUBLE_PLUGIN(UrlLauncherPlugin)
ENGINE_DOUBLE_PLUGIN(WindowManagerPlugin)

} // extern "C"
