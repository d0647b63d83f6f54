// A stand-in for the application library: records what the host hands it in the
// file named by FAKE_APP_LOG and makes a plain Qt Quick window. FAKE_APP_MODE
// "fail" stops start-up, "no-window" makes no window.
#include "main/app_entry.h"

#include <QFile>
#include <QQuickWindow>
#include <dlfcn.h>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
QQuickWindow *theWindow = nullptr;

void record(const QByteArray &line)
{
    QFile log(qEnvironmentVariable("FAKE_APP_LOG"));
    if (!log.fileName().isEmpty() && log.open(QIODevice::Append))
        log.write(line + '\n');
}
} // namespace

FAKE_EXPORT int ravanik_main(int argc, char **argv)
{
    Dl_info info{};
    dladdr(reinterpret_cast<void *>(&ravanik_main), &info);
    record("library " + QByteArray(info.dli_fname ? info.dli_fname : "?"));
    record("argc " + QByteArray::number(argc) + " terminated " + QByteArray(argv[argc] == nullptr ? "yes" : "no"));
    for (int i = 0; i < argc; ++i)
        record("arg [" + QByteArray(argv[i]) + "]");
    const QByteArray mode = qgetenv("FAKE_APP_MODE");
    if (mode == "fail")
        return 1;
    if (mode != "no-window") {
        theWindow = new QQuickWindow;
        theWindow->setColor(Qt::darkCyan);
    }
    return 0;
}

FAKE_EXPORT void *ravanik_root_window()
{
    return theWindow;
}

FAKE_EXPORT void ravanik_shutdown()
{
    record("shutdown");
    delete theWindow;
    theWindow = nullptr;
}

FAKE_EXPORT int ravanik_register_plugin(const RavanikPluginRegistrar *registrar)
{
    record("plugin " + QByteArray(registrar->name) + " view " + (registrar->view == theWindow ? "root" : "other"));
    return 0;
}
