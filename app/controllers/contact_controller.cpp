#include "controllers/contact_controller.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "core/controller_registry.h"
#include "core/local_search.h"
#include "core/request_alerts.h"
#include "base/money.h"
#include "services/contact_service.h"

#include <QCoroSignal>
#include <QRegularExpression>

ContactController::ContactController(QObject *parent)
    : TransactionListController(parent),
      m_contactTypes(new FilterTypeListModel(this)),
      m_contacts(new ContactListModel(this)),
      m_formKey(new FormKey(this)),
      m_authFormKey(new FormKey(this))
{
    m_contactTypes->setRecords(defaultContactTypes());
}

QList<FilterType> ContactController::defaultContactTypes()
{
    QList<FilterType> out;
    for (const char *v : {"individual", "customer", "vendor", "bank", "employee", "business_partner", "organization"})
        out.append({QStringLiteral("contact_type_") + QLatin1String(v), QLatin1String(v)});
    return out;
}

void ContactController::onInit()
{
    const bool isLogin = LocalStore::instance().readBool(QStringLiteral("isLogin"));
    const bool isContactLogin = LocalStore::instance().readBool(QStringLiteral("isContactLogin"));
    if (isLogin)
        getAll();
    else if (isContactLogin)
        initAuthContact();
}

void ContactController::onClose()
{
    m_name.clear();
    m_phone.clear();
    m_note.clear();
    m_username.clear();
    m_search.clear();
    ++m_contactsGeneration;
    ++m_infoGeneration;
    dropListLoads();
    emit fieldsChanged();
}

// Form fields ---------------------------------------------------------------------

void ContactController::setNameController(const QString &text)
{
    if (assign(m_name, text))
        emit fieldsChanged();
}

void ContactController::setPhoneController(const QString &text)
{
    if (!assign(m_phone, text))
        return;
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
    static const QRegularExpression refused(QStringLiteral("[^0-9a-zA-Z@#$_]"));
    return QString(typed).remove(refused);
}

QString ContactController::validateName(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("name_required") : QString();
}

QString ContactController::validateType(const std::optional<QString> &type)
{
    return type && !type->isEmpty() ? QString() : QStringLiteral("contact_type_required");
}

QString ContactController::validatePhone(const QString &text)
{
    const QString sent = text.trimmed();
    if (sent.isEmpty())
        return QStringLiteral("phone_required");
    if (sent.size() < 10 || sent.size() > 12)
        return QStringLiteral("phone_invalid");
    return {};
}

QString ContactController::validateUsername(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("username_required") : QString();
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
    if (!m_formKey->shown())
        return false;
    return m_formKey->publish({{QStringLiteral("name"), validateName(m_name)},
                               {QStringLiteral("type"), validateType(m_selectedType)},
                               {QStringLiteral("phone"), validatePhone(m_phone)},
                               {QStringLiteral("username"), validateUsername(m_username)}});
}

bool ContactController::validAuth()
{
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
    m_usernameFollowsPhone = m_username.isEmpty() || m_username == m_phone.trimmed();
    m_selectedType = contact.type;
    m_formKey->clearErrors();
    emit fieldsChanged();
    emit updated();
}

