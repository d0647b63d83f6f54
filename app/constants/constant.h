#pragma once

#include "app_export.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <optional>

// The preferences facade: session keys and the current book, over QSettings, with
// `token` (the owner's) and `contact_token` (the signed-in contact's session) kept in
// the system's protected store (memory only when none is reachable).
namespace constant {

APP_EXPORT std::optional<QString> getData(const QString &key);
APP_EXPORT std::optional<int> getIntData(const QString &key);
// True when the store accepted the value.
APP_EXPORT bool saveData(const QString &key, const QString &value);
APP_EXPORT void saveIntData(const QString &key, int value);
// An empty list clears every key; otherwise removes each listed key in order.
APP_EXPORT void clearData(const QStringList &keys = {});
// Keeps the preferences file and its folder readable by their owner only (files
// made earlier included); every write does it too.
APP_EXPORT void restrictFiles();

// "راوا نیک" for the language codes fa and ps, else "Ravanik"; fixed at its first use.
APP_EXPORT QString appTitle(const QString &lang);

// Reads a protected entry ("token" or "contact_token") from the protected store once
// at start-up. When the store cannot be reached it is kept in memory for this run only.
APP_EXPORT QCoro::Task<void> loadProtected(QString key = QStringLiteral("token"));
// Starts that read without waiting for it, so the start goes on while the store
// answers; loadProtected then waits for the same read.
APP_EXPORT void prefetchProtected(const QString &key);
// Completes when every protected-store write started so far is done.
APP_EXPORT QCoro::Task<void> flushProtected();
APP_EXPORT bool protectedStoreAvailable();

// Test support: forget the computed title and the in-memory protected entries.
APP_EXPORT void resetForTests();

} // namespace constant
