/*
 * Builds the two inventory reports as pdf::Document values: one with a row per stock movement, and
 * one with a row per product and its stock. Each public builder sums its list with MovementSums or
 * StockSums and turns the sums into summary boxes. It builds its table with movementTable or
 * stockTable and hands both to report(), which puts the shared head above them on A4 pages in the
 * language's direction. Cells and the head come from the report_parts helpers.
 */
#include "export/product_reports.h"

#include "base/money.h"
#include "export/export_texts.h"
#include "export/pdf_layout.h"
#include "export/report_parts.h"

namespace exports {

namespace {

// Green marks sales, blue marks purchases and the product count, and violet marks the stock value;
// the header row is filled grey.
const QColor kSalesColor(0x16, 0x82, 0x3A);
const QColor kPurchasesColor(0x1D, 0x4E, 0xD8);
const QColor kValueColor(0x7C, 0x3A, 0xED);
const QColor kHeaderBackground(0xD9, 0xD9, 0xD9);

// Striping by index: even rows are white and odd rows are near-white grey, so the first row (index
// 0) is white and index 3 is grey.
QColor rowBackground(qsizetype i)
{
    return (i % 2) ? QColor(0xFA, 0xFA, 0xFA) : QColor(Qt::white);
}

// A summary box whose value stays on one line.
pdf::NodePtr summaryBox(const QString &label, const QString &value, const QColor &color)
{
    // A value line of 1 cuts a long amount to one line instead of wrapping it.
    return pdfSummaryBox(label, value, color, 1);
}

// Head, a gap, the summary boxes, a gap, then the table; no page header or footer.
pdf::Document report(const ReportInfo &info, const pdf::Font &font, const QImage &logo, pdf::NodePtr summary,
                     pdf::NodePtr table)
{
    // The margins are 28 points at the sides and 26 at top and bottom, which leaves 539.28 of A4's
    // 595.28 points for the body. The title is capped at two lines, and no page header or footer
    // is set.
    pdf::Document doc(pdf::PageSetup{pdf::kA4, QMarginsF(28, 26, 28, 26), pageDirection(info.language)}, font);
    doc.add(pdfReportHead(info.language, info.title, info.today, info.appTitle, logo, 2));
    doc.add(std::move(summary));
    doc.add(pdf::gap(16));
    doc.add(std::move(table));
    return doc;
}

std::shared_ptr<pdf::Table> movementTable(const QString &lang, const QList<ProductTransaction> &movements)
{
    // r reads product-report texts; the number and date headers come from the general exportText
    // texts instead.
    auto r = [&](const char *key) { return productReportText(lang, QString::fromLatin1(key)); };
    pdf::TableRow head{{pdfHeaderCell(exportText(lang, QStringLiteral("number"))),
                        pdfHeaderCell(exportText(lang, QStringLiteral("date"))), pdfHeaderCell(r("type")),
                        pdfHeaderCell(r("product")), pdfHeaderCell(r("quantity")), pdfHeaderCell(r("unit")),
                        pdfHeaderCell(r("amount"))},
                       kHeaderBackground};
    // The fixed columns take 36+64+48+54+54+70 = 326 points, and the one flexible product column
    // takes the rest: about 539.28 − 326 = 213.28 points with these margins.
    auto t = std::make_shared<pdf::Table>(
        // The number column is wide enough for its header word in Persian and Pashto.
        std::vector<pdf::TableColumn>{pdf::TableColumn::fixed(36), pdf::TableColumn::fixed(64),
                                      pdf::TableColumn::fixed(48), pdf::TableColumn::flexible(2.2),
                                      pdf::TableColumn::fixed(54), pdf::TableColumn::fixed(54),
                                      pdf::TableColumn::fixed(70)},
        std::move(head));
    t->lines = reportTableLines();
    // Numbers count from 1 in list position, so they follow the given order. A missing transaction
    // date is passed to formatDate as an empty string.
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const ProductTransaction &m = movements.at(i);
        // Only the exact type "sale" is green; every other type is blue.
        const QColor amountColor = m.type == QLatin1String("sale") ? kSalesColor : kPurchasesColor;
        t->addRow({{pdfBodyCell(QString::number(i + 1)), pdfBodyCell(formatDate(m.transactionDate.value_or(QString()))),
                    pdfBodyCell(toEnglishDigits(productReportText(lang, m.type))),
                    pdfBodyCell(toEnglishDigits(m.productName)), pdfBodyCell(formatAmount(m.quantity)),
                    pdfBodyCell(productUnitText(lang, m.productUnit)), pdfBodyCell(formatAmount(m.amount), amountColor)},
                   rowBackground(i)});
    }
    return t;
}

std::shared_ptr<pdf::Table> stockTable(const QString &lang, const QList<Product> &products)
{
    auto r = [&](const char *key) { return productReportText(lang, QString::fromLatin1(key)); };
    pdf::TableRow head{{pdfHeaderCell(QStringLiteral("#")), pdfHeaderCell(r("product")), pdfHeaderCell(r("stock")),
                        pdfHeaderCell(r("unit")), pdfHeaderCell(r("sale_price")), pdfHeaderCell(r("barcode"))},
                       kHeaderBackground};
    // The fixed columns sum to 296 points, which leaves about 243.28 for the product name column.
    auto t = std::make_shared<pdf::Table>(
        std::vector<pdf::TableColumn>{pdf::TableColumn::fixed(28), pdf::TableColumn::flexible(2.2),
                                      pdf::TableColumn::fixed(58), pdf::TableColumn::fixed(58),
                                      pdf::TableColumn::fixed(76), pdf::TableColumn::fixed(76)},
        std::move(head));
    t->lines = reportTableLines();
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product &p = products.at(i);
        // A barcode that is absent or only whitespace is shown as "-".
        const QString barcode = p.barcode.value_or(QString()).trimmed();
        t->addRow({{pdfBodyCell(QString::number(i + 1)), pdfBodyCell(toEnglishDigits(p.name)),
                    pdfBodyCell(formatAmount(p.stock)), pdfBodyCell(productUnitText(lang, p.unit)),
                    pdfBodyCell(formatAmount(p.salePrice)),
                    pdfBodyCell(barcode.isEmpty() ? QStringLiteral("-") : toEnglishDigits(barcode))},
                   rowBackground(i)});
    }
    return t;
}

} // namespace

