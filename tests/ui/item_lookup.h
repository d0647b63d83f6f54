#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <QWindow>

// Every item of that object name in the visual tree under root, root first, in
// the order the tree is drawn.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

// The first shown item of that name under root, else the first one of that name.
inline QQuickItem *firstShown(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = itemsNamed(root, name);
    for (QQuickItem *i : found)
        if (i->isVisible())
            return i;
    return found.value(0);
}

// Waits until no stack view under root is in a transition.
inline bool stacksIdle(QQuickItem *root)
{
    return QTest::qWaitFor([&] {
        for (QQuickItem *s : itemsNamed(root, QString()))
            if (s->inherits("QQuickStackView") && s->property("busy").toBool())
                return false;
        return true;
    }, 10000);
}

// Waits until a shown window is on screen and holds the keyboard focus: keys sent
// before the server's focus event arrives can be lost when it does.
inline bool windowReady(QWindow *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}