void ContactController::setType(const QVariant &value)
{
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
QCoro::QmlTask ContactController::deleteContact(int contactId) { return written(deleteContactAsync(contactId)); }
QCoro::QmlTask ContactController::filter(const QString &status) { return loaded(filterAsync(status)); }
QCoro::QmlTask ContactController::search() { return loaded(searchAsync()); }
QCoro::QmlTask ContactController::filterTransactions() { return written(filterTransactionsAsync(), false); }
QCoro::QmlTask ContactController::initAuthContact() { return loaded(initAuthContactAsync()); }

// Loads ---------------------------------------------------------------------------

void ContactController::setContacts(QList<Contact> list)
{
    m_contacts->setRecords(std::move(list));
    emit updated();
}

QCoro::Task<void> ContactController::getAllAsync()
{
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::contacts();
    if (!load.current())
        co_return;
    m_bookContacts = list;
    setContacts(std::move(list));
}

QCoro::Task<void> ContactController::getInfoAsync(int contactId)
{
    // The busy flag also covers the contact's transactions.
    const Load load(this, m_infoGeneration, true);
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
    const Load load = beginListLoad(false);
    setLists({});
    QList<Transaction> list = co_await ContactService::transactions(contactId);
    if (!load.current())
        co_return;
    setLists(std::move(list));
    if (!forFilter)
        resetFilter(false);
}

QCoro::Task<void> ContactController::filterAsync(QString status)
{
    if (status == QLatin1String("all")) {
        co_await getAllAsync();
        co_return;
    }
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::filter(status);
    if (load.current())
        setContacts(std::move(list));
}

QCoro::Task<void> ContactController::searchAsync()
{
    const QString q = m_search.trimmed();
    if (q.isEmpty()) {
        co_await getAllAsync();
        co_return;
    }
    if (!ContactService::isSendableSegment(q)) {
        // "." and ".." cannot travel as a path segment: searched in the book's list.
        ++m_contactsGeneration;
        setContacts(localSearch(m_bookContacts, q, [](const Contact &c, const QString &text) {
            return c.name.contains(text, Qt::CaseInsensitive) || c.phone.contains(text)
                || c.username.contains(text, Qt::CaseInsensitive) || c.note.contains(text, Qt::CaseInsensitive);
        }));
        co_return;
    }
    const Load load(this, m_contactsGeneration, true);
    QList<Contact> list = co_await ContactService::search(q);
    if (load.current())
        setContacts(std::move(list));
}

// Writes --------------------------------------------------------------------------

QCoro::Task<bool> ContactController::addAsync()
{
    if (!valid())
        co_return false;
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

QCoro::Task<void> ContactController::deleteContactAsync(int contactId)
{
    QPointer<ContactController> self(this);
    Busy busy(this);
    const WriteAnswer answer = co_await ContactService::remove(contactId);
    // The answer decides nothing: the lists are read again either way.
    request_alerts::showAnswer(answer, QStringLiteral("حذف طرف حساب ها"));
    if (!self)
        co_return;
    co_await getAllAsync();
    if (ControllerRegistry::instance().isRegistered(QStringLiteral("BookController")))
        co_await find<BookController>()->loadDefaultAsync();
}

// Local search and the transaction filter -------------------------------------------

bool ContactController::matchesSearch(const Transaction &t, const QString &q)
{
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
    const int contactId = m_currentContact ? m_currentContact->id : 0;
    if (transactionFilter().wantsAll()) {
        co_await loadTransactions(contactId, true);
        co_return true;
    }
    // Without a current contact there is nothing to filter.
    if (!m_currentContact)
        co_return false;
    const Load load = beginListLoad(false);
    emit updated();
    const TransactionFilter f = transactionFilter();
    std::optional<QList<Transaction>> list =
        co_await ContactService::getFilteredTransactions(f.sentType(), f.startDate, f.endDate, contactId);
    if (!load.current())
        co_return false;
    co_return takeFiltered(std::move(list));
}

// Contact mode --------------------------------------------------------------------

QCoro::Task<std::optional<Contact>> ContactController::authContactAsync(QString phone, QString username)
{
    const WriteAnswer answer = co_await ContactService::authContact(std::move(phone), std::move(username));
    request_alerts::showAnswer(answer, QStringLiteral("ورود طرف حساب ها"));
    co_return ContactService::signInContact(answer);
}

QCoro::Task<void> ContactController::initAuthContactAsync()
{
    if (m_authContactRunning) {
        const QString error = co_await qCoro(this, &ContactController::authContactFinished);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        co_return;
    }
    QPointer<ContactController> self(this);
    m_authContactRunning = true;
    std::exception_ptr failure;
    QString message;
    try {
        co_await _loadAuthContact();
    } catch (const std::exception &e) {
        failure = std::current_exception();
        message = QString::fromUtf8(e.what());
        if (message.isEmpty())
            message = QStringLiteral("the contact could not be restored");
    }
    if (self) {
        m_authContactRunning = false;
        emit authContactFinished(message);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ContactController::_loadAuthContact()
{
    const int contactId = constant::getIntData(QStringLiteral("contact_id")).value_or(0);
    if (contactId != 0)
        co_await getInfoAsync(contactId);
}
