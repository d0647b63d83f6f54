/*
 * Drives the income and expense page: the entry form with its fields, checks and amount in words,
 * the totals, the type filter with a local search, and the writes. Loads go through setLists into
 * m_allEntries, and showMatching copies the entries that match the search text into m_entries,
 * which the totals read. The list generation goes up on close and on a book switch, so only a load
 * that is still current sets the lists. Writes check the form and show the backend's answer; on
 * success they clear the form, reload the filtered list and, when BookController is registered,
 * its default book.
 */
#include "controllers/income_expense_controller.h"

#include "base/money.h"
#include "base/persian_words.h"
#include "controllers/book_controller.h"
#include "base/text_limits.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"
#include "core/request_alerts.h"
#include "services/app_calendar.h"
#include "services/income_expense_service.h"
#include "services/ledger_paths.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Title of the alerts that show the backend's answers to writes.
const QString kTitle = QStringLiteral("Income and expense");

// Year, month and day with zero padding, the form in which the form keeps a readable date and
// sends it.
QString isoOf(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

IncomeExpenseController::IncomeExpenseController(QObject *parent)
    : LedgerController(parent),
      m_entries(new IncomeExpenseListModel(this)),
      m_allEntries(new IncomeExpenseListModel(this)),
      m_typeFilters(new FilterTypeListModel(this)),
      m_incomeCategories(new FilterTypeListModel(this)),
      m_expenseCategories(new FilterTypeListModel(this)),
      m_formKey(new FormKey(this)),
      m_clock([] { return QDate::currentDate(); })
{
    // The filter's choices; "all", like no choice, loads the whole list in filterItemsAsync.
    m_typeFilters->setRecords(
        FilterType::sameLabels({QStringLiteral("all"), QStringLiteral("income"), QStringLiteral("expense")}));
    m_incomeCategories->setRecords(IncomeExpense::incomeCategories());
    m_expenseCategories->setRecords(IncomeExpense::expenseCategories());
    m_date = today();
    // A new current book: loads of the previous one are dropped, its list is loaded
    // the way the page shows it (type filter and search kept).
    connect(&BookSwitch::instance(), &BookSwitch::switched, this, [this](int) {
        // Raising the generation makes answers of loads begun for the previous book be dropped.
        ++m_listGeneration;
        filterItems();
    });
}

void IncomeExpenseController::onInit()
{
    // The start loads the whole list whatever type filter is chosen.
    getAll();
    emit updated();
}

void IncomeExpenseController::onClose()
{
    // The fields are cleared directly rather than through their setters, so the amount words are
    // reset here. The generation bump drops loads still running.
    m_amount.clear();
    m_description.clear();
    m_search.clear();
    m_amountWords.reset();
    ++m_listGeneration;
    emit fieldsChanged();
}

QString IncomeExpenseController::today() const
{
    return isoOf(m_clock());
}

// Null when no BookController is registered; currencySymbol and reloadAfterWrite then leave the
// book out.
BookController *IncomeExpenseController::books() const
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (!registry.isRegistered(QString::fromLatin1(BookController::staticMetaObject.className())))
        return nullptr;
    return registry.find<BookController>();
}

// Fields --------------------------------------------------------------------------

void IncomeExpenseController::setAmountController(const QString &text)
{
    // Typed Persian or Arabic-Indic digits and decimal sign are shown in ASCII.
    const QString ascii = money::asciiDigits(text).replace(QChar(0x066B), QLatin1Char('.'));
    // When assign reports no change, nothing is emitted and the words are not worked out again.
    if (!assign(m_amount, ascii))
        return;
    emit fieldsChanged();
    // Surrounding blanks do not reach the words; a blank amount resets them.
    setTextAmount(ascii.trimmed());
}

void IncomeExpenseController::setDescriptionController(const QString &text)
{
    if (assign(m_description, text))
        emit fieldsChanged();
}

void IncomeExpenseController::setSearchController(const QString &text)
{
    if (assign(m_search, text))
        emit fieldsChanged();
}

void IncomeExpenseController::setTextAmount(const QString &text)
{
    if (text.isEmpty())
        m_amountWords.reset();
    else
        m_amountWords = PersianWords::fromText(text);
    emit updated();
}

