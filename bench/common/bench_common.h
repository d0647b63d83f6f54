#pragma once

// What the benchmarks share: a transaction record as a list holds it, read from
// the backend's JSON the way a careful service parser does, and the timing of
// repeated runs by their median.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace bench {

inline constexpr int kTransactions = 10000;

struct TransactionRow {
    qint64 id = 0;
    qint64 contactId = 0;
    std::optional<qint64> number;
    double balanceAfter = 0;
    double amount = 0;
    QString type, date, description, currency, contact, receipt;
};

// Each object of a JSON list read by `read`, in order: the plain loops' parser.
template<class Read>
auto records(const QJsonArray &list, Read read) -> QList<std::invoke_result_t<Read, const QJsonObject &>>
{
    QList<std::invoke_result_t<Read, const QJsonObject &>> out;
    out.reserve(list.size());
    for (const QJsonValue &v : list)
        out.append(read(v.toObject()));
    return out;
}

// A number sent as a JSON number or as decimal text ("2500.00"); anything else is 0.
double jsonNumber(QJsonValueConstRef v);
double jsonNumber(const QJsonValue &v);

// The records of a transaction list, one pass over each record's entries. Absent
// fields keep their defaults; `transaction_no` is taken only when it is a number.
QList<TransactionRow> transactionRows(const QJsonArray &data);

// Wall times of repeated runs of one piece of work, in milliseconds.
class Samples
{
public:
    template<class F>
    void time(F &&work)
    {
        QElapsedTimer t;
        t.start();
        std::forward<F>(work)();
        m_ms.append(t.nsecsElapsed() / 1e6);
    }
    // A time measured elsewhere (by a reference program).
    void add(double ms) { m_ms.append(ms); }
    double median() const;
    qsizetype size() const { return m_ms.size(); }

private:
    QList<double> m_ms;
};

} // namespace bench
