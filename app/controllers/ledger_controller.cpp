#include "controllers/ledger_controller.h"

#include "core/alert.h"
#include "core/translator.h"
#include "helpers/api_helper.h"

QCoro::Task<void> LedgerController::loaded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        reportFailure(e, false);
    }
}

QCoro::Task<void> LedgerController::written(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        reportFailure(e, true);
    }
}

void LedgerController::reportFailure(const std::exception &e, bool show)
{
    qWarning("ledger: operation failed: %s", e.what());
    // The response cache's helper already showed its own failures.
    if (!show || dynamic_cast<const ApiUnavailableException *>(&e))
        return;
    alert::alert(trk("request_failed"), QStringLiteral("Server connection"), std::nullopt, false);
}

void LedgerController::enterBusy()
{
    if (++m_busy == 1)
        setLoading(true);
}

void LedgerController::leaveBusy()
{
    if (m_busy > 0 && --m_busy == 0)
        setLoading(false);
}
