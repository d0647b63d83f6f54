/*
 * Hands out one cached QSettings for the main thread, rebuilt when the application's names change,
 * and null elsewhere.
 */
#include "constants/preferences.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>

namespace preferences {

QSettings *shared()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Null before an application exists or off its thread, so with() makes a private QSettings.
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static std::unique_ptr<QSettings> settings;
    static QString organization;
    static QString application;
    if (!settings || organization != QCoreApplication::organizationName()
        || application != QCoreApplication::applicationName()) {
        settings = std::make_unique<QSettings>();
        organization = QCoreApplication::organizationName();
        application = QCoreApplication::applicationName();
    }
    return settings.get();
}

} // namespace preferences
