#pragma once

#include "app_export.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Readers of answer fields shared by the record kinds.
namespace json_read {

// A JSON number or a numeric text ("1500", " 12.5 "); none for anything else.
APP_EXPORT std::optional<double> decimal(const QJsonValue &v);
// A whole JSON number or a text that reads as a whole number ("7"); none otherwise.
APP_EXPORT std::optional<int> integer(const QJsonValue &v);
// A value that must be a JSON integer when present: none when absent or null;
// ParseError naming `key` for any other type or a number with a fraction.
APP_EXPORT std::optional<int> strictInteger(const QJsonObject &map, const char *key);
// A number as text: a whole one without a point (12), any other by money::decimalText.
APP_EXPORT QString numberText(double d);
// A text field: "" (or `fallback`) when absent or null, a number's decimal text;
// ParseError naming `key` for a list, a map or a bool.
APP_EXPORT QString text(const QJsonObject &map, const char *key, const QString &fallback = {});

// The list under `data` of an answer envelope, each element read by `fromMap`.
// ParseError when the answer is no object, `data` is no list or an element no map.
template<class T> QList<T> dataList(const QJsonValue &answer);

// The map under `data`; none when `data` is null or absent. ParseError for other types.
APP_EXPORT std::optional<QJsonObject> dataMap(const QJsonValue &answer);
// The elements of a list answer as maps (the whole answer is the list).
APP_EXPORT QJsonArray listOf(const QJsonValue &answer, const char *what);

} // namespace json_read

#include "base/errors.h"

template<class T> QList<T> json_read::dataList(const QJsonValue &answer)
{
    if (!answer.isObject())
        throw ParseError(QStringLiteral("The answer is not a JSON object."));
    const QJsonValue data = answer.toObject().value(QLatin1String("data"));
    if (!data.isArray())
        throw ParseError(QStringLiteral("The answer's data is not a list."));
    const QJsonArray array = data.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            throw ParseError(QStringLiteral("A record of the answer is not a map."));
        out.append(T::fromMap(e.toObject()));
    }
    return out;
}
