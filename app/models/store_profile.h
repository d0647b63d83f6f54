#pragma once

#include "app_export.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The shop's name, address, phone numbers, slogan and logo, kept on this device only.
struct APP_EXPORT StoreProfile
{
    Q_GADGET
    QML_VALUE_TYPE(storeProfile)
    /// The store's name.
    Q_PROPERTY(QString name MEMBER name)
    /// The store's address.
    Q_PROPERTY(QString address MEMBER address)
    /// Phone numbers, one a line.
    Q_PROPERTY(QString phone_numbers MEMBER phoneNumbers)
    /// A short slogan.
    Q_PROPERTY(QString slogan MEMBER slogan)
    /// The logo file's bytes in standard Base64; "" for none.
    Q_PROPERTY(QString logo_base64 MEMBER logoBase64)
    /// True when logo_base64 is not blank.
    Q_PROPERTY(bool hasLogo READ hasLogo)
    /// The logo as an image address ("data:"); empty when there is no readable logo.
    Q_PROPERTY(QUrl logoSource READ logoSource)

public:
    QString name;
    QString address;
    QString phoneNumbers;
    QString slogan;
    QString logoBase64;

    // Each key's value as text; a missing or null one gives "".
    static StoreProfile fromMap(const QJsonObject &map);
    QJsonObject toMap() const;

    bool hasLogo() const { return !logoBase64.trimmed().isEmpty(); }
    // None without a logo or when the text is not valid Base64.
    std::optional<QByteArray> logoBytes() const;
    QUrl logoSource() const;
    // A data address for Base64 logo text; empty when it is blank or does not decode.
    static QUrl logoSourceOf(const QString &base64);

    bool operator==(const StoreProfile &) const = default;
};
