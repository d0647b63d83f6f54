// On this platform the native plug-ins live in the application library, which
// only the engine has loaded: each registration entry hands its registrar on.
#include "native_plugins.h"

#include "engine/engine_qt.h"

#define RAVANIK_APPLICATION_PLUGIN(Name)                                                                              \
    extern "C" void Name##RegisterWithRegistrar(PluginRegistrarRef registrar)                                         \
    {                                                                                                                 \
        EngineRegisterApplicationPlugin(registrar);                                                                   \
    }

RAVANIK_APPLICATION_PLUGIN(FileSaverPlugin)
RAVANIK_APPLICATION_PLUGIN(FileSelectorPlugin)
RAVANIK_APPLICATION_PLUGIN(PrintingPlugin)
RAVANIK_APPLICATION_PLUGIN(ScreenInfoPlugin)
RAVANIK_APPLICATION_PLUGIN(SharePlugin)
RAVANIK_APPLICATION_PLUGIN(UrlLauncherPlugin)
RAVANIK_APPLICATION_PLUGIN(WindowManagerPlugin)
