#pragma once

#include "app_export.h"
#include "core/controller_base.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// One registry for the whole run, keyed by controller type. Entries are either
// permanent (a ready instance, never dropped) or lazy (a factory; the instance lives
// from its first lookup until its creator or the route it was made under goes away).
class APP_EXPORT ControllerRegistry : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<ControllerBase *()>;

    static ControllerRegistry &instance();

    template<class T> T *putPermanent(T *controller)
    {
        putPermanent(QString::fromLatin1(T::staticMetaObject.className()), controller);
        return controller;
    }
    template<class T> void lazyPut(std::function<T *()> factory)
    {
        lazyPut(QString::fromLatin1(T::staticMetaObject.className()), [factory] { return static_cast<ControllerBase *>(factory()); });
    }
    template<class T> T *find(QObject *creator = nullptr)
    {
        return static_cast<T *>(lookup(QString::fromLatin1(T::staticMetaObject.className()), creator));
    }

    void putPermanent(const QString &type, ControllerBase *controller);
    void lazyPut(const QString &type, Factory factory);

    // Returns the living instance, creating it for a lazy entry. When `created` is
    // given it tells whether this lookup made the instance. A type that was never
    // registered is a programming error (qFatal).
    ControllerBase *lookup(const QString &type, QObject *creator = nullptr, bool *created = nullptr);

    bool isRegistered(const QString &type) const { return m_entries.contains(type); }
    bool hasInstance(const QString &type) const;
    bool isPermanent(const QString &type) const;

    // Drops a lazy instance: runs its onClose and forgets it. Permanent ones stay.
    void drop(const QString &type);
    // Drops only if `instance` is still the living one (a creator's disposal).
    void dropIfCurrent(const QString &type, ControllerBase *instance);

    // Route bookkeeping, fed by the navigator.
    void routeOpened(int routeId);
    void routeRemoved(int routeId);
    int topRoute() const { return m_routes.isEmpty() ? 0 : m_routes.last(); }

    // Forgets everything (tests).
    void reset();

private:
    struct Entry {
        bool permanent = false;
        Factory factory;
        QPointer<ControllerBase> instance;
        QPointer<QObject> creator;
        int route = 0;
        QMetaObject::Connection creatorConnection;
    };

    QHash<QString, Entry> m_entries;
    QList<int> m_routes;
};

// Looks a controller up from anywhere in C++.
template<class T> T *find() { return ControllerRegistry::instance().find<T>(); }
