/*
 * Implements the ledger controllers' shared failure handling and the transaction-list state.
 * loaded() and written() wrap a screen's coroutine so that an exception ends there and goes to
 * request_alerts::showFailure, with a flag that tells a load from a write. textOrNone() turns a
 * screen's null into no value. TransactionListController keeps two models: allTransactions holds
 * what a load or a server filter answered, and transactions holds the part the local search shows.
 * setLists() fills both models, while showMatching() rebuilds only the shown one from the full
 * one.
 */
#include "controllers/ledger_controller.h"

#include "base/log.h"
#include "core/alert.h"
#include "core/local_search.h"
#include "core/request_alerts.h"
#include "core/translator.h"

QCoro::Task<void> LedgerController::loaded(QCoro::Task<void> task, LogArea area)
{
    try {
        // Only std::exception and its subclasses are caught here; any other thrown type leaves the
        // coroutine unhandled.
        co_await std::move(task);
    } catch (const std::exception &) {
        // false marks a load, so the failure is logged and the screen keeps its rows unless the
        // backend is unavailable.
        failed(std::current_exception(), false, area);
    }
}

QCoro::Task<void> LedgerController::written(QCoro::Task<void> task, LogArea area)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &) {
        // true marks a write, so the failure is shown to the user, who waits for the answer.
        failed(std::current_exception(), true, area);
    }
}

void LedgerController::failed(std::exception_ptr error, bool write, LogArea area)
{
    request_alerts::showFailure(std::move(error), write, area);
}

std::optional<QString> LedgerController::textOrNone(const QVariant &value)
{
    // An invalid QVariant (undefined from QML) and a null one both become none; an empty string
    // stays "" and is not none.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// Transaction lists -------------------------------------------------------------------

TransactionListController::TransactionListController(QObject *parent)
    : LedgerController(parent),
      m_transactions(new TransactionListModel(this)),
      m_allTransactions(new TransactionListModel(this)),
      m_filterTypes(new FilterTypeListModel(this))
{
    // These are the list's three choices; "all" is the value that TransactionFilter::wantsAll and
    // sentType look for.
    m_filterTypes->setRecords(FilterType::sameLabels({QStringLiteral("all"), QStringLiteral("credit"),
                                                      QStringLiteral("debit")}));
}

QCoro::QmlTask TransactionListController::filterTransactions()
{
    // The bool overload of written is used, so a failed filter resolves the QML task to false,
    // like a refused one.
    return written(filterTransactionsAsync(), false);
}

void TransactionListController::setFilterType(const QVariant &value)
{
    m_filter.type = textOrNone(value);
    emit updated();
}

void TransactionListController::setDateRange(const QString &text, const QVariant &startDate, const QVariant &endDate)
{
    m_filter.dateRangeText = text;
    m_filter.startDate = textOrNone(startDate);
    m_filter.endDate = textOrNone(endDate);
    emit updated();
}

void TransactionListController::resetFilter(bool showAll)
{
    // A default TransactionFilter has no type and no range, and its dateRangeText is
    // "select_date_range" again.
    m_filter = TransactionFilter();
    // Without showAll only the filter is cleared; the shown list keeps its current rows.
    if (showAll)
        m_transactions->setRecords(allTransactions());
    emit updated();
}

void TransactionListController::showMatching(const QString &text,
                                             bool (*matches)(const Transaction &, const QString &))
{
    // The search always starts from the full loaded list, so widening the text after narrowing it
    // brings the hidden rows back.
    m_transactions->setRecords(localSearch(allTransactions(), text.trimmed().toLower(), matches));
    emit updated();
}

void TransactionListController::setLists(QList<Transaction> list)
{
    // The copy goes to the full list first, so that list can then be moved into the shown one.
    m_allTransactions->setRecords(list);
    m_transactions->setRecords(std::move(list));
    emit updated();
}

bool TransactionListController::takeFiltered(std::optional<QList<Transaction>> list)
{
    if (!list) {
        // The alert is not a failure report: no exception occurred, because the backend answered
        // with a refusal.
        alert::alert(trk("request_failed"), request_alerts::kServerConnection, std::nullopt, false);
        return false;
    }
    setLists(std::move(*list));
    return true;
}
