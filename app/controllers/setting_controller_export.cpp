/*
 * Runs the export operations. QML list models are unpacked into record lists, each export gathers
 * its language, title, date and currency, and every PDF goes through outputPdf, which loads the
 * font and logo, builds the document, prints and shares it, then alerts. The spreadsheet export
 * instead writes a workbook to the downloads folder and opens it. beginExport and endExport
 * bracket each export through m_exporting, so an export started while another runs returns at
 * once.
 */
#include "controllers/setting_controller.h"

#include "base/log.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/currency_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/share_choice.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "controllers/income_expense_controller.h"
#include "export/export_texts.h"
#include "export/income_expense_pdf.h"
#include "export/pdf_output.h"
#include "export/report_parts.h"
#include "export/statement_xlsx.h"
#include "platform/url_launcher.h"

#include <QStandardPaths>

namespace {

// The records of a list model of the kind an export expects; none for another kind.
template<class T> QList<T> recordsOf(RecordListModel *model)
{
    // A null model or one of another record type fails the cast and yields an empty list; only the
    // non-null case is logged.
    if (auto *list = dynamic_cast<TypedListModel<T> *>(model))
        return list->records();
    if (model)
        qCWarning(lcPdf, "an export was given a list of another kind of records");
    return {};
}

// A book's currency as a screen passes it: the id (null when none) and the text.
SettingController::BookCurrency bookCurrencyOf(const QVariant &id, const QString &text)
{
    bool ok = false;
    const int n = id.toInt(&ok);
    // A valid numeric variant gives an id, e.g. 5 gives 5. A null or invalid variant, or text that
    // toInt rejects such as "abc", gives no id, while the text is kept either way.
    return {id.isValid() && !id.isNull() && ok ? std::optional<int>(n) : std::nullopt, text};
}

// The controller's living instance; none when it is not registered or not made yet
// (an export never creates one).
template<class T> T *living()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The registry key is the class name from the meta-object, so T must be registered under its
    // own class name.
    return registry.hasInstance(QString::fromLatin1(T::staticMetaObject.className())) ? registry.find<T>() : nullptr;
}

} // namespace

bool SettingController::beginExport()
{
    // This is the single gate against overlapping exports; it returns false without emitting, so
    // callers just co_return.
    if (m_exporting)
        return false;
    m_exporting = true;
    emit exportingChanged();
    return true;
}

void SettingController::endExport()
{
    m_exporting = false;
    emit exportingChanged();
}

QCoro::Task<void> SettingController::outputPdf(QString language, QString namePart, QString alertTitle, BuildPdf build)
{
    // The coroutine may resume after the controller is destroyed; the guarded pointer lets the end
    // skip endExport instead of touching a dead object.
    QPointer<SettingController> self(this);
    const std::optional<pdf::Font> font = exports::loadFont();
    const QImage logo = exports::loadLogo();
    exports::Output output;
    // These defaults stand when the font or logo fails to load: status Failed at stage Write
    // reaches the switch and shows export_failed.
    output.stage = exports::Output::Write;
    output.share.status = ShareResult::Failed;
    if (font && !logo.isNull()) {
        auto document = std::make_shared<const pdf::Document>(build(*font, logo));
        const exports::ChooseShare choose = [] { return ShareChoice::ask(trk("share_document")); };
        output = co_await exports::printAndShare(document, exports::pdfFileName(language, namePart), namePart, choose);
    }
    // A saved or opened file shows itself where the user put it; a copied one does not.
    switch (output.share.status) {
    case ShareResult::Copied:
        alert::alert(trk("file_copied"), alertTitle, std::nullopt, true);
        break;
    case ShareResult::Failed:
        // The stage where the failure happened picks the message: Print gives print_failed, Shared
        // gives export_share_failed, and any other stage gives export_failed.
        alert::alert(trk(output.stage == exports::Output::Print    ? "print_failed"
                         : output.stage == exports::Output::Shared ? "export_share_failed"
                                                                   : "export_failed"),
                     alertTitle, std::nullopt, false);
        break;
    case ShareResult::Saved:
    case ShareResult::Opened:
    // A dismissed share ends quietly, with no alert.
    case ShareResult::Dismissed:
        break;
    }
    if (self)
        self->endExport();
}

exports::StatementInfo SettingController::statementInfo(const QString &title,
                                                        const QList<Transaction> &transactions,
                                                        const std::optional<BookCurrency> &currency) const
{
    exports::StatementInfo info;
    info.language = exports::exportLanguage(Translator::instance().code());
    info.title = exports::toEnglishDigits(title);
    info.today = exports::formatToday();
    const QString appTitle = constant::appTitle(info.language);
    info.appTitle = exports::toEnglishDigits(appTitle);
    const QString user = LocalStore::instance().readString(QStringLiteral("user"));
    // A blank or whitespace-only stored user name falls back to the app title.
    info.userLine = exports::toEnglishDigits(user.trimmed().isEmpty() ? appTitle : user);

    // The book's own currency text stands in when the currency list lacks its id.
    // A book of its own is looked up by its currency id, else by its currency text (0
    // matches no currency).
    QString bookCurrency;
    // Given a currency, its text is used and a missing id becomes 0. Without one, the current
    // book's currency id is used, with the BookController's currency text only when that
    // controller's book is the current book.
    int currencyId = m_currencyId;
    if (currency) {
        bookCurrency = currency->text;
        currencyId = currency->id.value_or(0);
    } else if (auto *books = living<BookController>(); books && books->book() && books->book()->id == m_bookId) {
        bookCurrency = books->book()->currency;
    }
    // The first transaction with a non-blank currency supplies the text; the loop stops as soon as
    // the text is non-blank.
    for (qsizetype i = 0; bookCurrency.trimmed().isEmpty() && i < transactions.size(); ++i)
        bookCurrency = transactions.at(i).currency;
    // When no CurrencyController is alive, statementCurrency gets a null list and has only the id
    // and text to go on.
    const CurrencyController *currencies = living<CurrencyController>();
    info.currency = exports::statementCurrency(currencies ? &currencies->currencies() : nullptr, currencyId,
                                               bookCurrency);
    return info;
}

