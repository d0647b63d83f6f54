// The statement workbook, written with libxlsxwriter. This is the spreadsheet part:
// a library of its own, loaded on the first export, so the start never loads the
// writer and what it needs.
#include "base/log.h"
#include "export/export_texts.h"
#include "export/statement.h"
#include "base/lazy_part.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <xlsxwriter.h>

namespace exports {

namespace {

constexpr lxw_color_t kBlack = LXW_COLOR_BLACK; // 0x000000 would mean "no colour"
constexpr lxw_color_t kWhite = 0xFFFFFF;
constexpr lxw_color_t kGreen = 0x4CAF50;
constexpr lxw_color_t kRed = 0xF44336;
constexpr lxw_color_t kOddRow = 0xFAFAFA;

// A value at least 0.01 from zero takes green or red by its sign. A smaller one takes whatever
// amountColor gives, mapped to green or red, and black for any other colour. So 0.004 is decided
// by amountColor.
lxw_color_t signColor(double value)
{
    // A cent or more from zero keeps its sign when rounded.
    if (std::fabs(value) >= 0.01)
        return value > 0 ? kGreen : kRed;
    const QColor c = amountColor(value);
    return c == kReceivedColor ? kGreen : c == kPaidColor ? kRed : kBlack;
}

// The cell styles of the sheet; every one has thin borders and is centred vertically.
class Styles
{
public:
    explicit Styles(lxw_workbook *wb) : m_wb(wb) {}

    // Each call adds a new format to the workbook, which owns it until closing. The solid pattern
    // makes the background colour the cell's fill.
    lxw_format *make(bool bold, double size, lxw_color_t color, lxw_color_t background, uint8_t align,
                     bool wrap = false)
    {
        lxw_format *f = workbook_add_format(m_wb);
        if (bold)
            format_set_bold(f);
        format_set_font_size(f, size);
        format_set_font_color(f, color);
        format_set_bg_color(f, background);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(f, LXW_BORDER_THIN);
        if (wrap)
            format_set_text_wrap(f);
        return f;
    }

private:
    lxw_workbook *m_wb;
};

// Takes the column before the row and passes them to libxlsxwriter in its row-then-column order.
// Each call still goes ahead after an error, and only the first error is kept.
class Sheet
{
public:
    explicit Sheet(lxw_worksheet *ws) : m_ws(ws) {}

    void writeCell(int column, int row, const QString &value, lxw_format *style)
    {
        // The UTF-8 temporary lives until the end of the full expression, so its pointer stays
        // valid during the call.
        writeCell(column, row, value.toUtf8().constData(), style);
    }
    // `value` is NUL-terminated UTF-8.
    void writeCell(int column, int row, const char *value, lxw_format *style)
    {
        remember(worksheet_write_string(m_ws, lxw_row_t(row), lxw_col_t(column), value, style));
    }
    // An amount's text, made straight into bytes.
    void writeAmount(int column, int row, double amount, lxw_format *style)
    {
        char text[kAmountTextSize];
        // A negative result from the buffer overload sends the amount through the QString overload
        // instead.
        if (formatAmount(amount, text) >= 0)
            writeCell(column, row, text, style);
        else
            writeCell(column, row, formatAmount(amount), style);
    }
    void mergeCells(int firstColumn, int row, int lastColumn, const QString &value, lxw_format *style)
    {
        remember(worksheet_merge_range(m_ws, lxw_row_t(row), lxw_col_t(firstColumn), lxw_row_t(row),
                                       lxw_col_t(lastColumn), value.toUtf8().constData(), style));
    }
    void height(int row, double points) { remember(worksheet_set_row(m_ws, lxw_row_t(row), points, nullptr)); }
    void width(int column, double characters)
    {
        remember(worksheet_set_column(m_ws, lxw_col_t(column), lxw_col_t(column), characters, nullptr));
    }
    lxw_error error() const { return m_error; }

private:
    void remember(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }
    lxw_worksheet *m_ws;
    lxw_error m_error = LXW_NO_ERROR;
};

} // namespace

} // namespace exports

