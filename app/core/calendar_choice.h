#pragma once

#include "app_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The user's calendar choice as screens see it. Every date binding reads `revision`
// next to its formatting call, so a change re-renders every date on screen without
// rebuilding the screens (their state and controllers stay):
//     text: CalendarChoice.revision, AppCalendar.format(record.date)
class APP_EXPORT CalendarChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// True when dates are shown in the Gregorian calendar.
    Q_PROPERTY(bool gregorian READ gregorian NOTIFY changed)
    /// Grows by one after every stored change of the choice.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    static CalendarChoice &instance();
    static CalendarChoice *create(QQmlEngine *, QJSEngine *);

    bool gregorian() const;
    int revision() const { return m_revision; }

    // Stores the choice and, once it is written, re-renders every date on screen.
    // (AppCalendar.setGregorian from QML would store it without re-rendering.)
    Q_INVOKABLE void choose(bool gregorian);

signals:
    void changed();

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    CalendarChoice() = default;
    int m_revision = 0;
};
