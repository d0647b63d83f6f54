/*
 * Loads the currency list into its model through CurrencyService and looks up a currency id by
 * name or symbol among the loaded records. Each load takes a new generation number, so only the
 * latest load, on a controller that still exists, fills the list.
 */
#include "controllers/currency_controller.h"

#include "services/currency_service.h"

CurrencyController::CurrencyController(QObject *parent)
    : LedgerController(parent), m_currencies(new CurrencyListModel(this))
{
}

void CurrencyController::onInit()
{
    getAll();
}

QCoro::QmlTask CurrencyController::getAll()
{
    return loaded(getAllAsync());
}

QCoro::Task<void> CurrencyController::getAllAsync()
{
    QPointer<CurrencyController> self(this);
    // A later call raises the counter, so this answer is dropped when a newer load began while it
    // waited.
    const quint64 generation = ++m_generation;
    QList<Currency> list = co_await CurrencyService::currencies();
    if (!self || generation != m_generation)
        co_return;
    m_currencies->setRecords(std::move(list));
    emit updated();
}

std::optional<int> CurrencyController::idFromNameOrSymbol(const QString &text) const
{
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const Currency &c : currencies()) {
        if (c.name.trimmed().toLower() == wanted || c.symbol.trimmed().toLower() == wanted)
            return c.id;
    }
    return std::nullopt;
}
