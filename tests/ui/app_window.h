#pragma once

// The application's root window in a screen test: loads MyApp with the start flags,
// finds the topmost shown item of a name, clicks it and waits for page transitions.
#include "item_lookup.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class AppWindow
{
public:
    QQuickWindow *window = nullptr;

    // Loads the root into `engine` and shows it; false when it could not be shown.
    bool load(QQmlApplicationEngine *engine, bool isLogin, bool isContactLogin = false)
    {
        engine->setInitialProperties({{QStringLiteral("isLogin"), isLogin}, {QStringLiteral("isContactLogin"), isContactLogin}});
        engine->load(QUrl(QStringLiteral("qrc:/Ravanik/qml/MyApp.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window)
            return false;
        window->show();
        return windowReady(window);
    }

    // The topmost shown item of that name (drawn last, visible, not faded out).
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = itemsNamed(window->contentItem(), name);
        for (auto it = found.crbegin(); it != found.crend(); ++it)
            if ((*it)->isVisible() && (*it)->opacity() > 0)
                return *it;
        return nullptr;
    }

    // No route stack is running a transition (a busy stack takes no clicks).
    bool settled() const
    {
        return QTest::qWaitFor([&] {
            for (QObject *o : window->findChildren<QObject *>())
                if (o->inherits("QQuickStackView") && o->property("busy").toBool())
                    return false;
            return true;
        }, 10000);
    }

    bool click(const QString &name) const
    {
        QQuickItem *i = item(name);
        if (!i) {
            qWarning("click %s: no such item on screen", qPrintable(name));
            return false;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
        return true;
    }
};
// The application's root window on screen, as the host starts it.
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

// Loads MyApp with its start flags and shows it; null when it could not be made or shown.
inline QQuickWindow *showApp(QQmlApplicationEngine *engine, bool isLogin, bool isContactLogin = false)
{
    engine->setInitialProperties({{QStringLiteral("isLogin"), isLogin}, {QStringLiteral("isContactLogin"), isContactLogin}});
    engine->load(QUrl(QStringLiteral("qrc:/Ravanik/qml/MyApp.qml")));
    if (engine->rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return nullptr;
    window->show();
    return windowReady(window) ? window : nullptr;
}
