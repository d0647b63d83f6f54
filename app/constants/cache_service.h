#pragma once

#include "app_export.h"

#include <QJsonValue>
#include <QString>
#include <optional>

// The persistent box "cache": backend answers by scoped key and the store profile.
// SQLite underneath, bound parameters only, in a part loaded at the first opening.
class APP_EXPORT CacheService
{
public:
    // Opens the box in `dir` (the application's data folder when empty).
    static bool open(const QString &dir = {});
    static void close();
    static bool isOpen();

    static std::optional<QJsonValue> get(const QString &key);
    static bool has(const QString &key);
    // Throws std::runtime_error when the write fails.
    static void save(const QString &key, const QJsonValue &value);
    // Saves a value given as valid serialised JSON (a document or a scalar).
    static void saveRaw(const QString &key, const QByteArray &json);
    static void remove(const QString &key);
};
