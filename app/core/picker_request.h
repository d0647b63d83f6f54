#pragma once

#include "app_export.h"

#include <QDate>
#include <QObject>
#include <QPair>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One open date picker: what it may offer, and its answer. The picker dialog gets
// it as its `request` property and answers once, with accept() or cancel().
class APP_EXPORT PickerRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AppCalendar")
    /// True for a range of days, false for one day.
    Q_PROPERTY(bool range READ range CONSTANT)
    /// True when the picker shows the Jalali calendar.
    Q_PROPERTY(bool jalali READ jalali CONSTANT)
    /// First selectable day, yyyy-MM-dd (Gregorian).
    Q_PROPERTY(QString first READ first CONSTANT)
    /// Last selectable day, yyyy-MM-dd (Gregorian).
    Q_PROPERTY(QString last READ last CONSTANT)
    /// Day (or start of the range) selected when the picker opens; "" for none.
    Q_PROPERTY(QString initialStart READ initialStart CONSTANT)
    /// End of the range selected when the picker opens; "" for none.
    Q_PROPERTY(QString initialEnd READ initialEnd CONSTANT)
    /// True once the picker has answered.
    Q_PROPERTY(bool done READ done NOTIFY answered)

public:
    using Range = QPair<QDate, QDate>;

    PickerRequest(bool range, bool jalali, QDate first, QDate last, std::optional<Range> initial,
                  QObject *parent = nullptr);

    bool range() const { return m_range; }
    bool jalali() const { return m_jalali; }
    QString first() const;
    QString last() const;
    QString initialStart() const;
    QString initialEnd() const;
    bool done() const { return m_done; }
    // The picked day (start == end) or range; none when cancelled or not answered.
    std::optional<Range> result() const { return m_result; }

    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }

    // Answers with a day (end empty) or a range; false, and no answer, when a day
    // does not read or lies outside the bounds, or the end is before the start.
    Q_INVOKABLE bool accept(const QString &start, const QString &end = {});
    Q_INVOKABLE void cancel();

signals:
    // Emitted once per answer, synchronously; `finished` follows from the event loop.
    void answered();
    void finished();

private:
    void finish();

    bool m_range;
    bool m_jalali;
    QDate m_first;
    QDate m_last;
    std::optional<Range> m_initial;
    std::optional<Range> m_result;
    bool m_done = false;
};
