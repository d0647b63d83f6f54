#pragma once

// A test double of the engine's interface and of the seven plug-in libraries: it
// records what the host asks of it and draws "frames" on request.

#include "engine/engine_api.h"

#include <string>
#include <vector>

namespace engine_double {

struct Config
{
    bool failEngine = false;         // EngineCreate answers null
    bool failViewController = false; // ViewControllerCreate answers null
    bool noView = false;             // the view controller has no view
    bool requireLibraryFile = false; // EngineCreate fails when the library file is missing
    unsigned dpi = 96;
    bool drawOnRedraw = true;        // a requested frame is drawn from the message loop
    UINT handledMessage = 0;         // a top-level message the engine answers itself
    LRESULT handledResult = 0;
    bool closeAfterFirstFrame = false;
    std::string logPath;             // where the program's run is written
};

Config &config();
// The host's calls, in order.
std::vector<std::string> &calls();
// Engines made and not yet destroyed (by EngineDestroy or with their view controller).
int liveEngines();
// The view window of the living view controller, if any.
HWND view();
// Draws a frame now: runs a pending next-frame routine.
void DrawFrame();
// Forgets the calls and restores the default configuration.
void Reset();
// Reads RAVANIK_ENGINE_DOUBLE (comma-separated: fail-engine, fail-view, no-view,
// close-after-first-frame) and RAVANIK_ENGINE_DOUBLE_LOG.
void ConfigureFromEnvironment();

} // namespace engine_double
