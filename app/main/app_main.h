#pragma once

#include "app_export.h"

#include <QCoroTask>

class QQmlApplicationEngine;
class QQuickWindow;

// The application's start-up (the engine runs `app_main::main`).
namespace app_main {

// Runs start-up in order and completes once the interface has been started;
// false when a step failed (reported on the console, no first screen).
APP_EXPORT QCoro::Task<bool> main();
// Registers the controllers; in contact mode restores the signed-in contact first
// (false when the contact mode cannot start).
APP_EXPORT QCoro::Task<bool> _initControllers(bool isContactLogin);

APP_EXPORT QQmlApplicationEngine *engine();
APP_EXPORT QQuickWindow *rootWindow();

// Builds the QML engine with the module's import path and the application fonts.
APP_EXPORT QQmlApplicationEngine *createEngine();
APP_EXPORT void loadFonts();
// Sets the organisation and application names the stores are found under.
APP_EXPORT void setIdentity();

} // namespace app_main

// The C entry points for the host.
#include "main/app_entry.h"
