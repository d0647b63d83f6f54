/*
 * Keeps one JSON object in memory and mirrors it into local_store.json in the chosen folder.
 * open() picks the folder, restricts the file and loads it; read calls only touch memory. Every
 * write, remove or erase changes memory first and then rewrites the whole file through flush(), so
 * a failed flush leaves the file on its last good contents.
 */
#include "constants/local_store.h"

#include "base/log.h"
#include "base/private_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

LocalStore &LocalStore::instance()
{
    static LocalStore store;
    return store;
}

void LocalStore::open(const QString &dir)
{
    // An empty argument falls back to the platform's per-application data folder.
    const QString folder = dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir;
    private_files::makeFolder(folder);
    m_path = QDir(folder).filePath(QStringLiteral("local_store.json"));
    private_files::restrictFile(m_path);
    // Cleared before reading so that reopening elsewhere never keeps the previous folder's keys,
    // even when the new file is missing or unreadable.
    m_data = {};
    QFile f(m_path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore, "local store: cannot read its file; starting empty");
        return;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // A file holding valid JSON that is an array or a scalar is treated as damaged too.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcStore, "local store: its file is damaged; starting empty");
        return;
    }
    m_data = doc.object();
}

bool LocalStore::flush()
{
    // Before open() there is no path, so a flush fails and values stay in memory only.
    if (m_path.isEmpty())
        return false;
    // QSaveFile writes to a side file, and commit() replaces the target only when everything was
    // written.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(m_data).toJson(QJsonDocument::Compact));
    return f.commit();
}

bool LocalStore::write(const QString &key, const QJsonValue &value)
{
    m_data.insert(key, value);
    return flush();
}

bool LocalStore::remove(const QString &key)
{
    // A missing key needs no rewrite and counts as success.
    if (!m_data.contains(key))
        return true;
    m_data.remove(key);
    return flush();
}

bool LocalStore::erase()
{
    m_data = {};
    return flush();
}
