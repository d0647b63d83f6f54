// The engine on Qt: it loads the application library named by the project, runs
// its entry point inside the host's QApplication, and takes the root Qt Quick
// window the application makes as its view.
//
// A Qt window draws only while it is exposed, so a hidden view never draws a
// frame. The view is therefore kept fully transparent from its creation; asking
// for a frame maps a view that was never shown (still transparent), and the host
// makes it opaque once the first frame has been swapped. On a compositing desktop
// nothing of the window is seen before that frame.
#include "engine/engine_api.h"
#include "engine/engine_qt.h"

#include "main/app_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PluginRegistrarState
{
    EngineState *engine = nullptr;
    std::string name;
    RavanikPluginRegistrar registrar{};
};

struct EngineState
{
    QLibrary library;
    RavanikMainFunction entry = nullptr;
    RavanikRootWindowFunction rootWindow = nullptr;
    RavanikShutdownFunction shutdown = nullptr;
    RavanikRegisterPluginFunction registerPlugin = nullptr;
    std::vector<std::string> arguments;
    std::vector<char *> argv;
    std::string assetsPath;
    bool started = false;
    QPointer<QQuickWindow> view;
    std::map<std::string, std::unique_ptr<PluginRegistrarState>> registrars;
    // The next-frame routine; its context object lives on the main thread, so the
    // routine runs there even when the render thread reports the frame.
    EngineFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
    std::unique_ptr<QObject> frameContext;

    ~EngineState()
    {
        frameContext.reset();
        if (started) {
            // Objects of the application may outlive this; its code stays loaded.
            if (shutdown)
                shutdown();
        } else if (library.isLoaded()) {
            library.unload();
        }
    }
};

struct ViewState
{
    QPointer<QQuickWindow> window;
};

struct ViewControllerState
{
    std::unique_ptr<EngineState> engine;
    ViewState view;
};

namespace {

void armFrameCallback(EngineState *engine)
{
    engine->frameContext.reset();
    if (!engine->frameCallback || !engine->view)
        return;
    engine->frameContext = std::make_unique<QObject>();
    // Queued: the routine runs from the event loop, never inside a call of the host
    // (a software-rendered view may draw while it is being shown).
    QObject::connect(engine->view, &QQuickWindow::frameSwapped, engine->frameContext.get(), [engine] {
        EngineFrameCallback callback = engine->frameCallback;
        void *userData = engine->frameUserData;
        engine->frameCallback = nullptr;
        engine->frameUserData = nullptr;
        if (engine->frameContext)
            engine->frameContext->disconnect();
        if (callback)
            callback(userData);
    }, Qt::QueuedConnection);
}

} // namespace

EngineRef EngineCreate(const EngineProperties *properties)
{
    if (!properties || !properties->app_library_path) {
        std::fprintf(stderr, "engine: no application library is named\n");
        return nullptr;
    }
    const QString path = QString::fromUtf8(properties->app_library_path);
    // A bare or relative name would be looked up in the search path or the
    // current directory; only the named file is loaded.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile()) {
        std::fprintf(stderr, "engine: the application library %s is missing\n", qPrintable(QDir::toNativeSeparators(path)));
        return nullptr;
    }
    auto engine = std::make_unique<EngineState>();
    engine->library.setFileName(path);
    // The library's own references, and those of the libraries it brings along (the
    // database, the coroutines, the keychain), are looked up among its dependencies
    // first: through the whole process's list, each lookup would pass some sixty
    // libraries that do not define it.
    engine->library.setLoadHints(QLibrary::DeepBindHint);
    if (!engine->library.load()) {
        std::fprintf(stderr, "engine: the application library cannot be loaded: %s\n",
                     qPrintable(engine->library.errorString()));
        return nullptr;
    }
    const char *entryName =
        properties->entry_point && *properties->entry_point ? properties->entry_point : "ravanik_main";
    engine->entry = reinterpret_cast<RavanikMainFunction>(engine->library.resolve(entryName));
    engine->rootWindow = reinterpret_cast<RavanikRootWindowFunction>(engine->library.resolve("ravanik_root_window"));
    engine->shutdown = reinterpret_cast<RavanikShutdownFunction>(engine->library.resolve("ravanik_shutdown"));
    engine->registerPlugin =
        reinterpret_cast<RavanikRegisterPluginFunction>(engine->library.resolve("ravanik_register_plugin"));
    if (!engine->entry || !engine->rootWindow) {
        std::fprintf(stderr, "engine: the application library has no entry point %s\n", entryName);
        return nullptr;
    }
    for (size_t i = 0; i < properties->entry_argument_count; ++i) {
        const char *a = properties->entry_arguments[i];
        engine->arguments.emplace_back(a ? a : "");
    }
    if (properties->assets_path)
        engine->assetsPath = properties->assets_path;
    return engine.release();
}

