#pragma once

// Shared pieces of the account tests: the stand-in backend with its fault hooks, the
// console lines of a run and a dead address for transport errors.
#include "standin_process.h"

#include "core/alert.h"

#include <QStringList>
#include <QTcpServer>
#include <QtGlobal>

namespace auth_test {

inline QStringList &console()
{
    static QStringList lines;
    return lines;
}

inline void captureConsole()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        console().append(msg);
        if (previous)
            previous(type, ctx, msg);
    });
}

// The first console line that contains one of the texts, or "" when none does.
inline QString lineWithAny(const QStringList &texts)
{
    for (const QString &line : console())
        for (const QString &t : texts)
            if (!t.isEmpty() && line.contains(t))
                return line;
    return {};
}

// An address on which nothing listens.
inline QString deadBaseUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port);
}

// Sets a fault rule for the next request on `path` (mode "", "refused" and "down"
// are handled by the caller).
inline bool setFault(StandinProcess &backend, const QString &mode, const QString &path, const QString &body = {})
{
    StandinForm form{{QStringLiteral("mode"), mode}, {QStringLiteral("path"), path}};
    if (mode == QLatin1String("answer"))
        form.append({QStringLiteral("body"), body});
    return backend.client().post(backend.siteRoot() + QStringLiteral("/__test/fail"), form).success();
}

inline void clearFaults(StandinProcess &backend)
{
    backend.client().post(backend.siteRoot() + QStringLiteral("/__test/fail"), {{QStringLiteral("mode"), QStringLiteral("clear")}});
}

inline QList<AlertQueue::Item> alerts()
{
    return AlertQueue::instance().history();
}

} // namespace auth_test
