/*
 * Pairs each native plug-in's registrar name with its registration entry. RegisterNativePlugins
 * walks this table in order and fetches each plug-in's registrar from the engine by that name.
 */
#include "native_plugins.h"

const std::array<NativePlugin, 7> kNativePlugins = {{
    {"FileSaverPlugin", FileSaverPluginRegisterWithRegistrar},
    {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
    {"PrintingPlugin", PrintingPluginRegisterWithRegistrar},
    {"ScreenInfoPlugin", ScreenInfoPluginRegisterWithRegistrar},
    {"SharePlugin", SharePluginRegisterWithRegistrar},
    {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    {"WindowManagerPlugin", WindowManagerPluginRegisterWithRegistrar},
}};

void RegisterNativePlugins(EngineRef engine)
{
    for (const NativePlugin &plugin : kNativePlugins)
        plugin.registerWithRegistrar(EngineGetPluginRegistrar(engine, plugin.registrarName));
}
