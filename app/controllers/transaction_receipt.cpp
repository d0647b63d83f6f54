/*
 * Builds the texts of one transaction's receipt for QML and shares a captured image of it. Each
 * setter stores its input and emits inputChanged. That signal, a language change and a calendar
 * change all run refresh, which resolves the contact's balance, rebuilds the whole texts map
 * through the static textsFor and emits textsChanged. shareImage encodes the image as PNG and
 * raises the sharing flag while the platform share runs. It then reports the outcome as an alert.
 * share is the QML entry: it maps an integer target and wraps shareImage in a task.
 */
#include "controllers/transaction_receipt.h"

#include "base/log.h"
#include "base/money.h"
#include "controllers/contact_controller.h"
#include "core/alert.h"
#include "core/calendar_choice.h"
#include "core/controller_registry.h"
#include "core/date_pickers.h"
#include "core/transaction_format.h"
#include "core/translator.h"

#include <QBuffer>
#include <QPointer>

namespace {

// An invalid or null QVariant (undefined or null from QML) gives the fallback; any set value wins,
// so an empty string passed in hides the transaction's own text.
QString optionalText(const QVariant &value, const QString &fallback)
{
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

// The contact controller when one lives; looking it up must not create it.
const ContactController *livingContacts()
{
    auto &registry = ControllerRegistry::instance();
    const QString type = QString::fromLatin1(ContactController::staticMetaObject.className());
    // The registry's lookup aborts for an unregistered type and builds a lazy one that has no
    // instance, so both checks come before find.
    if (!registry.isRegistered(type) || !registry.hasInstance(type))
        return nullptr;
    return registry.find<ContactController>();
}

// Shared by textsFor and shareImage, so the map's title and the share dialog's title agree.
QString shareTitle(bool english)
{
    return english ? QStringLiteral("Transaction Receipt") : QString::fromUtf8("رسید تراکنش");
}

} // namespace

TransactionReceipt::TransactionReceipt(QObject *parent)
    : QObject(parent)
{
    // Every setter emits inputChanged, so this one connection covers all inputs. Only setIsCredit
    // skips equal values; the others rebuild the texts even when nothing changed.
    connect(this, &TransactionReceipt::inputChanged, this, &TransactionReceipt::refresh);
    connect(&Translator::instance(), &Translator::languageChanged, this, &TransactionReceipt::refresh);
    connect(&CalendarChoice::instance(), &CalendarChoice::changed, this, &TransactionReceipt::refresh);
    // Gives texts at once, built from a default Transaction, before QML sets any property.
    refresh();
}

void TransactionReceipt::setTransaction(const Transaction &transaction)
{
    m_transaction = transaction;
    emit inputChanged();
}

void TransactionReceipt::setTransactionValue(const QVariant &value)
{
    // An exact Transaction passes straight through; any other value is read as a map, and a
    // non-map value gives an empty map and a blank record.
    if (value.metaType() == QMetaType::fromType<Transaction>()) {
        setTransaction(value.value<Transaction>());
        return;
    }
    // An object with the record's fields, as QML hands it; what is missing stays blank.
    const QVariantMap map = value.toMap();
    // toInt's ok flag tells a missing or non-numeric key from a real number: an absent
    // "transaction_no" gives nullopt, later shown as "-", while 7 or "7" gives 7.
    const auto optionalInt = [&map](const char *key) -> std::optional<int> {
        bool ok = false;
        const int n = map.value(QLatin1String(key)).toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    Transaction t;
    t.id = optionalInt("id");
    t.contactId = optionalInt("contact_id");
    t.transactionNo = optionalInt("transaction_no");
    // Missing numbers read as 0 and missing strings as empty, so an absent balance_after becomes a
    // 0 balance whenever no contact matches.
    t.balanceAfter = map.value(QStringLiteral("balance_after")).toDouble();
    t.amount = map.value(QStringLiteral("amount")).toDouble();
    t.type = map.value(QStringLiteral("type")).toString();
    t.transactionDate = map.value(QStringLiteral("transaction_date")).toString();
    t.description = map.value(QStringLiteral("description")).toString();
    t.currency = map.value(QStringLiteral("currency")).toString();
    t.contact = map.value(QStringLiteral("contact")).toString();
    setTransaction(t);
}

void TransactionReceipt::setIsCredit(bool isCredit)
{
    if (m_isCredit == isCredit)
        return;
    m_isCredit = isCredit;
    emit inputChanged();
}

void TransactionReceipt::setCurrency(const QVariant &currency)
{
    m_currency = currency;
    emit inputChanged();
}

void TransactionReceipt::setContactName(const QVariant &name)
{
    m_contactName = name;
    emit inputChanged();
}

void TransactionReceipt::refresh()
{
    // Only this call reaches the registry; textsFor takes the balance as an argument. With no live
    // contact controller, the transaction's balanceAfter is used.
    m_texts = textsFor(m_transaction, m_isCredit, m_currency, m_contactName,
                       balanceFor(m_transaction, livingContacts()), Translator::instance().code());
    emit textsChanged();
}

double TransactionReceipt::balanceFor(const Transaction &transaction, const ContactController *contacts)
{
    if (!contacts)
        return transaction.balanceAfter;
    return balanceFor(transaction, contacts->currentContact(), contacts->contacts());
}

double TransactionReceipt::balanceFor(const Transaction &transaction, const std::optional<Contact> &current,
                                      const QList<Contact> &contacts)
{
    // A transaction without a contactId skips the search and keeps its own balanceAfter.
    if (transaction.contactId) {
        const int id = *transaction.contactId;
        // The current contact is checked before the list, so it wins on a shared id: current id 5
        // with balance 100 and listed id 5 with 90 gives 100.
        if (current && current->id == id)
            return current->balance;
        for (const Contact &contact : contacts) {
            if (contact.id == id)
                return contact.balance;
        }
    }
    return transaction.balanceAfter;
}

QVariantMap TransactionReceipt::textsFor(const Transaction &transaction, bool isCredit, const QVariant &currency,
                                         const QVariant &contactName, double balance, const QString &language)
{
    // Any code other than exactly "en", the empty one included, gives the Persian texts.
    const bool english = language == QLatin1String("en");
    const auto text = [english](const char *en, const char *fa) {
        return english ? QString::fromUtf8(en) : QString::fromUtf8(fa);
    };

    // Trimmed before formatting, so " USD " prints as "USD"; the same trimmed text goes into the
    // map's currency entry.
    const QString shownCurrency = optionalText(currency, transaction.currency).trimmed();
    const auto money = [&shownCurrency](double value) {
        return TransactionFormat::formatMoney(shownCurrency, value);
    };
    const QString contact = optionalText(contactName, transaction.contact).trimmed();
    // Any type other than exactly "credit", the empty one included, reads as a debit.
    const QString typeText = transaction.type == QLatin1String("credit") ? text("Credit", "دریافت")
                                                                          : text("Debit", "پرداخت");
    const QString description = transaction.description.trimmed();

    // The time is appended only when formatTime returns text, giving "date  -  time"; otherwise
    // the line holds the date alone.
    QString dateLine = AppCalendarQml::instance().format(transaction.transactionDate);
    const QString time = TransactionFormat::formatTime(transaction.transactionDate, true,
                                                       english ? QStringLiteral("en") : QStringLiteral("fa"));
    if (!time.isEmpty())
        dateLine += QStringLiteral("  -  ") + time;

    // The generic phrase is used only inside the sentence; the contactText entry shows "-" for a
    // missing name instead.
    const QString name = contact.isEmpty() ? text("This account", "طرف حساب") : contact;
    QString status;
    QString sentence;
    // Only the results 1 and 0 are matched; every other result of money::sign gives the debtor
    // status and sentence.
    switch (money::sign(balance)) {
    case 1:
        status = text("Creditor", "طلبکار");
        sentence = english ? name + QStringLiteral(" is creditor for this amount")
                           : QString::fromUtf8("تا این مبلغ ") + name + QString::fromUtf8(" طلبکار است");
        break;
    case 0:
        status = text("Settled", "تسویه شده");
        sentence = text("This account is fully settled", "حساب کاملاً تسویه شده است");
        break;
    default:
        status = text("Debtor", "بدهکار");
        sentence = english ? name + QStringLiteral(" is debtor for this amount")
                           : QString::fromUtf8("تا این مبلغ ") + name + QString::fromUtf8(" بدهکار است");
        break;
    }

    // The keys are the roles QML reads. descriptionText falls back to typeText when the
    // description is blank. balanceText formats the absolute value, so -250 and 250 print alike,
    // and the sign shows only through statusWord and sentence. english is read back by shareImage.
    return {
        {QStringLiteral("title"), shareTitle(english)},
        {QStringLiteral("heading"), trk("app_title")},
        {QStringLiteral("successLine"), text("Transaction completed successfully", "تراکنش با موفقیت انجام شد")},
        {QStringLiteral("amountLabel"), text("Amount", "مبلغ")},
        {QStringLiteral("typeLabel"), text("Transaction Type", "نوع تراکنش")},
        {QStringLiteral("contactLabel"), text("Contact", "طرف حساب")},
        {QStringLiteral("descriptionLabel"), text("Description", "توضیحات")},
        {QStringLiteral("numberLabel"), text("Transaction No", "شماره تراکنش")},
        {QStringLiteral("balanceLabel"), trk("balance")},
        {QStringLiteral("footer"), text("This receipt was generated by Ravanik app",
                                        "این رسید توسط برنامه راوانیک ایجاد شده است")},
        {QStringLiteral("shareText"), text("Ravanik receipt", "رسید تراکنش راوانیک")},
        {QStringLiteral("amountText"), money(transaction.amount)},
        {QStringLiteral("currency"), shownCurrency},
        {QStringLiteral("contactText"), contact.isEmpty() ? QStringLiteral("-") : contact},
        {QStringLiteral("typeText"), typeText},
        {QStringLiteral("descriptionText"), description.isEmpty() ? typeText : description},
        {QStringLiteral("dateLine"), dateLine},
        {QStringLiteral("numberText"),
         transaction.transactionNo ? QString::number(*transaction.transactionNo) : QStringLiteral("-")},
        {QStringLiteral("balance"), balance},
        {QStringLiteral("balanceText"), money(std::abs(balance))},
        {QStringLiteral("statusWord"), status},
        {QStringLiteral("sentence"), sentence},
        {QStringLiteral("isCredit"), isCredit},
        {QStringLiteral("english"), english},
    };
}

// The title and text come from m_texts, so they are in the language of the last refresh.
QCoro::Task<ShareResult::Status> TransactionReceipt::shareImage(QImage image, ImageShareTarget target)
{
    const bool english = m_texts.value(QStringLiteral("english")).toBool();
    const QString title = shareTitle(english);
    const QString shareText = m_texts.value(QStringLiteral("shareText")).toString();

    // A null image skips encoding and leaves the buffer empty, which the next check turns into a
    // failure.
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // This path returns before the sharing flag is raised. It shows a failure bar (status false:
    // red, four seconds) and answers Failed.
    if (png.isEmpty()) {
        qCWarning(lcPlatform, "Share receipt error: the receipt could not be captured");
        alert::alert(trk("receipt_share_failed"), title, std::nullopt, false);
        co_return ShareResult::Failed;
    }

    // The receipt may be destroyed during the await, so the flag is cleared only while it lives.
    // title and shareText are local copies, so the alerts below touch no member.
    QPointer<TransactionReceipt> self(this);
    m_sharing = true;
    emit sharingChanged();
    const ShareResult result = co_await Share::instance().shareImage(png, target, shareText, title);
    if (self) {
        m_sharing = false;
        emit sharingChanged();
    }
    // Copied, Saved and Opened show a success bar. Dismissed ends silently. Failed logs the
    // share's error and shows a failure bar.
    switch (result.status) {
    case ShareResult::Copied:
    case ShareResult::Saved:
    case ShareResult::Opened:
        alert::alert(trk("receipt_shared"), title);
        break;
    case ShareResult::Dismissed:
        break;
    case ShareResult::Failed:
        qCWarning(lcPlatform) << "Share receipt error:" << result.error;
        alert::alert(trk("receipt_share_failed"), title, std::nullopt, false);
        break;
    }
    co_return result.status;
}

QCoro::QmlTask TransactionReceipt::share(const QVariant &image, int target)
{
    // 1 is copy and 2 is open; 0 and every other number, negatives included, mean save as.
    const ImageShareTarget chosen = target == 1   ? ImageShareTarget::Copy
                                    : target == 2 ? ImageShareTarget::Open
                                                  : ImageShareTarget::SaveAs;
    // The lambda takes its inputs as parameters, not captures, so they live in the coroutine frame
    // after share returns. A QVariant that holds no QImage gives a null image, which shareImage
    // answers with Failed.
    return [](QPointer<TransactionReceipt> self, QImage captured,
              ImageShareTarget to) -> QCoro::Task<int> {
        if (!self)
            co_return int(ShareResult::Failed);
        co_return int(co_await self->shareImage(captured, to));
    }(this, image.value<QImage>(), chosen);
}
