// The registration of the native plug-ins that the host's engine asks for: each
// binds the desktop implementation of one service to the application window.
#include "main/app_entry.h"

#include "base/log.h"
#include "platform/file_saver.h"
#include "platform/file_selector.h"
#include "platform/printing.h"
#include "platform/screen_info.h"
#include "platform/share.h"
#include "platform/url_launcher.h"
#include "platform/window_control.h"

#include <QQuickWindow>
#include <cstring>

namespace {
// Pairs a plug-in name, as the host asks for it, with the accessor of the desktop service that
// answers it.
struct Entry
{
    const char *name;
    NativeService &(*service)();
};

// Matched by exact, case-sensitive name. For example, a request for "WindowManagerPlugin" attaches
// WindowControl, whose name differs from the plug-in's.
const Entry kEntries[] = {
    {"FileSaverPlugin", [] () -> NativeService & { return FileSaver::instance(); }},
    {"FileSelectorPlugin", [] () -> NativeService & { return FileSelector::instance(); }},
    {"PrintingPlugin", [] () -> NativeService & { return Printing::instance(); }},
    {"ScreenInfoPlugin", [] () -> NativeService & { return ScreenInfo::instance(); }},
    {"SharePlugin", [] () -> NativeService & { return Share::instance(); }},
    {"UrlLauncherPlugin", [] () -> NativeService & { return UrlLauncher::instance(); }},
    {"WindowManagerPlugin", [] () -> NativeService & { return WindowControl::instance(); }},
};
} // namespace

extern "C" int ravanik_register_plugin(const RavanikPluginRegistrar *registrar)
{
    // Returns -1 without touching any service when the registrar, its name or its view is missing.
    if (!registrar || !registrar->name || !registrar->view)
        return -1;
    for (const Entry &e : kEntries) {
        if (std::strcmp(e.name, registrar->name) == 0) {
            // The host's view pointer is taken as the QQuickWindow. The first matching entry wins
            // and 0 is returned.
            e.service().attach(static_cast<QQuickWindow *>(registrar->view));
            return 0;
        }
    }
    // Unknown names are logged and reported as -1.
    qCWarning(lcPlatform, "no native plug-in is registered as %s", registrar->name);
    return -1;
}
