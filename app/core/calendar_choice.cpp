#include "core/calendar_choice.h"

#include "constants/local_store.h"

#include <QCoroTask>
#include <QPointer>
#include <QQmlEngine>

namespace {

bool storedGregorian()
{
    return LocalStore::instance().readString(QStringLiteral("calendar_type")) == QLatin1String("gregorian");
}

QCoro::Task<void> storeGregorian(bool gregorian)
{
    LocalStore::instance().write(QStringLiteral("calendar_type"),
                                 gregorian ? QStringLiteral("gregorian") : QStringLiteral("jalali"));
    co_return;
}

} // namespace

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
    return storedGregorian();
}

void CalendarChoice::choose(bool gregorian)
{
    [](bool g) -> QCoro::Task<void> {
        co_await storeGregorian(g);
        CalendarChoice &self = CalendarChoice::instance();
        ++self.m_revision;
        emit self.changed();
    }(gregorian);
}
