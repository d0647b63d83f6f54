#include "core/controller_base.h"

ControllerBase::ControllerBase(QObject *parent) : QObject(parent) {}

void ControllerBase::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    emit updated();
}
