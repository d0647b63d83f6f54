#pragma once

#include "app_export.h"
#include "models/transaction.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// One day of a transaction list: its key and the transactions of that day, in the
// order they have in the list.
struct TransactionDayGroup
{
    QString day;
    QList<Transaction> transactions;

    bool operator==(const TransactionDayGroup &) const = default;
};

// A transaction list ordered day by day for a sectioned ListView: the days in the
// order each first occurs, each day's transactions in list order, nothing sorted.
// Roles are the source's plus `day`, the row's day key (Transaction::localDay).
// When the source comes back with the same transactions in the same order, the
// rows are updated in place, so a view keeps its scroll position.
class APP_EXPORT TransactionDayModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The list grouped (a transaction list model of a controller).
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    /// Number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Number of day groups.
    Q_PROPERTY(int groupCount READ groupCount NOTIFY countChanged)

public:
    explicit TransactionDayModel(QObject *parent = nullptr);

    static QList<TransactionDayGroup> groupByDay(const QList<Transaction> &transactions);

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int count() const { return int(m_rows.size()); }
    int groupCount() const { return int(m_groupCount); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The day key role, after the source's roles.
    static constexpr int DayRole = Qt::UserRole + 100;

signals:
    void sourceChanged();
    void countChanged();

private:
    struct Row
    {
        int sourceRow;
        int group;
    };
    void rebuild();

    QPointer<QAbstractItemModel> m_source;
    QList<Row> m_rows;
    QStringList m_days;
    // Ids of the rows as last shown, to tell a reload of the same list.
    QList<int> m_ids;
    qsizetype m_groupCount = 0;
};
