/*
 * Creates the engine from the project's properties, hands it to a view controller, and adopts the
 * application's root Qt Quick window, giving it the host's title and geometry while it is still
 * transparent. It then registers the native plug-ins, sets a next-frame callback that calls
 * show(), and asks for a frame so that callback can fire. Both the window's destruction and its
 * platform surface being about to go lead to closed(), which queues an exit only when quitting was
 * requested.
 */
#include "host_window.h"

#include "engine/engine_qt.h"
#include "native_plugins.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QStringDecoder>
#include <cstdio>

HostWindow::HostWindow(const EngineProject &project, QObject *parent) : QObject(parent), m_project(project) {}

HostWindow::~HostWindow()
{
    // Detached before the controller is destroyed, so the window's teardown during the engine's
    // shutdown no longer calls back into this object.
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    if (m_controller)
        ViewControllerDestroy(m_controller);
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size)
{
    if (m_controller)
        return false;
    // The properties point into m_project and must stay alive until EngineCreate has copied what
    // it needs.
    const auto properties = m_project.properties();
    EngineRef engine = EngineCreate(properties.get());
    if (!engine)
        return false;
    // The view is sized in physical pixels of the screen at the origin.
    QScreen *screen = QGuiApplication::screenAt(origin);
    // The DPI comes from the device pixel ratio. A ratio of 2 gives 192 / 96 = 2.0, so 420 x 800
    // logical pixels become 840 x 1600 physical pixels. A null screen means the primary screen.
    const double scale = EngineGetDpiForMonitor(screen) / 96.0;
    m_controller = ViewControllerCreate(int(size.width() * scale), int(size.height() * scale), engine);
    ViewRef view = m_controller ? ViewControllerGetView(m_controller) : nullptr;
    // On failure the controller has not taken over the engine, so the engine is still ours to
    // destroy.
    if (!m_controller)
        EngineDestroy(engine);
    if (!view) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    m_window = ViewGetWindow(view);
    m_window->setTitle(title);
    // This geometry is in logical pixels and replaces the size set in ViewControllerCreate.
    m_window->setGeometry(QRect(origin, size));
    m_window->installEventFilter(this);
    connect(m_window, &QObject::destroyed, this, &HostWindow::closed);

    RegisterNativePlugins(ViewControllerGetEngine(m_controller));
    EngineSetNextFrameCallback(
        ViewControllerGetEngine(m_controller), [](void *self) { static_cast<HostWindow *>(self)->show(); }, this);
    ViewControllerForceRedraw(m_controller);
    return true;
}

void HostWindow::show()
{
    if (!m_window)
        return;
    // The window has been at zero opacity since its creation; it becomes visible only now.
    m_window->setOpacity(1.0);
    m_window->showNormal();
    m_shown = true;
    emit shown();
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        closed();
    return QObject::eventFilter(watched, event);
}

void HostWindow::closed()
{
    // Queued so the loop ends after the current event, not inside the filter or the destruction.
    if (m_quitWhenClosed)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

std::vector<std::string> entryArgumentsUtf8(int argc, const char *const *argv)
{
    std::vector<std::string> out;
    // Starts at 1 to drop the program path.
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i] ? argv[i] : "";
        if (!*a) {
            out.emplace_back();
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(a));
        // Valid UTF-8 keeps its original bytes, so "café" stays as given, while a lone 0xFF byte
        // makes hasError() true and becomes "".
        out.emplace_back(decoder.hasError() || decoded.isNull() ? "" : a);
    }
    return out;
}
