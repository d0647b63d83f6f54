/*
 * Keeps the current book's contacts, the add and edit form, the contact sign-in form and the
 * current contact with its transaction lists and filter, and restores a signed-in contact's
 * session at start. Each load holds a Load tied to a generation counter (m_contactsGeneration for
 * the list, m_infoGeneration for the current contact, beginListLoad for transactions) and drops
 * its answer once that counter has moved on, so book switches, close, logout and newer loads bump
 * the counters before they reset state. The slots hand each Async coroutine to loaded() or
 * written(). m_bookContacts keeps the last full list for local search, and m_usernameFollowsPhone
 * ties the username to the phone. A contact restore runs at most once, and restoreAtStart joins it
 * with a time bound.
 */
#include "controllers/contact_controller.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "constants/preferences.h"
#include "controllers/book_controller.h"
#include "core/alert.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"
#include "core/local_search.h"
#include "core/navigator.h"
#include "core/request_alerts.h"
#include "core/transaction_format.h"
#include "core/translator.h"
#include "base/money.h"
#include "base/text_limits.h"
#include "platform/file_saver.h"
#include "platform/share.h"
#include "platform/url_launcher.h"
#include "services/app_calendar.h"
#include "services/contact_service.h"

#include <QCoroSignal>
#include <QRegularExpression>
#include <QSettings>

ContactController::ContactController(QObject *parent)
    : TransactionListController(parent),
      m_contactTypes(new FilterTypeListModel(this)),
      m_contacts(new ContactListModel(this)),
      m_formKey(new FormKey(this)),
      m_authFormKey(new FormKey(this))
{
    m_contactTypes->setRecords(defaultContactTypes());
    // Each book switch runs followSwitch, so one book's contacts never stay on screen under
    // another book.
    connect(&BookSwitch::instance(), &BookSwitch::switched, this, &ContactController::followSwitch);
}

void ContactController::followSwitch()
{
    // Bumping both generations and dropping list loads makes every answer still in flight for the
    // previous book fail its current() check. The local-search cache is emptied before the new
    // book's list loads.
    ++m_contactsGeneration;
    ++m_infoGeneration;
    dropListLoads();
    m_bookContacts.clear();
    showContacts({}, false);
    forgetCurrentContact();
    getAll();
}

void ContactController::forgetCurrentContact()
{
    // Clears the contact together with its transaction lists and filter but leaves the contact
    // list alone. The callers here bump m_infoGeneration first wherever late answers must be
    // dropped.
    m_currentContact.reset();
    resetFilter(false);
    setLists({});
    emit currentContactChanged();
}

QList<FilterType> ContactController::defaultContactTypes()
{
    // Each value v becomes the pair "contact_type_" + v and v itself. For example, "vendor" gives
    // {"contact_type_vendor", "vendor"}.
    QList<FilterType> out;
    for (const char *v : {"individual", "customer", "vendor", "bank", "employee", "business_partner", "organization"})
        out.append({QStringLiteral("contact_type_") + QLatin1String(v), QLatin1String(v)});
    return out;
}

void ContactController::onInit()
{
    const bool isLogin = LocalStore::instance().readBool(QStringLiteral("isLogin"));
    const bool isContactLogin = LocalStore::instance().readBool(QStringLiteral("isContactLogin"));
    // An owner's sign-in wins: with both flags set only the contact list loads, and with neither
    // flag set nothing loads.
    if (isLogin)
        getAll();
    else if (isContactLogin)
        initAuthContact();
}

void ContactController::onClose()
{
    // Only the typed texts are cleared. The selected type, the edit id, the current contact and
    // the username link all stay.
    m_name.clear();
    m_phone.clear();
    m_note.clear();
    m_username.clear();
    m_search.clear();
    // The bumps make loads still running at close drop their answers.
    ++m_contactsGeneration;
    ++m_infoGeneration;
    dropListLoads();
    emit fieldsChanged();
}

// Form fields ---------------------------------------------------------------------

void ContactController::setNameController(const QString &text)
{
    // Emits only when assign reports a change, so setting the same text again is silent.
    if (assign(m_name, text))
        emit fieldsChanged();
}

