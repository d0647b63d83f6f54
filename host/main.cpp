// varnotek, the desktop host: makes the engine project of the folder "data"
// beside this program (never of the current directory), creates the main window
// hidden, in which the engine runs the application library, shows it after the
// first frame and runs the event loop until the window is closed.
#include "engine_project.h"
#include "host_window.h"
#include "termination.h"

#include "base/process_memory.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // The arguments as given, before Qt takes its own options out of argv.
    std::vector<std::string> arguments = entryArgumentsUtf8(argc, argv);
    QApplication app(argc, argv);
    // The host, not the toolkit, ends the run when the main window is closed.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const QString data = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    const EngineProject project = EngineProject::forDataFolder(data.toStdString(), std::move(arguments));

    // SIGTERM and SIGINT end the event loop at once; the window and the engine then
    // go as after a user's close, so the application shuts down with its stores flushed.
    // Watched before the window loads the application, so a signal during that load
    // ends the run as soon as the loop starts.
    TerminationWatch termination;
    QObject::connect(&termination, &TerminationWatch::requested, &app, [] { QCoreApplication::exit(0); });
    HostWindow window(project);
    if (!window.create(QStringLiteral("Ravanik"), QPoint(10, 10), QSize(420, 800)))
        return EXIT_FAILURE;
    window.setQuitWhenClosed(true);
#ifdef RAVANIK_HOST_TEST_HOOKS
    // Development and test builds: report the first frame and close the window once
    // it is shown, as a user would.
    if (qEnvironmentVariableIntValue("RAVANIK_EXIT_AFTER_FIRST_FRAME") == 1) {
        QObject::connect(&window, &HostWindow::shown, &window, [&window] {
            // With the resident memory read at this moment: the start's work after its
            // first frame would otherwise be counted too.
            std::printf("varnotek: first-frame shown (resident %ld kB)\n", residentKbNow());
            std::fflush(stdout);
            QMetaObject::invokeMethod(window.window(), &QWindow::close, Qt::QueuedConnection);
        });
    }
#endif
    app.exec();
    return EXIT_SUCCESS;
}
