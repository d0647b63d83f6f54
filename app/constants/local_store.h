#pragma once

#include "app_export.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The small key-value file store: session flags, calendar choice, PIN record, user
// name. One JSON object written atomically; a missing or corrupt file reads as empty.
class APP_EXPORT LocalStore
{
public:
    static LocalStore &instance();

    // Opens the store in `dir` (the application's data folder when empty).
    void open(const QString &dir = {});
    bool isOpen() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    QJsonValue read(const QString &key) const { return m_data.value(key); }
    bool readBool(const QString &key) const { return m_data.value(key).toBool(false); }
    QString readString(const QString &key) const { return m_data.value(key).toString(); }
    bool contains(const QString &key) const { return m_data.contains(key); }

    // Writes reach memory at once and the file before returning; false when the
    // file could not be written (the value is still held for this run).
    bool write(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);
    bool erase();

private:
    bool flush();

    QString m_path;
    QJsonObject m_data;
};
