#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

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
