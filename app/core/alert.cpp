/*
 * Queues message bars for the QML root. alert::alert and QML's show both reach enqueue, which
 * picks the colour and duration and records the item in a history capped at fifty. enqueue then
 * makes the item current or queues it behind the bar on screen. finished moves on to the next bar.
 */
#include "core/alert.h"

#include <QQmlEngine>

void alert::alert(const QString &message, const QString &title, std::optional<QColor> color, bool status)
{
    AlertQueue::instance().enqueue(message, title, color, status);
}

AlertQueue &AlertQueue::instance()
{
    static AlertQueue q;
    return q;
}

AlertQueue *AlertQueue::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void AlertQueue::enqueue(const QString &message, const QString &title, std::optional<QColor> color, bool status)
{
    Item item;
    item.message = message;
    item.title = title;
    item.status = status;
    // An invalid given colour falls back too: green for success, red for failure.
    item.color = color && color->isValid() ? *color : (status ? successColor() : failureColor());
    // Failures stay 4000 ms and successes 2000 ms.
    item.duration = status ? 2000 : 4000;
    m_history.append(item);
    if (m_history.size() > 50)
        m_history.removeFirst();
    // currentChanged is emitted even when the item only waits, so pending updates on screen.
    if (m_current) {
        m_queue.enqueue(item);
        emit currentChanged();
        return;
    }
    m_current = item;
    emit currentChanged();
}

void AlertQueue::show(const QString &message, const QString &title, const QVariant &color, bool status)
{
    std::optional<QColor> c;
    if (color.isValid() && !color.isNull())
        c = color.value<QColor>();
    enqueue(message, title, c, status);
}

void AlertQueue::finished()
{
    if (m_queue.isEmpty())
        m_current.reset();
    else
        m_current = m_queue.dequeue();
    emit currentChanged();
}

void AlertQueue::clear()
{
    m_current.reset();
    m_queue.clear();
    m_history.clear();
    emit currentChanged();
}
