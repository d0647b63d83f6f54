#pragma once

// What the engine offers on this platform beyond its common interface.

#include "engine/engine_api.h"

class QQuickWindow;

// The view's window: on this platform the view is the application's top-level
// Qt Quick window itself.
QQuickWindow *ViewGetWindow(ViewRef view);

// Hands a plug-in registrar to the application library, which implements the
// native plug-ins of this platform.
void EngineRegisterApplicationPlugin(PluginRegistrarRef registrar);
