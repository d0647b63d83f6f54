#pragma once

#include "app_export.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The roles every record list shares: "record", the whole record as a QML value, and
// the first of the record's own field roles (each record type names its fields in
// a `Role` enum starting there).
namespace record_roles {
constexpr int Record = Qt::UserRole;
constexpr int FirstField = Qt::UserRole + 1;
} // namespace record_roles

// A list of records on screen, with one named role per field and the role "record"
// for the whole record as a QML value. Replaced whole on every reload.
class APP_EXPORT RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    /// Number of records in the list.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // The record at a row as its QML value; undefined outside the list.
    Q_INVOKABLE virtual QVariant get(int row) const = 0;

signals:
    void countChanged();
};

// The list model of one record kind. T gives roleNames() (its `Role` enum with the
// QML name of each) and roleData(role).
template<class T> class TypedListModel : public RecordListModel
{
public:
    using RecordListModel::RecordListModel;

    const QList<T> &records() const { return m_records; }
    void setRecords(QList<T> records)
    {
        const int before = int(m_records.size());
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
        if (before != int(m_records.size()))
            emit countChanged();
    }
    void clear() { setRecords({}); }
    // Changes one record in place, so views keep the row's delegate (and its focus).
    void setRecord(int row, T record)
    {
        if (row < 0 || row >= m_records.size())
            return;
        m_records[row] = std::move(record);
        const QModelIndex at = index(row);
        emit dataChanged(at, at);
    }
    void append(T record)
    {
        const int row = int(m_records.size());
        beginInsertRows(QModelIndex(), row, row);
        m_records.append(std::move(record));
        endInsertRows();
        emit countChanged();
    }
    void removeAt(int row)
    {
        if (row < 0 || row >= m_records.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_records.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_records.size())
            return {};
        if (role == RecordRole)
            return QVariant::fromValue(m_records.at(index.row()));
        return m_records.at(index.row()).roleData(role);
    }
    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names = T::roleNames();
        names.insert(RecordRole, QByteArrayLiteral("record"));
        return names;
    }
    QVariant get(int row) const override
    {
        if (row < 0 || row >= m_records.size())
            return {};
        return QVariant::fromValue(m_records.at(row));
    }

    static constexpr int RecordRole = record_roles::Record;
    static constexpr int FirstFieldRole = record_roles::FirstField;

private:
    QList<T> m_records;
};
