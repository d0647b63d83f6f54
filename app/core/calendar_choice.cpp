#include "core/calendar_choice.h"

#include "services/app_calendar.h"

#include <QQmlEngine>

CalendarChoice &CalendarChoice::instance()
{
    static CalendarChoice c;
    return c;
}

CalendarChoice *CalendarChoice::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool CalendarChoice::gregorian() const
{
    return AppCalendar::isGregorian();
}

void CalendarChoice::choose(bool gregorian)
{
    // The store's write is done when setGregorian returns; only then do dates re-render.
    AppCalendar::setGregorian(gregorian);
    ++m_revision;
    emit changed();
}
