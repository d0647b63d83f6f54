/*
 * Reads transactions from backend JSON, writes them back as form bodies and normalises their date
 * texts. A date comes as a bare day, a day with a time, or a created_at with a zone. localOfZoned
 * turns a zoned stamp into device-local time, and localStamp, localDay and readDate build on it.
 * fromMap merges transaction_date with created_at through readDate, while toMap fills in a missing
 * time from the given now through sendDate.
 */
#include "models/transaction.h"

#include "base/money.h"
#include "models/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QRegularExpression &timePattern()
{
    // Finds a time anywhere in the text: a T or whitespace followed by H:MM or HH:MM.
    static const QRegularExpression re(QStringLiteral("(?:T|\\s)\\d{1,2}:\\d{2}"));
    return re;
}

// A created_at with its zone: date, time and the zone part (empty when none).
const QRegularExpression &stampPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:T|\\s)(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)$"));
    return re;
}

// The local date and time of a stamp carrying a zone; none for a stamp without one.
std::optional<QDateTime> localOfZoned(const QString &stamp, bool *withSeconds)
{
    const QRegularExpressionMatch m = stampPattern().match(stamp);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A missing seconds group reads as 0.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(7);
    int offset = 0;
    // Turns the zone into seconds east of UTC. "+05:30" and "+0530" give 19800, "+05" gives 18000
    // because the missing minutes read as 0, and "-03:00" gives -10800.
    if (zone != QLatin1String("Z")) {
        const QString digits = QString(zone.mid(1)).remove(u':');
        offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        if (zone.startsWith(u'-'))
            offset = -offset;
    }
    if (withSeconds)
        *withSeconds = m.capturedLength(6) > 0;
    // Converted to the device's zone, so the local day may differ from the day written in the
    // stamp.
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

} // namespace

bool Transaction::holdsTime(const QString &date)
{
    return timePattern().match(date).hasMatch();
}