void ContactController::setPhoneController(const QString &text)
{
    if (!assign(m_phone, text))
        return;
    // While the username follows the phone, each non-empty phone edit copies the trimmed phone
    // into it: typing " 0123456789 " sets the username to "0123456789". Clearing the phone keeps
    // the last username.
    const QString trimmed = text.trimmed();
    if (m_usernameFollowsPhone && !trimmed.isEmpty())
        m_username = trimmed;
    emit fieldsChanged();
}

void ContactController::setNoteController(const QString &text)
{
    if (assign(m_note, text))
        emit fieldsChanged();
}

void ContactController::setUsernameController(const QString &text)
{
    if (!assign(m_username, text))
        return;
    // The username keeps following only while it is empty or equal to the trimmed phone. Typing
    // anything else detaches it until it is cleared or matched again.
    m_usernameFollowsPhone = text.isEmpty() || text == m_phone.trimmed();
    emit fieldsChanged();
}

void ContactController::setSearchController(const QString &text)
{
    if (assign(m_search, text))
        emit fieldsChanged();
}

QString ContactController::usernameInput(const QString &typed)
{
    // Strips every character outside ASCII letters, digits and @#$_, so "a.b c1" becomes "abc1".
    static const QRegularExpression refused(QStringLiteral("[^0-9a-zA-Z@#$_]"));
    return QString(typed).remove(refused);
}

QString ContactController::validateName(const QString &text)
{
    // Leading and trailing spaces count neither for the required check nor for the length limit.
    if (text.trimmed().isEmpty())
        return QStringLiteral("name_required");
    return text_limits::fits(text.trimmed(), text_limits::kName) ? QString() : QStringLiteral("text_too_long");
}

QString ContactController::validateType(const std::optional<QString> &type)
{
    return type && !type->isEmpty() ? QString() : QStringLiteral("contact_type_required");
}

QString ContactController::validatePhone(const QString &text)
{
    // Only the trimmed length is checked, with no digit test. From 10 to 12 characters pass, so an
    // 11-character number passes and a 9-character one gets phone_invalid.
    const QString sent = text.trimmed();
    if (sent.isEmpty())
        return QStringLiteral("phone_required");
    if (sent.size() < 10 || sent.size() > 12)
        return QStringLiteral("phone_invalid");
    return {};
}

QString ContactController::validateUsername(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("username_required");
    return text_limits::fits(text.trimmed(), text_limits::kUsername) ? QString() : QStringLiteral("text_too_long");
}

QString ContactController::validateNote(const QString &text)
{
    // A note is optional: empty text passes and only its length is limited.
    return text_limits::fits(text.trimmed(), text_limits::kNote) ? QString() : QStringLiteral("text_too_long");
}

QString ContactController::validateAuthPhone(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("contact_auth_phone_required") : QString();
}

QString ContactController::validateAuthUsername(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("contact_auth_username_required") : QString();
}

bool ContactController::valid()
{
    // A form that is not shown never validates, so add and update send nothing without it.
    // Otherwise publish gets every field's message, with an empty message meaning the field
    // passes, and its result is returned.
    if (!m_formKey->shown())
        return false;
    return m_formKey->publish({{QStringLiteral("name"), validateName(m_name)},
                               {QStringLiteral("type"), validateType(m_selectedType)},
                               {QStringLiteral("phone"), validatePhone(m_phone)},
                               {QStringLiteral("username"), validateUsername(m_username)},
                               {QStringLiteral("note"), validateNote(m_note)}});
}

bool ContactController::validAuth()
{
    // The sign-in form only requires both fields to be non-blank.
    if (!m_authFormKey->shown())
        return false;
    return m_authFormKey->publish({{QStringLiteral("phone"), validateAuthPhone(m_phone)},
                                   {QStringLiteral("username"), validateAuthUsername(m_username)}});
}

