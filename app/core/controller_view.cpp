#include "core/controller_view.h"

#include "core/controller_base.h"
#include "core/controller_registry.h"

ControllerView::ControllerView(QObject *parent) : QObject(parent) {}

ControllerView::~ControllerView()
{
    if (m_creator && m_controller)
        ControllerRegistry::instance().dropIfCurrent(m_type, m_controller);
}

void ControllerView::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
    if (m_complete)
        resolve();
}

void ControllerView::setOptional(bool optional)
{
    if (optional == m_optional)
        return;
    m_optional = optional;
    emit typeChanged();
    if (m_complete && !m_controller)
        resolve();
}

QObject *ControllerView::controller() const
{
    return m_controller;
}

void ControllerView::componentComplete()
{
    m_complete = true;
    resolve();
}

void ControllerView::resolve()
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    bool created = false;
    if (m_optional && !ControllerRegistry::instance().isRegistered(m_type)) {
        m_controller = nullptr;
        m_creator = false;
        emit controllerChanged();
        return;
    }
    // The creator is tracked here (our destructor), not through the registry's
    // destroyed() hook, so the drop happens while this view still knows its type.
    m_controller = ControllerRegistry::instance().lookup(m_type, nullptr, &created);
    m_creator = created;
    if (m_controller) {
        connect(m_controller, &ControllerBase::updated, this, &ControllerView::updated);
        // Dropped by its creator while this view still shows it: a fresh instance.
        connect(m_controller, &QObject::destroyed, this, &ControllerView::controllerGone);
    }
    emit controllerChanged();
}

void ControllerView::controllerGone()
{
    m_controller = nullptr;
    m_creator = false;
    if (m_complete && ControllerRegistry::instance().isRegistered(m_type)) {
        resolve();
        return;
    }
    emit controllerChanged();
}
