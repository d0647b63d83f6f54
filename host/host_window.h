#pragma once

// The host's main window on this platform. The engine's view is the
// application's own top-level window, so this object creates the engine and its
// view, gives the view the host's title and geometry while it is still hidden,
// registers the native plug-ins and shows the window once the first frame is
// drawn.

#include "engine/engine_api.h"
#include "engine_project.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QQuickWindow>

class HostWindow : public QObject
{
    Q_OBJECT
public:
    explicit HostWindow(const EngineProject &project, QObject *parent = nullptr);
    // Destroys the view controller and with it the engine.
    ~HostWindow() override;

    // Creates the engine and its view with `title` at `origin` with `size`
    // (logical pixels), hidden; false when the engine or the view cannot be made.
    bool create(const QString &title, QPoint origin, QSize size);
    // Shows the window in its normal state.
    void show();
    // Quit the event loop with code 0 once the window is closed (destroyed).
    void setQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }

    QQuickWindow *window() const { return m_window; }
    // Whether the window has been shown after its first frame.
    bool isShown() const { return m_shown; }

signals:
    // The window is shown, after its first frame.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closed();

    EngineProject m_project;
    ViewControllerRef m_controller = nullptr;
    QPointer<QQuickWindow> m_window;
    bool m_quitWhenClosed = false;
    bool m_shown = false;
};

// The entry-point arguments: argv less the program path, each as UTF-8; one that
// is not valid UTF-8 becomes "" in its place.
std::vector<std::string> entryArgumentsUtf8(int argc, const char *const *argv);
