/*
 * Holds one picker's bounds and starting selection, hands them to QML as ISO texts, and takes a
 * single answer. accept() checks the picked days and stores them, while cancel() stores none. Both
 * end in finish(), which marks the request done, emits answered at once and emits finished later.
 */
#include "core/picker_request.h"

#include <QMetaObject>

namespace {

QString iso(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace

PickerRequest::PickerRequest(bool range, bool jalali, QDate first, QDate last, std::optional<Range> initial,
                             QObject *parent)
    : QObject(parent), m_range(range), m_jalali(jalali), m_first(first), m_last(last), m_initial(initial)
{
}

QString PickerRequest::first() const
{
    return iso(m_first);
}

QString PickerRequest::last() const
{
    return iso(m_last);
}

QString PickerRequest::initialStart() const
{
    return m_initial ? iso(m_initial->first) : QString();
}

QString PickerRequest::initialEnd() const
{
    // A single-day picker offers no initial end, even when one was given.
    return m_initial && m_range ? iso(m_initial->second) : QString();
}

bool PickerRequest::accept(const QString &start, const QString &end)
{
    // After the first answer, every later accept() or cancel() is ignored.
    if (m_done)
        return false;
    const QDate s = QDate::fromString(start, Qt::ISODate);
    // An empty end picks one day, with the same start and end.
    const QDate e = end.isEmpty() ? s : QDate::fromString(end, Qt::ISODate);
    if (!s.isValid() || !e.isValid() || e < s)
        return false;
    if ((m_first.isValid() && s < m_first) || (m_last.isValid() && e > m_last))
        return false;
    if (!m_range && s != e)
        return false;
    m_result = Range(s, e);
    finish();
    return true;
}

void PickerRequest::cancel()
{
    if (m_done)
        return;
    finish();
}

void PickerRequest::finish()
{
    m_done = true;
    emit answered();
    // The waiting caller resumes outside the dialog's own click handler.
    QMetaObject::invokeMethod(this, &PickerRequest::finished, Qt::QueuedConnection);
}
