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

    // Operations started by a screen end here: a failure that no one else reported
    // (a cached read's helper shows its own) is shown, and `fallback` is the result.
    template<class T> static QCoro::Task<T> reported(QCoro::Task<T> task, T fallback)
    {
        try {
            co_return co_await std::move(task);
        } catch (const std::exception &e) {
            reportFailure(e);
        }
        co_return fallback;
    }
    static QCoro::Task<void> reported(QCoro::Task<void> task);
    static void reportFailure(const std::exception &e);

private:
    void enterBusy();
    void leaveBusy();
    int m_busy = 0;
};
