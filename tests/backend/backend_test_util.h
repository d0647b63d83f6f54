// Small helpers shared by the stand-in's own tests.
#pragma once

#include "standin_process.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtTest>

// A running stand-in with one signed-up account.
struct Backend {
    StandinProcess process;
    StandinProcess::Account account;

    // Passes args to the process, then signs up one fixed account; false when the process does not
    // start or the account is not created.
    bool start(const QStringList &args = {})
    {
        if (!process.start(args))
            return false;
        account = process.createAccount(QStringLiteral("owner@example.test"));
        return account.ok();
    }

    // Every request helper below prefixes the base URL and sends the account's bearer token.
    StandinClient &http() { return process.client(); }
    QString url(const QString &path) const { return process.baseUrl() + path; }
    QString uid() const { return QString::number(account.userId); }
    QString bid() const { return QString::number(account.bookId); }

    StandinReply get(const QString &path) { return http().get(url(path), account.token); }
    StandinReply post(const QString &path, const StandinForm &f) { return http().post(url(path), f, account.token); }
    StandinReply put(const QString &path, const StandinForm &f) { return http().put(url(path), f, account.token); }
    StandinReply del(const QString &path, const StandinForm &f = {}) { return http().del(url(path), f, account.token); }

    // Creates a record through the API and answers its id (0 on failure).
    qint64 addContact(const QString &name, const QString &phone = QStringLiteral("0700000000"),
                      qint64 bookId = 0)
    {
        // A bookId of 0 means the account's own book; the phone doubles as the contact's username.
        const QString book = QString::number(bookId ? bookId : account.bookId);
        auto r = post("/user/" + uid() + "/" + book + "/contacts",
                      {{"name", name}, {"phone", phone}, {"note", ""}, {"type", "customer"}, {"username", phone}});
        // Answers 0 when the status is not 200 or the envelope says success false, otherwise the
        // id in data.
        return r.status == 200 && r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }

    // amount and date are sent as given; receipt defaults to empty, so no image is attached.
    qint64 addTransaction(qint64 contactId, const QString &type, const QString &amount, const QString &date,
                          const QString &receipt = {})
    {
        auto r = post("/user/transactions/" + uid(),
                      {{"contact_id", QString::number(contactId)}, {"transaction_no", ""}, {"type", type},
                       {"amount", amount}, {"transaction_date", date}, {"description", ""}, {"receipt", receipt}});
        return r.status == 200 && r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }

    // stock and threshold go through QString::number's default formatting, so 2.5 is sent as
    // "2.5"; bookId 0 again means the account's book.
    qint64 addProduct(const QString &name, double stock, double threshold, qint64 bookId = 0)
    {
        auto r = post("/user/products/" + uid(),
                      {{"id", ""}, {"book_id", QString::number(bookId ? bookId : account.bookId)}, {"name", name},
                       {"unit", "piece"}, {"sale_price", "10.0"}, {"purchase_price", "8.0"},
                       {"stock", QString::number(stock)}, {"low_stock_threshold", QString::number(threshold)},
                       {"barcode", ""}});
        return r.status == 200 && r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
};

// The local date as YYYY-MM-DD, in the form the backend's date fields take.
inline QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// The array under "data" of an answer.
inline QJsonArray dataList(const StandinReply &r)
{
    return r.data().toArray();
}

// An element without key yields 0, since an undefined QJsonValue reads as 0.
inline QList<qint64> idsOf(const QJsonArray &a, const char *key = "id")
{
    QList<qint64> ids;
    for (const auto &v : a)
        ids << v.toObject().value(key).toInteger();
    return ids;
}
