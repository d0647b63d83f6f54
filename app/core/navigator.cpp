/*
 * Keeps the route stack and turns each change into a signal for the QML root and a call to the
 * controller registry. Ids come from a counter that never goes back, so a stale id matches no
 * route. Opening registers a route with the registry before the view is asked to build it. Closing
 * removes the route, asks the view to close it, and then tells the registry.
 */
#include "core/navigator.h"

#include "core/controller_registry.h"

#include <QQmlEngine>

Navigator &Navigator::instance()
{
    static Navigator nav;
    return nav;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    // C++ ownership keeps the QML engine from deleting the static instance.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QUrl Navigator::screenUrl(const QString &screen)
{
    return QUrl(QStringLiteral("qrc:/Ravanik/qml/%1.qml").arg(screen));
}

bool Navigator::isDialog(int routeId) const
{
    // An unknown id counts as not a dialog.
    for (const Route &r : m_routes)
        if (r.id == routeId)
            return r.kind == Dialog;
    return false;
}

QString Navigator::screenOf(int routeId) const
{
    for (const Route &r : m_routes)
        if (r.id == routeId)
            return r.screen;
    return {};
}

int Navigator::open(Kind kind, const QString &screen)
{
    const int id = m_nextId++;
    m_routes.append({id, kind, screen});
    // The registry learns of the route before the push or dialog request is emitted.
    ControllerRegistry::instance().routeOpened(id);
    emit depthChanged();
    return id;
}

int Navigator::push(const QString &screen, const QVariantMap &props)
{
    const int id = open(Page, screen);
    emit pushRequested(id, screenUrl(screen), props);
    return id;
}

int Navigator::openDialog(const QString &screen, const QVariantMap &props)
{
    const int id = open(Dialog, screen);
    emit dialogRequested(id, screenUrl(screen), props);
    return id;
}

void Navigator::back()
{
    if (!m_routes.isEmpty())
        closeRoute(m_routes.last().id);
}

void Navigator::closeRoute(int routeId)
{
    // An id that is not on the stack is ignored, so closing the same route a second time does
    // nothing.
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].id != routeId)
            continue;
        m_routes.removeAt(i);
        emit closeRequested(routeId);
        ControllerRegistry::instance().routeRemoved(routeId);
        emit depthChanged();
        return;
    }
}

int Navigator::replaceAll(const QString &screen, const QVariantMap &props)
{
    // The stack is cleared before any signal, so slots that run during the closes see none of the
    // old routes.
    const QList<Route> old = m_routes;
    m_routes.clear();
    // Dialogs first, topmost first, so none outlives the stack it stood on.
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        if (it->kind == Dialog)
            emit closeRequested(it->id);
    // The old routes' controllers go before the new page looks its own up.
    for (const Route &r : old)
        ControllerRegistry::instance().routeRemoved(r.id);
    const int id = m_nextId++;
    m_routes.append({id, Page, screen});
    ControllerRegistry::instance().routeOpened(id);
    emit replaceAllRequested(id, screenUrl(screen), props);
    emit depthChanged();
    return id;
}

void Navigator::reset()
{
    // Unlike replaceAll(), no close is requested; only the registry and the stack are cleared.
    for (const Route &r : m_routes)
        ControllerRegistry::instance().routeRemoved(r.id);
    m_routes.clear();
    emit depthChanged();
}
