#pragma once

#include "app_export.h"
#include "base/form_body.h"
#include "models/filter_type.h"
#include "models/record_list_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One income or expense entry of a book: no contact, a category key instead.
struct APP_EXPORT IncomeExpense
{
    Q_GADGET
    QML_VALUE_TYPE(incomeExpense)
    /// The entry's id (0 when the answer had none).
    Q_PROPERTY(int id READ idOrZero)
    /// The book's id; null when none.
    Q_PROPERTY(QVariant book_id READ bookIdValue)
    /// "income" or "expense" as a rule; any other text is kept.
    Q_PROPERTY(QString type MEMBER type)
    /// The amount.
    Q_PROPERTY(double amount MEMBER amount)
    /// The category key ("food", "rent_income", ...); "" when none.
    Q_PROPERTY(QString category MEMBER category)
    /// The date as the backend wrote it; "" when the record had none.
    Q_PROPERTY(QString transaction_date READ transactionDateText)
    /// Free description.
    Q_PROPERTY(QString description MEMBER description)
    /// The book's currency as display text (read only, never sent).
    Q_PROPERTY(QString currency MEMBER currency)
    /// Whether the type is "income".
    Q_PROPERTY(bool isIncome READ isIncome)

public:
    std::optional<int> id;
    std::optional<int> bookId;
    QString type;
    double amount = 0;
    QString category;
    std::optional<QString> transactionDate;
    QString description;
    QString currency;

    // Roles of the list models, one per field.
    enum Role {
        IdRole = Qt::UserRole + 1, ///< id, 0 when none
        BookIdRole,                ///< book_id, null when none
        TypeRole,                  ///< type
        AmountRole,                ///< amount
        CategoryRole,              ///< category key
        TransactionDateRole,       ///< transaction_date, "" when none
        DescriptionRole,           ///< description
        CurrencyRole,              ///< currency text
        IsIncomeRole,              ///< whether the type is "income"
    };

    int idOrZero() const { return id.value_or(0); }
    QVariant bookIdValue() const { return bookId ? QVariant(*bookId) : QVariant(); }
    QString transactionDateText() const { return transactionDate.value_or(QString()); }
    bool isIncome() const { return type == QLatin1String("income"); }

    // Reads every field leniently: nothing in a record makes it unreadable.
    static IncomeExpense fromMap(const QJsonObject &map);
    // The fields of a write, in the backend's order; absent values as "".
    FormBody toMap() const;

    // The categories of each type, labelled by their translation keys.
    static QList<FilterType> incomeCategories();
    static QList<FilterType> expenseCategories();
    // The translation key of a category: "income_category_" or "expense_category_"
    // (by the type) and the key; "category" for an empty key.
    static QString categoryLabel(const QString &type, const QString &category);

    static QHash<int, QByteArray> roleNames();
    QVariant roleData(int role) const;

    bool operator==(const IncomeExpense &) const = default;
};

using IncomeExpenseListModel = TypedListModel<IncomeExpense>;
