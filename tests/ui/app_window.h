#pragma once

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
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}
