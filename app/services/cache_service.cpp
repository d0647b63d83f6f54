/*
 * A key-value cache of JSON values in the SQLite file boxes.sqlite, with one process-wide
 * connection held by db(). open must succeed before the other calls take effect. While closed, get
 * returns none, has returns false, remove does nothing and saveRaw throws. Every value is stored
 * as the text of a one-element JSON array, built by encode or by saveRaw, and decode unwraps it on
 * read.
 */
#include "services/cache_service.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <sqlite3.h>
#include <stdexcept>

namespace {

// Scalars are stored inside a one-element array so every value is a JSON document.
QByteArray encode(const QJsonValue &value)
{
    // 5 is stored as "[5]" and an object as "[{...}]", so scalars and containers share one
    // document form.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

std::optional<QJsonValue> decode(const QByteArray &bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // Text that does not parse, or is not a one-element array, reads as absent rather than raising
    // an error.
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// Finalizes the statement when it leaves scope. A failed prepare leaves stmt null.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

sqlite3 *&CacheService::db()
{
    // A function-local static returned by reference, so open and close can set the one handle that
    // every call shares.
    static sqlite3 *handle = nullptr;
    return handle;
}

bool CacheService::open(const QString &dir)
{
    // Reopening, even with another folder, first drops the current connection.
    close();
    // An empty dir uses the platform's app data location.
    const QString folder = dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir;
    QDir().mkpath(folder);
    const QByteArray path = QDir(folder).filePath(QStringLiteral("boxes.sqlite")).toUtf8();
    // sqlite3_open can return a handle even when it fails, so close is still called to release it.
    if (sqlite3_open(path.constData(), &db()) != SQLITE_OK) {
        qWarning("cache box: cannot open its file");
        close();
        return false;
    }
    // The result is ignored; a file that refuses these settings still opens.
    sqlite3_exec(db(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db(), "CREATE TABLE IF NOT EXISTS cache (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A damaged file: start the box afresh rather than failing every read.
        qWarning("cache box: its file is damaged; starting empty");
        close();
        // Deleting the file and creating it again loses every cached entry but keeps the cache
        // usable.
        QFile::remove(QString::fromUtf8(path));
        if (sqlite3_open(path.constData(), &db()) != SQLITE_OK
            || sqlite3_exec(db(), "CREATE TABLE IF NOT EXISTS cache (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                            nullptr, nullptr, nullptr) != SQLITE_OK) {
            close();
            return false;
        }
    }
    return true;
}

void CacheService::close()
{
    if (db()) {
        sqlite3_close(db());
        db() = nullptr;
    }
}

bool CacheService::isOpen()
{
    return db() != nullptr;
}

std::optional<QJsonValue> CacheService::get(const QString &key)
{
    if (!db())
        return std::nullopt;
    Statement s(db(), "SELECT value FROM cache WHERE key = ?1");
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(s.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.stmt) != SQLITE_ROW)
        return std::nullopt;
    // The bytes are read exactly as stored, with the length from sqlite3_column_bytes rather than
    // from a terminator.
    const auto *text = static_cast<const char *>(sqlite3_column_blob(s.stmt, 0));
    const int size = sqlite3_column_bytes(s.stmt, 0);
    return decode(QByteArray(text, size));
}

bool CacheService::has(const QString &key)
{
    if (!db())
        return false;
    Statement s(db(), "SELECT 1 FROM cache WHERE key = ?1");
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(s.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s.stmt) == SQLITE_ROW;
}

void CacheService::saveRaw(const QString &key, const QByteArray &json)
{
    if (!db())
        throw std::runtime_error("cache box is not open");
    // An upsert: saving an existing key replaces its value.
    Statement s(db(), "INSERT INTO cache (key, value) VALUES (?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(s.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    // One allocation: answers can be megabytes.
    QByteArray wrapped;
    wrapped.reserve(json.size() + 2);
    // A JSON text such as {"a":1} is stored as [{"a":1}], the same form that encode makes.
    wrapped.append('[').append(json).append(']');
    sqlite3_bind_text(s.stmt, 2, wrapped.constData(), int(wrapped.size()), SQLITE_STATIC);
    if (sqlite3_step(s.stmt) != SQLITE_DONE)
        throw std::runtime_error("cache box write failed");
}

void CacheService::save(const QString &key, const QJsonValue &value)
{
    QByteArray inner = encode(value);
    // The brackets of encode's output are stripped, e.g. "[5]" becomes "5", because saveRaw adds
    // them back.
    saveRaw(key, inner.mid(1, inner.size() - 2));
}

void CacheService::remove(const QString &key)
{
    if (!db())
        return;
    Statement s(db(), "DELETE FROM cache WHERE key = ?1");
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(s.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    // The step result is ignored, so removing a missing key is silent.
    sqlite3_step(s.stmt);
}
