/*
 * Drives the transaction screen. It holds the form's texts, date, time and receipt, loads the
 * current book's transactions into the inherited lists, searches and filters them, and sends adds,
 * edits and deletes to TransactionService. Each add or edit validates the form through FormKey and
 * converts the receipt to Base64. Every write shows the backend's answer, then reloads the
 * transactions, the affected contact and the book. List loads go through beginListLoad, so a reply
 * that arrives after a newer load or a book switch is thrown away. The form's notion of now comes
 * from m_clock, which setClock can replace.
 */
#include "controllers/transaction_controller.h"

#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"
#include "core/receipt_picker.h"
#include "core/request_alerts.h"
#include "base/money.h"
#include "base/persian_words.h"
#include "core/transaction_format.h"
#include "core/translator.h"
#include "services/app_calendar.h"
#include "services/ledger_paths.h"
#include "services/receipt_image.h"
#include "services/transaction_service.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Gives the controller only when its type is registered, so callers skip reloads for controllers
// that are not there.
template<class C> C *registered()
{
    const QString type = QString::fromLatin1(C::staticMetaObject.className());
    if (!ControllerRegistry::instance().isRegistered(type))
        return nullptr;
    return find<C>();
}

} // namespace

TransactionController::TransactionController(QObject *parent)
    : TransactionListController(parent),
      m_formKey(new FormKey(this)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    // The form starts at the current date as yyyy-MM-dd and the current time as HH:mm, and the
    // time button's text starts equal to the time.
    const QDateTime now = m_clock();
    m_date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    m_time = now.time().toString(QStringLiteral("HH:mm"));
    m_timeText = m_time;
    connect(&BookSwitch::instance(), &BookSwitch::switched, this, &TransactionController::followSwitch);
}

// Pending loads are dropped before the list is emptied, so a late answer for the previous book
// cannot refill it.
void TransactionController::followSwitch()
{
    dropListLoads();
    setLists({});
    getAll();
}

void TransactionController::onInit()
{
    getAll();
    emit updated();
}

// Closing empties the amount, number, description and amount words and drops pending loads. The
// date, time, receipt and edit state are kept.
void TransactionController::onClose()
{
    m_amount.clear();
    m_number.clear();
    m_description.clear();
    m_amountWords.reset();
    dropListLoads();
    emit fieldsChanged();
}

// Form fields ---------------------------------------------------------------------

void TransactionController::setAmountText(const QString &text)
{
    // When assign reports no change, neither the signal nor the amount words are touched.
    if (!assign(m_amount, text))
        return;
    emit fieldsChanged();
    // The words are computed from the trimmed text, so " 12 " and "12" give the same words.
    setTextAmount(text.trimmed());
}

void TransactionController::setAmountController(const QString &text)
{
    setAmountText(text);
}

void TransactionController::setNumberController(const QString &text)
{
    if (assign(m_number, text))
        emit fieldsChanged();
}

void TransactionController::setDescriptionController(const QString &text)
{
    if (assign(m_description, text))
        emit fieldsChanged();
}

void TransactionController::setTextAmount(const QString &text)
{
    // An empty amount clears the words, so amountWords reads as an empty string.
    if (text.isEmpty())
        m_amountWords.reset();
    else
        m_amountWords = PersianWords::fromText(text);
    emit updated();
}

int TransactionController::nextNumber(const QList<Transaction> &transactions)
{
    int highest = 0;
    // A transaction without a number counts as 0, so an empty list proposes 1. Numbers 3, 7 and 5
    // propose 8.
    for (const Transaction &t : transactions)
        highest = std::max(highest, t.transactionNo.value_or(0));
    return highest + 1;
}

int TransactionController::nextTransactionNo() const
{
    return nextNumber(allTransactions());
}

void TransactionController::clearForm()
{
    // The clock is read once, so the date and time come from the same instant.
    const QDateTime now = m_clock();
    setNumberController(QString::number(nextTransactionNo()));
    setAmountText(QString());
    setDescriptionController(QString());
    m_editAmountText.clear();
    m_date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    m_time = now.time().toString(QStringLiteral("HH:mm"));
    m_timeText = m_time;
    m_isEdit = false;
    // The receipt and the edited transaction are dropped, so the next save is an add without an
    // image.
    m_receiptPath.reset();
    m_editTransaction.reset();
    m_formKey->clearErrors();
    emit updated();
}

