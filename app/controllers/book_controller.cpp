/*
 * BookController keeps the list of account books, the stored current book with its transactions
 * and totals, a separately opened book whose transactions can be filtered, and the add and edit
 * form fields. Each load holds a Load on one generation counter and checks current() after every
 * await. Bumping that counter on a switch, a close or a newer load makes older answers return
 * without touching state. Writes run through written(), show the backend's answer as an alert and
 * then reload the list. A change to the stored book also updates the stored data and asks
 * SettingController and MainController to read it again.
 */
#include "controllers/book_controller.h"

#include "controllers/currency_controller.h"
#include "controllers/main_controller.h"
#include "controllers/setting_controller.h"
#include "controllers/transaction_controller.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"
#include "core/local_search.h"
#include "core/request_alerts.h"
#include "base/money.h"
#include "services/book_service.h"
#include "services/ledger_paths.h"

#include <QScopeGuard>

// The list models and form keys are children of this controller and live as long as it does.
BookController::BookController(QObject *parent)
    : LedgerController(parent),
      m_books(new BookListModel(this)),
      m_allBooks(new BookListModel(this)),
      m_transactions(new TransactionListModel(this)),
      m_formKey(new FormKey(this)),
      m_editFormKey(new FormKey(this)),
      m_openedShown(new TransactionListModel(this))
{
    // Every book switch resets the current book and reloads, wherever the switch was started.
    connect(&BookSwitch::instance(), &BookSwitch::switched, this, &BookController::followSwitch);
}

void BookController::followSwitch()
{
    // These three bumps make list, book and transaction answers for the previous book land as late
    // and be dropped; the opened-book counter is left as it is.
    ++m_listGeneration;
    ++m_bookGeneration;
    ++m_transactionsGeneration;
    m_book.reset();
    m_transactions->clear();
    emit bookChanged();
    emit updated();
    getAll();
    loadDefault();
}

// The settings and the app bar read the stored book again.
void BookController::rereadStoredBook()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (registry.hasInstance(QStringLiteral("SettingController")))
        registry.find<SettingController>()->getBook();
    if (registry.hasInstance(QStringLiteral("MainController")))
        registry.find<MainController>()->getInfo();
}

void BookController::dropStoredBook()
{
    // The three stored keys go together, so no stored name or currency outlives its id.
    constant::clearData({QStringLiteral("book_id"), QStringLiteral("book"), QStringLiteral("currency_id")});
    rereadStoredBook();
}

void BookController::followCurrentBook(const QString &name, int currencyId)
{
    // The current book was renamed or changed currency: the stored copy follows, so the
    // app bar and the exports show the new name and currency. The book stays the same,
    // so nothing is switched.
    constant::saveData(QStringLiteral("book"), name);
    // A currency id of 0 or less, as given when the book has none, leaves the stored currency
    // untouched.
    if (currencyId > 0)
        constant::saveIntData(QStringLiteral("currency_id"), currencyId);
    rereadStoredBook();
    loadDefault();
}

void BookController::setBookPending(bool pending, bool failed)
{
    // Emits only on a real change, so repeated calls with the same flags cause no redraws.
    if (m_bookPending == pending && m_bookFailed == failed)
        return;
    m_bookPending = pending;
    m_bookFailed = failed;
    emit bookChanged();
}

void BookController::onInit()
{
    getAll();
    loadDefault();
}

void BookController::onClose()
{
    // Only the fields named here are cleared; the currency and edit id stay.
    m_name.clear();
    m_search.clear();
    m_book.reset();
    m_bookPending = false;
    m_bookFailed = false;
    m_addDraft.reset();
    // Answers still under way find nothing to fill.
    ++m_bookGeneration;
    ++m_listGeneration;
    ++m_transactionsGeneration;
    ++m_openedGeneration;
    forgetOpened();
    emit bookChanged();
}

void BookController::setNameController(const QString &text)
{
    if (m_name == text)
        return;
    m_name = text;
    emit nameControllerChanged();
}

void BookController::setSearchController(const QString &text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchControllerChanged();
}

