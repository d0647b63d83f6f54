#pragma once

#include "app_export.h"
#include "controllers/ledger_controller.h"
#include "models/currency.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The currencies books can be kept in; loaded once at start and kept for the run.
class APP_EXPORT CurrencyController : public LedgerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CurrencyController is found in the controller registry")
    /// The currency list (roles id, name, symbol, record).
    Q_PROPERTY(RecordListModel *currencies READ currenciesModel CONSTANT)

public:
    explicit CurrencyController(QObject *parent = nullptr);

    void onInit() override;

    const QList<Currency> &currencies() const { return m_currencies->records(); }
    RecordListModel *currenciesModel() const { return m_currencies; }
    // The id of the first currency whose trimmed lower-case name, or else symbol,
    // equals the trimmed lower-case text; none for a blank text or no match.
    std::optional<int> idFromNameOrSymbol(const QString &text) const;

    // Loads the list (reported on failure).
    Q_INVOKABLE QCoro::QmlTask getAll();
    QCoro::Task<void> getAllAsync();

private:
    CurrencyListModel *m_currencies;
    quint64 m_generation = 0;
};
