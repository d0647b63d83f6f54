#pragma once

// The C interface between the host's engine and this library: the entry point,
// the root window and the registration of the native plug-ins. Plain C, so the
// host includes it without Qt.

#include "app_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Starts the application inside the host's running QApplication with its
// arguments (UTF-8, the program path left out; argv[argc] is null). Returns 0
// once start-up has made the root window, non-zero when start-up stopped.
APP_EXPORT int ravanik_main(int argc, char **argv);
typedef int (*RavanikMainFunction)(int argc, char **argv);

// The application's root window (a QQuickWindow), or null while there is none.
APP_EXPORT void *ravanik_root_window(void);
typedef void *(*RavanikRootWindowFunction)(void);

// Closes the interface and releases what start-up made; safe to call twice.
APP_EXPORT void ravanik_shutdown(void);
typedef void (*RavanikShutdownFunction)(void);

// What the engine hands the registration of one native plug-in.
typedef struct RavanikPluginRegistrar {
    // The plug-in's registrar name ("FileSaverPlugin", ..., "WindowManagerPlugin").
    const char *name;
    // The window the service serves: the root window of ravanik_root_window().
    void *view;
} RavanikPluginRegistrar;

// Binds the desktop implementation of the named native service to the view.
// Returns 0, or -1 for an unknown name or a missing view.
APP_EXPORT int ravanik_register_plugin(const RavanikPluginRegistrar *registrar);
typedef int (*RavanikRegisterPluginFunction)(const RavanikPluginRegistrar *registrar);

#ifdef __cplusplus
}
#endif
