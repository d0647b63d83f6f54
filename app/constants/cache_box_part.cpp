// The cache box on SQLite, a part of its own: loaded at the box's first opening, so
// a start that opens the box after its first frame loads SQLite only then.
#include "base/lazy_part.h"
#include "base/log.h"

#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

sqlite3 *&db()
{
    static sqlite3 *handle = nullptr;
    return handle;
}

// A JSON object is stored as its own text, any other value inside a one-element
// array, so every stored value is a JSON document. Rows written before objects
// were stored bare hold arrays too and read the same way.
QByteArray encode(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

std::optional<QJsonValue> decode(QByteArrayView bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &err);
    if (err.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return doc.object();
    if (doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// Large pages: a cached answer of megabytes is then written in tens of writes
// rather than a thousand. The page size takes effect only for a new file.
const char *const kSetUp = "PRAGMA page_size=65536; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
const char *const kCreate = "CREATE TABLE IF NOT EXISTS cache (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// The log is copied back into the file once it holds about this much, as with
// SQLite's default of 1000 pages of 4 KB, whatever the file's page size.
constexpr int kLogBytes = 4 << 20;

int pageSize(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    int size = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        size = std::max(512, sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    return size;
}

enum Query { Get, Has, Save, Remove, QueryCount };

const char *const kQueries[QueryCount] = {
    "SELECT value FROM cache WHERE key = ?1",
    "SELECT 1 FROM cache WHERE key = ?1",
    "INSERT INTO cache (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM cache WHERE key = ?1",
};

// The box's statements, prepared at first use and kept until the box closes.
sqlite3_stmt *&kept(Query q)
{
    static sqlite3_stmt *statements[QueryCount] = {};
    return statements[q];
}

void finalizeAll()
{
    for (int q = 0; q < QueryCount; ++q) {
        sqlite3_finalize(kept(Query(q)));
        kept(Query(q)) = nullptr;
    }
}

// One run of a kept statement with the key bound. Reset and unbound when it goes,
// so no read stays open and no bound buffer is used after it is freed.
class Use
{
public:
    Use(sqlite3 *db, Query q, const QString &key) : m_key(key.toUtf8())
    {
        sqlite3_stmt *&slot = kept(q);
        if (!slot)
            sqlite3_prepare_v2(db, kQueries[q], -1, &slot, nullptr);
        m_stmt = slot;
        sqlite3_bind_text(m_stmt, 1, m_key.constData(), int(m_key.size()), SQLITE_STATIC);
    }
    ~Use()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

    sqlite3_stmt *stmt() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_key;
};

void store(sqlite3 *db, const QString &key, QByteArrayView text)
{
    if (!db)
        throw std::runtime_error("cache box is not open");
    const Use use(db, Save, key);
    sqlite3_bind_text64(use.stmt(), 2, text.data(), sqlite3_uint64(text.size()), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(use.stmt()) != SQLITE_DONE)
        throw std::runtime_error("cache box write failed");
}

} // namespace

RAVANIK_PART_ENTRY void ravanik_cache_close();

RAVANIK_PART_ENTRY bool ravanik_cache_open(const QString &dir)
{
    ravanik_cache_close();
    const QString folder = dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir;
    private_files::makeFolder(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("boxes.sqlite"));
    const QByteArray path = file.toUtf8();
    // SQLite gives its log files the box file's mode: create it private first.
    {
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        for (const char *suffix : {"", "-wal", "-shm"})
            private_files::restrictFile(file + QLatin1String(suffix));
    }
    const auto setUp = [] {
        sqlite3_exec(db(), kSetUp, nullptr, nullptr, nullptr);
        if (sqlite3_exec(db(), kCreate, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_wal_autocheckpoint(db(), kLogBytes / pageSize(db()));
        return true;
    };
    if (sqlite3_open(path.constData(), &db()) != SQLITE_OK) {
        qCWarning(lcCache, "cannot open its file");
        ravanik_cache_close();
        return false;
    }
    if (!setUp()) {
        // A damaged file: start the box afresh rather than failing every read.
        qCWarning(lcCache, "its file is damaged; starting empty");
        ravanik_cache_close();
        QFile::remove(file);
        {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.close();
            private_files::restrictFile(file);
        }
        if (sqlite3_open(path.constData(), &db()) != SQLITE_OK || !setUp()) {
            ravanik_cache_close();
            return false;
        }
    }
    return true;
}

RAVANIK_PART_ENTRY void ravanik_cache_close()
{
    finalizeAll();
    if (db()) {
        sqlite3_close(db());
        db() = nullptr;
    }
}

RAVANIK_PART_ENTRY std::optional<QJsonValue> ravanik_cache_get(const QString &key)
{
    if (!db())
        return std::nullopt;
    const Use use(db(), Get, key);
    if (sqlite3_step(use.stmt()) != SQLITE_ROW)
        return std::nullopt;
    // Decoded in place; the decoded value keeps nothing of the row's bytes.
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(use.stmt(), 0));
    return decode(QByteArrayView(bytes, sqlite3_column_bytes(use.stmt(), 0)));
}

RAVANIK_PART_ENTRY bool ravanik_cache_has(const QString &key)
{
    if (!db())
        return false;
    const Use use(db(), Has, key);
    return sqlite3_step(use.stmt()) == SQLITE_ROW;
}

RAVANIK_PART_ENTRY void ravanik_cache_save_raw(const QString &key, const QByteArray &json)
{
    // An object goes in as it came, without a copy: answers can be megabytes.
    if (json.startsWith('{')) {
        store(db(), key, json);
        return;
    }
    QByteArray wrapped;
    wrapped.reserve(json.size() + 2);
    wrapped.append('[').append(json).append(']');
    store(db(), key, wrapped);
}

RAVANIK_PART_ENTRY void ravanik_cache_save(const QString &key, const QJsonValue &value)
{
    store(db(), key, encode(value));
}

RAVANIK_PART_ENTRY void ravanik_cache_remove(const QString &key)
{
    if (!db())
        return;
    const Use use(db(), Remove, key);
    sqlite3_step(use.stmt());
}
