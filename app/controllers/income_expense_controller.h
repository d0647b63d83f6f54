#pragma once

#include "app_export.h"
#include "base/jalali_date.h"
#include "controllers/ledger_controller.h"
#include "core/form_key.h"
#include "helpers/api_helper.h"
#include "models/filter_type.h"
#include "models/income_expense.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class BookController;

// The current book's income and expenses: the loaded and the shown entries with
// their totals, the local search, the type filter and the entry form.
class APP_EXPORT IncomeExpenseController : public LedgerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("IncomeExpenseController is found in the controller registry")
    /// The shown entries: allEntries narrowed by the search text.
    Q_PROPERTY(RecordListModel *entries READ entriesModel CONSTANT)
    /// The entries as last loaded (or as the type filter answered).
    Q_PROPERTY(RecordListModel *allEntries READ allEntriesModel CONSTANT)
    /// The form's amount text.
    Q_PROPERTY(QString amountController READ amountController WRITE setAmountController NOTIFY fieldsChanged)
    /// The form's description.
    Q_PROPERTY(QString descriptionController READ descriptionController WRITE setDescriptionController NOTIFY fieldsChanged)
    /// The list page's search text.
    Q_PROPERTY(QString searchController READ searchController WRITE setSearchController NOTIFY fieldsChanged)
    /// Key of the entry form (fields "amount", "category", "date", "description").
    Q_PROPERTY(FormKey *formKey READ formKey CONSTANT)
    /// The form's date, Gregorian YYYY-MM-DD as a rule.
    Q_PROPERTY(QString date READ date NOTIFY updated)
    /// The form's type, "income" or "expense".
    Q_PROPERTY(QString formType READ formType NOTIFY updated)
    /// The category key chosen in the form; null when none.
    Q_PROPERTY(QVariant category READ categoryValue NOTIFY updated)
    /// The value chosen in the list's type filter; null when none.
    Q_PROPERTY(QVariant filterType READ filterTypeValue NOTIFY updated)
    /// The form's amount in Persian words; "" when there are none.
    Q_PROPERTY(QString amountWords READ amountWords NOTIFY updated)
    /// Choices of the type filter: all, income, expense (roles label, value).
    Q_PROPERTY(RecordListModel *typeFilters READ typeFiltersModel CONSTANT)
    /// The five income categories (roles label, value).
    Q_PROPERTY(RecordListModel *incomeCategories READ incomeCategoriesModel CONSTANT)
    /// The ten expense categories (roles label, value).
    Q_PROPERTY(RecordListModel *expenseCategories READ expenseCategoriesModel CONSTANT)
    /// The categories of the form's type.
    Q_PROPERTY(RecordListModel *categoryOptions READ categoryOptionsModel NOTIFY updated)
    /// Sum of the shown income entries.
    Q_PROPERTY(double totalIncome READ totalIncome NOTIFY updated)
    /// Sum of the shown expense entries.
    Q_PROPERTY(double totalExpense READ totalExpense NOTIFY updated)
    /// totalIncome less totalExpense.
    Q_PROPERTY(double balance READ balance NOTIFY updated)
    /// Currency text of the book BookController holds; "" when none.
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY updated)
    /// The form's date as a Jalali day (yyyy/MM/dd); today when the date does not read.
    Q_PROPERTY(QString selectedJalaliDate READ selectedJalaliDateText NOTIFY updated)

