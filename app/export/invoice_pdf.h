#pragma once

#include "app_export.h"
#include "export/pdf_layout.h"
#include "models/product_invoice.h"
#include "models/store_profile.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

// The printed invoice: one A4 document with the shop's letterhead, the parties, the
// lines, the total, the description and the signatures.
namespace exports {

struct InvoicePrintInfo
{
    StoreProfile profile;
    // Interface language: the document runs left to right only for "en".
    QString language;
    // The book's currency name; "" prints the amounts alone.
    QString currency;
    QDateTime printedAt = QDateTime::currentDateTime();
    // The text of a translation key.
    std::function<QString(const QString &)> label;
    // The record's date in the user's calendar.
    std::function<QString(const QString &)> formatDate;
};

// The amount rounded to a whole number, thousands split by ",".
APP_EXPORT QString invoiceMoney(double amount);

// `logo` stands in when the profile has no readable logo.
APP_EXPORT std::shared_ptr<pdf::Document> invoiceDocument(const ProductInvoice &invoice, const InvoicePrintInfo &info,
                                                          const pdf::Font &font, const QImage &fallbackLogo);

} // namespace exports
