/*
 * Parsing and timing helpers shared by the benchmarks. transactionRows maps each object's keys
 * onto a TransactionRow in one pass. It uses jsonNumber, which takes JSON numbers directly and
 * reads decimal text through a fast path. Samples collects run times, and median reports the
 * middle one.
 */
#include "bench_common.h"

#include <QJsonObject>

#include <algorithm>
#include <charconv>

namespace bench {

namespace {

// text.toDouble(), which costs about a microsecond a call: plain decimals ("-12",
// "2500.00") are read with std::from_chars, which rounds to the nearest double as
// toDouble does; any other text goes to toDouble itself.
double decimal(const QString &text)
{
    char digits[24];
    const qsizetype n = text.size();
    if (n == 0 || n > qsizetype(sizeof digits))
        return text.toDouble();
    bool digitSeen = false, pointSeen = false;
    // Only a leading minus, digits and one point after a digit are accepted. So "-12.5" takes the
    // fast path, while ".5", "+3" and "1e3" fall back.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digitSeen = true;
        else if (c == u'.' && digitSeen && !pointSeen)
            pointSeen = true;
        else if (!(c == u'-' && i == 0))
            return text.toDouble();
        // Every accepted character is ASCII, so narrowing it to char keeps its value.
        digits[i] = char(c);
    }
    if (!digitSeen || digits[n - 1] == '.')
        return text.toDouble();
    double d = 0;
    const auto [end, error] = std::from_chars(digits, digits + n, d);
    // A parse error, or a parse that stops short, also falls back.
    return error == std::errc() && end == digits + n ? d : text.toDouble();
}

} // namespace

double jsonNumber(QJsonValueConstRef v)
{
    return v.isDouble() ? v.toDouble() : decimal(v.toString());
}

double jsonNumber(const QJsonValue &v)
{
    return v.isDouble() ? v.toDouble() : decimal(v.toString());
}

QList<TransactionRow> transactionRows(const QJsonArray &data)
{
    return records(data, [](const QJsonObject &o) {
        TransactionRow r;
        // Entries are walked once rather than each key being looked up, and unknown keys are
        // ignored.
        for (auto it = o.constBegin(), end = o.constEnd(); it != end; ++it) {
            const QString key = it.key();
            const QJsonValueConstRef v = it.value();
            if (key == QLatin1String("id"))
                r.id = v.toInteger();
            else if (key == QLatin1String("contact_id"))
                r.contactId = v.toInteger();
            else if (key == QLatin1String("transaction_no")) {
                // A transaction_no sent as text or null leaves number empty.
                if (v.isDouble())
                    r.number = v.toInteger();
            } else if (key == QLatin1String("balance_after"))
                r.balanceAfter = jsonNumber(v);
            else if (key == QLatin1String("amount"))
                r.amount = jsonNumber(v);
            else if (key == QLatin1String("type"))
                r.type = v.toString();
            else if (key == QLatin1String("transaction_date"))
                r.date = v.toString();
            else if (key == QLatin1String("description"))
                r.description = v.toString();
            else if (key == QLatin1String("currency"))
                r.currency = v.toString();
            else if (key == QLatin1String("contact"))
                r.contact = v.toString();
            else if (key == QLatin1String("receipt"))
                r.receipt = v.toString();
        }
        return r;
    });
}

double Samples::median() const
{
    if (m_ms.isEmpty())
        return 0;
    QList<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    // With an even count this takes the upper of the two middle samples: of 4 sorted values, index
    // 2.
    return sorted.at(sorted.size() / 2);
}

} // namespace bench
