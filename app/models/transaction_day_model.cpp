/*
 * Regroups a flat transaction list model into day-ordered rows for a sectioned view without
 * copying the records: each row keeps only its source row and its day group, and data() forwards
 * every role except DayRole to the source. setSource hooks the source's reset, insert, remove,
 * change and destroy signals to rebuild. rebuild re-reads all records, groups them by
 * Transaction::localDay, and then either refreshes the rows in place or resets the model. m_ids
 * and m_days hold the last shown layout, so a reload of the same list can be told apart from a
 * real change. groupByDay applies the same grouping to a plain list and returns copies.
 */
#include "models/transaction_day_model.h"

#include <QHash>

namespace {

// The transactions of a list model of transactions, read through its record role.
QList<Transaction> recordsOf(const QAbstractItemModel *model)
{
    // A null model gives an empty list. A typed model hands its records over directly. Any other
    // model is read row by row through RecordRole, and a value that is no Transaction converts to
    // a default one.
    QList<Transaction> out;
    if (!model)
        return out;
    if (auto *typed = dynamic_cast<const TransactionListModel *>(model))
        return typed->records();
    const int rows = model->rowCount();
    out.reserve(rows);
    for (int r = 0; r < rows; ++r)
        out.append(model->data(model->index(r, 0), TransactionListModel::RecordRole).value<Transaction>());
    return out;
}

// The rows of each day, the days (into `days`) in the order each first occurs.
QList<QList<int>> rowsByDay(const QList<Transaction> &transactions, QStringList &days)
{
    // The returned lists and `days` stay index-aligned. For example, days a, b, a at rows 0, 1, 2
    // give days [a, b] and members [[0, 2], [1]]. Blank dates all share the empty day key.
    QHash<QString, int> groupOf;
    QList<QList<int>> members;
    for (int r = 0; r < transactions.size(); ++r) {
        const QString day = Transaction::localDay(transactions.at(r).transactionDate);
        auto it = groupOf.constFind(day);
        if (it == groupOf.cend()) {
            // The group's index is the position its day takes in `days`. Callers pass an empty
            // `days`, so this starts at 0.
            it = groupOf.insert(day, int(days.size()));
            days.append(day);
            members.append(QList<int>());
        }
        members[*it].append(r);
    }
    return members;
}

} // namespace

TransactionDayModel::TransactionDayModel(QObject *parent) : QAbstractListModel(parent) {}

QList<TransactionDayGroup> TransactionDayModel::groupByDay(const QList<Transaction> &transactions)
{
    QStringList days;
    const QList<QList<int>> members = rowsByDay(transactions, days);
    QList<TransactionDayGroup> groups;
    for (int g = 0; g < members.size(); ++g) {
        TransactionDayGroup group{days.at(g), {}};
        for (int r : members.at(g))
            group.transactions.append(transactions.at(r));
        groups.append(std::move(group));
    }
    return groups;
}

void TransactionDayModel::setSource(QAbstractItemModel *source)
{
    // Setting the same source again does nothing, which avoids a model reset and a sourceChanged.
    if (m_source == source)
        return;
    // Cuts every connection from the old source to this model, so its signals no longer trigger
    // rebuilds.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, &TransactionDayModel::rebuild);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &TransactionDayModel::rebuild);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &TransactionDayModel::rebuild);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &TransactionDayModel::rebuild);
        connect(m_source, &QObject::destroyed, this, &TransactionDayModel::rebuild);
    }
    // This also runs for a null source, where recordsOf gives nothing and the rows empty out.
    rebuild();
    emit sourceChanged();
}

void TransactionDayModel::rebuild()
{
    const QList<Transaction> records = recordsOf(m_source);
    QStringList days;
    const QList<QList<int>> members = rowsByDay(records, days);
    QList<Row> rows;
    QList<int> ids;
    rows.reserve(records.size());
    ids.reserve(records.size());
    // Rows are laid out group by group. For example, source days a, b, a give the rows (0, g0),
    // (2, g0), (1, g1).
    for (int g = 0; g < members.size(); ++g) {
        for (int r : members.at(g)) {
            rows.append({r, g});
            ids.append(records.at(r).idOrZero());
        }
    }

    // Same ids in the same order and the same day keys mean the layout is unchanged, so only row
    // contents can differ.
    const bool same = ids == m_ids && days == m_days;
    // An empty list always takes the reset path, because index(-1) cannot name a dataChanged
    // range.
    if (same && !rows.isEmpty()) {
        m_rows = std::move(rows);
        // m_days and m_ids already equal the new values. Only the row mapping is replaced, and
        // views keep their scroll position.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Sizes taken before the reset decide whether countChanged fires. That one signal covers both
    // count and groupCount.
    const int before = int(m_rows.size());
    const qsizetype groupsBefore = m_groupCount;
    beginResetModel();
    m_rows = std::move(rows);
    m_days = std::move(days);
    m_ids = std::move(ids);
    m_groupCount = m_days.size();
    endResetModel();
    if (before != int(m_rows.size()) || groupsBefore != m_groupCount)
        emit countChanged();
}

int TransactionDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TransactionDayModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows and a missing source read as an invalid QVariant.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size() || !m_source)
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == DayRole)
        return m_days.at(row.group);
    // Every other role, RecordRole included, comes from the mapped source row at column 0.
    return m_source->data(m_source->index(row.sourceRow, 0), role);
}

QHash<int, QByteArray> TransactionDayModel::roleNames() const
{
    // DayRole is Qt::UserRole + 100, so a source role with that same number would be shadowed by
    // "day".
    QHash<int, QByteArray> names = m_source ? m_source->roleNames() : QHash<int, QByteArray>();
    names.insert(DayRole, QByteArrayLiteral("day"));
    return names;
}