QString Transaction::localStamp(const QString &date)
{
    // In a yyyy-MM-dd day the hyphens sit at indexes 4 and 7, so only a hyphen at index 10 or
    // later can start a negative offset.
    const QString d = date.trimmed();
    // Without a "T", "Z", "+" or a "-" after the day there is no zone to read.
    if (!d.contains(u'T') && !d.contains(u'Z') && !d.contains(u'+') && d.lastIndexOf(u'-') < 10)
        return d;
    bool seconds = false;
    if (const std::optional<QDateTime> local = localOfZoned(d, &seconds))
        return local->toString(seconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
    // A zoned stamp that failed to read, or a zone-less one with a T, only has the T after the day
    // replaced by a space; the rest is kept as written.
    static const QRegularExpression dayThenT(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T(?=\\d)"));
    const QRegularExpressionMatch m = dayThenT.match(d);
    return m.hasMatch() ? m.captured(1) + u' ' + d.mid(m.capturedEnd()) : d;
}

QString Transaction::localDay(const QString &date)
{
    const QString d = localStamp(date);
    qsizetype end = 0;
    // Everything before the first whitespace of the local stamp, so a zoned stamp gives its local
    // day, not the day written in it.
    while (end < d.size() && !d.at(end).isSpace())
        ++end;
    return d.left(end);
}

QString Transaction::readDate(const QString &transactionDate, const QString &createdAt)
{
    const QString d = transactionDate.trimmed();
    const QString c = createdAt.trimmed();
    bool seconds = false;
    const std::optional<QDateTime> local = localOfZoned(c, &seconds);
    const QString timeFormat = seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");

    // With no transaction_date, created_at is used whole: in local time when zoned, else as
    // written.
    if (d.isEmpty()) {
        if (local)
            return local->toString(QStringLiteral("yyyy-MM-dd ") + timeFormat);
        return c;
    }
    if (holdsTime(d))
        return d;
    // A bare day takes only the time of created_at, converted to local time when zoned and
    // otherwise copied as written. The created_at day is never used here.
    if (local)
        return d + u' ' + local->toString(timeFormat);
    static const QRegularExpression createdTime(QStringLiteral("(?:T|\\s)(\\d{1,2}:\\d{2}(?::\\d{2})?)"));
    const QRegularExpressionMatch m = createdTime.match(c);
    if (m.hasMatch())
        return d + u' ' + m.captured(1);
    return d;
}

Transaction Transaction::fromMap(const QJsonObject &map)
{
    Transaction t;
    // id and balance_after default to 0 and transaction_no to none, but a missing or unreadable
    // contact_id or amount throws ParseError.
    t.id = json_read::strictInteger(map, "id").value_or(0);
    t.contactId = json_read::integer(map.value(QLatin1String("contact_id")));
    if (!t.contactId)
        throw ParseError(QStringLiteral("A transaction has no readable contact_id."));
    t.transactionNo = json_read::integer(map.value(QLatin1String("transaction_no")));
    t.balanceAfter = json_read::decimal(map.value(QLatin1String("balance_after"))).value_or(0);
    t.type = json_read::text(map, "type");
    const auto amount = json_read::decimal(map.value(QLatin1String("amount")));
    if (!amount)
        throw ParseError(QStringLiteral("A transaction has no readable amount."));
    t.amount = *amount;
    t.transactionDate = readDate(json_read::text(map, "transaction_date"), json_read::text(map, "created_at"));
    t.description = json_read::text(map, "description");
    t.currency = json_read::text(map, "currency");
    t.contact = json_read::text(map, "contact");
    t.receipt = json_read::text(map, "receipt");
    return t;
}

// now comes from the caller, so the clock can be fixed. An empty date becomes now with seconds, a
// bare day gets now's time appended, and a date that already holds a time is sent unchanged.
QString Transaction::sendDate(const QString &date, const QDateTime &now)
{
    const QString t = date.trimmed();
    if (t.isEmpty())
        return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (holdsTime(t))
        return t;
    return t + u' ' + now.toString(QStringLiteral("HH:mm:ss"));
}

FormBody Transaction::toMap(const QDateTime &now) const
{
    FormBody body;
    // id and contact_id are left out when none, while transaction_no is sent as "". balance_after,
    // currency and contact are not written.
    if (id)
        body.add(QStringLiteral("id"), QString::number(*id));
    if (contactId)
        body.add(QStringLiteral("contact_id"), QString::number(*contactId));
    body.add(QStringLiteral("transaction_no"), transactionNo ? QString::number(*transactionNo) : QString());
    body.add(QStringLiteral("type"), type);
    body.add(QStringLiteral("amount"), money::decimalText(amount));
    body.add(QStringLiteral("transaction_date"), sendDate(transactionDate, now));
    body.add(QStringLiteral("description"), description);
    body.add(QStringLiteral("receipt"), receipt);
    return body;
}

QHash<int, QByteArray> Transaction::roleNames()
{
    return {
        {IdRole, "id"},
        {ContactIdRole, "contact_id"},
        {TransactionNoRole, "transaction_no"},
        {BalanceAfterRole, "balance_after"},
        {TypeRole, "type"},
        {AmountRole, "amount"},
        {TransactionDateRole, "transaction_date"},
        {DescriptionRole, "description"},
        {CurrencyRole, "currency"},
        {ContactRole, "contact"},
        {ReceiptRole, "receipt"},
        {IsCreditRole, "isCredit"},
    };
}

QVariant Transaction::roleData(int role) const
{
    switch (role) {
    case IdRole: return idOrZero();
    case ContactIdRole: return contactIdValue();
    case TransactionNoRole: return transactionNoValue();
    case BalanceAfterRole: return balanceAfter;
    case TypeRole: return type;
    case AmountRole: return amount;
    case TransactionDateRole: return transactionDate;
    case DescriptionRole: return description;
    case CurrencyRole: return currency;
    case ContactRole: return contact;
    case ReceiptRole: return receipt;
    case IsCreditRole: return isCredit();
    }
    // Roles outside the Role enum give an invalid QVariant.
    return {};
}
