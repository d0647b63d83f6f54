#pragma once

// What the tests of asynchronous operations share: the requests that went out, the
// wait for them to end, the result of a task and the alerts it showed.
#include "core/alert.h"
#include "helpers/api_helper.h"

#include <QCoroTask>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <exception>

// What went over the wire, in the order the answers arrived: "GET /user/..." (below
// /api), with "?" and the query when there is one.
class RequestLog : public QObject
{
public:
    RequestLog()
    {
        connect(&ApiHelper::network(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
            // A DELETE with a body goes as a custom request.
            static const QHash<int, QString> verbs{{QNetworkAccessManager::GetOperation, "GET"},
                                                   {QNetworkAccessManager::PostOperation, "POST"},
                                                   {QNetworkAccessManager::PutOperation, "PUT"},
                                                   {QNetworkAccessManager::DeleteOperation, "DELETE"},
                                                   {QNetworkAccessManager::CustomOperation, "DELETE"}};
            QString path = r->url().path();
            if (path.startsWith("/api"))
                path = path.mid(4);
            if (r->url().hasQuery())
                path += '?' + r->url().query(QUrl::FullyEncoded);
            lines << verbs.value(r->operation(), "OTHER") + ' ' + path;
        });
    }
    QStringList lines;
};

// Waits until no request of the application is under way.
inline bool quiet()
{
    return QTest::qWaitFor([] { return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty(); }, 5000);
}

// The result of a task, false when it failed: QCoro's waitFor would hang on a task
// that throws.
inline bool ran(QCoro::Task<bool> task)
{
    return QCoro::waitFor([](QCoro::Task<bool> t) -> QCoro::Task<bool> {
        try {
            co_return co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning("task failed: %s", e.what());
            co_return false;
        }
    }(std::move(task)));
}

// True when the task ended without an error.
inline bool ran(QCoro::Task<void> task)
{
    return ran([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// The alerts shown so far, as "Title: message (ok)" or "... (failed)".
inline QStringList alertTexts()
{
    QStringList out;
    for (const AlertQueue::Item &i : AlertQueue::instance().history())
        out << i.title + ": " + i.message + (i.status ? " (ok)" : " (failed)");
    return out;
}
