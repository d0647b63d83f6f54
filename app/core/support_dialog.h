#pragma once

#include "app_export.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The support dialog and its two lines; the numbers and the chat service are build
// settings.
namespace support_dailog {
// Opens the support dialog over the current route.
APP_EXPORT void showSupportDialog();
APP_EXPORT QString servicePhone();
APP_EXPORT QString customerPhone();
// The chat service's address, the number in international form (digits only) and
// "?text=" with the product title; empty when the number has no digits.
APP_EXPORT QUrl chatLink(const QString &phone, const QString &base = QStringLiteral(RAVANIK_SUPPORT_CHAT_URL));
// Opens the chat link in the external application; false when it could not be opened.
APP_EXPORT bool openChat(const QString &phone);
} // namespace support_dailog

// QML access to the support lines.
class APP_EXPORT SupportLines : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Support)
    QML_SINGLETON
    /// Telephone number of the service line.
    Q_PROPERTY(QString servicePhone READ servicePhone CONSTANT)
    /// Telephone number of the customer line.
    Q_PROPERTY(QString customerPhone READ customerPhone CONSTANT)

public:
    static SupportLines *create(QQmlEngine *, QJSEngine *) { return new SupportLines; }

    QString servicePhone() const { return support_dailog::servicePhone(); }
    QString customerPhone() const { return support_dailog::customerPhone(); }
    Q_INVOKABLE QUrl chatLink(const QString &phone) const { return support_dailog::chatLink(phone); }
    Q_INVOKABLE bool openChat(const QString &phone) const { return support_dailog::openChat(phone); }
    Q_INVOKABLE void showSupportDialog() const { support_dailog::showSupportDialog(); }
};
