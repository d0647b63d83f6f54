/*
 * Keeps the shop's profile in the cache service, lets the user pick a logo, and prints an invoice
 * laid out with that profile. load runs on init and fills m_profile. save writes first, and only
 * then replaces m_profile and emits updated. Printing runs printInvoiceAsync, then
 * printDocumentOf, then currencyName, and m_printing refuses a second print while one is under
 * way. Each coroutine keeps a QPointer to the controller and checks it after its awaits before
 * touching members.
 */
#include "controllers/store_profile_controller.h"

#include "base/log.h"
#include "constants/cache_service.h"
#include "controllers/book_controller.h"
#include "controllers/currency_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "export/export_texts.h"
#include "export/invoice_pdf.h"
#include "export/report_parts.h"
#include "platform/image_picker.h"
#include "platform/printing.h"
#include "services/app_calendar.h"
#include "services/store_logo.h"

#include <QPointer>

namespace {

// Looks up the registry's controller of type T, but calls find only when an instance already
// exists; otherwise it returns nullptr.
template<class T> T *living()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    return registry.hasInstance(QString::fromLatin1(T::staticMetaObject.className())) ? registry.find<T>() : nullptr;
}

} // namespace

StoreProfileController::StoreProfileController(QObject *parent) : ControllerBase(parent) {}

void StoreProfileController::onInit()
{
    load();
}

void StoreProfileController::load()
{
    const std::optional<QJsonValue> stored = CacheService::get(storageKey());
    // A missing entry, or a stored value that is not a JSON object, leaves m_profile as it is and
    // emits nothing.
    if (!stored || !stored->isObject())
        return;
    m_profile = StoreProfile::fromMap(stored->toObject());
    emit updated();
}

bool StoreProfileController::save(const StoreProfile &profile)
{
    // A throwing write returns false before m_profile changes.
    try {
        CacheService::save(storageKey(), profile.toMap());
    } catch (const std::exception &e) {
        qCWarning(lcStore, "the store profile could not be written: %s", e.what());
        return false;
    }
    m_profile = profile;
    emit updated();
    return true;
}

bool StoreProfileController::saveFields(const QString &name, const QString &address, const QString &phoneNumbers,
                                        const QString &slogan, const QString &logoBase64)
{
    StoreProfile p;
    p.name = name.trimmed();
    p.address = address.trimmed();
    p.phoneNumbers = phoneNumbers.trimmed();
    p.slogan = slogan.trimmed();
    // The logo string is kept as given; only the text fields are trimmed.
    p.logoBase64 = logoBase64;
    if (!save(p)) {
        alert::alert(trk("store_profile_save_failed"), trk("save"), std::nullopt, false);
        return false;
    }
    alert::alert(trk("store_profile_saved"), trk("save"));
    return true;
}

QCoro::QmlTask StoreProfileController::pickLogo()
{
    return pickLogoAsync();
}

QCoro::Task<QString> StoreProfileController::pickLogoAsync()
{
    QPointer<StoreProfileController> self(this);
    const std::optional<QString> path = co_await ImagePicker::instance().pickImage();
    // If the controller was destroyed while the picker was open, or the pick was cancelled, the
    // result is an empty string and no alert is shown.
    if (!self || !path)
        co_return QString();
    const StoreLogo::Result logo = StoreLogo::fromFile(*path);
    // An empty Base64 means the file was refused; its error key is translated for the alert.
    if (logo.base64.isEmpty()) {
        alert::alert(trk(logo.error), trk("select_logo"), std::nullopt, false);
        co_return QString();
    }
    emit self->logoPicked(logo.base64);
    co_return logo.base64;
}

QCoro::Task<QString> StoreProfileController::currencyName()
{
    // Prefers the trimmed name of the currency whose id matches the book's currencyId, loading the
    // currency list first when it is empty. It falls back to the book's own currency text, and
    // gives an empty string when there is no book.
    BookController *books = living<BookController>();
    if (!books || !books->book())
        co_return QString();
    // The book is copied because the awaits below run other code while this coroutine waits.
    const Book book = *books->book();
    QPointer<CurrencyController> currencies(living<CurrencyController>());
    if (currencies) {
        if (currencies->currencies().isEmpty())
            co_await currencies->getAllAsync();
        // Checked again because the currency controller may have been destroyed during
        // getAllAsync.
        if (currencies) {
            for (const Currency &c : currencies->currencies()) {
                if (book.currencyId && c.id == *book.currencyId && !c.name.trimmed().isEmpty())
                    co_return c.name.trimmed();
            }
        }
    }
    co_return book.currency.trimmed();
}

QCoro::QmlTask StoreProfileController::printInvoice(const ProductInvoice &invoice)
{
    return printInvoiceAsync(invoice);
}

QCoro::Task<bool> StoreProfileController::printInvoiceAsync(ProductInvoice invoice)
{
    // A print already under way makes this one resolve to false at once.
    if (m_printing)
        co_return false;
    QPointer<StoreProfileController> self(this);
    m_printing = true;
    Busy busy(this);
    // Every way it can fail (the font, the book's currency, the print service) is
    // told, and the next print is not refused for it.
    QString failure;
    try {
        failure = co_await printDocumentOf(std::move(invoice));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The flag is reset only while the controller still exists.
    if (self)
        self->m_printing = false;
    // An empty failure text covers both a finished print and a cancelled one.
    if (failure.isEmpty())
        co_return true;
    qCWarning(lcPdf, "the invoice could not be printed: %s", qPrintable(failure));
    alert::alert(trk("invoice_print_failed"), trk("print"), std::nullopt, false);
    co_return false;
}

QCoro::Task<QString> StoreProfileController::printDocumentOf(ProductInvoice invoice)
{
    QPointer<StoreProfileController> self(this);
    const std::optional<pdf::Font> font = exports::loadFont();
    if (!font)
        co_return QStringLiteral("no font");
    const QString currency = co_await currencyName();
    // If the controller went away during currencyName, an empty failure text is returned, so the
    // caller reports nothing.
    if (!self)
        co_return QString();
    exports::InvoicePrintInfo info;
    info.profile = m_profile;
    info.language = Translator::instance().code();
    info.currency = currency;
    info.label = [](const QString &key) { return trk(key); };
    info.formatDate = [](const QString &date) { return AppCalendar::format(date); };
    // The document is held by a shared pointer that the paint callback copies, so it stays alive
    // while the print service paints it.
    const std::shared_ptr<const pdf::Document> doc = exports::invoiceDocument(invoice, info, *font, exports::loadLogo());
    const Printing::PaintDocument paint = [doc](QPagedPaintDevice *printer) { return doc->print(printer); };
    const PrintResult printed = co_await Printing::instance().printDocument(paint, QStringLiteral("Document"));
    // Only PrintResult::Failed counts as a failure; any other result yields an empty string.
    co_return printed == PrintResult::Failed ? QStringLiteral("the print service failed") : QString();
}
