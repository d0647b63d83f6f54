/*
 * Reads and writes the store profile as a JSON object of five text keys, and checks its Base64
 * logo before exposing it as bytes or as a data address. Every logo path goes through decodeLogo,
 * so text that fails there counts as no logo.
 */
#include "models/store_profile.h"

#include <QJsonValue>

namespace {

// Strings pass through and numbers print with up to 15 significant digits (12 as "12", 2.5 as
// "2.5"). Booleans become "true" or "false"; null, arrays, objects and missing keys give "".
QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

std::optional<QByteArray> decodeLogo(const QString &base64)
{
    const QByteArray text = base64.trimmed().toLatin1();
    if (text.isEmpty())
        return std::nullopt;
    // Only the standard alphabet: anything else (a stray character, a non-Latin
    // letter turned into '?') is no logo.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Rejects a failed decode, an empty result, and text whose length is not a multiple of 4.
    // Unpadded Base64 of 6 characters is therefore no logo, even if it would decode.
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.isEmpty()
        || text.size() % 4 != 0)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

StoreProfile StoreProfile::fromMap(const QJsonObject &map)
{
    StoreProfile p;
    p.name = textOf(map.value(QLatin1String("name")));
    p.address = textOf(map.value(QLatin1String("address")));
    p.phoneNumbers = textOf(map.value(QLatin1String("phone_numbers")));
    p.slogan = textOf(map.value(QLatin1String("slogan")));
    p.logoBase64 = textOf(map.value(QLatin1String("logo_base64")));
    return p;
}

QJsonObject StoreProfile::toMap() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("address"), address},
            {QStringLiteral("phone_numbers"), phoneNumbers},
            {QStringLiteral("slogan"), slogan},
            {QStringLiteral("logo_base64"), logoBase64}};
}

std::optional<QByteArray> StoreProfile::logoBytes() const
{
    if (!hasLogo())
        return std::nullopt;
    return decodeLogo(logoBase64);
}

QUrl StoreProfile::logoSource() const
{
    return logoSourceOf(logoBase64);
}

QUrl StoreProfile::logoSourceOf(const QString &base64)
{
    if (!decodeLogo(base64))
        return {};
    // The address carries the trimmed text itself, not re-encoded bytes, with a generic image
    // type.
    return QUrl(QStringLiteral("data:image/*;base64,") + base64.trimmed());
}
