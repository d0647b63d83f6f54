#pragma once

// The UI engine's embedding interface, as the host uses it. Plain C, no toolkit
// types, so that the Windows host can be built against it on its own. Strings are
// UTF-8; widths and heights are physical pixels.

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
typedef HWND EngineWindowHandle;
typedef HMONITOR EngineMonitorHandle;
typedef UINT EngineMessage;
typedef WPARAM EngineWParam;
typedef LPARAM EngineLParam;
typedef LRESULT EngineLResult;
#else
typedef uintptr_t EngineWindowHandle;
// A screen of the toolkit; null stands for the primary screen.
typedef void *EngineMonitorHandle;
typedef unsigned EngineMessage;
typedef uintptr_t EngineWParam;
typedef intptr_t EngineLParam;
typedef intptr_t EngineLResult;
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EngineState *EngineRef;
typedef struct ViewControllerState *ViewControllerRef;
typedef struct ViewState *ViewRef;
typedef struct PluginRegistrarState *PluginRegistrarRef;

// What an engine is made from. The paths are absolute.
typedef struct EngineProperties {
    const char *assets_path;
    const char *icu_data_path;
    const char *app_library_path;
    // Null or "": the library's own entry point.
    const char *entry_point;
    const char *const *entry_arguments;
    size_t entry_argument_count;
    int gpu_preference;
    int ui_thread_policy;
} EngineProperties;

typedef void (*EngineFrameCallback)(void *user_data);

// An engine for the project, not yet running; null when it cannot be made.
EngineRef EngineCreate(const EngineProperties *properties);
// Destroys an engine that no view controller took over.
bool EngineDestroy(EngineRef engine);

// A view of the given size for the engine. On success the view controller owns the
// engine and has started it; on failure (null) the engine stays the caller's.
ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine);
// Destroys the view controller and with it its engine.
void ViewControllerDestroy(ViewControllerRef controller);
EngineRef ViewControllerGetEngine(ViewControllerRef controller);
ViewRef ViewControllerGetView(ViewControllerRef controller);
// Lets the engine answer a message of the top-level window first; true when it
// handled it, with its answer in `result`.
bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef controller, EngineWindowHandle window,
                                            EngineMessage message, EngineWParam wparam, EngineLParam lparam,
                                            EngineLResult *result);
// Asks for a frame.
void ViewControllerForceRedraw(ViewControllerRef controller);

// The view's native window.
EngineWindowHandle ViewGetHWND(ViewRef view);

// Runs `callback` once, on the main thread, after the next frame has been drawn.
void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void *user_data);
void EngineReloadSystemFonts(EngineRef engine);
// The registrar of one native plug-in, by the plug-in's registrar name.
PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char *plugin_name);
// The DPI of a monitor (96 = 100 %).
unsigned EngineGetDpiForMonitor(EngineMonitorHandle monitor);
// Makes the engine's standard output and error follow a console made after start.
void ResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