// Credits count in, debits count out, and any other type is ignored. For example, credits of 100
// and 50.5 and a debit of 30 give totalIn 150.5, totalOut 30 and balance 120.5.
Book BookController::withTotals(Book book, const QList<Transaction> &transactions)
{
    money::Sum in;
    money::Sum out;
    for (const Transaction &t : transactions) {
        if (t.type == QLatin1String("credit"))
            in.add(t.amount);
        else if (t.type == QLatin1String("debit"))
            out.add(t.amount);
    }
    book.totalIn = in.value();
    book.totalOut = out.value();
    book.balance = money::round(book.totalIn - book.totalOut);
    return book;
}

QString BookController::validateName(const QString &text)
{
    // Checked as it is sent: a name of blanks would be sent empty.
    return text.trimmed().isEmpty() ? QStringLiteral("name_required") : QString();
}

QString BookController::validateCurrency(std::optional<int> currencyId)
{
    return currencyId ? QString() : QStringLiteral("currency_required");
}

QCoro::QmlTask BookController::getAll()
{
    return loaded(getAllAsync());
}

QCoro::QmlTask BookController::loadDefault()
{
    return loaded(loadDefaultAsync());
}

QCoro::QmlTask BookController::getBook(int bookId, bool showLoading)
{
    return loaded(getBookAsync(bookId, showLoading));
}

// The lambda awaits the list task inside a task that yields nothing; the list is dropped here
// because getTransactionsAsync has already filled the model.
QCoro::QmlTask BookController::getTransactions(int bookId)
{
    return loaded([](BookController *self, int id) -> QCoro::Task<void> {
        co_await self->getTransactionsAsync(id);
    }(this, bookId));
}

QCoro::QmlTask BookController::add()
{
    return written(addAsync());
}

QCoro::QmlTask BookController::updateBook()
{
    return written(updateBookAsync(), false);
}

QCoro::QmlTask BookController::deleteBook(int bookId)
{
    return written(deleteBookAsync(bookId), false);
}

QCoro::Task<void> BookController::getAllAsync()
{
    // The list load shows the busy state; a newer list load or a switch makes this answer late.
    const Load load(this, m_listGeneration, true);
    QList<Book> list = co_await BookService::books();
    if (!load.current())
        co_return;
    // Both models get the same records; m_books is the one that search later narrows.
    m_allBooks->setRecords(list);
    m_books->setRecords(std::move(list));
    emit updated();
}

QCoro::Task<void> BookController::loadDefaultAsync()
{
    co_await getBookAsync(ledger_paths::storedBookIdOrZero(), false);
}

QCoro::Task<void> BookController::getBookAsync(int bookId, bool showLoading)
{
    // The loading flag is shown only when the caller asks; the pending flag is always set.
    const Load load(this, m_bookGeneration, showLoading);
    setBookPending(true);
    // Ends on every path, failures included, unless a newer load took over.
    bool finished = false;
    // If this load is still current when it ends, pending clears and failed is set unless finished
    // was reached. For example, when the transaction load is overtaken while the book load stays
    // current, the book shows as failed.
    const auto pending = qScopeGuard([this, &load, &finished] {
        if (load.current())
            setBookPending(false, !finished);
    });
    std::optional<Book> book = co_await BookService::getBook(bookId);
    if (!load.current())
        co_return;
    // The book is shown at once without totals; totals replace it after the transactions arrive.
    m_book = book;
    if (!book) {
        // No book: nothing of the previous one stays on screen.
        ++m_transactionsGeneration;
        m_transactions->clear();
        // Stored data is dropped only when the missing book is the stored one.
        if (bookId > 0 && bookId == ledger_paths::storedBookIdOrZero())
            dropStoredBook();
        finished = true;
        emit bookChanged();
        emit updated();
        co_return;
    }
    emit bookChanged();

    // Transactions run under their own counter, so a separate getTransactions call can overtake
    // them and leave list empty here.
    const std::optional<QList<Transaction>> list = co_await getTransactionsAsync(book->id.value_or(0));
    if (!load.current() || !list)
        co_return;
    finished = true;
    m_book = withTotals(*book, *list);
    emit bookChanged();
    emit updated();
}

