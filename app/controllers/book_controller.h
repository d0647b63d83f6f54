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

// The user's books, the book form, the current book with its transactions and totals
// recomputed from them (what the dashboard shows), and apart from it the book opened on
// the book page, loaded the same way.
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
    /// The book opened on the book page with its recomputed totals (an empty book while
    /// there is none); opening it leaves `book` as it is.
    Q_PROPERTY(Book openedBook READ openedBookValue NOTIFY openedBookChanged)
    /// Whether an opened book is loaded.
    Q_PROPERTY(bool hasOpenedBook READ hasOpenedBook NOTIFY openedBookChanged)
    /// The opened book's transactions narrowed by its page's search and type filter.
    Q_PROPERTY(RecordListModel *openedTransactions READ openedTransactionsModel CONSTANT)
    /// The type the opened book's transactions are narrowed to: "all", "credit" or "debit".
    Q_PROPERTY(QString openedType READ openedType NOTIFY openedBookChanged)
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
    const std::optional<Book> &openedBook() const { return m_opened; }
    const QList<Transaction> &openedTransactions() const { return m_openedShown->records(); }
    std::optional<int> currencyId() const { return m_currencyId; }
    std::optional<int> editId() const { return m_editId; }

    RecordListModel *booksModel() const { return m_books; }
    RecordListModel *allBooksModel() const { return m_allBooks; }
    RecordListModel *transactionsModel() const { return m_transactions; }
    RecordListModel *openedTransactionsModel() const { return m_openedShown; }
    Book openedBookValue() const { return m_opened.value_or(Book()); }
    bool hasOpenedBook() const { return m_opened.has_value(); }
    QString openedType() const { return m_openedType; }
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
    // Loads a book of the list for its page (busy meanwhile) into openedBook, with its
    // transactions; the current book stays. A later open overtakes an earlier one.
    Q_INVOKABLE QCoro::QmlTask openBook(int bookId);
    // Narrows the opened book's shown transactions by a text (contact, description,
    // amount or number) and a type ("all", "credit", "debit").
    Q_INVOKABLE void searchOpened(const QString &text);
    Q_INVOKABLE void filterOpened(const QString &type);
    // Prepares the edit form with the book; what the add form held is kept for leaveEdit().
    Q_INVOKABLE void setData(const Book &book);
    // The edit form is left: no book is edited and the add form gets back what it held
    // before the edit began.
    Q_INVOKABLE void leaveEdit();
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
    QCoro::Task<void> openBookAsync(int bookId);
    // The list it showed; none when a newer load overtook it.
    QCoro::Task<std::optional<QList<Transaction>>> getTransactionsAsync(int bookId);
    QCoro::Task<void> addAsync();
    QCoro::Task<bool> updateBookAsync();
    QCoro::Task<bool> deleteBookAsync(int bookId);

    std::optional<int> _currencyIdFromNameOrSymbol(const std::optional<QString> &text) const;

signals:
    void bookChanged();
    void openedBookChanged();
    void nameControllerChanged();
    void searchControllerChanged();

private:
    // The current book changed: the previous book's loads are dropped, the book list
    // and the new current book load.
    void followSwitch();
    // The stored current book no longer exists: its id, name and currency are removed
    // and the screens that mirror them read the store again.
    void dropStoredBook();
    void followCurrentBook(const QString &name, int currencyId);
    void rereadStoredBook();
    void setBookPending(bool pending, bool failed = false);
    void setCurrency(std::optional<int> id);
    bool checkForm(FormKey *key);
    void showOpened();
    void forgetOpened();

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
    // The add form's name and currency while the edit form borrows the fields.
    struct AddDraft
    {
        QString name;
        std::optional<int> currencyId;
    };
    std::optional<AddDraft> m_addDraft;
    std::optional<Book> m_opened;
    QList<Transaction> m_openedAll;
    TransactionListModel *m_openedShown;
    QString m_openedSearch;
    QString m_openedType = QStringLiteral("all");
    quint64 m_openedGeneration = 0;
    quint64 m_listGeneration = 0;
    quint64 m_bookGeneration = 0;
    quint64 m_transactionsGeneration = 0;
    bool m_bookPending = false;
    bool m_bookFailed = false;
};
