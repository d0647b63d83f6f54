#pragma once

// A window of the application's size that hosts the route stack's dialogs with the
// application's RouteHost, so the pickers (and other dialogs) open through Navigator
// as routes, without the root's first screen and the controllers it needs.
#include "item_lookup.h"

#include "core/navigator.h"
#include "core/translator.h"
#include "main/app_main.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class PickerHost
{
public:
    static constexpr int kHang = 20000;

    explicit PickerHost(QQmlEngine *engine)
    {
        QQmlComponent c(engine);
        c.setData(R"(
import QtQuick
import QtQuick.Controls
import Ravanik
ApplicationWindow {
    width: 410; height: 770; visible: true
    color: ThemeMode.theme.scaffold
    font.family: "Vazirmatn"
    locale: Qt.locale(Language.rtl ? "fa_IR" : "en_US")
    // Mirrored from the window's root item, as the application's root is.
    LayoutMirroring.enabled: Language.rtl
    LayoutMirroring.childrenInherit: true
    RouteHost { anchors.fill: parent }
}
)",
                  QUrl(QStringLiteral("qrc:/test/PickerHost.qml")));
        m_root.reset(c.create());
        if (!m_root)
            qWarning("picker host: %s", qPrintable(c.errorString()));
        m_window = qobject_cast<QQuickWindow *>(m_root.get());
    }

    QQuickWindow *window() const { return m_window; }

    // The open picker dialog (a Popup), or null.
    QObject *dialog() const
    {
        if (!m_window)
            return nullptr;
        for (const char *name : {"datePicker", "dateRangePicker"})
            if (QObject *d = m_window->findChild<QObject *>(QLatin1String(name)))
                if (d->property("visible").toBool())
                    return d;
        return nullptr;
    }

    // Waits until a picker is open and done with its opening transition. The bounds
    // only detect a hang: the first picker of a run compiles its QML, which takes
    // seconds on a busy machine.
    bool waitForDialog() const
    {
        if (!QTest::qWaitFor([this] { return dialog() && dialog()->property("opened").toBool(); }, kHang))
            return false;
        QTest::qWait(50);
        return true;
    }

    bool waitForNoDialog() const
    {
        return QTest::qWaitFor([this] { return dialog() == nullptr; }, kHang);
    }

    // An item of the open dialog by its objectName, searched through the item tree
    // (delegates of views and repeaters are not QObject children).
    QQuickItem *item(const QString &objectName) const
    {
        QObject *d = dialog();
        auto *content = d ? d->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? itemsNamed(content->parentItem() ? content->parentItem() : content, objectName).value(0)
                       : nullptr;
    }

    // A real mouse click in the middle of the named item; false when it is not shown.
    bool click(const QString &objectName) const
    {
        // Let positioners place items made by a model change first: a frame drawn
        // after the change has them in place.
        QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
        m_window->requestUpdate();
        drawn.wait(kHang);
        QQuickItem *it = item(objectName);
        if (!it || !it->isVisible())
            return false;
        const QPoint p = it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, p);
        QTest::qWait(20);
        return true;
    }

    QString text(const QString &objectName) const
    {
        QQuickItem *it = item(objectName);
        return it ? it->property("text").toString() : QString();
    }

private:
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
};
