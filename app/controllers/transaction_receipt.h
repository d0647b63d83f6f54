#pragma once

#include "app_export.h"
#include "models/contact.h"
#include "models/transaction.h"
#include "platform/share.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

class ContactController;

// The receipt of one transaction: its texts in the receipt's language (English for an
// English interface, Persian otherwise), the contact's balance, and the sharing of
// the drawn receipt as a PNG image.
class APP_EXPORT TransactionReceipt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The transaction shown: a Transaction, or an object with its fields.
    Q_PROPERTY(QVariant transaction READ transactionValue WRITE setTransactionValue NOTIFY inputChanged)
    Q_PROPERTY(bool isCredit READ isCredit WRITE setIsCredit NOTIFY inputChanged)
    /// Currency text; the transaction's own when null or undefined.
    Q_PROPERTY(QVariant currency READ currency WRITE setCurrency NOTIFY inputChanged)
    /// The contact's name; the transaction's own when null or undefined.
    Q_PROPERTY(QVariant contactName READ contactName WRITE setContactName NOTIFY inputChanged)
    /// The receipt's texts by role (see textsFor) and the flags `isCredit`, `english`.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    /// Whether a share is under way.
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)

public:
    explicit TransactionReceipt(QObject *parent = nullptr);

    Transaction transaction() const { return m_transaction; }
    void setTransaction(const Transaction &transaction);
    QVariant transactionValue() const { return QVariant::fromValue(m_transaction); }
    void setTransactionValue(const QVariant &value);
    bool isCredit() const { return m_isCredit; }
    void setIsCredit(bool isCredit);
    QVariant currency() const { return m_currency; }
    void setCurrency(const QVariant &currency);
    QVariant contactName() const { return m_contactName; }
    void setContactName(const QVariant &name);
    QVariantMap texts() const { return m_texts; }
    bool sharing() const { return m_sharing; }

    // The contact's balance as last loaded: the current contact when it is the
    // transaction's, else the first listed contact with its id; the transaction's
    // balance after it when `contacts` is null or has no such contact.
    static double balanceFor(const Transaction &transaction, const ContactController *contacts);
    static double balanceFor(const Transaction &transaction, const std::optional<Contact> &current,
                             const QList<Contact> &contacts);
    // Every text of the receipt for `language` (an interface language code).
    static QVariantMap textsFor(const Transaction &transaction, bool isCredit, const QVariant &currency,
                                const QVariant &contactName, double balance, const QString &language);

    // Encodes the captured receipt as PNG and hands it to the sharing service; shows
    // whether it went through. Empty captures fail. Answers the share's status.
    QCoro::Task<ShareResult::Status> shareImage(QImage image, ImageShareTarget target);
    // From QML: target 0 save as, 1 copy, 2 open. A null image (the capture failed) fails.
    Q_INVOKABLE QCoro::QmlTask share(const QVariant &image, int target);

signals:
    void inputChanged();
    void textsChanged();
    void sharingChanged();

private:
    void refresh();

    Transaction m_transaction;
    bool m_isCredit = false;
    QVariant m_currency;
    QVariant m_contactName;
    QVariantMap m_texts;
    bool m_sharing = false;
};
