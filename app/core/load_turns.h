#pragma once

#include "app_export.h"

#include <QCoroTask>
#include <QObject>
#include <memory>

// Runs a controller's loads one after the other. A load waits with free() until no
// earlier load holds the turn, then holds it with a Held for as long as it runs.
// The queue is shared with the loads waiting on it, so a controller can start a new
// queue (for another book) while loads of the old one finish on their own.
class APP_EXPORT LoadTurns : public QObject
{
    Q_OBJECT

public:
    static std::shared_ptr<LoadTurns> make();

    // Completes at once when the turn is free, else once the holder lets it go.
    static QCoro::Task<void> free(std::shared_ptr<LoadTurns> turns);
    bool taken() const { return m_taken; }

    // Holds the turn until it goes, on every path.
    class Held
    {
    public:
        explicit Held(std::shared_ptr<LoadTurns> turns);
        ~Held();
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;

    private:
        std::shared_ptr<LoadTurns> m_turns;
    };

signals:
    void released();

private:
    LoadTurns() = default;
    bool m_taken = false;
};