QCoro::Task<std::optional<QList<Transaction>>> BookController::getTransactionsAsync(int bookId)
{
    // No busy state; the callers own it.
    const Load load(this, m_transactionsGeneration, false);
    emit updated();
    QList<Transaction> list = co_await BookService::transactions(bookId);
    // A late answer yields nullopt so that no totals are ever built from another load's list.
    if (!load.current())
        co_return std::nullopt;
    m_transactions->setRecords(list);
    emit updated();
    co_return list;
}

QCoro::QmlTask BookController::openBook(int bookId)
{
    return loaded(openBookAsync(bookId));
}

QCoro::Task<void> BookController::openBookAsync(int bookId)
{
    const Load load(this, m_openedGeneration, true);
    // Each open starts with no search and all types shown.
    m_openedSearch.clear();
    m_openedType = QStringLiteral("all");
    // Another book's details never stand in for this one's while it loads.
    if (!m_opened || m_opened->id != std::optional<int>(bookId))
        forgetOpened();
    std::optional<Book> book = co_await BookService::getBook(bookId);
    if (!load.current())
        co_return;
    if (!book) {
        forgetOpened();
        co_return;
    }
    // The book is shown before its transactions arrive; totals replace it afterwards.
    m_opened = book;
    emit openedBookChanged();
    QList<Transaction> list = co_await BookService::transactions(book->id.value_or(0));
    if (!load.current())
        co_return;
    m_opened = withTotals(*book, list);
    m_openedAll = std::move(list);
    showOpened();
}

void BookController::forgetOpened()
{
    m_opened.reset();
    m_openedAll.clear();
    m_openedShown->clear();
    emit openedBookChanged();
    emit updated();
}

void BookController::showOpened()
{
    // "all" becomes an empty query, so no type filter is applied; the search text is trimmed and
    // lowercased before matching.
    const QString type = m_openedType == QLatin1String("all") ? QString() : m_openedType;
    const QList<Transaction> ofType = localSearch(
        m_openedAll, type, [](const Transaction &t, const QString &wanted) { return t.type == wanted; });
    m_openedShown->setRecords(
        localSearch(ofType, m_openedSearch.trimmed().toLower(), &TransactionController::matchesSearch));
    emit openedBookChanged();
    emit updated();
}

void BookController::searchOpened(const QString &text)
{
    m_openedSearch = text;
    showOpened();
}

void BookController::filterOpened(const QString &type)
{
    // Any type other than credit or debit falls back to all.
    m_openedType = type == QLatin1String("credit") || type == QLatin1String("debit") ? type : QStringLiteral("all");
    showOpened();
}

void BookController::search(const QString &text)
{
    // The search runs over the full list each time, case-insensitive on the name, so narrowing
    // never compounds.
    m_books->setRecords(localSearch(allBooks(), text.toLower(),
                                    [](const Book &b, const QString &q) { return b.name.toLower().contains(q); }));
    emit updated();
}

std::optional<int> BookController::_currencyIdFromNameOrSymbol(const std::optional<QString> &text) const
{
    // Without a text or a registered CurrencyController there is no id.
    if (!text || !ControllerRegistry::instance().isRegistered(QStringLiteral("CurrencyController")))
        return std::nullopt;
    return find<CurrencyController>()->idFromNameOrSymbol(*text);
}

void BookController::setData(const Book &book)
{
    // The add form's draft is saved only on the first edit, so moving between edits still returns
    // to what the add form held.
    if (!m_addDraft)
        m_addDraft = AddDraft{m_name, m_currencyId};
    m_editId = book.id;
    setNameController(book.name);
    // A book without a currency id gets one matched from its currency name or symbol.
    m_currencyId = book.currencyId ? book.currencyId : _currencyIdFromNameOrSymbol(book.currency);
    emit updated();
}

void BookController::setCurrency(std::optional<int> id)
{
    m_currencyId = id;
    emit updated();
}

