/*
 * Counts nested busy sections: loading turns on with the first and off when the last ends.
 */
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

void ControllerBase::enterBusy()
{
    if (++m_busy == 1)
        setLoading(true);
}

void ControllerBase::leaveBusy()
{
    // The zero check keeps an unmatched leave from driving the count negative.
    if (m_busy > 0 && --m_busy == 0)
        setLoading(false);
}
