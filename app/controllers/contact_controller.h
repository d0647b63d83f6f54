#pragma once

#include "app_export.h"
#include "controllers/ledger_controller.h"
#include "core/form_key.h"
#include "models/contact.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <exception>
#include <optional>

// The contacts of the current book, the current contact with its transactions, the
// contact form and the state of the contact sign-in mode.
class APP_EXPORT ContactController : public TransactionListController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ContactController is found in the controller registry")
    /// Choices of the form's type field (roles label, value).
    Q_PROPERTY(RecordListModel *contactTypes READ contactTypesModel CONSTANT)
    /// The contacts page's list.
    Q_PROPERTY(RecordListModel *contacts READ contactsModel CONSTANT)
    /// The contact of the account page (the blank contact while there is none).
    Q_PROPERTY(Contact currentContact READ currentContactValue NOTIFY currentContactChanged)
    /// Whether a current contact is loaded.
    Q_PROPERTY(bool hasCurrentContact READ hasCurrentContact NOTIFY currentContactChanged)
    /// Type value chosen in the form; null when none.
    Q_PROPERTY(QVariant selectedType READ selectedTypeValue NOTIFY updated)
    /// The form edits an existing contact.
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY updated)
    /// Id of the contact being edited; null when none.
    Q_PROPERTY(QVariant editId READ editIdValue NOTIFY updated)
    /// The form's name (set from the screen on each edit).
    Q_PROPERTY(QString nameController READ nameController WRITE setNameController NOTIFY fieldsChanged)
    /// The form's phone; the user's edits copy it into the user name while that follows it.
    Q_PROPERTY(QString phoneController READ phoneController WRITE setPhoneController NOTIFY fieldsChanged)
    /// The form's note.
    Q_PROPERTY(QString noteController READ noteController WRITE setNoteController NOTIFY fieldsChanged)
    /// The form's user name.
    Q_PROPERTY(QString usernameController READ usernameController WRITE setUsernameController NOTIFY fieldsChanged)
    /// The contacts page's search text.
    Q_PROPERTY(QString searchController READ searchController WRITE setSearchController NOTIFY fieldsChanged)
    /// Key of the contact form (fields "name", "type", "phone", "username", "note").
    Q_PROPERTY(FormKey *formKey READ formKey CONSTANT)
    /// Key of the contact sign-in form (fields "phone", "username").
    Q_PROPERTY(FormKey *authFormKey READ authFormKey CONSTANT)
    /// Type chosen in the transaction filter; null when none.
    Q_PROPERTY(QVariant transType READ transTypeValue NOTIFY updated)
    /// Busy flag of the contact sign-in button.
    Q_PROPERTY(bool isContactLoading READ isContactLoading NOTIFY updated)

