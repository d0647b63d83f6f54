#pragma once

#include "app_export.h"

#include <QColor>
#include <QObject>
#include <QQueue>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace alert {
// Shows a transient message bar; returns at once. Green for success, red for failure
// unless a colour is given. Bars shown while another is on screen wait their turn.
APP_EXPORT void alert(const QString &message, const QString &title,
                      std::optional<QColor> color = std::nullopt, bool status = true);
}

// The queue behind alert::alert; the QML root shows `current` and calls finished().
class APP_EXPORT AlertQueue : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Alerts)
    QML_SINGLETON
    /// Whether a message bar is on screen.
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    /// Title of the bar on screen.
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    /// Message of the bar on screen (plain text).
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    /// Background colour of the bar on screen.
    Q_PROPERTY(QColor color READ color NOTIFY currentChanged)
    /// Success look (check icon) or failure look (error icon).
    Q_PROPERTY(bool status READ status NOTIFY currentChanged)
    /// How long the bar stays, in milliseconds.
    Q_PROPERTY(int duration READ duration NOTIFY currentChanged)
    /// Bars waiting behind the one on screen.
    Q_PROPERTY(int pending READ pending NOTIFY currentChanged)

public:
    struct Item {
        QString message;
        QString title;
        QColor color;
        bool status = true;
        int duration = 2000;
    };

    static AlertQueue &instance();
    static AlertQueue *create(QQmlEngine *, QJSEngine *);

    static QColor successColor() { return QColor(0x4C, 0xAF, 0x50); }
    static QColor failureColor() { return QColor(0xF4, 0x43, 0x36); }

    void enqueue(const QString &message, const QString &title, std::optional<QColor> color, bool status);
    // From QML: colour may be undefined.
    Q_INVOKABLE void show(const QString &message, const QString &title, const QVariant &color = {}, bool status = true);
    // The bar on screen has gone; the next one, if any, comes up.
    Q_INVOKABLE void finished();

    bool showing() const { return m_current.has_value(); }
    QString title() const { return m_current ? m_current->title : QString(); }
    QString message() const { return m_current ? m_current->message : QString(); }
    QColor color() const { return m_current ? m_current->color : QColor(); }
    bool status() const { return m_current ? m_current->status : true; }
    int duration() const { return m_current ? m_current->duration : 0; }
    int pending() const { return int(m_queue.size()); }
    QList<Item> history() const { return m_history; }
    void clear();

signals:
    void currentChanged();

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    AlertQueue() = default;
    std::optional<Item> m_current;
    QQueue<Item> m_queue;
    QList<Item> m_history;
};
