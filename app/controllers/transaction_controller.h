#pragma once

#include "app_export.h"
#include "controllers/ledger_controller.h"
#include "core/form_key.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The current book's transactions with their local search and numbering, the
// transaction form, and the writes with the reloads that follow them.
class APP_EXPORT TransactionController : public TransactionListController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TransactionController is found in the controller registry")
    /// The form's amount text (ASCII digits).
    Q_PROPERTY(QString amountController READ amountController WRITE setAmountController NOTIFY fieldsChanged)
    /// The form's transaction number text (optional).
    Q_PROPERTY(QString numberController READ numberController WRITE setNumberController NOTIFY fieldsChanged)
    /// The form's description.
    Q_PROPERTY(QString descriptionController READ descriptionController WRITE setDescriptionController NOTIFY fieldsChanged)
    /// Key of the transaction form (fields "number", "amount").
    Q_PROPERTY(FormKey *formKey READ formKey CONSTANT)
    /// The form edits an existing transaction.
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY updated)
    /// The transaction being edited (an empty record while there is none).
    Q_PROPERTY(Transaction editTransaction READ editTransactionValue NOTIFY updated)
    /// Whether a transaction is being edited.
    Q_PROPERTY(bool hasEditTransaction READ hasEditTransaction NOTIFY updated)
    /// The form's date, Gregorian YYYY-MM-DD.
    Q_PROPERTY(QString date READ date NOTIFY updated)
    /// The form's time, HH:MM (24-hour).
    Q_PROPERTY(QString time READ time NOTIFY updated)
    /// The time as the form's time button shows it (ASCII digits).
    Q_PROPERTY(QString timeText READ timeText NOTIFY updated)
    /// Type chosen in the filter sheet; null when none.
    Q_PROPERTY(QVariant filterType READ filterTypeValue NOTIFY updated)
    /// Path of the attached receipt image; "" when none.
    Q_PROPERTY(QString receiptPath READ receiptPath NOTIFY updated)
    /// The form's amount in Persian words; "" when the amount is empty.
    Q_PROPERTY(QString amountWords READ amountWords NOTIFY updated)
    /// The number proposed for a new transaction.
    Q_PROPERTY(int nextTransactionNo READ nextTransactionNo NOTIFY updated)

public:
    explicit TransactionController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString amountController() const { return m_amount; }
    QString numberController() const { return m_number; }
    QString descriptionController() const { return m_description; }
    void setAmountController(const QString &text);
    void setNumberController(const QString &text);
    void setDescriptionController(const QString &text);
    FormKey *formKey() const { return m_formKey; }
    bool isEdit() const { return m_isEdit; }
    const std::optional<Transaction> &editTransaction() const { return m_editTransaction; }
    Transaction editTransactionValue() const { return m_editTransaction.value_or(Transaction()); }
    bool hasEditTransaction() const { return m_editTransaction.has_value(); }
    QString date() const { return m_date; }
    QString time() const { return m_time; }
    QString timeText() const { return m_timeText; }
    QVariant filterTypeValue() const { return chosenTypeValue(); }
    QString receiptPath() const { return m_receiptPath.value_or(QString()); }
    QString amountWords() const { return m_amountWords.value_or(QString()); }
    int nextTransactionNo() const;

    // The largest number among the transactions (none counting 0), plus one.
    static int nextNumber(const QList<Transaction> &transactions);
    // Whether a transaction matches the local search text q (trimmed, lower case).
    static bool matchesSearch(const Transaction &t, const QString &q);
    // "HH:MM" of a stored time ("9:05:02" is "09:05"); none when it does not read.
    static std::optional<QString> clockOf(const QString &text);
    // The transaction the form describes, with the given contact id.
    Transaction formTransaction(std::optional<int> contactId) const;

    // Slots for the screens; failures are reported and end the operation.
    Q_INVOKABLE QCoro::QmlTask getAll();
    Q_INVOKABLE void setTextAmount(const QString &text);
    Q_INVOKABLE void clearForm();
    Q_INVOKABLE void setData(const Transaction &transaction);
    Q_INVOKABLE void setDateFromApi(const QString &text);
    Q_INVOKABLE static QString _normalizeDigits(const QString &text);
    Q_INVOKABLE void setDate(const QString &text);
    Q_INVOKABLE void setTime(const QString &text);
    Q_INVOKABLE void setTimeText(const QString &text);
    Q_INVOKABLE bool valid();
    // Resolve to true when the backend took the write.
    Q_INVOKABLE QCoro::QmlTask add(const QString &type, int contactId);
    Q_INVOKABLE QCoro::QmlTask edit(const QString &type, int transactionId);
    // Resolves to true when the backend took the delete.
    Q_INVOKABLE QCoro::QmlTask deleteTrans(int transactionId, int contactId);
    Q_INVOKABLE void searchTransactions(const QString &text);
    // Opens the receipt picker; a picked image is attached.
    Q_INVOKABLE QCoro::QmlTask pickImage();
    // Attaches a prepared receipt file (what the picker hands back).
    Q_INVOKABLE void setReceipt(const QString &path);
    Q_INVOKABLE void clearReceipt();
    Q_INVOKABLE void setType(const QVariant &value);
    Q_INVOKABLE void clearFilter();

    // The same operations for C++ callers; errors pass on.
    QCoro::Task<void> getAllAsync();
    QCoro::Task<bool> addAsync(QString type, int contactId);
    QCoro::Task<bool> editAsync(QString type, int transactionId);
    // True when the backend took the delete.
    QCoro::Task<bool> deleteTransAsync(int transactionId, int contactId);
    QCoro::Task<bool> filterTransactionsAsync() override;

    // Test hook: the clock the form's "today" and "now" come from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void fieldsChanged();

private:
    // The current book changed: the previous book's list goes and its loads under way
    // are dropped; the new book's list loads.
    void followSwitch();
    void setAmountText(const QString &text);
    // The receipt's Base64 ("" without one); none when the file cannot be used (shown).
    std::optional<QString> receiptForSending(const QString &title) const;
    QCoro::Task<void> reloadContact(int contactId, bool listFirst);
    // The whole list; unless it is the filter's own reload, no filter is chosen after it.
    QCoro::Task<void> loadAll(bool forFilter);

    QString m_amount;
    QString m_number;
    QString m_description;
    FormKey *m_formKey;
    bool m_isEdit = false;
    std::optional<Transaction> m_editTransaction;
    // The amount text an edit started with, standing for the stored amount.
    QString m_editAmountText;
    QString m_date;
    QString m_time;
    QString m_timeText;
    std::optional<QString> m_receiptPath;
    std::optional<QString> m_amountWords;
    std::function<QDateTime()> m_clock;
};
