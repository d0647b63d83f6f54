/*
 * Records every reply that the application's shared network manager finishes, as a line of verb
 * and path, so a test can check which requests went out and in which order their answers came
 * back.
 */
#pragma once

#include "helpers/api_helper.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>

// What went over the wire, in the order the answers arrived: "GET /user/..." (below /api).
class RequestLog : public QObject
{
public:
    RequestLog()
    {
        connect(&ApiHelper::network(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
            static const QHash<int, QString> verbs{{QNetworkAccessManager::GetOperation, "GET"},
                                                   {QNetworkAccessManager::PostOperation, "POST"},
                                                   {QNetworkAccessManager::PutOperation, "PUT"},
                                                   {QNetworkAccessManager::DeleteOperation, "DELETE"}};
            // Only the path is kept, without host or query; "/api/user/7/contacts" is logged as
            // "GET /user/7/contacts".
            QString path = r->url().path();
            if (path.startsWith("/api"))
                path = path.mid(4);
            // Operations outside the four in the table are logged with the verb OTHER.
            lines << verbs.value(r->operation(), "OTHER") + ' ' + path;
        });
    }
    QStringList lines;
};
