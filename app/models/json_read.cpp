/*
 * Implements the shared answer readers. The lenient ones, decimal and integer, return no value on
 * bad input. The strict ones, strictInteger, text, dataMap and listOf, throw ParseError instead.
 * strictInteger builds on integer, and numberText gives the text form a number takes when a text
 * field holds one.
 */
#include "models/json_read.h"

#include "base/money.h"

#include <cmath>
#include <limits>

namespace json_read {

std::optional<double> decimal(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // NaN and infinities are refused in both the number and the text branch.
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 12.5 " gives 12.5.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<int> integer(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Only whole numbers inside int's range pass: 7.0 gives 7, while 7.5 and 3e9 give none.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max())
            return int(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<int> strictInteger(const QJsonObject &map, const char *key)
{
    const QJsonValue v = map.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Unlike integer, this does not accept numeric text such as "7": it throws.
    if (v.isDouble()) {
        if (const auto n = integer(v))
            return n;
    }
    throw ParseError(QStringLiteral("The field %1 is not an integer.").arg(QLatin1String(key)));
}

QString numberText(double d)
{
    // Whole values below 1e15 in magnitude print without a point, so 12.0 gives "12". Larger or
    // fractional values go through money::decimalText.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return money::decimalText(d);
}

QString text(const QJsonObject &map, const char *key, const QString &fallback)
{
    const QJsonValue v = map.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (v.isDouble())
        return numberText(v.toDouble());
    throw ParseError(QStringLiteral("The field %1 is not text.").arg(QLatin1String(key)));
}

std::optional<QJsonObject> dataMap(const QJsonValue &answer)
{
    if (!answer.isObject())
        throw ParseError(QStringLiteral("The answer is not a JSON object."));
    const QJsonValue data = answer.toObject().value(QLatin1String("data"));
    // A null or absent data is no error here, unlike in dataList.
    if (data.isNull() || data.isUndefined())
        return std::nullopt;
    if (!data.isObject())
        throw ParseError(QStringLiteral("The answer's data is not a map."));
    return data.toObject();
}

QJsonArray listOf(const QJsonValue &answer, const char *what)
{
    if (!answer.isArray())
        throw ParseError(QStringLiteral("The %1 answer is not a list.").arg(QLatin1String(what)));
    return answer.toArray();
}

} // namespace json_read
