#pragma once

#include "app_export.h"
#include "base/errors.h"
#include "base/form_body.h"

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The owner's account as the backend answers it.
struct APP_EXPORT User
{
    Q_GADGET
    QML_VALUE_TYPE(user)
    /// The account's id on the backend (0 when the answer had none).
    Q_PROPERTY(int id MEMBER id)
    /// The display name.
    Q_PROPERTY(QString name MEMBER name)
    /// The e-mail the user signs in with.
    Q_PROPERTY(QString email MEMBER email)
    /// The join date as the backend writes it.
    Q_PROPERTY(QString date MEMBER date)
    /// Path of the picture on the backend's site, "" when there is none.
    Q_PROPERTY(QString avatar READ avatarPath)
    /// Whether the account has a picture.
    Q_PROPERTY(bool hasAvatar READ hasAvatar)

public:
    int id = 0;
    QString name;
    QString email;
    // Set only in a record built for sending.
    QString password;
    QString date;
    std::optional<QString> avatar;

    QString avatarPath() const { return avatar.value_or(QString()); }
    bool hasAvatar() const { return avatar.has_value(); }

    // Reads a user map; a value of the wrong JSON type throws ParseError.
    static User fromMap(const QJsonObject &map);
    // The form fields of sign-in and sign-up.
    FormBody toMap(const QString &deviceId, const QString &playerId) const;

    bool operator==(const User &) const = default;
};