const QList<FilterType> &IncomeExpenseController::categoryOptions() const
{
    // Any form type other than "income" gets the expense categories.
    return m_formType == QLatin1String("income") ? m_incomeCategories->records() : m_expenseCategories->records();
}

RecordListModel *IncomeExpenseController::categoryOptionsModel() const
{
    return m_formType == QLatin1String("income") ? m_incomeCategories : m_expenseCategories;
}

void IncomeExpenseController::setFormType(const QString &type)
{
    m_formType = type;
    const QList<FilterType> &options = categoryOptions();
    // A category that the new type does not offer is dropped, so an income category does not stay
    // chosen on an expense.
    if (m_category && std::none_of(options.cbegin(), options.cend(), [this](const FilterType &f) {
            return f.value == *m_category;
        }))
        m_category.reset();
    emit updated();
}

void IncomeExpenseController::setCategory(const QVariant &key)
{
    m_category = textOrNone(key);
    emit updated();
}

void IncomeExpenseController::setDate(const QString &text)
{
    // The date is kept as typed, in ASCII digits; validateDate judges it later.
    m_date = money::asciiDigits(text);
    emit updated();
}

JalaliDate IncomeExpenseController::selectedJalaliDate() const
{
    // A date that does not parse falls back to today's date.
    const std::optional<QDate> d = AppCalendar::parse(m_date);
    return d ? JalaliDate::fromDate(*d) : JalaliDate::fromDate(m_clock());
}

void IncomeExpenseController::clearForm()
{
    setAmountController(QString());
    setDescriptionController(QString());
    m_formType = QStringLiteral("expense");
    m_category.reset();
    m_date = today();
    // Needed when the amount was already empty: the setter then reports no change and leaves the
    // words as they were.
    m_amountWords.reset();
    m_formKey->clearErrors();
    emit updated();
}

void IncomeExpenseController::setData(const IncomeExpense &entry)
{
    m_formType = entry.type;
    // A whole amount whose text ends in ".0", such as "1500.0", is shown as "1500".
    QString amount = money::decimalText(entry.amount);
    if (amount.endsWith(QLatin1String(".0")))
        amount.chop(2);
    setAmountController(amount);
    // The options depend on m_formType, which was set just before; a category the type does not
    // offer is left unchosen.
    const QList<FilterType> &options = categoryOptions();
    const bool known = std::any_of(options.cbegin(), options.cend(),
                                   [&entry](const FilterType &f) { return f.value == entry.category; });
    m_category = known ? std::optional<QString>(entry.category) : std::nullopt;
    setDescriptionController(entry.description);
    // An entry without a date text leaves the form's date as it was.
    if (!entry.transactionDateText().isEmpty())
        setDateFromApi(entry.transactionDateText());
    m_formKey->clearErrors();
    emit updated();
}

void IncomeExpenseController::setDateFromApi(const QString &text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    // Only the first blank-separated piece is used, so a time after the date is ignored; it is
    // split on "-" or "/".
    const QString first = money::asciiDigits(text.trimmed()).section(blank, 0, 0);
    static const QRegularExpression separators(QStringLiteral("[-/]"));
    const QStringList pieces = first.split(separators);
    bool ok = false;
    const int year = pieces.value(0).toInt(&ok);
    m_date = first;
    // A year from 1000 to 1600 is read as a Jalali date and stored as the Gregorian day; for
    // example, year 1402 is converted, while year 2023 is kept as written.
    if (pieces.size() >= 3 && ok && year >= 1000 && year <= 1600) {
        auto piece = [&pieces](int i) {
            bool good = false;
            const int n = pieces.at(i).toInt(&good);
            // A month or day that is not a number counts as 1.
            return good ? n : 1;
        };
        // A day the calendar does not have (month 13, day 32, the 30th of Esfand of
        // a common year) stays as written, and the form refuses it.
        const QDate gregorian = JalaliDate{year, piece(1), piece(2)}.toDate();
        if (gregorian.isValid())
            m_date = isoOf(gregorian);
    }
    emit updated();
}

// Checks --------------------------------------------------------------------------

