/*
 * Builds the income and expense report as a pdf::Document: an A4 page setup in the language's
 * direction, the shared report head, a row of three summary boxes, a gap, then one table of
 * entries. The totals arrive ready in IncomeExpenseInfo; only the row numbering, labels, shading
 * and colours are worked out here.
 */
#include "export/income_expense_pdf.h"

#include "export/export_texts.h"
#include "export/pdf_layout.h"
#include "export/report_parts.h"
#include "export/statement.h"

namespace exports {

namespace {

// Each box pairs an income-expense label with the amount and currency; net balance takes its
// colour from its sign through amountColor, while the income and expense boxes are always green
// and red.
pdf::NodePtr summary(const IncomeExpenseInfo &info)
{
    const QString lang = info.language;
    auto box = [&](const char *key, double value, const QColor &color) {
        return pdfSummaryBox(incomeExpenseText(lang, QString::fromLatin1(key)), withCurrency(value, info.currency),
                             color);
    };
    return pdfSummaryRow({box("total_income", info.totalIncome, kReceivedColor),
                          box("total_expense", info.totalExpense, kPaidColor),
                          box("net_balance", info.netBalance, amountColor(info.netBalance))});
}

std::shared_ptr<pdf::Table> table(const IncomeExpenseInfo &info, const QList<IncomeExpense> &entries)
{
    const QString lang = info.language;
    pdf::TableRow head{{pdfHeaderCell(QStringLiteral("#")), pdfHeaderCell(exportText(lang, QStringLiteral("date"))),
                        pdfHeaderCell(incomeExpenseText(lang, QStringLiteral("type"))),
                        pdfHeaderCell(incomeExpenseText(lang, QStringLiteral("category"))),
                        pdfHeaderCell(exportText(lang, QStringLiteral("description"))),
                        pdfHeaderCell(incomeExpenseText(lang, QStringLiteral("amount")))},
                       QColor(0xD9, 0xD9, 0xD9)};
    // The five fixed columns take 330 points together; the description column gets whatever width
    // the page leaves.
    auto t = std::make_shared<pdf::Table>(
        std::vector<pdf::TableColumn>{pdf::TableColumn::fixed(28), pdf::TableColumn::fixed(72),
                                      pdf::TableColumn::fixed(58), pdf::TableColumn::fixed(86),
                                      pdf::TableColumn::flexible(2.8), pdf::TableColumn::fixed(86)},
        std::move(head));
    t->lines = reportTableLines();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const IncomeExpense &e = entries.at(i);
        // Any type other than "income" is drawn in the paid colour.
        const bool income = e.type == QLatin1String("income");
        const QString typeLabel = incomeExpenseText(lang, e.type);
        // An entry without a description shows its type label instead, so that cell is never
        // blank.
        const QString description = e.description.isEmpty() ? typeLabel : e.description;
        // Rows are numbered from 1, and odd indexes, the second, fourth and later rows, get the
        // light grey shading.
        t->addRow({{pdfBodyCell(QString::number(i + 1)), pdfBodyCell(formatDate(e.transactionDateText())),
                    pdfBodyCell(typeLabel), pdfBodyCell(incomeExpenseCategoryText(lang, e.type, e.category)),
                    pdfBodyCell(toEnglishDigits(description)),
                    pdfBodyCell(withCurrency(e.amount, info.currency), income ? kReceivedColor : kPaidColor)},
                   (i % 2) ? QColor(0xFA, 0xFA, 0xFA) : QColor(Qt::white)});
    }
    return t;
}

} // namespace

pdf::Document incomeExpensePdf(const IncomeExpenseInfo &info, const QList<IncomeExpense> &entries,
                               const pdf::Font &font, const QImage &logo)
{
    pdf::Document doc(pdf::PageSetup{pdf::kA4, QMarginsF(28, 26, 28, 26), pageDirection(info.language)}, font);
    doc.add(pdfReportHead(info.language, incomeExpenseText(info.language, QStringLiteral("income_expenses")),
                          info.today, info.appTitle, logo));
    doc.add(summary(info));
    doc.add(pdf::gap(16));
    doc.add(table(info, entries));
    return doc;
}

} // namespace exports
