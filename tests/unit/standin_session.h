#pragma once

// A signed-in session on a new account of a running stand-in: the application's
// requests go to it, the stores live in `folder`, and the account's user id, token
// and first book are the stored session.
#include "constants/constant.h"
#include "constants/local_store.h"
#include "constants/cache_service.h"
#include "standin_process.h"

#include <QCoroTask>

inline bool startSignedIn(StandinProcess &backend, const QString &folder, const QString &email,
                          StandinProcess::Account &account)
{
    if (!backend.start({QStringLiteral("--test-hooks")}))
        return false;
    qputenv("RAVANIK_BACKEND_URL", backend.baseUrl().toUtf8());
    QCoro::waitFor(constant::loadProtected());
    LocalStore::instance().open(folder);
    if (!CacheService::open(folder))
        return false;
    account = backend.createAccount(email);
    if (!account.ok())
        return false;
    constant::saveData(QStringLiteral("id"), QString::number(account.userId));
    constant::saveData(QStringLiteral("token"), account.token);
    constant::saveIntData(QStringLiteral("book_id"), int(account.bookId));
    return true;
}

// The stand-in's next answer under `path` fails in the given way (its /__test/fail hook).
inline bool failNextAnswer(StandinProcess &backend, const QString &mode, const QString &path)
{
    return backend.client()
               .post(backend.siteRoot() + "/__test/fail", {{"mode", mode}, {"path", path}, {"count", "1"}})
               .status
        == 200;
}