public:
    explicit ContactController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    static QList<FilterType> defaultContactTypes();

    const QList<Contact> &contacts() const { return m_contacts->records(); }
    const std::optional<Contact> &currentContact() const { return m_currentContact; }
    std::optional<QString> selectedType() const { return m_selectedType; }
    std::optional<int> editId() const { return m_editId; }

    RecordListModel *contactTypesModel() const { return m_contactTypes; }
    RecordListModel *contactsModel() const { return m_contacts; }
    Contact currentContactValue() const { return m_currentContact.value_or(Contact()); }
    bool hasCurrentContact() const { return m_currentContact.has_value(); }
    QVariant selectedTypeValue() const { return orNull(m_selectedType); }
    bool isEdit() const { return m_isEdit; }
    QVariant editIdValue() const { return orNull(m_editId); }
    QString nameController() const { return m_name; }
    QString phoneController() const { return m_phone; }
    QString noteController() const { return m_note; }
    QString usernameController() const { return m_username; }
    QString searchController() const { return m_search; }
    void setNameController(const QString &text);
    // An edit of the phone by the user: copied, trimmed, into the user name while the
    // user name still follows the phone (it was empty or equal to the phone).
    void setPhoneController(const QString &text);
    void setNoteController(const QString &text);
    // An edit of the user name by the user; it follows the phone again only when it
    // is emptied or made equal to the phone.
    void setUsernameController(const QString &text);
    void setSearchController(const QString &text);
    FormKey *formKey() const { return m_formKey; }
    FormKey *authFormKey() const { return m_authFormKey; }
    QVariant transTypeValue() const { return chosenTypeValue(); }
    bool isContactLoading() const { return m_contactLoading; }

    // Field checks of the contact form: "" when the value passes, else the message key.
    static QString validateName(const QString &text);
    static QString validateType(const std::optional<QString> &type);
    // The phone as it is sent (trimmed) has 10 to 12 characters.
    static QString validatePhone(const QString &text);
    static QString validateUsername(const QString &text);
    // The note has no rule but the backend's length.
    static QString validateNote(const QString &text);
    // Field checks of the contact sign-in form.
    static QString validateAuthPhone(const QString &text);
    static QString validateAuthUsername(const QString &text);
    // What the form's user name field keeps of typed text: 0-9, a-z, A-Z, @ # $ _.
    Q_INVOKABLE static QString usernameInput(const QString &typed);
    // Whether a transaction matches the local search text q (trimmed, lower case).
    static bool matchesSearch(const Transaction &t, const QString &q);

    // Slots for the screens; failures are reported and end the operation.
    Q_INVOKABLE QCoro::QmlTask getAll();
    Q_INVOKABLE QCoro::QmlTask getInfo(int contactId);
    Q_INVOKABLE QCoro::QmlTask getTransactions(int contactId);
    Q_INVOKABLE bool valid();
    Q_INVOKABLE bool validAuth();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setData(const Contact &contact);
    Q_INVOKABLE void setType(const QVariant &value);
    Q_INVOKABLE void setContactLoading(bool flag);
    Q_INVOKABLE QCoro::QmlTask add();
    Q_INVOKABLE QCoro::QmlTask updateContact();
    // Resolves to true when the backend took the delete; a refused one is shown.
    Q_INVOKABLE QCoro::QmlTask deleteContact(int contactId);
    Q_INVOKABLE QCoro::QmlTask filter(const QString &status);
    Q_INVOKABLE QCoro::QmlTask search();
    Q_INVOKABLE void searchTransactions(const QString &text);
    Q_INVOKABLE void setTransType(const QVariant &value);
    Q_INVOKABLE void clearTransactionFilter();
    Q_INVOKABLE QCoro::QmlTask initAuthContact();
    // The contact sign-in of the sign-in screen; resolves to true when it went through.
    Q_INVOKABLE QCoro::QmlTask authenticateContact();
    // The contact's sign-out: the session is forgotten and the sign-in screen shown.
    Q_INVOKABLE void logout();
    // Dials the number through the system; false (and said so) when nothing could
    // take the call, false silently for a phone without digits.
    Q_INVOKABLE bool callContact(const QString &phone);
    // The current contact's balance as a five-line text, with the status's label.
    Q_INVOKABLE QString balanceShareText() const;
    // Shares that text: "copy" to the clipboard, "save" as a text file where the user
    // chooses, "open" in the system's application for text. The outcome is shown.
    Q_INVOKABLE QCoro::QmlTask shareBalance(const QString &how);

    // The same operations for C++ callers; errors pass on.
    QCoro::Task<void> getAllAsync();
    QCoro::Task<void> getInfoAsync(int contactId);
    QCoro::Task<void> getTransactionsAsync(int contactId);
    QCoro::Task<bool> addAsync();
    QCoro::Task<bool> updateContactAsync();
    QCoro::Task<bool> deleteContactAsync(int contactId);
    QCoro::Task<void> filterAsync(QString status);
    QCoro::Task<void> searchAsync();
    QCoro::Task<bool> filterTransactionsAsync() override;
    // Restores the signed-in contact of the contact mode; concurrent callers share
    // one load, and its failure reaches each of them.
    QCoro::Task<void> initAuthContactAsync();
    QCoro::Task<void> _loadAuthContact();
    // The restore of the contact mode's start, waiting at most `bound`: true when the
    // contact (fresh, from the cache, or none when no contact is stored) can be shown;
    // false, and said so, when the restore failed or ran out of time with nothing
    // cached. A restore that runs out of time goes on and shows its answer when it comes.
    QCoro::Task<bool> restoreAtStart(std::chrono::milliseconds bound);
    // How long the start waits for the restore: the setting
    // "network/contact_restore_seconds", 6 s by default.
    static std::chrono::milliseconds restoreWait();
    QCoro::Task<bool> authenticateContactAsync();
    // The contact sign-in: shows the backend's answer; on success stores the contact
    // mode (ContactService::signInContact) and returns the contact, none otherwise.
    static QCoro::Task<std::optional<Contact>> authContactAsync(QString phone, QString username);
    QCoro::Task<void> shareBalanceAsync(QString how);

    // The balance text of a contact: balance and name, today's date, the totals and
    // the balance with its status; `today` as the user's calendar shows it.
    static QString balanceText(const Contact &contact, const QString &today);

signals:
    void currentContactChanged();
    void fieldsChanged();
    // The shared restore ended; `error` is empty on success.
    void authContactFinished(const QString &error);

private:
    // The current book changed: nothing of the previous book's contacts stays, and
    // answers of loads begun before the switch are dropped.
    void followSwitch();
    // No current contact and no transactions (a page without a contact).
    void forgetCurrentContact();
    // Reads the contact and then its transactions; with busy the busy flag covers both.
    QCoro::Task<void> loadInfo(int contactId, bool busy);
    // The session's contact from the cached copies, once its restore ran out of time;
    // false when none is cached.
    bool showCachedSessionContact();
    Contact formContact() const;
    // Shows a list; one that is not a search result clears the search text that
    // filtered the list it replaces.
    void showContacts(QList<Contact> list, bool isSearch);
    // The contact's whole list; unless it is the filter's own reload, no filter is
    // chosen after it.
    QCoro::Task<void> loadTransactions(int contactId, bool forFilter);

    FilterTypeListModel *m_contactTypes;
    ContactListModel *m_contacts;
    std::optional<Contact> m_currentContact;
    std::optional<QString> m_selectedType;
    bool m_isEdit = false;
    std::optional<int> m_editId;
    QString m_name;
    QString m_phone;
    QString m_note;
    QString m_username;
    QString m_search;
    bool m_usernameFollowsPhone = true;
    FormKey *m_formKey;
    FormKey *m_authFormKey;
    bool m_contactLoading = false;
    bool m_authContactRunning = false;
    bool m_restoreStarted = false;
    // The restore's busy flag, given up when the start stops waiting for it.
    std::optional<Busy> m_restoreBusy;
    // How the last restore ended (null when it succeeded).
    std::exception_ptr m_restoreFailure;
    // The last full list of the book, for the texts that cannot be sent as a search.
    QList<Contact> m_bookContacts;
    // The list shows the answer of a server search (cleared with the text on a reload).
    bool m_searchShown = false;
    quint64 m_contactsGeneration = 0;
    quint64 m_infoGeneration = 0;
};
