#include "constants/cache_service.h"

#include "base/lazy_part.h"

#include <stdexcept>

// The box itself, with SQLite, lives in its part (constants/cache_box_part.cpp),
// loaded at the first opening; a box that was never opened loads nothing.
namespace {

bool &opened()
{
    static bool open = false;
    return open;
}

template<typename Entry>
Entry box(const char *name)
{
    return reinterpret_cast<Entry>(lazy_part::resolve("libapp_cache.so", name));
}

void requireOpen()
{
    if (!opened())
        throw std::runtime_error("cache box is not open");
}

} // namespace

bool CacheService::open(const QString &dir)
{
    static const auto entry = box<bool (*)(const QString &)>("ravanik_cache_open");
    opened() = entry && entry(dir);
    return opened();
}

void CacheService::close()
{
    if (!opened())
        return;
    static const auto entry = box<void (*)()>("ravanik_cache_close");
    if (entry)
        entry();
    opened() = false;
}

bool CacheService::isOpen()
{
    return opened();
}

std::optional<QJsonValue> CacheService::get(const QString &key)
{
    if (!opened())
        return std::nullopt;
    static const auto entry = box<std::optional<QJsonValue> (*)(const QString &)>("ravanik_cache_get");
    if (!entry)
        return std::nullopt;
    return entry(key);
}

bool CacheService::has(const QString &key)
{
    if (!opened())
        return false;
    static const auto entry = box<bool (*)(const QString &)>("ravanik_cache_has");
    return entry && entry(key);
}

void CacheService::save(const QString &key, const QJsonValue &value)
{
    requireOpen();
    static const auto entry = box<void (*)(const QString &, const QJsonValue &)>("ravanik_cache_save");
    if (!entry)
        throw std::runtime_error("cache box write failed");
    entry(key, value);
}

void CacheService::saveRaw(const QString &key, const QByteArray &json)
{
    requireOpen();
    static const auto entry = box<void (*)(const QString &, const QByteArray &)>("ravanik_cache_save_raw");
    if (!entry)
        throw std::runtime_error("cache box write failed");
    entry(key, json);
}

void CacheService::remove(const QString &key)
{
    if (!opened())
        return;
    static const auto entry = box<void (*)(const QString &)>("ravanik_cache_remove");
    if (entry)
        entry(key);
}