std::optional<QString> TransactionController::clockOf(const QString &text)
{
    // Only a leading H:MM or HH:MM is read, after the digits are made ASCII; anything after it is
    // ignored. The minute needs two digits, so "7:5" gives none.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const QRegularExpressionMatch m = clock.match(_normalizeDigits(text.trimmed()));
    if (!m.hasMatch())
        return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    // Out-of-range values such as 24:00 or 12:60 give none.
    if (hour > 23 || minute > 59)
        return std::nullopt;
    // Hour and minute are zero-padded to two digits each.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

void TransactionController::setData(const Transaction &transaction)
{
    m_editTransaction = transaction;
    m_isEdit = true;
    setNumberController(transaction.transactionNo ? QString::number(*transaction.transactionNo) : QString());
    // The field takes whole amounts; an amount it cannot show is kept unless changed.
    m_editAmountText = QString::number(qint64(std::llround(transaction.amount)));
    // For example, a stored 1250.6 shows as 1251. If that text is left as it is, formTransaction
    // sends 1250.6 back.
    setAmountText(m_editAmountText);
    setDescriptionController(transaction.description);
    // Without a stored date, the form keeps its previous date and time.
    const QString stored = transaction.transactionDate.trimmed();
    if (!stored.isEmpty()) {
        setDateFromApi(stored);
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList parts = stored.split(blanks, Qt::SkipEmptyParts);
        // Only a second blank-separated word can set the time; one that clockOf cannot read leaves
        // the time as it was.
        if (parts.size() > 1) {
            if (const std::optional<QString> clock = clockOf(parts.at(1))) {
                m_time = *clock;
                m_timeText = *clock;
            }
        }
    }
    // A receipt picked for a new transaction that was given up belongs to no edit.
    m_receiptPath.reset();
    m_formKey->clearErrors();
    emit updated();
}

QString TransactionController::_normalizeDigits(const QString &text)
{
    return money::asciiDigits(text);
}

void TransactionController::setDateFromApi(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Only the first blank-separated word is used, with its digits made ASCII.
    const QString word = _normalizeDigits(text.trimmed().split(blanks, Qt::SkipEmptyParts).value(0));
    static const QRegularExpression separators(QStringLiteral("[-/]"));
    const QStringList parts = word.split(separators);
    bool ok = false;
    const int year = parts.value(0).toInt(&ok);
    // A year from 1000 to 1600 is read as a Jalali date and converted to Gregorian. A month or day
    // that does not parse becomes 1, and a year that does not parse fails the check.
    if (parts.size() >= 3 && ok && year >= 1000 && year <= 1600) {
        auto part = [&parts](int i) {
            bool good = false;
            const int n = parts.at(i).toInt(&good);
            return good ? n : 1;
        };
        const QDate gregorian = JalaliDate{year, part(1), part(2)}.toDate();
        // When the conversion gives an invalid date, the word is kept as it came.
        m_date = gregorian.isValid() ? gregorian.toString(QStringLiteral("yyyy-MM-dd")) : word;
    } else {
        // Any other text, such as a yyyy-MM-dd date with a year above 1600, is stored unchanged.
        m_date = word;
    }
    emit updated();
}

void TransactionController::setDate(const QString &text)
{
    m_date = _normalizeDigits(text);
    emit updated();
}

void TransactionController::setTime(const QString &text)
{
    m_time = _normalizeDigits(text);
    emit updated();
}

void TransactionController::setTimeText(const QString &text)
{
    m_timeText = _normalizeDigits(text);
    emit updated();
}

bool TransactionController::valid()
{
    // Until the form's key is shown, nothing is validated and the form counts as invalid.
    if (!m_formKey->shown())
        return false;
    // Both fields are validated and published in one call, so the errors for number and amount
    // appear together.
    return m_formKey->publish({{QStringLiteral("number"), TransactionFormat::validateNumber(m_number)},
                               {QStringLiteral("amount"), TransactionFormat::validateAmount(m_amount)}});
}

Transaction TransactionController::formTransaction(std::optional<int> contactId) const
{
    Transaction t;
    const QString number = m_number.trimmed();
    // An empty or non-numeric number leaves transactionNo unset rather than 0.
    if (!number.isEmpty()) {
        bool ok = false;
        const int n = number.toInt(&ok);
        if (ok)
            t.transactionNo = n;
    }
    // While editing, an untouched amount text sends the stored amount, so a fractional amount is
    // not rounded by the edit.
    if (m_isEdit && m_editTransaction && m_amount.trimmed() == m_editAmountText)
        t.amount = m_editTransaction->amount;
    else
        t.amount = m_amount.trimmed().toDouble();
    t.description = m_description.trimmed();
    // Date and time are joined with one space, which setData splits again when the transaction is
    // edited.
    t.transactionDate = m_date + u' ' + m_time;
    t.contactId = contactId;
    t.balanceAfter = 0;
    return t;
}

std::optional<QString> TransactionController::receiptForSending(const QString &title) const
{
    // No receipt gives an empty string, which means sending without an image. Only a file that
    // cannot be converted gives none, after its alert is shown.
    if (!m_receiptPath || m_receiptPath->isEmpty())
        return QString();
    QString errorKey;
    const std::optional<QString> base64 = ReceiptImage::base64Of(*m_receiptPath, &errorKey);
    if (!base64)
        alert::alert(trk(errorKey), title, std::nullopt, false);
    return base64;
}

// Receipt -------------------------------------------------------------------------

QCoro::QmlTask TransactionController::pickImage()
{
    // self is a QPointer, so the picker's result is ignored once the controller is gone. A
    // cancelled pick still emits updated.
    return loaded([](QPointer<TransactionController> self) -> QCoro::Task<void> {
        const std::optional<QString> path = co_await ReceiptPicker::pick();
        if (!self)
            co_return;
        if (path)
            self->setReceipt(*path);
        else
            emit self->updated();
    }(this));
}

void TransactionController::setReceipt(const QString &path)
{
    QString p = path;
    // file: URLs are turned into local paths; an empty result removes the receipt.
    if (p.startsWith(QLatin1String("file:")))
        p = QUrl(p).toLocalFile();
    m_receiptPath = p.isEmpty() ? std::nullopt : std::optional<QString>(p);
    emit updated();
}

void TransactionController::clearReceipt()
{
    m_receiptPath.reset();
    emit updated();
}

// Loads ---------------------------------------------------------------------------

QCoro::QmlTask TransactionController::getAll() { return loaded(getAllAsync()); }
QCoro::QmlTask TransactionController::add(const QString &type, int contactId) { return written(addAsync(type, contactId), false); }
QCoro::QmlTask TransactionController::edit(const QString &type, int transactionId) { return written(editAsync(type, transactionId), false); }
QCoro::QmlTask TransactionController::deleteTrans(int transactionId, int contactId) { return written(deleteTransAsync(transactionId, contactId), false); }

QCoro::Task<void> TransactionController::getAllAsync()
{
    co_await loadAll(false);
}

QCoro::Task<void> TransactionController::loadAll(bool forFilter)
{
    // If a newer load or a book switch starts while this one waits, load.current() turns false and
    // the result is thrown away.
    const Load load = beginListLoad(true);
    QList<Transaction> list = co_await TransactionService::getAll();
    if (!load.current())
        co_return;
    setLists(std::move(list));
    // A plain reload resets the filter; the filter's own reload keeps it.
    if (!forFilter)
        resetFilter(false);
}

bool TransactionController::matchesSearch(const Transaction &t, const QString &q)
{
    // Description and contact compare without case, while amount and number must contain q as
    // text. For example, q "25" matches amount 1250 and number 125.
    return t.description.contains(q, Qt::CaseInsensitive) || money::decimalText(t.amount).contains(q)
        || (t.transactionNo && QString::number(*t.transactionNo).contains(q))
        || t.contact.contains(q, Qt::CaseInsensitive);
}

void TransactionController::searchTransactions(const QString &text)
{
    showMatching(text, &matchesSearch);
}

// Writes --------------------------------------------------------------------------

QCoro::Task<void> TransactionController::reloadContact(int contactId, bool listFirst)
{
    // Without a registered contact controller, nothing is reloaded.
    QPointer<ContactController> contacts = registered<ContactController>();
    if (!contacts)
        co_return;
    // A transaction without a contact leaves the shown contact as it is.
    if (contactId <= 0) {
        co_await contacts->getAllAsync();
        co_return;
    }
    // listFirst sets the order of the two reloads. The pointer is checked again between them
    // because the controller may be destroyed during the first await.
    if (listFirst) {
        co_await contacts->getAllAsync();
        if (contacts)
            co_await contacts->getInfoAsync(contactId);
    } else {
        co_await contacts->getInfoAsync(contactId);
        if (contacts)
            co_await contacts->getAllAsync();
    }
}

QCoro::Task<bool> TransactionController::addAsync(QString type, int contactId)
{
    // An invalid form stops before the busy state and before any request.
    if (!valid())
        co_return false;
    QPointer<TransactionController> self(this);
    Busy busy(this);
    const QString title = QStringLiteral("ثبت تراکنش");
    const std::optional<QString> receipt = receiptForSending(title);
    // A receipt that cannot be read stops the add; its alert has already been shown.
    if (!receipt)
        co_return false;
    Transaction t = formTransaction(contactId);
    t.type = type;
    t.receipt = *receipt;
    const WriteAnswer answer = co_await TransactionService::add(t);
    const bool ok = request_alerts::showAnswer(answer, title);
    if (!self || !ok)
        co_return ok;
    // The form is reset first, so the proposal counts the list as it was.
    clearForm();
    co_await getAllAsync();
    co_await reloadContact(contactId, true);
    // After an add, the default book is reloaded. Edit and delete instead reload the book whose id
    // is stored.
    if (BookController *books = registered<BookController>())
        co_await books->loadDefaultAsync();
    co_return ok;
}

QCoro::Task<bool> TransactionController::editAsync(QString type, int transactionId)
{
    if (!valid())
        co_return false;
    QPointer<TransactionController> self(this);
    Busy busy(this);
    const QString title = QStringLiteral("ویرایش تراکنش");
    const std::optional<QString> receipt = receiptForSending(title);
    if (!receipt)
        co_return false;
    Transaction t = formTransaction(std::nullopt);
    t.type = type;
    // An empty receipt keeps the stored image.
    t.receipt = *receipt;
    // The contact to reload comes from the transaction being edited, because the form is sent
    // without a contact id. It is 0 when there is none.
    const int contactId = m_editTransaction ? m_editTransaction->contactId.value_or(0) : 0;
    const WriteAnswer answer = co_await TransactionService::update(t, transactionId);
    const bool ok = request_alerts::showAnswer(answer, title);
    if (!self || !ok)
        co_return ok;
    co_await getAllAsync();
    co_await reloadContact(contactId, true);
    if (BookController *books = registered<BookController>())
        co_await books->getBookAsync(ledger_paths::storedBookIdOrZero(), false);
    // The form is cleared last, after the reloads, and only if the controller survived them.
    if (self)
        clearForm();
    co_return ok;
}

QCoro::Task<bool> TransactionController::deleteTransAsync(int transactionId, int contactId)
{
    QPointer<TransactionController> self(this);
    Busy busy(this);
    const WriteAnswer answer = co_await TransactionService::remove(transactionId);
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("حذف تراکنش"));
    if (!self || !ok)
        co_return ok;
    co_await getAllAsync();
    // A delete reloads the contact's info before the contact list, the reverse of add and edit.
    co_await reloadContact(contactId, false);
    if (BookController *books = registered<BookController>())
        co_await books->getBookAsync(ledger_paths::storedBookIdOrZero(), false);
    co_return ok;
}

// Filter --------------------------------------------------------------------------

void TransactionController::setType(const QVariant &value)
{
    setFilterType(value);
}

void TransactionController::clearFilter()
{
    resetFilter(false);
}

QCoro::Task<bool> TransactionController::filterTransactionsAsync()
{
    // A filter that wants everything reloads the full list and keeps the chosen filter.
    if (transactionFilter().wantsAll()) {
        co_await loadAll(true);
        co_return true;
    }
    const Load load = beginListLoad(true);
    const TransactionFilter f = transactionFilter();
    std::optional<QList<Transaction>> list =
        co_await TransactionService::getFilteredTransactions(f.sentType(), f.startDate, f.endDate);
    // A stale answer resolves to false without touching the lists.
    if (!load.current())
        co_return false;
    co_return takeFiltered(std::move(list));
}