std::optional<double> IncomeExpenseController::readAmount(const QString &text)
{
    // The text is trimmed and converted to ASCII digits, and the Arabic decimal sign becomes ".".
    // The pattern accepts an optional sign with digits and an optional fraction, as in "-3", "12."
    // or ".5". It refuses "1e5", "1,000" and blank text.
    QString t = money::asciiDigits(text.trimmed());
    t.replace(QChar(0x066B), QLatin1Char('.'));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString IncomeExpenseController::validateAmount(const QString &text)
{
    // Blank text gets its own key before the number is read; a negative amount passes.
    if (text.trimmed().isEmpty())
        return QStringLiteral("amount_required");
    return readAmount(text) ? QString() : QStringLiteral("amount_invalid");
}

QString IncomeExpenseController::validateCategory(const std::optional<QString> &key)
{
    // A key of only blanks counts as no category.
    return key && !key->trimmed().isEmpty() ? QString() : QStringLiteral("category_required");
}

QString IncomeExpenseController::validateDate(const QString &text)
{
    return AppCalendar::parse(text) ? QString() : QStringLiteral("date_invalid");
}

QString IncomeExpenseController::validateDescription(const QString &text)
{
    // Measured after trimming, the way formEntry sends the description.
    return text_limits::fits(text.trimmed(), text_limits::kDescription) ? QString() : QStringLiteral("text_too_long");
}

bool IncomeExpenseController::valid()
{
    // While the form key reports the form not shown, no check runs and no message is published.
    if (!m_formKey->shown())
        return false;
    // All four checks run, so every field gets its message at the same time.
    return m_formKey->publish({{QStringLiteral("amount"), validateAmount(m_amount)},
                               {QStringLiteral("category"), validateCategory(m_category)},
                               {QStringLiteral("date"), validateDate(m_date)},
                               {QStringLiteral("description"), validateDescription(m_description)}});
}

IncomeExpense IncomeExpenseController::formEntry() const
{
    IncomeExpense e;
    e.type = m_formType;
    // An unreadable amount becomes 0; saveAsync calls valid() before it builds the entry.
    e.amount = readAmount(m_amount).value_or(0);
    e.category = m_category.value_or(QString());
    const std::optional<QDate> day = AppCalendar::parse(m_date);
    // A date that parses is sent in ISO form; any other text is sent as typed.
    e.transactionDate = day ? isoOf(*day) : m_date;
    e.description = m_description.trimmed();
    return e;
}

// Totals --------------------------------------------------------------------------

IncomeExpenseController::Totals IncomeExpenseController::totalsOf(const QList<IncomeExpense> &entries)
{
    // Entries whose type is neither "income" nor "expense" count in neither sum; the balance is
    // rounded after subtracting.
    money::Sum income;
    money::Sum expense;
    for (const IncomeExpense &e : entries) {
        if (e.type == QLatin1String("income"))
            income.add(e.amount);
        else if (e.type == QLatin1String("expense"))
            expense.add(e.amount);
    }
    Totals t{income.value(), expense.value(), 0};
    t.balance = money::round(t.income - t.expense);
    return t;
}

// Each total is worked out in a full pass over the shown list, so the search text narrows the
// totals too.
double IncomeExpenseController::totalIncome() const
{
    return totalsOf(entries()).income;
}

double IncomeExpenseController::totalExpense() const
{
    return totalsOf(entries()).expense;
}

double IncomeExpenseController::balance() const
{
    return totalsOf(entries()).balance;
}

QString IncomeExpenseController::currencySymbol() const
{
    BookController *b = books();
    if (!b)
        return {};
    // The symbol follows the book BookController holds.
    if (m_watchedBooks != b) {
        m_watchedBooks = b;
        connect(b, &BookController::bookChanged, this, &IncomeExpenseController::updated, Qt::UniqueConnection);
    }
    // Empty while BookController holds no book.
    return b->book() ? b->book()->currency : QString();
}

// Lists ---------------------------------------------------------------------------

bool IncomeExpenseController::matchesSearch(const IncomeExpense &e, const QString &q)
{
    // q must already be trimmed and in lower case. The amount is matched in its decimal text, so
    // "150" finds "1500.0".
    return e.category.toLower().contains(q) || e.description.toLower().contains(q)
        || money::decimalText(e.amount).contains(q);
}

void IncomeExpenseController::showMatching()
{
    // A blank search shows every loaded entry.
    const QString q = m_search.trimmed().toLower();
    if (q.isEmpty()) {
        m_entries->setRecords(allEntries());
    } else {
        QList<IncomeExpense> found;
        for (const IncomeExpense &e : allEntries())
            if (matchesSearch(e, q))
                found.append(e);
        m_entries->setRecords(std::move(found));
    }
    emit updated();
}

void IncomeExpenseController::search(const QString &text)
{
    setSearchController(text);
    showMatching();
}

void IncomeExpenseController::setLists(QList<IncomeExpense> list)
{
    m_allEntries->setRecords(std::move(list));
    // The search text on screen keeps narrowing the new list.
    showMatching();
}

void IncomeExpenseController::setType(const QVariant &value)
{
    // Only stores the choice; the list changes when filterItems runs.
    m_filterType = textOrNone(value);
    emit updated();
}

QCoro::QmlTask IncomeExpenseController::getAll() { return loaded(getAllAsync()); }
QCoro::QmlTask IncomeExpenseController::filterItems() { return loaded(filterItemsAsync()); }
QCoro::QmlTask IncomeExpenseController::add() { return written(addAsync(), false); }
QCoro::QmlTask IncomeExpenseController::edit(int entryId) { return written(editAsync(entryId), false); }
QCoro::QmlTask IncomeExpenseController::deleteItem(int entryId) { return written(deleteItemAsync(entryId), false); }

QCoro::Task<void> IncomeExpenseController::getAllAsync()
{
    // Only an answer whose load is still current, with no switch or close since it began, replaces
    // the lists.
    const Load load(this, m_listGeneration, true);
    QList<IncomeExpense> list = co_await IncomeExpenseService::getAll();
    if (load.current())
        setLists(std::move(list));
}

QCoro::Task<void> IncomeExpenseController::filterItemsAsync()
{
    // No choice, or "all", loads the whole list.
    if (!m_filterType || *m_filterType == QLatin1String("all")) {
        co_await getAllAsync();
        co_return;
    }
    const Load load(this, m_listGeneration, true);
    QList<IncomeExpense> list = co_await IncomeExpenseService::getFiltered(*m_filterType);
    if (load.current())
        setLists(std::move(list));
}

// Writes --------------------------------------------------------------------------

QCoro::Task<void> IncomeExpenseController::reloadAfterWrite()
{
    QPointer<IncomeExpenseController> self(this);
    // The write went through: a failing reload is reported as a load, not as the write's.
    co_await loaded(filterItemsAsync());
    if (!self)
        co_return;
    // The book is reloaded after the list; this step is skipped when no BookController is
    // registered.
    if (QPointer<BookController> b = books())
        co_await loaded(b->loadDefaultAsync());
}

QCoro::Task<bool> IncomeExpenseController::addAsync()
{
    return saveAsync(std::nullopt);
}

QCoro::Task<bool> IncomeExpenseController::editAsync(int entryId)
{
    return saveAsync(entryId);
}

QCoro::Task<bool> IncomeExpenseController::saveAsync(std::optional<int> entryId)
{
    // An invalid form sends nothing and raises no busy flag.
    if (!valid())
        co_return false;
    QPointer<IncomeExpenseController> self(this);
    Busy busy(this);
    IncomeExpense entry = formEntry();
    WriteAnswer answer;
    if (entryId) {
        // The id travels in the path only.
        answer = co_await IncomeExpenseService::update(entry, *entryId);
    } else {
        // Only a new entry is given the current book's id.
        entry.bookId = ledger_paths::bookId();
        answer = co_await IncomeExpenseService::add(entry);
    }
    request_alerts::showAnswer(answer, kTitle);
    // The answer is shown even when the controller is gone; then no reload runs.
    if (!self || !answer.success)
        co_return answer.success;
    // The form is cleared before the reload, so the next entry starts blank even if the reload
    // fails.
    clearForm();
    co_await reloadAfterWrite();
    co_return true;
}

QCoro::Task<bool> IncomeExpenseController::deleteItemAsync(int entryId)
{
    QPointer<IncomeExpenseController> self(this);
    Busy busy(this);
    // A delete runs no form check and leaves the form as it is.
    const WriteAnswer answer = co_await IncomeExpenseService::remove(entryId);
    request_alerts::showAnswer(answer, kTitle);
    if (!self || !answer.success)
        co_return answer.success;
    co_await reloadAfterWrite();
    co_return true;
}