// The statement workbook writer, the spreadsheet part's entry (see exports::writeStatementXlsx).
RAVANIK_PART_ENTRY bool ravanik_write_statement_xlsx(const exports::StatementInfo &info,
                                                    const QList<Transaction> &transactions, const QString &path,
                                                    QString *error)
{
    using namespace exports;
    // Sets the reason when asked and always logs it, then returns false for the entry to give
    // back.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        qCWarning(lcPdf, "the statement workbook could not be written: %s", qPrintable(why));
        return false;
    };
    // Rows go out as they are written (they are written in order), their texts inline.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // QFile::encodeName turns the path into the platform's local file-name bytes.
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb)
        return fail(QStringLiteral("the workbook could not be created"));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Statement");
    if (!ws) {
        // The workbook is closed before failing, so its object is freed.
        workbook_close(wb);
        return fail(QStringLiteral("the sheet could not be added"));
    }
    if (!isEnglish(info.language))
        worksheet_right_to_left(ws);

    const QString lang = info.language;
    auto text = [&](const char *key) { return exportText(lang, QString::fromLatin1(key)); };
    const StatementSums sums = StatementSums::of(transactions);
    const QString received = formatAmount(sums.received);
    const QString paid = formatAmount(sums.paid);
    const QString balance = formatAmount(sums.balance);
    // Follows the same rule as withCurrency: a blank currency leaves the amount alone.
    auto withCur = [&](const QString &amount) {
        return info.currency.trimmed().isEmpty() ? amount : amount + QLatin1Char(' ') + info.currency;
    };

    Styles s(wb);
    lxw_format *title = s.make(true, 18, kBlack, 0xCFD8DC, LXW_ALIGN_CENTER);
    lxw_format *label = s.make(true, 11, kBlack, 0xF5F5F5, LXW_ALIGN_RIGHT);
    lxw_format *value = s.make(false, 11, kBlack, kWhite, LXW_ALIGN_RIGHT);
    lxw_format *receivedSum = s.make(true, 11, kGreen, kWhite, LXW_ALIGN_RIGHT);
    lxw_format *paidSum = s.make(true, 11, kRed, kWhite, LXW_ALIGN_RIGHT);
    // The balance total and the status line are coloured by the sign of the balance.
    lxw_format *balanceSum = s.make(true, 11, signColor(sums.balance), kWhite, LXW_ALIGN_RIGHT);
    lxw_format *status = s.make(true, 11, signColor(sums.balance), 0xFAFAFA, LXW_ALIGN_CENTER);
    lxw_format *tableHeader = s.make(true, 12, kWhite, 0x607D8B, LXW_ALIGN_CENTER);
    // Row styles by row colour (even, odd); the balance's by its sign colour too.
    struct RowStyles
    {
        lxw_format *plain, *text, *paidCredit, *paidOther, *receivedCredit, *receivedOther;
        QHash<lxw_color_t, lxw_format *> balance;
    };
    // Index 0 holds the styles of even rows (white) and index 1 those of odd rows. The dash cells
    // reuse the plain style. The balance map has a style for each of the three colours signColor
    // returns, so the lookup below always finds one.
    RowStyles rows[2];
    for (int odd = 0; odd < 2; ++odd) {
        const lxw_color_t bg = odd ? kOddRow : kWhite;
        RowStyles &r = rows[odd];
        r.plain = s.make(false, 11, kBlack, bg, LXW_ALIGN_CENTER);
        r.text = s.make(false, 11, kBlack, bg, LXW_ALIGN_RIGHT, true);
        r.paidCredit = r.plain;
        r.paidOther = s.make(false, 11, kRed, bg, LXW_ALIGN_CENTER);
        r.receivedCredit = s.make(false, 11, kGreen, bg, LXW_ALIGN_CENTER);
        r.receivedOther = r.plain;
        for (lxw_color_t c : {kGreen, kRed, kBlack})
            r.balance.insert(c, s.make(true, 11, c, bg, LXW_ALIGN_CENTER));
    }

    Sheet sheet(ws);
    // The six columns are number, date, description, paid, received and balance, with widths in
    // characters.
    const double widths[] = {8, 16, 42, 16, 16, 16};
    for (int c = 0; c < 6; ++c)
        sheet.width(c, widths[c]);

    // Rows are written in rising order as constant-memory mode needs. The merged title is on row
    // 0, label and value pairs on rows 1 to 3, and the merged status on row 4. Row 5 stays blank,
    // and the table header is on row 6.
    sheet.height(0, 32);
    sheet.mergeCells(0, 0, 5, text("statement") + QLatin1Char(' ') + info.title, title);
    sheet.writeCell(0, 1, text("software"), label);
    sheet.writeCell(1, 1, info.appTitle, value);
    sheet.writeCell(2, 1, text("accounting"), label);
    sheet.writeCell(3, 1, info.userLine, value);
    sheet.writeCell(4, 1, text("date"), label);
    sheet.writeCell(5, 1, info.today, value);
    sheet.writeCell(0, 2, text("contact_account"), label);
    sheet.writeCell(1, 2, info.title, value);
    sheet.writeCell(2, 2, text("transactions_count"), label);
    sheet.writeCell(3, 2, formatCount(sums.count), value);
    sheet.writeCell(4, 2, text("currency"), label);
    sheet.writeCell(5, 2, info.currency, value);
    sheet.writeCell(0, 3, text("total_received"), label);
    sheet.writeCell(1, 3, withCur(received), receivedSum);
    sheet.writeCell(2, 3, text("total_paid"), label);
    sheet.writeCell(3, 3, withCur(paid), paidSum);
    sheet.writeCell(4, 3, text("final_balance"), label);
    sheet.writeCell(5, 3, withCur(balance), balanceSum);
    // Unlike the PDF, the title goes into the status text unchanged.
    sheet.mergeCells(0, 4, 5, balanceStatus(lang, info.title, sums.balance), status);

    const char *heads[] = {"number", "date", "description", "paid", "received", "balance"};
    sheet.height(6, 28);
    for (int c = 0; c < 6; ++c)
        sheet.writeCell(c, 6, text(heads[c]), tableHeader);

    // The rows' texts go to the writer as bytes, made without a QString where they can be.
    const char *dash = "-";
    const int n = int(transactions.size());
    QHash<QString, QByteArray> dates; // a long statement has many rows of one day
    for (int i = 0; i < n; ++i) {
        const Transaction &t = transactions.at(i);
        const RowStyles &r = rows[i % 2];
        const bool credit = t.type == QLatin1String("credit");
        // The first transaction goes on row 7, just under the header.
        const int line = 7 + i;
        sheet.height(line, 28);
        // The buffer leaves its last byte for the NUL. This column shows the transaction number,
        // or the 1-based position when a transaction has none.
        char number[16];
        *std::to_chars(number, number + sizeof number - 1, t.transactionNo ? *t.transactionNo : i + 1).ptr = '\0';
        sheet.writeCell(0, line, number, r.plain);
        auto date = dates.constFind(t.transactionDate);
        if (date == dates.cend())
            date = dates.insert(t.transactionDate, formatDate(t.transactionDate).toUtf8());
        sheet.writeCell(1, line, date->constData(), r.plain);
        sheet.writeCell(2, line, formatDescription(t.description), r.text);
        // Any type other than "credit" goes into the paid column.
        if (credit) {
            sheet.writeCell(3, line, dash, r.paidCredit);
            sheet.writeAmount(4, line, t.amount, r.receivedCredit);
        } else {
            sheet.writeAmount(3, line, t.amount, r.paidOther);
            sheet.writeCell(4, line, dash, r.receivedOther);
        }
        sheet.writeAmount(5, line, t.balanceAfter, r.balance.value(signColor(t.balanceAfter)));
    }
    // The totals row leaves one blank row after the last transaction. For example, with n = 3 the
    // transactions fill rows 7 to 9, row 10 stays empty and the totals go on row 11. Its amounts
    // carry no currency.
    const int totals = 8 + n;
    sheet.height(totals, 28);
    sheet.writeCell(0, totals, text("total"), label);
    sheet.writeCell(1, totals, QString(), value);
    sheet.writeCell(2, totals, QString(), value);
    sheet.writeCell(3, totals, paid, paidSum);
    sheet.writeCell(4, totals, received, receivedSum);
    sheet.writeCell(5, totals, balance, balanceSum);

    // The workbook is closed whatever the write errors were, so it is always freed. A write error
    // is reported before a close error.
    const lxw_error written = sheet.error();
    const lxw_error closed = workbook_close(wb);
    if (written != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(written)));
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}
