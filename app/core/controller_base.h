#pragma once

#include "app_export.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Base of every feature controller: a lifecycle, a loading flag and an update signal
// that the screens bound to it rebuild on.
class APP_EXPORT ControllerBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    /// True while the controller's current operation is under way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit ControllerBase(QObject *parent = nullptr);

    virtual void onInit() {}
    virtual void onClose() {}

    bool loading() const { return m_loading; }

    // Holds the loading flag for its lifetime: the flag stays on while any of the
    // controller's operations runs and ends on every path; harmless when the
    // controller is gone.
    class Busy
    {
    public:
        explicit Busy(ControllerBase *c) : m_c(c) { if (m_c) m_c->enterBusy(); }
        ~Busy() { if (m_c) m_c->leaveBusy(); }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        QPointer<ControllerBase> m_c;
    };

signals:
    void loadingChanged();
    // Emitted whenever state shown on screen changed.
    void updated();

protected:
    // Sets a field of the controller's state; false when it already held the value.
    template<class T> static bool assign(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

private:
    void setLoading(bool loading);
    void enterBusy();
    void leaveBusy();
    bool m_loading = false;
    int m_busy = 0;
};
