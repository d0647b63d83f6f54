#pragma once

// What the benchmarks against the stand-in backend share: the backend with one
// signed-up account, the application's session on it, and a plain read of an answer.
#include "standin_process.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>

namespace bench {

class Backend
{
public:
    // Starts the stand-in and signs an account up; false, with a line on stderr,
    // when either fails.
    bool start();
    // Points the application at the stand-in, opens the cache box in a home of its
    // own and stores the account's session (id, token, book).
    bool signIn();

    StandinProcess &standin() { return m_backend; }
    const StandinProcess::Account &account() const { return m_account; }
    QString uid() const { return QString::number(m_account.userId); }
    QString bid() const { return QString::number(m_account.bookId); }
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    StandinProcess m_backend;
    StandinProcess::Account m_account;
};

// A GET with the bearer token, outside the application; the answer's `data`.
QCoro::Task<QJsonValue> fetchData(QString url, QString token);

} // namespace bench