bool EngineDestroy(EngineRef engine)
{
    if (!engine)
        return false;
    delete engine;
    return true;
}

ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine)
{
    if (!engine || engine->started || width <= 0 || height <= 0)
        return nullptr;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "engine: a view needs a running QApplication\n");
        return nullptr;
    }
    engine->argv.clear();
    for (std::string &a : engine->arguments)
        engine->argv.push_back(a.data());
    engine->argv.push_back(nullptr);
    engine->started = true;
    const int code = engine->entry(static_cast<int>(engine->arguments.size()), engine->argv.data());
    if (code != 0) {
        std::fprintf(stderr, "engine: the application stopped during start-up (code %d)\n", code);
        return nullptr;
    }
    QQuickWindow *window = static_cast<QQuickWindow *>(engine->rootWindow());
    if (!window) {
        std::fprintf(stderr, "engine: the application made no window\n");
        return nullptr;
    }
    window->setOpacity(0.0);
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    window->resize(qRound(width / ratio), qRound(height / ratio));
    engine->view = window;
    auto controller = std::make_unique<ViewControllerState>();
    controller->view.window = window;
    controller->engine.reset(engine);
    armFrameCallback(engine);
    return controller.release();
}

void ViewControllerDestroy(ViewControllerRef controller)
{
    delete controller;
}

EngineRef ViewControllerGetEngine(ViewControllerRef controller)
{
    return controller ? controller->engine.get() : nullptr;
}

ViewRef ViewControllerGetView(ViewControllerRef controller)
{
    return controller && controller->view.window ? &controller->view : nullptr;
}

bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef, EngineWindowHandle, EngineMessage, EngineWParam,
                                            EngineLParam, EngineLResult *)
{
    // The view is the top-level window here; Qt answers its native events.
    return false;
}

void ViewControllerForceRedraw(ViewControllerRef controller)
{
    QQuickWindow *window = controller ? controller->view.window.data() : nullptr;
    if (!window)
        return;
    // A view that was never shown is mapped, still transparent, so it can draw.
    if (!window->isVisible() && qFuzzyIsNull(window->opacity()))
        window->show();
    window->update();
}

EngineWindowHandle ViewGetHWND(ViewRef view)
{
    return view && view->window ? static_cast<EngineWindowHandle>(view->window->winId()) : 0;
}

QQuickWindow *ViewGetWindow(ViewRef view)
{
    return view ? view->window.data() : nullptr;
}

void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void *user_data)
{
    if (!engine)
        return;
    engine->frameCallback = callback;
    engine->frameUserData = user_data;
    armFrameCallback(engine);
}

void EngineReloadSystemFonts(EngineRef engine)
{
    // Qt offers no public rescan of the system fonts; the view is redrawn so text
    // laid out anew picks up what the font database has.
    if (engine && engine->view)
        engine->view->update();
}

PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char *plugin_name)
{
    if (!engine || !plugin_name)
        return nullptr;
    std::unique_ptr<PluginRegistrarState> &slot = engine->registrars[plugin_name];
    if (!slot) {
        slot = std::make_unique<PluginRegistrarState>();
        slot->engine = engine;
        slot->name = plugin_name;
    }
    slot->registrar.name = slot->name.c_str();
    slot->registrar.view = engine->view.data();
    return slot.get();
}

void EngineRegisterApplicationPlugin(PluginRegistrarRef registrar)
{
    if (!registrar)
        return;
    EngineState *engine = registrar->engine;
    if (!engine->registerPlugin) {
        std::fprintf(stderr, "engine: the application library offers no native plug-ins (%s)\n", registrar->name.c_str());
        return;
    }
    if (engine->registerPlugin(&registrar->registrar) != 0)
        std::fprintf(stderr, "engine: the native plug-in %s could not be registered\n", registrar->name.c_str());
}

unsigned EngineGetDpiForMonitor(EngineMonitorHandle monitor)
{
    const QScreen *screen = monitor ? static_cast<const QScreen *>(monitor) : QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return static_cast<unsigned>(qRound(96 * screen->devicePixelRatio()));
}

void ResyncOutputStreams(void)
{
    // The standard streams are inherited from the parent process here.
    std::fflush(stdout);
    std::fflush(stderr);
}