void BookController::setCurrencyId(const QVariant &id)
{
    bool ok = false;
    const int n = id.toInt(&ok);
    // An invalid, null or non-numeric value clears the currency; "12" gives 12 and "abc" gives
    // none.
    setCurrency(id.isValid() && !id.isNull() && ok ? std::optional<int>(n) : std::nullopt);
}

void BookController::leaveEdit()
{
    m_editId.reset();
    m_editFormKey->clearErrors();
    // The draft comes back only if an edit saved one, so leaving with no draft keeps the current
    // fields.
    if (m_addDraft) {
        setNameController(m_addDraft->name);
        m_currencyId = m_addDraft->currencyId;
        m_addDraft.reset();
    }
    emit updated();
}

void BookController::clear()
{
    setNameController(QString());
    m_currencyId.reset();
    m_editId.reset();
    m_addDraft.reset();
    m_formKey->clearErrors();
    m_editFormKey->clearErrors();
    emit updated();
}

bool BookController::checkForm(FormKey *key)
{
    // A hidden form fails without publishing any errors.
    if (!key->shown())
        return false;
    return key->publish({{QStringLiteral("name"), validateName(m_name)},
                         {QStringLiteral("currency"), validateCurrency(m_currencyId)}});
}

bool BookController::valid()
{
    return checkForm(m_formKey);
}

bool BookController::validEdit()
{
    return checkForm(m_editFormKey);
}

QCoro::Task<void> BookController::addAsync()
{
    if (!valid())
        co_return;
    if (!m_currencyId) {
        alert::alert(QStringLiteral("لطفا ارز دفتر را انتخاب کنید!"), QStringLiteral("ثبت دفتر حساب"), std::nullopt,
                     false);
        co_return;
    }
    // The controller may be destroyed during the await; self is checked before members are touched
    // afterwards.
    QPointer<BookController> self(this);
    // The busy state lasts until the coroutine ends, reload included.
    Busy busy(this);
    Book book;
    book.name = m_name.trimmed();
    book.currencyId = m_currencyId;
    const WriteAnswer answer = co_await BookService::add(book);
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("دفتر حساب"));
    if (!self || !ok)
        co_return;
    // The form is cleared only after the list has reloaded and the controller still exists.
    co_await getAllAsync();
    if (self)
        clear();
}

QCoro::Task<bool> BookController::updateBookAsync()
{
    if (!validEdit())
        co_return false;
    QPointer<BookController> self(this);
    Busy busy(this);
    Book book;
    book.name = m_name.trimmed();
    book.currencyId = m_currencyId;
    // The edited id is kept across the await so that it can be compared with m_editId afterwards.
    const std::optional<int> edited = m_editId;
    const WriteAnswer answer = co_await BookService::update(book, edited.value_or(0));
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("Account book"));
    if (self && ok) {
        // The edit is over, unless the page was left meanwhile: the add form gets back
        // what it held.
        if (m_editId == edited)
            leaveEdit();
        // Renaming the stored book or changing its currency carries over to the stored copy.
        if (edited && *edited == ledger_paths::storedBookIdOrZero())
            followCurrentBook(book.name, book.currencyId.value_or(0));
        co_await getAllAsync();
    }
    co_return ok;
}

QCoro::Task<bool> BookController::deleteBookAsync(int bookId)
{
    QPointer<BookController> self(this);
    Busy busy(this);
    const WriteAnswer answer = co_await BookService::remove(bookId);
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("Account book"));
    if (!self || !ok)
        co_return ok;
    // The current book itself is gone: it is no longer stored and the dashboard says so.
    if (m_opened && m_opened->id == std::optional<int>(bookId)) {
        // The bump keeps an open of this book that is still under way from refilling it.
        ++m_openedGeneration;
        forgetOpened();
    }
    // Checked before dropStoredBook, which clears the stored id this comparison reads.
    const bool wasCurrent = bookId > 0 && bookId == ledger_paths::storedBookIdOrZero();
    if (wasCurrent)
        dropStoredBook();
    co_await getAllAsync();
    // Once the stored id is dropped, this loads id 0, so the dashboard shows no book.
    if (self && wasCurrent)
        co_await loadDefaultAsync();
    co_return ok;
}
