#pragma once

// A screen test's session on the stand-in backend: the backend started with its test
// hooks, the application pointed at it, the stores opened in a folder of the test,
// and a new account signed in (its id, token and book stored as a sign-in does).
#include "constants/cache_service.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "main/app_main.h"
#include "standin_process.h"

#include <QCoroTask>

inline StandinProcess::Account signedInOnStandin(StandinProcess &backend, const QString &folder, const QString &email)
{
    // The stores are found under the application's identity: set it first.
    app_main::setIdentity();
    if (!backend.start({"--test-hooks"}))
        return {};
    qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
    QCoro::waitFor(constant::loadProtected());
    LocalStore::instance().open(folder);
    if (!CacheService::open(folder))
        return {};
    const StandinProcess::Account account = backend.createAccount(email);
    if (!account.ok())
        return account;
    constant::saveData("id", QString::number(account.userId));
    constant::saveData("token", account.token);
    constant::saveIntData("book_id", int(account.bookId));
    return account;
}
