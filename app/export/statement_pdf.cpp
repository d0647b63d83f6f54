/*
 * Builds the statement PDF and the sums it and the spreadsheet writer share. statementPdf sets up
 * an A4 page in the language's direction, installs header and footer callbacks that the document
 * calls per page, then adds the framed summary box, a 16-point gap and the transaction table.
 * StatementSums::of totals the amounts by type, and the summary box shows those totals. The
 * table's balance column instead shows each transaction's own balanceAfter, in the order the list
 * gives.
 */
#include "export/statement.h"

#include "base/money.h"
#include "export/export_texts.h"
#include "export/pdf_layout.h"
#include "export/report_parts.h"

namespace exports {

// Only the types "credit" and "debit" add to the sums, while count takes every transaction. For
// example, credit 100, debit 30.5 and a third type of 10 give received 100, paid 30.5, balance
// 69.5 and count 3. An empty list leaves everything at zero.
StatementSums StatementSums::of(const QList<Transaction> &transactions)
{
    money::Sum received;
    money::Sum paid;
    for (const Transaction &t : transactions) {
        if (t.type == QLatin1String("credit"))
            received.add(t.amount);
        else if (t.type == QLatin1String("debit"))
            paid.add(t.amount);
    }
    StatementSums sums;
    sums.received = received.value();
    sums.paid = paid.value();
    // The difference of the two sums is put through money::round again, so the balance is rounded
    // the same way as the sums it comes from.
    sums.balance = money::round(sums.received - sums.paid);
    sums.count = transactions.size();
    return sums;
}

QString withCurrency(double amount, const QString &currency)
{
    const QString text = formatAmount(amount);
    // A currency of only blanks counts as empty. A non-empty one is appended as given, untrimmed.
    return currency.trimmed().isEmpty() ? text : text + QLatin1Char(' ') + currency;
}

namespace {

const QColor kText(0x33, 0x33, 0x33);

// Called again for each page, so every page gets freshly built nodes. The row puts the facts
// column at the start, the flexible title in the middle and the 64-point logo at the end. The
// "number" fact is always "1".
pdf::NodePtr header(const StatementInfo &info, const QImage &logo)
{
    const QString lang = info.language;
    auto facts = pdf::column({pdfSmallText(labelled(exportText(lang, QStringLiteral("number")), QStringLiteral("1"))),
                              pdf::gap(4),
                              pdfSmallText(labelled(exportText(lang, QStringLiteral("date")), info.today)),
                              pdf::text(info.appTitle, {18, true, kText})});
    // The middle title takes all the width the facts and logo leave (flex 1), is centred, and
    // wraps to two lines at most.
    auto middleText = pdf::text(exportText(lang, QStringLiteral("accounting")) + QLatin1Char(' ') + info.userLine,
                                {18, true, kText});
    middleText->align = pdf::Align::Center;
    middleText->maxLines = 2;
    auto middle = pdf::box(middleText);
    middle->expand = true;
    middle->alignX = pdf::Align::Center;
    middle->flex = 1;
    auto line = pdf::row({facts, middle, pdfLogo(logo, 64, 5, 10)});
    line->gap = 8;
    return pdf::column({line, pdf::gap(14)});
}

// The page number comes from the document's callback. Spread::Between pushes the framed
// application title to the start and the number to the end, and the 8-point gap keeps the footer
// off the body.
pdf::NodePtr footer(const StatementInfo &info, int page)
{
    auto title = pdf::box(pdf::text(info.appTitle, {8, false, QColor(0x66, 0x66, 0x66)}));
    title->height = 20;
    title->padding = pdf::Insets::symmetric(8, 0);
    title->border = {QColor(0xDD, 0xDD, 0xDD), 1, 4};
    title->alignX = pdf::Align::Center;
    title->alignY = pdf::Align::Center;
    auto number = pdf::text(exportText(info.language, QStringLiteral("page")) + QStringLiteral(": ")
                                + QString::number(page),
                            {9, true, Qt::black});
    auto line = pdf::row({title, number});
    line->spread = pdf::Spread::Between;
    line->alignY = pdf::Align::Center;
    return pdf::column({pdf::gap(8), line});
}

// Two equal-flex columns share the frame. The first holds the account, the final balance coloured
// by its sign and the status sentence. The second, aligned to the end, holds the period, the count
// and the two coloured totals.
pdf::NodePtr summary(const StatementInfo &info, const StatementSums &sums)
{
    const QString lang = info.language;
    auto first = pdf::column({pdfLabelValue(exportText(lang, QStringLiteral("contact_account")), info.title, 12),
                              pdfLabelValue(exportText(lang, QStringLiteral("final_balance")),
                                            withCurrency(sums.balance, info.currency), 14, amountColor(sums.balance)),
                              pdfSmallText(balanceStatus(lang, isolated(info.title), sums.balance))});
    first->gap = 6;
    first->flex = 1;
    auto second = pdf::column(
        {pdfLabelValue(exportText(lang, QStringLiteral("from_start_to_date")), info.today, 11),
         pdfLabelValue(exportText(lang, QStringLiteral("transactions_count")), formatCount(sums.count), 11),
         pdfLabelValue(exportText(lang, QStringLiteral("total_received")), withCurrency(sums.received, info.currency),
                       13, kReceivedColor),
         pdfLabelValue(exportText(lang, QStringLiteral("total_paid")), withCurrency(sums.paid, info.currency), 13,
                       kPaidColor)});
    second->gap = 6;
    second->flex = 1;
    second->expand = true;
    second->alignX = pdf::Align::End;
    auto columns = pdf::row({first, second});
    columns->gap = 12;
    auto frame = pdf::box(columns);
    frame->expand = true;
    frame->padding = pdf::Insets::all(12);
    frame->border = {QColor(0x70, 0x70, 0x70), 1.2, 10};
    return frame;
}

// The six fixed columns take 337 points together, and the description column takes whatever width
// the page leaves. The header row has a grey background.
std::shared_ptr<pdf::Table> table(const StatementInfo &info, const QList<Transaction> &transactions)
{
    const QString lang = info.language;
    pdf::TableRow head{{pdfHeaderCell(QStringLiteral("#"), 10.5),
                        pdfHeaderCell(exportText(lang, QStringLiteral("transaction_number")), 9),
                        pdfHeaderCell(exportText(lang, QStringLiteral("date")), 10.5),
                        pdfHeaderCell(exportText(lang, QStringLiteral("description")), 10.5),
                        pdfHeaderCell(exportText(lang, QStringLiteral("paid")), 10.5),
                        pdfHeaderCell(exportText(lang, QStringLiteral("received")), 10.5),
                        pdfHeaderCell(exportText(lang, QStringLiteral("balance")), 10.5)},
                       QColor(0xD9, 0xD9, 0xD9)};
    auto t = std::make_shared<pdf::Table>(
        std::vector<pdf::TableColumn>{pdf::TableColumn::fixed(27), pdf::TableColumn::fixed(50),
                                      pdf::TableColumn::fixed(68), pdf::TableColumn::flexible(2.5),
                                      pdf::TableColumn::fixed(64), pdf::TableColumn::fixed(64),
                                      pdf::TableColumn::fixed(64)},
        std::move(head));
    t->lines = reportTableLines();
    const QString dash = QStringLiteral("-");
    QHash<QString, QString> dates; // a long statement has many rows of one day
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const Transaction &tr = transactions.at(i);
        // Each distinct date text is formatted once and reused for its later rows.
        auto date = dates.constFind(tr.transactionDate);
        if (date == dates.cend())
            date = dates.insert(tr.transactionDate, formatDate(tr.transactionDate));
        // Any type other than "credit" is shown in the paid column. The sums, by contrast, skip
        // types that are neither credit nor debit.
        const bool credit = tr.type == QLatin1String("credit");
        const QString amount = formatAmount(tr.amount);
        // The "#" cell is the 1-based position in the list. A transaction without a number shows a
        // dash.
        t->addRow({{pdfBodyCell(QString::number(i + 1), kText, 9.5, 40),
                    pdfBodyCell(tr.transactionNo ? QString::number(*tr.transactionNo) : dash, kText, 9.5, 40),
                    pdfBodyCell(*date, kText, 9.5, 40),
                    pdfBodyCell(formatDescription(tr.description), kText, 10, 40),
                    credit ? pdfBodyCell(dash, kText, 12, 40) : pdfBodyCell(amount, kPaidColor, 12, 40),
                    credit ? pdfBodyCell(amount, kReceivedColor, 12, 40) : pdfBodyCell(dash, kText, 12, 40),
                    pdfBodyCell(formatAmount(tr.balanceAfter), amountColor(tr.balanceAfter), 12, 40)},
                   (i % 2) ? QColor(0xFA, 0xFA, 0xFA) : QColor(Qt::white)});
    }
    return t;
}

} // namespace

pdf::Document statementPdf(const StatementInfo &info, const QList<Transaction> &transactions, const pdf::Font &font,
                           const QImage &logo)
{
    pdf::Document doc(pdf::PageSetup{pdf::kA4, QMarginsF(32, 28, 32, 28), pageDirection(info.language)}, font);
    // The lambdas hold their own copies of info and logo, so the document's callbacks do not
    // depend on the caller's objects afterwards.
    doc.setHeader([info, logo](int) { return header(info, logo); });
    doc.setFooter([info](int page) { return footer(info, page); });
    doc.add(summary(info, StatementSums::of(transactions)));
    doc.add(pdf::gap(16));
    doc.add(table(info, transactions));
    return doc;
}

} // namespace exports
