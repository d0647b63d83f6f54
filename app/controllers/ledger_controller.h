#pragma once

#include "app_export.h"
#include "base/log.h"
#include "core/controller_base.h"
#include "models/filter_type.h"
#include "models/transaction.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <optional>

// Shared by the ledger's controllers: the busy flag (ControllerBase::Busy), the
// failure report of the operations that screens start, and the loads whose late
// answers are dropped.
class APP_EXPORT LedgerController : public ControllerBase
{
    Q_OBJECT
    QML_ANONYMOUS
    /// Busy flag of the controller's screens.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)

public:
    using ControllerBase::ControllerBase;

    bool isLoading() const { return loading(); }

    // Operations started by a screen end here, and their failures are told
    // (request_alerts::showFailure): a failed load is logged and the screen keeps
    // what it showed unless the backend is unavailable; a failed write is shown,
    // since the user waits for its answer. Failures are logged under `area`.
    static QCoro::Task<void> loaded(QCoro::Task<void> task, LogArea area = lcLedger);
    template<class T> static QCoro::Task<T> written(QCoro::Task<T> task, T fallback, LogArea area = lcLedger)
    {
        try {
            co_return co_await std::move(task);
        } catch (const std::exception &) {
            failed(std::current_exception(), true, area);
        }
        co_return fallback;
    }
    static QCoro::Task<void> written(QCoro::Task<void> task, LogArea area = lcLedger);

protected:
    // A screen's null or undefined is none; anything else is taken as text.
    static std::optional<QString> textOrNone(const QVariant &value);
    template<class T> static QVariant orNull(const std::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }

    // One load of a list: beginning it makes the answers of the list's earlier loads
    // (counted by its generation) stale; with busy it holds the busy flag until it ends.
    class Load
    {
    public:
        Load(LedgerController *c, quint64 &generation, bool busy)
            : m_c(c), m_generation(generation), m_mine(++generation)
        {
            if (busy)
                m_busy.emplace(c);
        }
        // The controller lives and no later load of the list (nor a close) began.
        bool current() const { return m_c && m_mine == m_generation; }

    private:
        QPointer<LedgerController> m_c;
        quint64 &m_generation;
        quint64 m_mine;
        std::optional<Busy> m_busy;
    };

private:
    static void failed(std::exception_ptr error, bool write, LogArea area);
};

// The filter of a transaction list: the chosen type, the range marker and the range.
struct TransactionFilter
{
    std::optional<QString> type;
    // "select_date_range" while no range is chosen, else the range's description.
    QString dateRangeText = QStringLiteral("select_date_range");
    std::optional<QString> startDate;
    std::optional<QString> endDate;

    // The chosen type asks for the whole list again: "all" without a range.
    bool wantsAll() const { return type == QLatin1String("all") && !startDate && !endDate; }
    // The type the filter request sends: "all" while none is chosen.
    QString sentType() const { return type.value_or(QStringLiteral("all")); }
};

// A ledger controller whose screen lists transactions: the loaded list, the part of it
// the local search shows, and the list's filter.
class APP_EXPORT TransactionListController : public LedgerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of TransactionController and ContactController")
    /// The shown transactions: allTransactions narrowed by the local search.
    Q_PROPERTY(RecordListModel *transactions READ transactionsModel CONSTANT)
    /// The transactions as last loaded (or as the server filter answered).
    Q_PROPERTY(RecordListModel *allTransactions READ allTransactionsModel CONSTANT)
    /// Choices of the transaction filter (roles label, value).
    Q_PROPERTY(RecordListModel *filterTypes READ filterTypesModel CONSTANT)
    /// "select_date_range" while no range is chosen, else the range's description.
    Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY updated)
    /// Start of the chosen range (YYYY-MM-DD); null when none.
    Q_PROPERTY(QVariant startDate READ startDateValue NOTIFY updated)
    /// End of the chosen range (YYYY-MM-DD); null when none.
    Q_PROPERTY(QVariant endDate READ endDateValue NOTIFY updated)

public:
    explicit TransactionListController(QObject *parent = nullptr);

    const QList<Transaction> &transactions() const { return m_transactions->records(); }
    const QList<Transaction> &allTransactions() const { return m_allTransactions->records(); }
    RecordListModel *transactionsModel() const { return m_transactions; }
    RecordListModel *allTransactionsModel() const { return m_allTransactions; }
    RecordListModel *filterTypesModel() const { return m_filterTypes; }
    const TransactionFilter &transactionFilter() const { return m_filter; }
    QVariant chosenTypeValue() const { return orNull(m_filter.type); }
    QString dateRangeText() const { return m_filter.dateRangeText; }
    QVariant startDateValue() const { return orNull(m_filter.startDate); }
    QVariant endDateValue() const { return orNull(m_filter.endDate); }

    Q_INVOKABLE void setDateRange(const QString &text, const QVariant &startDate, const QVariant &endDate);
    // Resolves to true when the filter was applied.
    Q_INVOKABLE QCoro::QmlTask filterTransactions();
    // True when the filter was applied; a refused filter keeps the list shown.
    virtual QCoro::Task<bool> filterTransactionsAsync() = 0;

protected:
    void setFilterType(const QVariant &value);
    // No type and no range; with showAll the shown list is the loaded one again.
    void resetFilter(bool showAll);
    // Shows the loaded transactions that match the text (trimmed, lower case); all when empty.
    void showMatching(const QString &text, bool (*matches)(const Transaction &, const QString &));
    // A load of the lists, answered through setLists() while current.
    Load beginListLoad(bool busy) { return Load(this, m_listGeneration, busy); }
    void setLists(QList<Transaction> list);
    // Shows the answer of a filter read; a refused one (none) keeps the lists, is
    // reported, and yields false.
    bool takeFiltered(std::optional<QList<Transaction>> list);
    // Answers of the list loads under way are dropped.
    void dropListLoads() { ++m_listGeneration; }

private:
    TransactionListModel *m_transactions;
    TransactionListModel *m_allTransactions;
    FilterTypeListModel *m_filterTypes;
    TransactionFilter m_filter;
    quint64 m_listGeneration = 0;
};
