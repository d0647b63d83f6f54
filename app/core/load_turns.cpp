#include "core/load_turns.h"

#include <QCoroSignal>

std::shared_ptr<LoadTurns> LoadTurns::make()
{
    // Deleted later: the last owner may be a waiter resumed by the queue's own signal.
    return std::shared_ptr<LoadTurns>(new LoadTurns, [](LoadTurns *t) { t->deleteLater(); });
}

QCoro::Task<void> LoadTurns::free(std::shared_ptr<LoadTurns> turns)
{
    // Every waiter wakes on a release; the first to run takes the turn, the others wait again.
    while (turns->m_taken)
        co_await qCoro(turns.get(), &LoadTurns::released);
}

LoadTurns::Held::Held(std::shared_ptr<LoadTurns> turns) : m_turns(std::move(turns))
{
    m_turns->m_taken = true;
}

LoadTurns::Held::~Held()
{
    m_turns->m_taken = false;
    emit m_turns->released();
}