QCoro::QmlTask SettingController::exportPdf(const QString &title, RecordListModel *transactions)
{
    return exportPdf(title, recordsOf<Transaction>(transactions));
}

QCoro::QmlTask SettingController::exportExcel(const QString &title, RecordListModel *transactions)
{
    return exportExcel(title, recordsOf<Transaction>(transactions));
}

QCoro::QmlTask SettingController::exportPdf(const QString &title, RecordListModel *transactions,
                                            const QVariant &currencyId, const QString &currency)
{
    return exportPdf(title, recordsOf<Transaction>(transactions), bookCurrencyOf(currencyId, currency));
}

QCoro::QmlTask SettingController::exportExcel(const QString &title, RecordListModel *transactions,
                                              const QVariant &currencyId, const QString &currency)
{
    return exportExcel(title, recordsOf<Transaction>(transactions), bookCurrencyOf(currencyId, currency));
}

QCoro::Task<void> SettingController::exportPdf(QString title, QList<Transaction> transactions,
                                               std::optional<BookCurrency> currency)
{
    if (!beginExport())
        co_return;
    const exports::StatementInfo info = statementInfo(title, transactions, currency);
    // The builder gets copies of info and transactions, so it refers to no locals of this
    // coroutine when outputPdf calls it.
    BuildPdf build = [info, transactions](const pdf::Font &font, const QImage &logo) {
        return exports::statementPdf(info, transactions, font, logo);
    };
    // The statement title names the file, while the alert heading is the statement text in the
    // export language.
    co_await outputPdf(info.language, info.title, exports::exportText(info.language, QStringLiteral("statement")),
                       std::move(build));
}

QCoro::QmlTask SettingController::exportIncomeExpensesPdf(const QString &currency, RecordListModel *entries)
{
    return exportIncomeExpensesPdf(currency, recordsOf<IncomeExpense>(entries));
}

QCoro::Task<void> SettingController::exportIncomeExpensesPdf(QString currency, QList<IncomeExpense> entries)
{
    if (!beginExport())
        co_return;
    exports::IncomeExpenseInfo info;
    info.language = exports::exportLanguage(Translator::instance().code());
    info.today = exports::formatToday();
    info.appTitle = exports::toEnglishDigits(constant::appTitle(info.language));
    const CurrencyController *currencies = living<CurrencyController>();
    // The label is resolved against the current book's currency id, not a per-entry one.
    info.currency = exports::toEnglishDigits(
        exports::currencyLabel(currency, currencies ? &currencies->currencies() : nullptr, m_currencyId));
    // The totals come from the entries passed in, so a filtered list gives filtered totals.
    const IncomeExpenseController::Totals totals = IncomeExpenseController::totalsOf(entries);
    info.totalIncome = totals.income;
    info.totalExpense = totals.expense;
    info.netBalance = totals.balance;
    const QString title = exports::incomeExpenseText(info.language, QStringLiteral("income_expenses"));
    BuildPdf build = [info, entries](const pdf::Font &font, const QImage &logo) {
        return exports::incomeExpensePdf(info, entries, font, logo);
    };
    // The report title serves both as the file name part and as the alert heading.
    co_await outputPdf(info.language, title, title, std::move(build));
}

QCoro::Task<void> SettingController::exportExcel(QString title, QList<Transaction> transactions,
                                                 std::optional<BookCurrency> currency)
{
    if (!beginExport())
        co_return;
    const exports::StatementInfo info = statementInfo(title, transactions, currency);
    const QString heading = exports::exportText(info.language, QStringLiteral("excel_output"));
    QString error;
    // An empty returned path means the save failed, with the reason written into error.
    const QString path = exports::saveStatementXlsx(
        info, transactions, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        QDateTime::currentDateTime(), &error);
    if (path.isEmpty()) {
        qCWarning(lcPdf, "the statement workbook was not saved: %s", qPrintable(error));
        alert::alert(trk("export_save_failed"), heading, std::nullopt, false);
    } else {
        // A workbook that no application opens is only logged; the success alert still shows,
        // since the file is saved.
        if (!UrlLauncher::instance().openFile(path))
            qCWarning(lcPdf, "no application opened the saved workbook");
        const ThemeData theme = ThemeMode::instance().theme();
        alert::alert(exports::exportText(info.language, QStringLiteral("saved_successfully")), heading,
                     theme.primary, true);
    }
    // Both branches reach this call, because nothing here suspends between beginExport and
    // endExport.
    endExport();
    co_return;
}