QString productReportTitle(const QString &language, const QString &reportKey, const QString &title)
{
    // Blankness is tested on the trimmed title, but a non-blank title is returned as given, with
    // its surrounding spaces.
    return title.trimmed().isEmpty() ? productReportText(language, reportKey) : title;
}

MovementSums MovementSums::of(const QList<ProductTransaction> &movements)
{
    // Every movement is added whatever its type, so a mixed list puts sales and purchases into the
    // same totals.
    money::Sum items;
    money::Sum amount;
    for (const ProductTransaction &m : movements) {
        items.add(m.quantity);
        amount.add(m.amount);
    }
    return {items.value(), amount.value()};
}

StockSums StockSums::of(const QList<Product> &products)
{
    money::Sum items;
    money::Sum value;
    for (const Product &p : products) {
        items.add(p.stock);
        // Worth is stock times sale price, summed: 3 units at 250 plus 2 at 100 give 950.
        value.add(p.stock * p.salePrice);
    }
    return {products.size(), items.value(), value.value()};
}

QColor movementAccent(const QString &reportKey)
{
    // Only the exact key "sales_report" gets green; any other key gets blue.
    return reportKey == QLatin1String("sales_report") ? kSalesColor : kPurchasesColor;
}

pdf::Document productTransactionsPdf(const ReportInfo &info, const QString &reportKey,
                                     const QList<ProductTransaction> &movements, const pdf::Font &font,
                                     const QImage &logo)
{
    const QString &lang = info.language;
    const MovementSums sums = MovementSums::of(movements);
    const QColor accent = movementAccent(reportKey);
    // Both boxes take the report's accent color.
    auto summary = pdfSummaryRow({summaryBox(productReportText(lang, QStringLiteral("total_items")),
                                          formatAmount(sums.items), accent),
                               summaryBox(productReportText(lang, QStringLiteral("amount")),
                                          formatAmount(sums.amount), accent)});
    return report(info, font, logo, std::move(summary), movementTable(lang, movements));
}

pdf::Document productStockPdf(const ReportInfo &info, const QList<Product> &products, const pdf::Font &font,
                              const QImage &logo)
{
    const QString &lang = info.language;
    const StockSums sums = StockSums::of(products);
    // There are three boxes with fixed colors, in order from the start edge: the count in blue,
    // the units in green and the value in violet.
    auto summary = pdfSummaryRow({summaryBox(productReportText(lang, QStringLiteral("products_count")),
                                          formatCount(sums.count), kPurchasesColor),
                               summaryBox(productReportText(lang, QStringLiteral("total_items")),
                                          formatAmount(sums.items), kSalesColor),
                               summaryBox(productReportText(lang, QStringLiteral("stock_value")),
                                          formatAmount(sums.value), kValueColor)});
    return report(info, font, logo, std::move(summary), stockTable(lang, products));
}

} // namespace exports
