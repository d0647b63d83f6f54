#pragma once

// A window of the application's size that hosts Navigator's dialogs with the
// application's RouteHost, so the transaction form and its pickers open as routes.
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "item_lookup.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

class FormHost
{
public:
    explicit FormHost(QQmlEngine *engine, const QByteArray &content = QByteArray())
    {
        QQmlComponent c(engine);
        c.setData(QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Ravanik
ApplicationWindow {
    width: 410; height: 770; visible: true
    color: ThemeMode.theme.scaffold
    font.family: "Vazirmatn"
    locale: Qt.locale(Language.rtl ? "fa_IR" : "en_US")
    RouteHost { id: stage; anchors.fill: parent }
)") + content + "\n}\n",
                  QUrl(QStringLiteral("qrc:/test/FormHost.qml")));
        m_root.reset(c.create());
        if (!m_root)
            qWarning("form host: %s", qPrintable(c.errorString()));
        m_window = qobject_cast<QQuickWindow *>(m_root.get());
    }

    QQuickWindow *window() const { return m_window; }
    QObject *root() const { return m_root.get(); }

    // The visible popup or item of that object name, or null.
    QObject *find(const char *name) const
    {
        if (!m_window)
            return nullptr;
        const QList<QObject *> all = m_window->findChildren<QObject *>(QLatin1String(name));
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if ((*it)->property("visible").toBool())
                return *it;
        return nullptr;
    }

    // Waits until the popup of that name is open (or gone, with open = false).
    bool waitFor(const char *name, bool open = true) const
    {
        return QTest::qWaitFor([&] { return (find(name) != nullptr) == open; }, 10000);
    }

private:
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
};

// The item under `parent` with that object name: its QObject children first, then
// the visual tree (items made by a Repeater have no QObject parent).
inline QQuickItem *childItem(QObject *parent, const char *name)
{
    if (!parent)
        return nullptr;
    if (auto *found = parent->findChild<QQuickItem *>(QLatin1String(name)))
        return found;
    auto *item = qobject_cast<QQuickItem *>(parent);
    if (!item) {
        if (auto *window = qobject_cast<QQuickWindow *>(parent))
            item = window->contentItem();
        else
            item = qobject_cast<QQuickItem *>(parent->property("contentItem").value<QObject *>());
    }
    if (!item)
        return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String(name))
            return child;
        if (QQuickItem *deeper = childItem(child, name))
            return deeper;
    }
    return nullptr;
}

// Clicks the centre of an item.
inline void clickItem(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Types text into the focused item of a window, one key event per character
// (Persian letters and digits too).
inline void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(window, Qt::Key_Return);
            continue;
        }
        const char16_t u = c.unicode();
        const Qt::Key key = u < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
    }
}

// The lookups and clicks of a screen test in the application's window.
struct ShellWindow
{
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return firstShown(under ? under : m_window->contentItem(), name);
    }
    QString text(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *i = item(name, under);
        return i ? i->property("text").toString() : QString();
    }
    bool stackIdle() const { return stacksIdle(m_window->contentItem()); }
    // Clicks a shown item once no page is moving.
    bool click(QQuickItem *i) const
    {
        if (!i || !i->isVisible() || !stackIdle())
            return false;
        clickItem(m_window, i);
        return true;
    }
    bool click(const QString &name, QQuickItem *under = nullptr) const { return click(item(name, under)); }
};

// A fresh shell: the PIN screen, which leads on to the main screen when no PIN is set;
// true once the main screen's controller is there.
inline bool backToShell()
{
    Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
    return QTest::qWaitFor([] { return ControllerRegistry::instance().hasInstance(QStringLiteral("MainController")); },
                           5000);
}

// The end of a screen test's application: its engine, then every controller.
inline void closeApp(QQmlApplicationEngine *&engine)
{
    delete engine;
    engine = nullptr;
    ControllerRegistry::instance().reset();
    QCoreApplication::processEvents();
}
