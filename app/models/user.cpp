/*
 * Turns backend user maps into User records and builds the form body for sign-in and sign-up. The
 * field readers treat a missing or null value as empty (or 0) and throw ParseError for a value of
 * the wrong JSON type. The avatar stays unset when absent, so hasAvatar can tell the two cases
 * apart.
 */
#include "models/user.h"

namespace {

QString textField(const QJsonObject &map, const char *key)
{
    const QJsonValue v = map.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw ParseError(QStringLiteral("user: %1 is not text").arg(QLatin1String(key)));
    return v.toString();
}

int integerField(const QJsonObject &map, const char *key)
{
    const QJsonValue v = map.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return 0;
    // A JSON integer: a number without a fraction that fits.
    const double d = v.toDouble();
    if (!v.isDouble() || d != double(qint64(d)) || d < INT_MIN || d > INT_MAX)
        throw ParseError(QStringLiteral("user: %1 is not an integer").arg(QLatin1String(key)));
    return int(d);
}

} // namespace

User User::fromMap(const QJsonObject &map)
{
    User u;
    u.id = integerField(map, "id");
    u.name = textField(map, "name");
    u.email = textField(map, "email");
    u.password = textField(map, "password");
    u.date = textField(map, "date");
    const QJsonValue avatar = map.value(QLatin1String("avatar"));
    if (!avatar.isUndefined() && !avatar.isNull()) {
        if (!avatar.isString())
            throw ParseError(QStringLiteral("user: avatar is not text"));
        u.avatar = avatar.toString();
    }
    return u;
}

FormBody User::toMap(const QString &deviceId, const QString &playerId) const
{
    return FormBody{{QStringLiteral("name"), name},
                    {QStringLiteral("email"), email},
                    {QStringLiteral("password"), password},
                    {QStringLiteral("device_id"), deviceId},
                    {QStringLiteral("player_id"), playerId}};
}
