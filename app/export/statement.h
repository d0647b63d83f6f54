#pragma once

#include "app_export.h"
#include "models/transaction.h"

#include <QImage>
#include <QList>
#include <QString>

namespace pdf {
class Document;
class Font;
}

// The statement of a list of money transactions, as the PDF and the spreadsheet
// write it.
namespace exports {

// What a statement shows besides its rows; every text already in ASCII digits.
struct StatementInfo
{
    QString language = QStringLiteral("fa");
    QString title;
    QString today;
    QString appTitle;
    QString userLine;
    QString currency;
};

// The sums of a statement: money received ("credit"), paid ("debit"), the balance
// (received less paid) and the number of transactions of any type.
struct StatementSums
{
    double received = 0;
    double paid = 0;
    double balance = 0;
    qsizetype count = 0;

    APP_EXPORT static StatementSums of(const QList<Transaction> &transactions);
};

// An amount followed by a blank and the currency (the currency left out when empty).
APP_EXPORT QString withCurrency(double amount, const QString &currency);

// The statement PDF: header and footer on every page, the summary box and the table.
APP_EXPORT pdf::Document statementPdf(const StatementInfo &info, const QList<Transaction> &transactions,
                                      const pdf::Font &font, const QImage &logo);

} // namespace exports
