#include "constants/cache_service.h"

#include "base/lazy_part.h"

#include <stdexcept>

// The box itself, with SQLite, lives in its part (constants/cache_box_part.cpp),
// loaded at the first opening; a box that was never opened loads nothing.
namespace {

struct Box
{
    bool (*open)(const QString &);
    void (*close)();
    std::optional<QJsonValue> (*get)(const QString &);
    bool (*has)(const QString &);
    void (*save)(const QString &, const QJsonValue &);
    void (*saveRaw)(const QString &, const QByteArray &);
    void (*remove)(const QString &);
};

// The part's entries, looked up at the first opening; none when one is missing.
const Box *box()
{
    static const std::optional<Box> entries = []() -> std::optional<Box> {
        const char *part = "libapp_cache.so";
        const Box b{
            lazy_part::entry<decltype(Box::open)>(part, "ravanik_cache_open"),
            lazy_part::entry<decltype(Box::close)>(part, "ravanik_cache_close"),
            lazy_part::entry<decltype(Box::get)>(part, "ravanik_cache_get"),
            lazy_part::entry<decltype(Box::has)>(part, "ravanik_cache_has"),
            lazy_part::entry<decltype(Box::save)>(part, "ravanik_cache_save"),
            lazy_part::entry<decltype(Box::saveRaw)>(part, "ravanik_cache_save_raw"),
            lazy_part::entry<decltype(Box::remove)>(part, "ravanik_cache_remove"),
        };
        if (!b.open || !b.close || !b.get || !b.has || !b.save || !b.saveRaw || !b.remove)
            return std::nullopt;
        return b;
    }();
    return entries ? &*entries : nullptr;
}

// Whether the box is open; box() then has all its entries.
bool &opened()
{
    static bool open = false;
    return open;
}

const Box &openBox()
{
    if (!opened())
        throw std::runtime_error("cache box is not open");
    return *box();
}

} // namespace

bool CacheService::open(const QString &dir)
{
    const Box *b = box();
    opened() = b && b->open(dir);
    return opened();
}

void CacheService::close()
{
    if (!opened())
        return;
    box()->close();
    opened() = false;
}

bool CacheService::isOpen()
{
    return opened();
}

std::optional<QJsonValue> CacheService::get(const QString &key)
{
    return opened() ? box()->get(key) : std::nullopt;
}

bool CacheService::has(const QString &key)
{
    return opened() && box()->has(key);
}

void CacheService::save(const QString &key, const QJsonValue &value)
{
    openBox().save(key, value);
}

void CacheService::saveRaw(const QString &key, const QByteArray &json)
{
    openBox().saveRaw(key, json);
}

void CacheService::remove(const QString &key)
{
    if (opened())
        box()->remove(key);
}