public:
    explicit IncomeExpenseController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    const QList<IncomeExpense> &entries() const { return m_entries->records(); }
    const QList<IncomeExpense> &allEntries() const { return m_allEntries->records(); }
    RecordListModel *entriesModel() const { return m_entries; }
    RecordListModel *allEntriesModel() const { return m_allEntries; }
    RecordListModel *typeFiltersModel() const { return m_typeFilters; }
    RecordListModel *incomeCategoriesModel() const { return m_incomeCategories; }
    RecordListModel *expenseCategoriesModel() const { return m_expenseCategories; }
    RecordListModel *categoryOptionsModel() const;
    const QList<FilterType> &categoryOptions() const;

    QString amountController() const { return m_amount; }
    QString descriptionController() const { return m_description; }
    QString searchController() const { return m_search; }
    void setAmountController(const QString &text);
    void setDescriptionController(const QString &text);
    void setSearchController(const QString &text);
    FormKey *formKey() const { return m_formKey; }
    QString date() const { return m_date; }
    QString formType() const { return m_formType; }
    const std::optional<QString> &category() const { return m_category; }
    QVariant categoryValue() const { return orNull(m_category); }
    const std::optional<QString> &filterType() const { return m_filterType; }
    QVariant filterTypeValue() const { return orNull(m_filterType); }
    QString amountWords() const { return m_amountWords.value_or(QString()); }
    const std::optional<QString> &amountWordsValue() const { return m_amountWords; }

    double totalIncome() const;
    double totalExpense() const;
    double balance() const;
    QString currencySymbol() const;
    JalaliDate selectedJalaliDate() const;
    QString selectedJalaliDateText() const { return selectedJalaliDate().toString(); }

    // The sums of the entries of type "income" and "expense" (other types count in
    // neither), and income less expense, each rounded to the shown precision.
    struct Totals
    {
        double income = 0;
        double expense = 0;
        double balance = 0;
    };
    static Totals totalsOf(const QList<IncomeExpense> &entries);

    // A plain decimal number in ASCII, Persian or Arabic-Indic digits, with an
    // optional sign and one point ("." or "٫"); none for anything else.
    static std::optional<double> readAmount(const QString &text);
    // Field checks: "" when the value passes, else the message key.
    static QString validateAmount(const QString &text);
    static QString validateCategory(const std::optional<QString> &key);
    static QString validateDate(const QString &text);
    // At most the backend's limit of characters, counted after trimming.
    static QString validateDescription(const QString &text);
    // Whether an entry matches the local search text q (trimmed, lower case).
    static bool matchesSearch(const IncomeExpense &e, const QString &q);
    // The entry the form describes (no id, no book id).
    IncomeExpense formEntry() const;

    // Slots for the screens; failures are reported and end the operation.
    Q_INVOKABLE QCoro::QmlTask getAll();
    Q_INVOKABLE void setType(const QVariant &value);
    Q_INVOKABLE QCoro::QmlTask filterItems();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void setFormType(const QString &type);
    Q_INVOKABLE void setCategory(const QVariant &key);
    Q_INVOKABLE void setDate(const QString &text);
    Q_INVOKABLE void setTextAmount(const QString &text);
    Q_INVOKABLE void clearForm();
    Q_INVOKABLE void setData(const IncomeExpense &entry);
    Q_INVOKABLE void setDateFromApi(const QString &text);
    Q_INVOKABLE bool valid();
    // Resolve to true when the backend took the write.
    Q_INVOKABLE QCoro::QmlTask add();
    Q_INVOKABLE QCoro::QmlTask edit(int entryId);
    Q_INVOKABLE QCoro::QmlTask deleteItem(int entryId);
    // The translation key of an entry's category label.
    Q_INVOKABLE static QString categoryText(const QString &type, const QString &category)
    {
        return IncomeExpense::categoryLabel(type, category);
    }

    // The same operations for C++ callers; errors pass on.
    QCoro::Task<void> getAllAsync();
    QCoro::Task<void> filterItemsAsync();
    QCoro::Task<bool> addAsync();
    QCoro::Task<bool> editAsync(int entryId);
    QCoro::Task<bool> deleteItemAsync(int entryId);

    // Test hook: the clock the form's "today" comes from.
    void setClock(std::function<QDate()> clock) { m_clock = std::move(clock); }

signals:
    void fieldsChanged();

private:
    // A new entry (no id) or a change to one; the form is checked first.
    QCoro::Task<bool> saveAsync(std::optional<int> entryId);
    void setLists(QList<IncomeExpense> list);
    void showMatching();
    QString today() const;
    // After a write the backend took: the lists as the page shows them, then the book.
    QCoro::Task<void> reloadAfterWrite();
    BookController *books() const;

    IncomeExpenseListModel *m_entries;
    IncomeExpenseListModel *m_allEntries;
    FilterTypeListModel *m_typeFilters;
    FilterTypeListModel *m_incomeCategories;
    FilterTypeListModel *m_expenseCategories;
    QString m_amount;
    QString m_description;
    QString m_search;
    FormKey *m_formKey;
    QString m_date;
    QString m_formType = QStringLiteral("expense");
    std::optional<QString> m_category;
    std::optional<QString> m_filterType;
    std::optional<QString> m_amountWords;
    std::function<QDate()> m_clock;
    quint64 m_listGeneration = 0;
    mutable QPointer<BookController> m_watchedBooks;
};
