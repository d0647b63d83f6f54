/*
 * Turns what a QML screen passes for the product transaction and stock reports into typed record
 * lists, then exports them as PDFs. The QmlTask overloads convert the variant through recordsOf
 * and forward to the coroutine overloads. The coroutines call beginExport, build a ReportInfo for
 * the current language, and give outputPdf a builder that lays the report out once it receives a
 * font and a logo.
 */
#include "controllers/setting_controller.h"

#include "base/log.h"

#include "constants/constant.h"
#include "core/translator.h"
#include "export/export_texts.h"
#include "export/pdf_layout.h"
#include "export/product_reports.h"

#include <QJSValue>

namespace {

// A value from a script as the variant it stands for.
QVariant plain(const QVariant &value)
{
    // A script value arrives wrapped in a QJSValue; it is unwrapped to its variant so the type
    // checks below see the real kind. Any other variant passes through unchanged.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

// The records a screen hands over: a list model of them, one record, or a list of
// records. Anything else gives none.
template<class T> QList<T> recordsOf(const QVariant &given)
{
    const QVariant value = plain(given);
    // A single record becomes a one-element list.
    if (value.metaType() == QMetaType::fromType<T>())
        return {value.value<T>()};
    // A QObject pointer counts only when it is a TypedListModel of T. Any other object falls
    // through to the warning and gives an empty list.
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        if (auto *model = dynamic_cast<TypedListModel<T> *>(value.value<QObject *>()))
            return model->records();
    } else if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QList<T> records;
        for (const QVariant &item : value.toList()) {
            const QVariant one = plain(item);
            // One item of another type rejects the whole list, so a report never gets part of a
            // set. For example, [record, record, 5] gives an empty list.
            if (one.metaType() != QMetaType::fromType<T>()) {
                qCWarning(lcPdf, "a report was given a list with an item of another kind");
                return {};
            }
            records.append(one.value<T>());
        }
        return records;
    }
    // An invalid variant gives an empty list without a warning; only a valid value of an unknown
    // kind is logged.
    if (value.isValid())
        qCWarning(lcPdf, "a report was given %s, which holds none of its records", value.typeName());
    return {};
}

// Gathers the header texts. The language comes from the translator's code. The title, resolved
// from reportKey and the given title, and the app title both have their digits turned into English
// ones. Today's date is added.
exports::ReportInfo reportInfo(const QString &reportKey, const QString &title)
{
    exports::ReportInfo info;
    info.language = exports::exportLanguage(Translator::instance().code());
    info.title = exports::toEnglishDigits(exports::productReportTitle(info.language, reportKey, title));
    info.today = exports::formatToday();
    info.appTitle = exports::toEnglishDigits(constant::appTitle(info.language));
    return info;
}

} // namespace

QCoro::QmlTask SettingController::exportProductTransactionsPdf(const QVariant &items, const QString &reportKey,
                                                               const QString &title)
{
    return exportProductTransactionsPdf(recordsOf<ProductTransaction>(items), reportKey, title);
}

QCoro::QmlTask SettingController::exportProductStockPdf(const QVariant &products, const QString &title)
{
    return exportProductStockPdf(recordsOf<Product>(products), title);
}

QCoro::Task<void> SettingController::exportProductTransactionsPdf(QList<ProductTransaction> items, QString reportKey,
                                                                  QString title)
{
    if (!beginExport())
        co_return;
    const exports::ReportInfo info = reportInfo(reportKey, title);
    // The lambda captures copies, so the records and texts stay alive until outputPdf calls it
    // with the font and logo.
    BuildPdf build = [info, reportKey, items](const pdf::Font &font, const QImage &logo) {
        return exports::productTransactionsPdf(info, reportKey, items, font, logo);
    };
    co_await outputPdf(info.language, info.title, info.title, std::move(build));
}

QCoro::Task<void> SettingController::exportProductStockPdf(QList<Product> products, QString title)
{
    if (!beginExport())
        co_return;
    // The stock report always resolves its title through the fixed key stock_report.
    const exports::ReportInfo info = reportInfo(QStringLiteral("stock_report"), title);
    BuildPdf build = [info, products](const pdf::Font &font, const QImage &logo) {
        return exports::productStockPdf(info, products, font, logo);
    };
    co_await outputPdf(info.language, info.title, info.title, std::move(build));
}
