#pragma once

// The native plug-ins of the host, registered with the engine in a fixed order.

#include "engine/engine_api.h"

#include <array>

extern "C" {
// Registration entries, one per plug-in library.
void FileSaverPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void FileSelectorPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void PrintingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void ScreenInfoPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void SharePluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void UrlLauncherPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
void WindowManagerPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
}

struct NativePlugin
{
    const char *registrarName;
    void (*registerWithRegistrar)(PluginRegistrarRef registrar);
};

// In registration order: file saving, file selection, printing, screen
// information, sharing, URL launching, window management.
extern const std::array<NativePlugin, 7> kNativePlugins;

// Registers every native plug-in with the engine, in order.
void RegisterNativePlugins(EngineRef engine);
