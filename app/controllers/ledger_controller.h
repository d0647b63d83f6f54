#pragma once

#include "app_export.h"
#include "core/controller_base.h"

#include <QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <exception>

// Shared by the ledger's controllers: a busy flag that stays on while any of the
// controller's operations runs and ends on every path, and the failure report of
// the operations that screens start.
class APP_EXPORT LedgerController : public ControllerBase
{
    Q_OBJECT
    QML_ANONYMOUS
    /// Busy flag of the controller's screens.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)

public:
    using ControllerBase::ControllerBase;

    bool isLoading() const { return loading(); }

    // Holds the busy flag for its lifetime; harmless when the controller is gone.
    class Busy
    {
    public:
        explicit Busy(LedgerController *c) : m_c(c) { if (m_c) m_c->enterBusy(); }
        ~Busy() { if (m_c) m_c->leaveBusy(); }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        QPointer<LedgerController> m_c;
    };

    // Operations started by a screen end here. A failed load is logged and the
    // screen keeps what it showed (the response cache's helper shows its own
    // alerts); a failed write is also shown, since the user waits for its answer.
    static QCoro::Task<void> loaded(QCoro::Task<void> task);
    template<class T> static QCoro::Task<T> written(QCoro::Task<T> task, T fallback)
    {
        try {
            co_return co_await std::move(task);
        } catch (const std::exception &e) {
            reportFailure(e, true);
        }
        co_return fallback;
    }
    static QCoro::Task<void> written(QCoro::Task<void> task);
    static void reportFailure(const std::exception &e, bool show);

private:
    void enterBusy();
    void leaveBusy();
    int m_busy = 0;
};
