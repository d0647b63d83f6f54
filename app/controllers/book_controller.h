#pragma once

#include "app_export.h"
#include "controllers/ledger_controller.h"
#include "core/form_key.h"
#include "models/book.h"
#include "models/transaction.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The user's books, the book form and one loaded book (the current book, or the one
// opened on the book page) with its transactions and totals recomputed from them.
class APP_EXPORT BookController : public LedgerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BookController is found in the controller registry")
    /// The listed books: allBooks narrowed by the search.
    Q_PROPERTY(RecordListModel *books READ booksModel CONSTANT)
    /// All books of the user as last loaded.
    Q_PROPERTY(RecordListModel *allBooks READ allBooksModel CONSTANT)
    /// The loaded book with its recomputed totals (an empty book while there is none).
    Q_PROPERTY(Book book READ bookValue NOTIFY bookChanged)
    /// Whether a book is loaded.
    Q_PROPERTY(bool hasBook READ hasBook NOTIFY bookChanged)
    /// A load of the book is under way.
    Q_PROPERTY(bool bookLoading READ bookLoading NOTIFY bookChanged)
    /// The last load of the book ended in a failure (no answer and no cached copy).
    Q_PROPERTY(bool bookFailed READ bookFailed NOTIFY bookChanged)
    /// The transactions of the loaded book.
    Q_PROPERTY(RecordListModel *transactions READ transactionsModel CONSTANT)
    /// The book name of the add and the edit form.
    Q_PROPERTY(QString nameController READ nameController WRITE setNameController NOTIFY nameControllerChanged)
    /// The search text of the book page.
    Q_PROPERTY(QString searchController READ searchController WRITE setSearchController NOTIFY searchControllerChanged)
    /// Key of the add form (fields "name", "currency").
    Q_PROPERTY(FormKey *formKey READ formKey CONSTANT)
    /// Key of the edit form (fields "name", "currency").
    Q_PROPERTY(FormKey *editFormKey READ editFormKey CONSTANT)
    /// The currency chosen in the form; null when none.
    Q_PROPERTY(QVariant currencyId READ currencyIdValue NOTIFY updated)
    /// The id of the book being edited; null when none.
    Q_PROPERTY(QVariant editId READ editIdValue NOTIFY updated)

public:
    explicit BookController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    const QList<Book> &books() const { return m_books->records(); }
    const QList<Book> &allBooks() const { return m_allBooks->records(); }
    const std::optional<Book> &book() const { return m_book; }
    const QList<Transaction> &transactions() const { return m_transactions->records(); }
    std::optional<int> currencyId() const { return m_currencyId; }
    std::optional<int> editId() const { return m_editId; }

    RecordListModel *booksModel() const { return m_books; }
    RecordListModel *allBooksModel() const { return m_allBooks; }
    RecordListModel *transactionsModel() const { return m_transactions; }
    Book bookValue() const { return m_book.value_or(Book()); }
    bool hasBook() const { return m_book.has_value(); }
    bool bookLoading() const { return m_bookPending; }
    bool bookFailed() const { return m_bookFailed; }
    QVariant currencyIdValue() const { return m_currencyId ? QVariant(*m_currencyId) : QVariant(); }
    QVariant editIdValue() const { return m_editId ? QVariant(*m_editId) : QVariant(); }
    QString nameController() const { return m_name; }
    void setNameController(const QString &text);
    QString searchController() const { return m_search; }
    void setSearchController(const QString &text);
    FormKey *formKey() const { return m_formKey; }
    FormKey *editFormKey() const { return m_editFormKey; }

    // The totals of a book's transactions: credits in, debits out, in less out, each
    // rounded to the shown precision; other types count in neither.
    static Book withTotals(Book book, const QList<Transaction> &transactions);
    // Field checks: "" when the value passes, else the message key.
    static QString validateName(const QString &text);
    static QString validateCurrency(std::optional<int> currencyId);

    // Slots for the screens; failures are reported and end the operation.
    Q_INVOKABLE QCoro::QmlTask getAll();
    Q_INVOKABLE QCoro::QmlTask loadDefault();
    Q_INVOKABLE QCoro::QmlTask getBook(int bookId, bool showLoading = true);
    Q_INVOKABLE QCoro::QmlTask getTransactions(int bookId);
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void setData(const Book &book);
    Q_INVOKABLE void setCurrencyId(const QVariant &id);
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool valid();
    Q_INVOKABLE bool validEdit();
    Q_INVOKABLE QCoro::QmlTask add();
    Q_INVOKABLE QCoro::QmlTask updateBook();
    Q_INVOKABLE QCoro::QmlTask deleteBook(int bookId);

    // The same operations for C++ callers; errors pass on.
    QCoro::Task<void> getAllAsync();
    QCoro::Task<void> loadDefaultAsync();
    QCoro::Task<void> getBookAsync(int bookId, bool showLoading);
    // The list it showed; none when a newer load overtook it.
    QCoro::Task<std::optional<QList<Transaction>>> getTransactionsAsync(int bookId);
    QCoro::Task<void> addAsync();
    QCoro::Task<bool> updateBookAsync();
    QCoro::Task<bool> deleteBookAsync(int bookId);

    std::optional<int> _currencyIdFromNameOrSymbol(const std::optional<QString> &text) const;

signals:
    void bookChanged();
    void nameControllerChanged();
    void searchControllerChanged();

private:
    // The current book changed: the previous book's loads are dropped, the book list
    // and the new current book load.
    void followSwitch();
    // The stored current book no longer exists: its id, name and currency are removed
    // and the screens that mirror them read the store again.
    void dropStoredBook();
    void setBookPending(bool pending, bool failed = false);
    void setCurrency(std::optional<int> id);
    bool checkForm(FormKey *key);

    BookListModel *m_books;
    BookListModel *m_allBooks;
    TransactionListModel *m_transactions;
    std::optional<Book> m_book;
    QString m_name;
    QString m_search;
    FormKey *m_formKey;
    FormKey *m_editFormKey;
    std::optional<int> m_currencyId;
    std::optional<int> m_editId;
    quint64 m_listGeneration = 0;
    quint64 m_bookGeneration = 0;
    quint64 m_transactionsGeneration = 0;
    bool m_bookPending = false;
    bool m_bookFailed = false;
};