void ContactController::clear()
{
    m_name.clear();
    m_phone.clear();
    m_note.clear();
    m_username.clear();
    // Returns the form to add mode, with the username linked to the phone again. fieldsChanged
    // covers the texts and updated covers the type and edit state.
    m_usernameFollowsPhone = true;
    m_selectedType.reset();
    m_isEdit = false;
    m_editId.reset();
    m_formKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ContactController::setData(const Contact &contact)
{
    m_isEdit = true;
    m_editId = contact.id;
    m_name = contact.name;
    m_phone = contact.phone;
    m_note = contact.note;
    m_username = contact.username;
    // The username follows the phone only if it is empty or already equals the trimmed phone, so
    // editing such a phone carries the username along.
    m_usernameFollowsPhone = m_username.isEmpty() || m_username == m_phone.trimmed();
    m_selectedType = contact.type;
    m_formKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ContactController::setType(const QVariant &value)
{
    // validateType rejects a missing type and an empty one alike.
    m_selectedType = textOrNone(value);
    emit updated();
}

void ContactController::setContactLoading(bool flag)
{
    m_contactLoading = flag;
    emit updated();
}

Contact ContactController::formContact() const
{
    // Builds the contact sent by add and update from trimmed texts, without an id; update passes
    // m_editId on its own. A missing type becomes an empty string, which valid() has already
    // refused.
    Contact c;
    c.name = m_name.trimmed();
    c.phone = m_phone.trimmed();
    c.note = m_note.trimmed();
    c.username = m_username.trimmed();
    c.type = m_selectedType.value_or(QString());
    return c;
}

// Slots ---------------------------------------------------------------------------

QCoro::QmlTask ContactController::getAll() { return loaded(getAllAsync()); }
QCoro::QmlTask ContactController::getInfo(int contactId) { return loaded(getInfoAsync(contactId)); }
QCoro::QmlTask ContactController::getTransactions(int contactId) { return loaded(getTransactionsAsync(contactId)); }
QCoro::QmlTask ContactController::add() { return written(addAsync(), false); }
QCoro::QmlTask ContactController::updateContact() { return written(updateContactAsync(), false); }
QCoro::QmlTask ContactController::deleteContact(int contactId) { return written(deleteContactAsync(contactId), false); }
QCoro::QmlTask ContactController::shareBalance(const QString &how) { return written(shareBalanceAsync(how)); }
QCoro::QmlTask ContactController::filter(const QString &status) { return loaded(filterAsync(status)); }
QCoro::QmlTask ContactController::search() { return loaded(searchAsync()); }
QCoro::QmlTask ContactController::initAuthContact() { return loaded(initAuthContactAsync()); }
QCoro::QmlTask ContactController::authenticateContact() { return written(authenticateContactAsync(), false); }

// Loads ---------------------------------------------------------------------------

void ContactController::showContacts(QList<Contact> list, bool isSearch)
{
    // The search text goes with the list it filtered.
    if (m_searchShown && !isSearch && !m_search.isEmpty()) {
        m_search.clear();
        emit fieldsChanged();
    }
    // Records whether the shown list came from a search, so the next full list knows the search
    // text no longer applies.
    m_searchShown = isSearch;
    m_contacts->setRecords(std::move(list));
    emit updated();
}

QCoro::Task<void> ContactController::getAllAsync()
{
    // The Load holds m_contactsGeneration and shows busy. Only the newest of getAll, filter and
    // search is shown, and only a full list refills m_bookContacts.
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::contacts();
    if (!load.current())
        co_return;
    m_bookContacts = list;
    showContacts(std::move(list), false);
}

QCoro::Task<void> ContactController::getInfoAsync(int contactId)
{
    co_await loadInfo(contactId, true);
}

QCoro::Task<void> ContactController::loadInfo(int contactId, bool busy)
{
    if (contactId <= 0) {
        // No contact to ask for: the page shows none.
        ++m_infoGeneration;
        dropListLoads();
        forgetCurrentContact();
        emit updated();
        co_return;
    }
    // The busy flag also covers the contact's transactions.
    const Load load(this, m_infoGeneration, busy);
    // A book switch, logout or newer open bumps m_infoGeneration and drops this answer. Otherwise
    // the contact shows at once and its transactions load under the same busy flag.
    Contact contact = co_await ContactService::getInfo(contactId);
    if (!load.current())
        co_return;
    m_currentContact = std::move(contact);
    emit currentContactChanged();
    emit updated();
    co_await getTransactionsAsync(contactId);
}

QCoro::Task<void> ContactController::getTransactionsAsync(int contactId)
{
    co_await loadTransactions(contactId, false);
}

QCoro::Task<void> ContactController::loadTransactions(int contactId, bool forFilter)
{
    // The lists are emptied before the request, so no previous contact's rows show meanwhile. A
    // contact id of 0 or below just leaves them empty.
    const Load load = beginListLoad(false);
    setLists({});
    if (contactId <= 0)
        co_return;
    QList<Transaction> list = co_await ContactService::transactions(contactId);
    if (!load.current())
        co_return;
    setLists(std::move(list));
    // A plain load resets the filter to match the fresh list. The filter path keeps the filter it
    // is applying.
    if (!forFilter)
        resetFilter(false);
}

QCoro::Task<void> ContactController::filterAsync(QString status)
{
    // "all" means the full list, which also refreshes m_bookContacts. Any other status asks the
    // backend.
    if (status == QLatin1String("all")) {
        co_await getAllAsync();
        co_return;
    }
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::filter(status);
    if (load.current())
        showContacts(std::move(list), false);
}

QCoro::Task<void> ContactController::searchAsync()
{
    const QString q = m_search.trimmed();
    // Blank search text shows the full list again.
    if (q.isEmpty()) {
        co_await getAllAsync();
        co_return;
    }
    if (!ContactService::isSendableSegment(q)) {
        // "." and ".." cannot travel as a path segment: searched in the book's list.
        ++m_contactsGeneration;
        showContacts(localSearch(m_bookContacts, q, [](const Contact &c, const QString &text) {
            // Name, username and note match case-insensitively, and the phone matches as typed.
            return c.name.contains(text, Qt::CaseInsensitive) || c.phone.contains(text)
                || c.username.contains(text, Qt::CaseInsensitive) || c.note.contains(text, Qt::CaseInsensitive);
        }), true);
        co_return;
    }
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::search(q);
    if (load.current())
        showContacts(std::move(list), true);
}

// Writes --------------------------------------------------------------------------

QCoro::Task<bool> ContactController::addAsync()
{
    // An invalid form returns false without sending anything.
    if (!valid())
        co_return false;
    // self guards every step after an await, since the controller may be destroyed meanwhile. Busy
    // stays on through the reload.
    QPointer<ContactController> self(this);
    Busy busy(this);
    const WriteAnswer answer = co_await ContactService::add(formContact());
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("ثبت طرف حساب ها"));
    if (self && ok) {
        clear();
        co_await getAllAsync();
    }
    co_return ok;
}

QCoro::Task<bool> ContactController::updateContactAsync()
{
    if (!valid())
        co_return false;
    QPointer<ContactController> self(this);
    Busy busy(this);
    // The id is read before clear() resets m_editId, so it is still there for the reload of that
    // contact.
    const int id = m_editId.value_or(0);
    const WriteAnswer answer = co_await ContactService::update(formContact(), id);
    const bool ok = request_alerts::showAnswer(answer, QStringLiteral("ویرایش طرف حساب ها"));
    if (self && ok) {
        clear();
        co_await getInfoAsync(id);
        if (self)
            co_await getAllAsync();
    }
    co_return ok;
}

QCoro::Task<bool> ContactController::deleteContactAsync(int contactId)
{
    // Ids of 0 or below are refused without a request or an alert.
    if (contactId <= 0)
        co_return false;
    QPointer<ContactController> self(this);
    Busy busy(this);
    const WriteAnswer answer = co_await ContactService::remove(contactId);
    const QString title = QStringLiteral("حذف طرف حساب ها");
    // A refusal always says so, also when the backend gave no message or no answer.
    const bool ok = answer.answered && answer.success;
    if (ok || !answer.message.isEmpty())
        request_alerts::showAnswer(answer, title);
    else
        alert::alert(trk("contact_delete_failed"), title, std::nullopt, false);
    if (!self)
        co_return ok;
    // Whatever the answer, the list and the current book are read again; a failed
    // reload does not turn a delete that went through into a refusal.
    try {
        co_await getAllAsync();
        // The book totals are read again only while a BookController is registered.
        if (self && ControllerRegistry::instance().isRegistered(QStringLiteral("BookController")))
            co_await find<BookController>()->loadDefaultAsync();
    } catch (const std::exception &) {
        // The reload's failure is shown but swallowed, so ok still reports the delete itself.
        request_alerts::showFailure(std::current_exception(), false, lcLedger);
    }
    co_return ok;
}

// Local search and the transaction filter -------------------------------------------

bool ContactController::matchesSearch(const Transaction &t, const QString &q)
{
    // Descriptions match case-insensitively. Amounts match by substring of money::decimalText, so
    // "15" matches any amount whose text contains "15".
    return t.description.contains(q, Qt::CaseInsensitive) || money::decimalText(t.amount).contains(q);
}

void ContactController::searchTransactions(const QString &text)
{
    // Without a current contact only an empty search applies.
    if (!m_currentContact && !text.trimmed().isEmpty())
        return;
    showMatching(text, &matchesSearch);
}

void ContactController::setTransType(const QVariant &value)
{
    setFilterType(value);
}

void ContactController::clearTransactionFilter()
{
    resetFilter(true);
}

QCoro::Task<bool> ContactController::filterTransactionsAsync()
{
    // A missing contact counts as id 0.
    const int contactId = m_currentContact ? m_currentContact->id : 0;
    if (transactionFilter().wantsAll()) {
        // When the filter asks for everything, the plain list reloads and the filter is kept.
        // Without a contact this only empties the lists.
        co_await loadTransactions(contactId, true);
        co_return true;
    }
    // Without a current contact there is nothing to filter.
    if (!m_currentContact)
        co_return false;
    const Load load = beginListLoad(false);
    // updated lets the page show the load before the answer comes.
    emit updated();
    const TransactionFilter f = transactionFilter();
    std::optional<QList<Transaction>> list =
        co_await ContactService::getFilteredTransactions(f.sentType(), f.startDate, f.endDate, contactId);
    if (!load.current())
        co_return false;
    // A superseded answer returns false. Otherwise takeFiltered applies the optional list and
    // decides the result.
    co_return takeFiltered(std::move(list));
}

// Contact mode --------------------------------------------------------------------

QCoro::Task<std::optional<Contact>> ContactController::authContactAsync(QString phone, QString username)
{
    const QString title = QStringLiteral("ورود طرف حساب ها");
    // The result is the contact that signInContact takes from the answer, and the answer's alert
    // is shown first.
    const WriteAnswer answer = co_await ContactService::authContact(std::move(phone), std::move(username));
    // An accepted sign-in without a token of its own could not open the account.
    if (answer.answered && answer.success && ContactService::answerToken(answer).isEmpty()) {
        qCWarning(lcLedger, "the contact sign-in answer has no token; nothing is stored");
        alert::alert(trk("contact_auth_no_token"), title, std::nullopt, false);
        co_return std::nullopt;
    }
    request_alerts::showAnswer(answer, title);
    co_return ContactService::signInContact(answer);
}

QCoro::Task<bool> ContactController::authenticateContactAsync()
{
    // While a sign-in runs, further calls return false at once, so repeated taps send only one
    // request.
    if (!validAuth() || m_contactLoading)
        co_return false;
    QPointer<ContactController> self(this);
    setContactLoading(true);
    // The busy button comes back on every path, errors included.
    struct Done
    {
        QPointer<ContactController> c;
        ~Done()
        {
            if (c)
                c->setContactLoading(false);
        }
    } done{self};
    // Phone and username are sent trimmed.
    const std::optional<Contact> contact = co_await authContactAsync(m_phone.trimmed(), m_username.trimmed());
    if (!self || !contact)
        co_return false;
    // Nothing of a previous contact stays: its late answers are dropped and the
    // sign-in's own contact is shown until its fresh copy is read.
    ++m_infoGeneration;
    dropListLoads();
    forgetCurrentContact();
    m_currentContact = *contact;
    emit currentContactChanged();
    emit updated();
    try {
        co_await getInfoAsync(contact->id);
    } catch (const std::exception &) {
        // Signed in all the same: the page shows the contact of the answer.
        request_alerts::showFailure(std::current_exception(), false, lcLedger);
    }
    // The sign-in has already succeeded. Fields are cleared and the page replaced only if the
    // controller still exists.
    if (!self)
        co_return true;
    m_phone.clear();
    m_username.clear();
    m_usernameFollowsPhone = true;
    m_authFormKey->clearErrors();
    emit fieldsChanged();
    Navigator::instance().replaceAll(QStringLiteral("pages/AuthContactDetailPage"));
    co_return true;
}

QCoro::Task<void> ContactController::initAuthContactAsync()
{
    // A second caller waits for the running restore and gets its message rethrown as a
    // runtime_error, so every caller shares one outcome.
    if (m_authContactRunning) {
        const QString error = co_await qCoro(this, &ContactController::authContactFinished);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        co_return;
    }
    QPointer<ContactController> self(this);
    m_authContactRunning = true;
    m_restoreStarted = true;
    m_restoreFailure = nullptr;
    // m_restoreBusy keeps the page busy during the restore. restoreAtStart may release it early
    // when its bound runs out.
    m_restoreBusy.emplace(this);
    std::exception_ptr failure;
    QString message;
    try {
        co_await _loadAuthContact();
    } catch (const std::exception &e) {
        failure = std::current_exception();
        message = QString::fromUtf8(e.what());
        // Waiters treat an empty message as success, so a failure with an empty what() gets a
        // fixed message instead.
        if (message.isEmpty())
            message = QStringLiteral("the contact could not be restored");
    }
    // State is reset and waiters told only if the controller survived. This caller gets the
    // failure rethrown either way.
    if (self) {
        m_authContactRunning = false;
        m_restoreFailure = failure;
        m_restoreBusy.reset();
        emit authContactFinished(message);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ContactController::_loadAuthContact()
{
    // The contact shown is the one the session's token opens; the stored id is only
    // a hint, and one that disagrees is set right.
    const std::optional<ContactSession> session = ContactService::session();
    // A missing session becomes the restore's recorded failure.
    if (!session)
        throw ContactSessionMissing();
    const int contactId = session->contactId;
    if (constant::getIntData(QStringLiteral("contact_id")).value_or(0) != contactId) {
        qCWarning(lcLedger, "the stored contact id differs from the session's contact; the session's is used");
        constant::saveIntData(QStringLiteral("contact_id"), contactId);
    }
    // A session with contact id 0 loads nothing, and the restore still succeeds without a contact.
    if (contactId != 0)
        co_await loadInfo(contactId, false);
}

std::chrono::milliseconds ContactController::restoreWait()
{
    bool ok = false;
    const double seconds = preferences::value(QStringLiteral("network/contact_restore_seconds"), 6).toDouble(&ok);
    // A value that is not a number, or is 0 or below, falls back to 6000 ms. For example, 2.5
    // seconds gives 2500 ms.
    return std::chrono::milliseconds(ok && seconds > 0 ? qint64(seconds * 1000) : 6000);
}

bool ContactController::showCachedSessionContact()
{
    const std::optional<ContactSession> session = ContactService::session();
    // Without a session, or without a cached copy of its contact, the page is left as it was and
    // false is returned.
    const std::optional<Contact> cached = session ? ContactService::cachedInfo(session->contactId) : std::nullopt;
    if (!cached)
        return false;
    m_currentContact = *cached;
    // Transactions that were never cached show as an empty list.
    setLists(ContactService::cachedTransactions(session->contactId).value_or(QList<Transaction>{}));
    resetFilter(false);
    emit currentContactChanged();
    emit updated();
    return true;
}

QCoro::Task<bool> ContactController::restoreAtStart(std::chrono::milliseconds bound)
{
    QPointer<ContactController> self(this);
    // Joins the restore that onInit started, or starts it; its failures are told there.
    if (!m_restoreStarted)
        initAuthContact();
    if (m_authContactRunning) {
        const std::optional<QString> ended = co_await qCoro(this, &ContactController::authContactFinished, bound);
        if (!self)
            co_return false;
        if (!ended) {
            qCWarning(lcStartup, "the contact's restore is taking too long; the start goes on without it");
            // The page no longer waits for it; a late answer still shows.
            m_restoreBusy.reset();
            if (showCachedSessionContact())
                co_return true;
            // With no cache to show, the bump drops the late answer, so the page does not change
            // after the failure has been told.
            ++m_infoGeneration;
            dropListLoads();
            alert::alert(trk("contact_restore_failed"), trk("contact_auth_title"), std::nullopt, false);
            co_return false;
        }
    }
    // A contact read without its transactions is still shown (the load told why).
    if (!m_restoreFailure || hasCurrentContact())
        co_return true;
    // An unavailable backend was already told by the load; anything else is told here.
    try {
        // Rethrown only to tell the kind of failure apart.
        std::rethrow_exception(m_restoreFailure);
    } catch (const ApiUnavailableException &) {
    } catch (const std::exception &) {
        alert::alert(trk("contact_restore_failed"), trk("contact_auth_title"), std::nullopt, false);
    }
    co_return false;
}

void ContactController::logout()
{
    // The stored id, the session and the contact-mode flag go first, so the next start does not
    // restore this contact.
    constant::clearData({QStringLiteral("contact_id")});
    ContactService::clearSession();
    LocalStore::instance().write(QStringLiteral("isContactLogin"), false);
    ++m_infoGeneration;
    dropListLoads();
    m_restoreBusy.reset();
    forgetCurrentContact();
    emit updated();
    Navigator::instance().replaceAll(QStringLiteral("auth/LoginScreen"));
    // The next lookup makes a fresh controller, whose start loads what the next
    // session needs (an owner's sign-in loads the owner's contacts).
    ControllerRegistry::instance().dropIfCurrent(QStringLiteral("ContactController"), this);
}

// Calling and sharing ---------------------------------------------------------------

bool ContactController::callContact(const QString &phone)
{
    const QUrl link = UrlLauncher::telephoneLink(phone);
    // An empty link returns false silently. Only a failed launch shows an alert.
    if (link.isEmpty())
        return false;
    if (UrlLauncher::instance().launch(link))
        return true;
    alert::alert(trk("call_unavailable"), trk("phone"), std::nullopt, false);
    return false;
}

QString ContactController::balanceText(const Contact &contact, const QString &today)
{
    const auto money = [&contact](double amount) {
        return TransactionFormat::formatMoney(contact.currency, amount);
    };
    // Five lines: a title with the name, the date, received, paid, and the balance with its
    // translated status. Missing totals show as 0 in the contact's currency.
    return QStringList{trk("balance") + QLatin1Char(' ') + contact.name,
                       trk("date") + QStringLiteral(": ") + today,
                       trk("total_received") + QStringLiteral(": ") + money(contact.totalIn.value_or(0)),
                       trk("total_paid") + QStringLiteral(": ") + money(contact.totalOut.value_or(0)),
                       trk("balance") + QStringLiteral(": ") + money(contact.balance) + QStringLiteral(" (")
                           + trk(contact.status()) + QLatin1Char(')')}
        .join(QLatin1Char('\n'));
}

QString ContactController::balanceShareText() const
{
    // Today's yyyy-MM-dd text is shown in the app's calendar format.
    const QString today = AppCalendar::format(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    return balanceText(currentContactValue(), today);
}

QCoro::Task<void> ContactController::shareBalanceAsync(QString how)
{
    if (!m_currentContact)
        co_return;
    const QString text = balanceShareText();
    const QString subject = trk("balance") + QLatin1Char(' ') + m_currentContact->name;
    // The file name is the cleaned subject plus ".txt". Save and open both pass the text as UTF-8
    // bytes.
    const QString fileName = FileSaver::cleanFileName(subject) + QStringLiteral(".txt");
    ShareResult result;
    if (how == QLatin1String("copy"))
        result = co_await Share::instance().shareText(text, subject);
    else if (how == QLatin1String("save"))
        result = co_await Share::instance().shareFile(text.toUtf8(), fileName, QStringLiteral("text/plain"));
    else if (how == QLatin1String("open"))
        result = co_await Share::instance().openFile(text.toUtf8(), fileName, QStringLiteral("text/plain"));
    else
        co_return;
    const QString title = trk("share_balance");
    // Only copy, save and failure show an alert; an opened file or a dismissed share stays silent.
    switch (result.status) {
    case ShareResult::Copied:
        alert::alert(trk("balance_copied"), title, std::nullopt, true);
        break;
    case ShareResult::Saved:
        alert::alert(trk("file_saved").arg(result.path), title, std::nullopt, true);
        break;
    case ShareResult::Failed:
        alert::alert(trk("share_failed"), title, std::nullopt, false);
        break;
    case ShareResult::Opened:
    case ShareResult::Dismissed:
        break;
    }
}
