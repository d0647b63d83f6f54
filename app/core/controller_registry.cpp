/*
 * Maps a type name to one controller. Permanent controllers are put in already built. Lazy ones
 * are built by their factory at their first lookup and tagged with the lookup's creator and
 * topRoute(). Dropping a controller calls onClose and deletes it later. Removing a route drops the
 * lazy controllers tagged with it; reset deletes every instance.
 */
#include "core/controller_registry.h"

#include <QtGlobal>

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::putPermanent(const QString &type, ControllerBase *controller)
{
    Q_ASSERT(controller);
    Entry &e = m_entries[type];
    // Replacing a different instance deletes the old one; putting the same one again keeps it.
    if (e.instance && e.instance != controller)
        e.instance->deleteLater();
    e.permanent = true;
    // The factory is cleared, so lookup never rebuilds a permanent entry and aborts if it has no
    // instance.
    e.factory = {};
    e.instance = controller;
    controller->setParent(this);
    controller->onInit();
}

void ControllerRegistry::lazyPut(const QString &type, Factory factory)
{
    Entry &e = m_entries[type];
    e.permanent = false;
    e.factory = std::move(factory);
}

ControllerBase *ControllerRegistry::lookup(const QString &type, QObject *creator, bool *created)
{
    if (created)
        *created = false;
    auto it = m_entries.find(type);
    // Asking for an unregistered type aborts the process instead of returning null.
    if (it == m_entries.end())
        qFatal("controller %s was never registered", qPrintable(type));
    Entry &e = *it;
    if (e.instance)
        return e.instance;
    if (e.permanent || !e.factory)
        qFatal("controller %s has no instance", qPrintable(type));

    ControllerBase *c = e.factory();
    c->setParent(this);
    e.instance = c;
    e.creator = creator;
    e.route = topRoute();
    if (creator) {
        // When the creator is destroyed, the entry is dropped only if this same instance still
        // holds it, so a controller rebuilt later is kept.
        e.creatorConnection = connect(creator, &QObject::destroyed, this, [this, type, c] { dropIfCurrent(type, c); });
    }
    if (created)
        *created = true;
    // onInit runs after the entry is filled, so a lookup made from onInit finds this instance
    // instead of building another.
    c->onInit();
    return c;
}

bool ControllerRegistry::hasInstance(const QString &type) const
{
    auto it = m_entries.constFind(type);
    return it != m_entries.cend() && it->instance;
}

bool ControllerRegistry::isPermanent(const QString &type) const
{
    auto it = m_entries.constFind(type);
    return it != m_entries.cend() && it->permanent;
}

void ControllerRegistry::drop(const QString &type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end() || it->permanent || !it->instance)
        return;
    ControllerBase *c = it->instance;
    // Cut first, so the creator's later destruction cannot drop a rebuilt controller.
    disconnect(it->creatorConnection);
    it->instance = nullptr;
    it->creator = nullptr;
    it->route = 0;
    c->onClose();
    c->deleteLater();
}

void ControllerRegistry::dropIfCurrent(const QString &type, ControllerBase *instance)
{
    auto it = m_entries.find(type);
    if (it != m_entries.end() && it->instance == instance)
        drop(type);
}

void ControllerRegistry::routeOpened(int routeId)
{
    m_routes.append(routeId);
}

void ControllerRegistry::routeRemoved(int routeId)
{
    m_routes.removeAll(routeId);
    // Route 0 is never dropped from.
    if (routeId == 0)
        return;
    QStringList doomed;
    // Types are collected first and dropped afterwards, so the hash is not changed while it is
    // iterated.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->permanent && it->instance && it->route == routeId)
            doomed << it.key();
    }
    for (const QString &type : doomed)
        drop(type);
}

void ControllerRegistry::reset()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Disconnected before deletion, so no creator's destroyed signal reaches the emptied map.
        disconnect(it->creatorConnection);
        if (it->instance)
            it->instance->deleteLater();
    }
    m_entries.clear();
    m_routes.clear();
}
