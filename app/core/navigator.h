#pragma once

#include "app_export.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The route stack of the application: pages and dialogs opened through it are
// routes. The QML root carries out the requests; the registry is told of every
// route that opens or closes so lazy controllers can live as long as their route.
class APP_EXPORT Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Number of routes on the stack (pages and dialogs).
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    /// Id of the topmost route, 0 when none.
    Q_PROPERTY(int topRoute READ topRoute NOTIFY depthChanged)

public:
    enum Kind { Page, Dialog };
    Q_ENUM(Kind)

    static Navigator &instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // A screen name such as "auth/LoginScreen" resolved to its QML file.
    static QUrl screenUrl(const QString &screen);

    int depth() const { return int(m_routes.size()); }
    int topRoute() const { return m_routes.isEmpty() ? 0 : m_routes.last().id; }
    Q_INVOKABLE bool isDialog(int routeId) const;
    Q_INVOKABLE QString screenOf(int routeId) const;

    Q_INVOKABLE int push(const QString &screen, const QVariantMap &props = {});
    Q_INVOKABLE int openDialog(const QString &screen, const QVariantMap &props = {});
    // Closes the topmost route, page or dialog.
    Q_INVOKABLE void back();
    // Closes a given route (a dialog closed by itself, a page popped by the view).
    Q_INVOKABLE void closeRoute(int routeId);
    // Replaces the whole stack with one page; every open dialog closes first.
    Q_INVOKABLE int replaceAll(const QString &screen, const QVariantMap &props = {});

    void reset();

signals:
    void depthChanged();
    void pushRequested(int routeId, const QUrl &url, const QVariantMap &props);
    void dialogRequested(int routeId, const QUrl &url, const QVariantMap &props);
    void closeRequested(int routeId);
    void replaceAllRequested(int routeId, const QUrl &url, const QVariantMap &props);

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    Navigator() = default;
    struct Route { int id; Kind kind; QString screen; };
    int open(Kind kind, const QString &screen);

    QList<Route> m_routes;
    int m_nextId = 1;
};
