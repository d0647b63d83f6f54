/*
 * Tracks how many screens show a form and holds the per-field error keys from its last check,
 * signalling only on real changes.
 */
#include "core/form_key.h"

void FormKey::attach()
{
    if (++m_attached == 1)
        emit shownChanged();
}

void FormKey::detach()
{
    // An unmatched detach is ignored, so the count never goes below zero.
    if (m_attached == 0)
        return;
    if (--m_attached == 0) {
        emit shownChanged();
        clearErrors();
    }
}

QVariantMap FormKey::errors() const
{
    QVariantMap out;
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

bool FormKey::publish(const QMap<QString, QString> &messages)
{
    QMap<QString, QString> failed;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        if (!it.value().isEmpty())
            failed.insert(it.key(), it.value());
    // Empty messages are dropped before comparing, so errorsChanged fires only when the failures
    // differ.
    if (failed != m_errors) {
        m_errors = failed;
        emit errorsChanged();
    }
    return failed.isEmpty();
}

void FormKey::clearError(const QString &field)
{
    if (m_errors.remove(field) > 0)
        emit errorsChanged();
}

void FormKey::clearErrors()
{
    if (m_errors.isEmpty())
        return;
    m_errors.clear();
    emit errorsChanged();
}
