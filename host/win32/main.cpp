// varnotek for Windows: prepares the console and COM, makes the engine project of
// the folder "data" beside this program, creates the main window in which the
// engine runs the application and runs the message loop until it is closed.
#include "engine_host_window.h"
#include "engine_project.h"
#include "win32_utils.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>

int APIENTRY wWinMain(_In_ HINSTANCE, _In_opt_ HINSTANCE, _In_ wchar_t *, _In_ int)
{
    // Started from a console, the output goes there; under a debugger without
    // one, a console is made.
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        ConnectUnconnectedOutputToConsole();
    else if (IsDebuggerPresent())
        AttachOrCreateConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // "data" is found beside the program, whatever the current directory is.
    const std::string folder = ProgramFolderUtf8();
    if (folder.empty())
        return EXIT_FAILURE;
    const EngineProject project =
        EngineProject::forDataFolder(folder + EngineProject::kSeparator + "data", CommandLineArgumentsUtf8());

    EngineHostWindow window(project);
    if (!window.CreateTopLevel(L"Ravanik", Win32Window::Point{10, 10}, Win32Window::Size{420, 800}))
        return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
