// The statement PDF and spreadsheet as a reader sees them (poppler's tools, the
// unzipped workbook), the layout layer's paging, and the export operations of
// SettingController with the print, share and open steps replaced.
#include "test_support.h"
#include "pdf_reading.h"

#include "controllers/setting_controller.h"
#include "core/alert.h"
#include "core/navigator.h"
#include "core/translator.h"
#include "export/export_texts.h"
#include "export/income_expense_pdf.h"
#include "export/pdf_layout.h"
#include "export/report_parts.h"
#include "export/statement.h"
#include "export/statement_xlsx.h"
#include "platform/printing.h"
#include "platform/share.h"
#include "platform/url_launcher.h"
#include "services/app_calendar.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QCoroSignal>
#include <QCoroTask>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// Builds one statement row from plain values. The number is an optional so a test can pass
// std::nullopt and get a row with no transaction number. The date defaults to 2025-01-05 10:00,
// the date most row assertions look for. Every row carries the afghani sign as its own currency
// text, apart from the "AFN" that info() puts on the statement.
Transaction transaction(const char *type, double amount, double balanceAfter, std::optional<int> number,
                        const QString &description, const QString &date = QStringLiteral("2025-01-05 10:00"))
{
    Transaction t;
    t.type = QString::fromLatin1(type);
    t.amount = amount;
    t.balanceAfter = balanceAfter;
    t.transactionNo = number;
    t.description = description;
    t.transactionDate = date;
    t.currency = QStringLiteral("؋");
    return t;
}

// Gives the statement's fixed header values. The date is pinned to 2025-03-20 so the "From start
// to date" line and the header's date cell can be compared exactly. The application title is the
// English one only for "en"; "fa" and "ps" both get the Persian one. The user line "Karim" is what
// the PDF tests find as "Accounting Karim".
exports::StatementInfo info(const QString &language, const QString &title = QStringLiteral("Book 1"))
{
    exports::StatementInfo i;
    i.language = language;
    i.title = title;
    i.today = QStringLiteral("2025-03-20");
    i.appTitle = language == QLatin1String("en") ? QStringLiteral("Ravanik") : QStringLiteral("راوا نیک");
    i.userLine = QStringLiteral("Karim");
    i.currency = QStringLiteral("AFN");
    return i;
}

// Makes n rows with a running balance. Rows where i is a multiple of three are debits and the rest
// are credits, and the amount is 100 + i. For example, i=0 is a debit of 100 and gives a balance
// of -100, i=1 adds 101 to give 1, and i=2 adds 102 to give 103. Numbers run from 1 to n, so the
// row position and the transaction number are the same, which the row-order regex depends on.
QList<Transaction> manyRows(int n)
{
    QList<Transaction> list;
    double balance = 0;
    for (int i = 0; i < n; ++i) {
        const bool credit = i % 3 != 0;
        const double amount = 100 + i;
        balance += credit ? amount : -amount;
        list.append(transaction(credit ? "credit" : "debit", amount, balance, i + 1,
                                QStringLiteral("خرید جنس %1").arg(i + 1)));
    }
    return list;
}

// Renders a statement to a file and returns its path. It returns an empty string if the font does
// not load or the write is short, so a single isEmpty check covers both failures. The PDF's title
// comes from i.title.
QString writePdf(const QTemporaryDir &dir, const QString &name, const exports::StatementInfo &i,
                 const QList<Transaction> &rows)
{
    const auto font = exports::loadFont();
    if (!font)
        return {};
    // The logo is loaded again for each document and passed in as is. toPdf takes the statement
    // title, which is not done for the income and expense report.
    const QByteArray bytes = exports::statementPdf(i, rows, *font, exports::loadLogo()).toPdf(i.title);
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

// Builds one income or expense entry. Category and type are Latin-1 keys such as "sales" or
// "food", and an empty category is allowed so the report's fallback label can be tested.
IncomeExpense entry(const char *type, double amount, const char *category, const QString &description,
                    const QString &date = QStringLiteral("2025-01-05 10:00"))
{
    IncomeExpense e;
    e.type = QString::fromLatin1(type);
    e.amount = amount;
    e.category = QString::fromLatin1(category);
    e.description = description;
    e.transactionDate = date;
    return e;
}

// Income 1,500.50; expense 2,250; an entry of another type in neither sum.
QList<IncomeExpense> mixedEntries()
{
    return {entry("income", 1500.5, "sales", QStringLiteral("فروش ۱۲ عدد")),
            entry("expense", 2000, "", QString()),
            entry("expense", 250, "food", QStringLiteral("Lunch \u0663")),
            entry("transfer", 99, "x", QStringLiteral("Moved"))};
}

// Fills the report's summary the way the report is expected to show it. Only the exact types
// "income" and "expense" are summed; anything else, such as "transfer", falls through both
// branches. For mixedEntries() this gives income 1500.5, expense 2000 + 250 = 2250, and a net
// balance of 1500.5 - 2250 = -749.5.
exports::IncomeExpenseInfo reportInfo(const QString &language, const QList<IncomeExpense> &entries,
                                      const QString &currency = QStringLiteral("AFN"))
{
    exports::IncomeExpenseInfo i;
    i.language = language;
    i.today = QStringLiteral("2025-03-20");
    i.appTitle = language == QLatin1String("en") ? QStringLiteral("Ravanik") : QStringLiteral("راوا نیک");
    i.currency = currency;
    for (const IncomeExpense &e : entries) {
        if (e.type == QLatin1String("income"))
            i.totalIncome += e.amount;
        else if (e.type == QLatin1String("expense"))
            i.totalExpense += e.amount;
    }
    i.netBalance = i.totalIncome - i.totalExpense;
    return i;
}

QString savedBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

// Same shape as writePdf, but for the income and expense report. An empty result means the font
// did not load or the write failed.
QString writeReport(const QTemporaryDir &dir, const QString &name, const exports::IncomeExpenseInfo &i,
                    const QList<IncomeExpense> &entries)
{
    const auto font = exports::loadFont();
    if (!font)
        return {};
    return savedBytes(dir, name, exports::incomeExpensePdf(i, entries, *font, exports::loadLogo()).toPdf());
}


// ---- The workbook's XML

QString unzipped(const QString &xlsx, const QString &member)
{
    // Returns what run gives back for `unzip -p`, which prints the named archive member. An xlsx
    // file is a zip archive, so this gives the XML of one part of the workbook.
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
}

// A flattened view of one cellXfs entry: the font's bold flag and colour, the fill's foreground
// colour, the alignment, and whether all four border sides are thin. Everything is left false or
// empty when the workbook does not say otherwise.
struct CellStyle
{
    bool bold = false;
    QString fontColor;
    QString fill;
    QString horizontal;
    QString vertical;
    bool thinBorders = false;
    bool wrap = false;
};

// The parts of a workbook the spreadsheet tests check, read straight from its XML. Cells are keyed
// by reference, such as "B4". Rows and columns count from 1, as in the sheet's own attributes.
struct Workbook
{
    QStringList strings;
    // Indexed exactly as the cell's "s" attribute counts, so only cellXfs entries may be appended
    // here.
    QList<CellStyle> styles; // by cellXfs index
    // Cell reference ("B4") to its text and style.
    QHash<QString, QPair<QString, int>> cells;
    QStringList merged;
    QHash<int, double> widths; // column from 1
    QHash<int, double> heights; // row from 1
    bool rightToLeft = false;
    QString sheetName;
    // Stays true unless some cell has a <v> that is not a shared string index. It is used to check
    // that the writer stored every value, numbers included, as text.
    bool onlyText = true;

    // Reads the workbook in dependency order. Shared strings come first because each <v> in the
    // sheet is an index into them. The style tables are read before the cell formats because an xf
    // refers to fonts, fills and borders by position. Only the first worksheet is read.
    static Workbook read(const QString &path)
    {
        Workbook w;
        QXmlStreamReader wb(unzipped(path, QStringLiteral("xl/workbook.xml")));
        // Walks every element of workbook.xml. If there are several sheet elements, the last name
        // read wins; the tests write one sheet.
        while (wb.readNextStartElement() || !wb.atEnd()) {
            if (wb.isStartElement() && wb.name() == u"sheet")
                w.sheetName = wb.attributes().value("name").toString();
            wb.readNext();
        }
        // `unzip -Z1` lists the archive's members one per line. sharedStrings.xml is optional in a
        // workbook, so when it is absent an empty reader is used and strings stays empty.
        const QStringList members = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}).split(QLatin1Char('\n'));
        QXmlStreamReader ss(members.contains(QStringLiteral("xl/sharedStrings.xml"))
                                ? unzipped(path, QStringLiteral("xl/sharedStrings.xml"))
                                : QString());
        while (!ss.atEnd()) {
            if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
                w.strings.append(ss.readElementText());
        }
        // Fonts, fills and borders by index, then the cell formats that name them.
        QList<QPair<bool, QString>> fonts;
        QStringList fills;
        QList<bool> borders;
        QXmlStreamReader st(unzipped(path, QStringLiteral("xl/styles.xml")));
        // Tracks which list the reader is in, because the same child names appear in several
        // lists. In particular, cellStyleXfs also contains <xf> elements; naming it as a section
        // keeps those out of styles.
        QString section;
        while (!st.atEnd()) {
            if (st.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto n = st.name();
            const auto a = st.attributes();
            // A border starts as true and is ANDed with "thin" for each of its four sides. A side
            // with any other style, or with no style attribute, makes the whole border false.
            if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
                section = n.toString();
            else if (section == u"fonts" && n == u"font")
                fonts.append({false, QString()});
            else if (section == u"fonts" && n == u"b")
                fonts.last().first = true;
            else if (section == u"fonts" && n == u"color")
                fonts.last().second = a.value("rgb").toString();
            else if (section == u"fills" && n == u"fill")
                fills.append(QString());
            else if (section == u"fills" && n == u"fgColor")
                fills.last() = a.value("rgb").toString();
            else if (section == u"borders" && n == u"border")
                borders.append(true);
            else if (section == u"borders" && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom"))
                borders.last() = borders.last() && a.value("style") == u"thin";
            else if (section == u"cellXfs" && n == u"xf") {
                // An xf takes its font, fill and border by index. value() gives false or an empty
                // string for an index outside the lists, so a missing id reads as an unstyled
                // cell.
                CellStyle s;
                const int font = a.value("fontId").toInt();
                const int fill = a.value("fillId").toInt();
                const int border = a.value("borderId").toInt();
                s.bold = fonts.value(font).first;
                s.fontColor = fonts.value(font).second;
                s.fill = fills.value(fill);
                s.thinBorders = borders.value(border);
                w.styles.append(s);
            } else if (section == u"cellXfs" && n == u"alignment") {
                // An <alignment> is a child of the xf just appended, so it updates the last style.
                w.styles.last().horizontal = a.value("horizontal").toString();
                w.styles.last().vertical = a.value("vertical").toString();
                w.styles.last().wrap = a.value("wrapText") == u"1";
            }
        }
        QXmlStreamReader sh(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        // These carry the current cell from its <c> start element to its <t> or <v> child, which
        // arrive as later start elements.
        QString ref;
        int style = 0;
        bool shared = false;
        bool inlined = false;
        while (!sh.atEnd()) {
            if (sh.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto n = sh.name();
            const auto a = sh.attributes();
            if (n == u"sheetView")
                w.rightToLeft = a.value("rightToLeft") == u"1";
            else if (n == u"col")
                w.widths.insert(a.value("min").toInt(), a.value("width").toDouble());
            else if (n == u"row" && a.hasAttribute("ht"))
                w.heights.insert(a.value("r").toInt(), a.value("ht").toDouble());
            else if (n == u"c") {
                // The cell is recorded with empty text as soon as its <c> appears. A styled empty
                // cell therefore still counts as present, and cells.contains tells cells that were
                // never written apart from empty ones.
                ref = a.value("r").toString();
                style = a.value("s").toInt();
                shared = a.value("t") == u"s";
                inlined = a.value("t") == u"inlineStr";
                w.cells.insert(ref, {QString(), style});
            } else if (n == u"t" && inlined) {
                // Inline strings carry their text in a <t> under <is>. The flag keeps other <t>
                // elements from overwriting a shared-string cell.
                w.cells[ref] = {sh.readElementText(), style};
            } else if (n == u"v") {
                // The value is looked up in the shared strings whichever cell type it has. The
                // tests use this text only for shared-string cells; onlyText records whether any
                // other type appeared.
                const QString v = sh.readElementText();
                if (!shared)
                    w.onlyText = false;
                w.cells[ref] = {w.strings.value(v.toInt()), style};
            } else if (n == u"mergeCell")
                w.merged.append(a.value("ref").toString());
        }
        return w;
    }
    // An unwritten reference gives an empty string.
    QString text(const QString &ref) const { return cells.value(ref).first; }
    // An unwritten reference maps to index -1, and styles.value(-1) is a default CellStyle with
    // every field false or empty.
    CellStyle style(const QString &ref) const { return styles.value(cells.value(ref, {QString(), -1}).second); }
};

// ---- Stand-ins for the print dialog, the share step and the file opener

class FakeLauncher : public UrlLauncher
{
public:
    // Every path passed to openFile is recorded in order. answer is what openFile returns, so a
    // test can make the opening step fail. launch always reports failure.
    QStringList opened;
    bool answer = true;
    bool launch(const QUrl &) override { return false; }
    bool openFile(const QString &path) override
    {
        opened.append(path);
        return answer;
    }
};

} // namespace

class TestExportDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePrinting *m_printing = nullptr;
    FakeShare *m_share = nullptr;
    FakeShareChoice *m_choice = nullptr;
    FakeLauncher *m_launcher = nullptr;

private slots:
    // Gregorian dates make the rows read 2025-01-05 in every language. The text assertions need
    // pdftotext and the bundled font, so the whole run stops early if either is missing.
    void initTestCase()
    {
        AppCalendar::setGregorian(true);
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
        QVERIFY2(exports::loadFont().has_value(), "the export font did not load");
    }

    // Runs before every test. The alert queue is cleared so history() holds only the alerts raised
    // by the current test, which is why the tests can compare its size with 0 or 1.
    void init()
    {
        m_printing = new FakePrinting;
        m_share = new FakeShare;
        m_choice = new FakeShareChoice;
        m_launcher = new FakeLauncher;
        Printing::setInstance(m_printing);
        Share::setInstance(m_share);
        UrlLauncher::setInstance(m_launcher);
        AlertQueue::instance().clear();
    }

    void cleanup()
    {
        delete m_printing;
        delete m_share;
        delete m_choice;
        delete m_launcher;
    }

    // 120 rows must not fit on a page, so the output has at least five pages. This test checks the
    // page box and the font embedding, and then checks that the header, the footer and the page
    // number repeat on each page while the summary appears only once.
    void aLongStatementIsA4WithOneEmbeddedSubsetFont()
    {
        const QString pdf = writePdf(m_dir, QStringLiteral("long_en.pdf"), info(QStringLiteral("en")), manyRows(120));
        QVERIFY(!pdf.isEmpty());
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        // The writer gives the page box in whole points.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))));

        // The first two lines of pdffonts output are its column heading and rule. A third line
        // means exactly one font is embedded, and the pattern requires it to be an embedded CID
        // TrueType font with Identity-H encoding.
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3); // two heading lines and one font
        QVERIFY2(fonts[2].startsWith(QStringLiteral("Vazirmatn-Regular")), qPrintable(fonts[2]));
        QVERIFY2(fonts[2].contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes"))),
                 qPrintable(fonts[2]));
        // The font program is a subset: its descriptor carries a subset tag, and the
        // whole document is far smaller than the font file.
        QFile raw(pdf);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // A subset font's name carries a tag of six capital letters and a '+'.
        QVERIFY(QRegularExpression(QStringLiteral("/FontName /[A-Z]{6}\\+Vazirmatn")).match(QString::fromLatin1(bytes)).hasMatch());
        QFile font(QStringLiteral(":/Ravanik/assets/fonts/Vazirmatn-Regular.ttf"));
        // The size comes from the resource file's metadata, so it is read without opening the
        // file.
        QVERIFY(bytes.size() < font.size());

        // Every page has the table's header row, the document's header and footer,
        // and its own number; the summary only the first.
        for (int page = 1; page <= pages; ++page) {
            // Each page's own text is checked, so a header or page number that is missing on a
            // single page fails the test with that page number.
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("Description")) && text.contains(QStringLiteral("Received")),
                     qPrintable(QString::number(page)));
            QVERIFY2(text.contains(QStringLiteral("Accounting Karim")), qPrintable(QString::number(page)));
            QVERIFY2(text.contains(QStringLiteral("Page: %1").arg(page)), qPrintable(text.right(200)));
            QCOMPARE(text.contains(QStringLiteral("Final balance")), page == 1);
            QVERIFY(text.contains(QStringLiteral("No.: 1")));
        }
        // Every row is there once, in order.
        const QString all = pdfText(pdf);
        // Each search starts at the previous row's match, so finding all 120 rows also proves they
        // are in order. Position and number are both i, which is what the "i i" in the pattern
        // matches.
        qsizetype at = 0;
        for (int i = 1; i <= 120; ++i) {
            const QRegularExpression row(QStringLiteral("\\n\\s*%1\\s+%1\\s+2025-01-05").arg(i));
            const qsizetype next = all.indexOf(row, at);
            QVERIFY2(next >= 0, qPrintable(QString::number(i)));
            at = next;
        }
    }

    void columnsRunFromThePagesStartEdge()
    {
        // Three rows are enough to fill one page in each direction. The checks below require that
        // the listed anchors' positions rise in the order given.
        const QString en = writePdf(m_dir, QStringLiteral("columns_en.pdf"), info(QStringLiteral("en")), manyRows(3));
        const QString fa = writePdf(m_dir, QStringLiteral("columns_fa.pdf"), info(QStringLiteral("fa")), manyRows(3));
        keepFirstPage(en, QStringLiteral("statement_en"));
        keepFirstPage(fa, QStringLiteral("statement_fa"));
        // Left to right in English, right to left (the start edge on the right) in Persian.
        const QList<int> enColumns = columnsOf(en, {"#", "Date", "Description", "Paid", "Received", "Balance"});
        QVERIFY(!enColumns.isEmpty());
        QVERIFY(std::is_sorted(enColumns.begin(), enColumns.end()));
        // The Persian anchors are listed from left to right: balance first and "#" last. Rising
        // positions therefore put the number column at the right-hand, starting edge.
        const QList<int> faColumns = columnsOf(fa, {"مانده", "دریافتی", "شرح", "#"});
        QVERIFY(!faColumns.isEmpty());
        QVERIFY(std::is_sorted(faColumns.begin(), faColumns.end()));
        // A row follows the same order: number, date, description, amount, balance.
        const QList<int> enRow = columnsOf(en, {"2025-01-05", "خرید جنس", "100", "-100"});
        QVERIFY(!enRow.isEmpty());
        QVERIFY(std::is_sorted(enRow.begin(), enRow.end()));
    }

    void summaryAndRowsShowTheirValues()
    {
        // A credit numbered 7 with an empty description, and a debit without a number whose
        // description has a Persian digit. The final balance of -499.5 should make the contact
        // "debtor", and "Rent ۲" should come out as "Rent 2".
        QList<Transaction> rows{transaction("credit", 1500.5, 1500.5, 7, QString()),
                                transaction("debit", 2000, -499.5, std::nullopt, QStringLiteral("Rent ۲"))};
        const QString pdf = writePdf(m_dir, QStringLiteral("summary_en.pdf"), info(QStringLiteral("en")), rows);
        const QString text = pdfText(pdf);
        for (const QString &expected :
             {QStringLiteral("Contact: Book 1"), QStringLiteral("Final balance: -499.50 AFN"),
              QStringLiteral("(Book 1 is debtor)"), QStringLiteral("Transactions count: 2"),
              QStringLiteral("Total received: 1,500.50 AFN"), QStringLiteral("Total paid: 2,000 AFN"),
              QStringLiteral("From start to date: 2025-03-20"), QStringLiteral("Rent 2"), QStringLiteral("2025-01-05")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        // The row without a number shows "-" there, the empty description "-".
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto debitLine = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(QStringLiteral("Rent 2")); });
        QVERIFY(debitLine != lines.end());
        // The second row's line starts with its position 2, then "-" in place of the missing
        // number, then the date.
        QVERIFY2(debitLine->contains(QRegularExpression(QStringLiteral("^\\s*2\\s+-\\s+2025"))), qPrintable(*debitLine));
    }

    void anEmptyStatementHasItsHeaderRowOnly()
    {
        // With no rows, the document is still one page, with zero sums, the "balanced" status and
        // the table's header row.
        const QString pdf = writePdf(m_dir, QStringLiteral("empty_en.pdf"), info(QStringLiteral("en")), {});
        QCOMPARE(pageCount(pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString &expected : {QStringLiteral("Final balance: 0 AFN"), QStringLiteral("Total received: 0 AFN"),
                                        QStringLiteral("Total paid: 0 AFN"), QStringLiteral("Transactions count: 0"),
                                        QStringLiteral("(Book 1 is balanced)"), QStringLiteral("Description")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // Sixty-two words between FIRST and LAST are far more than three lines of the description
    // column can hold. FIRST must survive, LAST must be cut, and exactly three extracted lines may
    // contain a "wordN".
    void aLongDescriptionIsCutAfterThreeLines()
    {
        QStringList words{QStringLiteral("FIRST")};
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("word%1").arg(i);
        words << QStringLiteral("LAST");
        const QString pdf = writePdf(m_dir, QStringLiteral("cut_en.pdf"), info(QStringLiteral("en")),
                                     {transaction("credit", 5, 5, 1, words.join(QLatin1Char(' ')))});
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("FIRST")));
        QVERIFY(!text.contains(QStringLiteral("LAST")));
        // Three lines of the description, no more.
        int lines = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            lines += line.contains(QRegularExpression(QStringLiteral("word\\d+"))) ? 1 : 0;
        QCOMPARE(lines, 3);
    }

    // Tests the layout layer directly, using heights fixed by hand so the paging can be traced.
    // Later pages hold 30 + 13 × 20 = 290 points, and a fourteenth row would need 310. The rows
    // therefore fall on pages as 0–12, 13–25, 26–38 and 39–49, which puts r38 last on page 3 and
    // r49 on page 4.
    void aTableSplitsBetweenRowsWithItsHeaderOnEveryPage()
    {
        // A bare document: 50 rows of 20 points under a header row of 30, pages with
        // room for 300 points of body.
        const auto font = exports::loadFont();
        // The page is 200 × 340 points. QMarginsF takes left, top, right, bottom, so 20 at the top
        // and 20 at the bottom leave 300 points of height.
        pdf::Document doc(pdf::PageSetup{QSizeF(200, 340), QMarginsF(10, 20, 10, 20), Qt::LeftToRight}, *font);
        // Each cell's height is set after it is built, so rows measure exactly h whatever the
        // font's line height.
        auto cell = [](const QString &t, qreal h) {
            auto b = pdf::box(pdf::text(t, {8}));
            b->height = h;
            return b;
        };
        auto table = std::make_shared<pdf::Table>(std::vector<pdf::TableColumn>{pdf::TableColumn::flexible(1)},
                                                  pdf::TableRow{{cell(QStringLiteral("HEAD"), 30)}, {}});
        for (int i = 0; i < 50; ++i)
            table->addRow({{cell(QStringLiteral("r%1").arg(i), 20)}, {}});
        doc.add(pdf::gap(10));
        doc.add(table);
        // A device for paginate to measure on, whose resolution is set to 2835 dots per metre.
        QImage image(200, 340, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        const pdf::Pages pages = doc.paginate(&image);
        // 10 + 30 + 13 rows on the first page (290 of 300), then 30 + 13 rows a page.
        QCOMPARE(pages.count(), 4);
        QFile out(m_dir.filePath(QStringLiteral("split.pdf")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(doc.toPdf());
        out.close();
        for (int page = 1; page <= 4; ++page)
            QVERIFY(pdfText(out.fileName(), page).contains(QStringLiteral("HEAD")));
        const QString last = pdfText(out.fileName(), 4);
        QVERIFY(last.contains(QStringLiteral("r49")) && !last.contains(QStringLiteral("r38")));
    }

    // Persian and Pashto sheets must be right-to-left; English must not be.
    void theWorkbookIsWrittenAsTheSheetSays_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("fa") << "fa" << true;
        QTest::newRow("ps") << "ps" << true;
        QTest::newRow("en") << "en" << false;
    }
    void theWorkbookIsWrittenAsTheSheetSays()
    {
        QFETCH(QString, language);
        QFETCH(bool, rightToLeft);
        // The same pair as the PDF summary test: a credit numbered 7 whose description has a
        // Persian digit, and a debit with no number and no description.
        const QList<Transaction> rows{transaction("credit", 1500.5, 1500.5, 7, QStringLiteral("Sold ۳")),
                                      transaction("debit", 2000, -499.5, std::nullopt, QString())};
        const QString path = m_dir.filePath(language + QStringLiteral(".xlsx"));
        QString error;
        QVERIFY2(exports::writeStatementXlsx(info(language), rows, path, &error), qPrintable(error));
        const Workbook w = Workbook::read(path);
        auto t = [&](const char *key) { return exports::exportText(language, QString::fromLatin1(key)); };

        QCOMPARE(w.sheetName, QStringLiteral("Statement"));
        QCOMPARE(w.rightToLeft, rightToLeft);
        // The title row and the balance-status row each span all six columns.
        QCOMPARE(w.merged, (QStringList{"A1:F1", "A5:F5"}));
        const double widths[] = {8, 16, 42, 16, 16, 16};
        for (int c = 1; c <= 6; ++c)
            QVERIFY2(w.widths.value(c) >= widths[c - 1] && w.widths.value(c) < widths[c - 1] + 1, qPrintable(QString::number(c)));
        // The rows are laid out as: header at 7, data from 8, one empty row, then totals. With two
        // rows the totals land on 7 + 2 + 2 = 11; the empty sheet below puts them on 9.
        QCOMPARE(w.heights.value(1), 32.0);
        QCOMPARE(w.heights.value(7), 28.0);
        QCOMPARE(w.heights.value(8), 28.0);
        QCOMPARE(w.heights.value(11), 28.0);
        // Every cell, numbers included, must be a shared string.
        QVERIFY(w.onlyText);

        // The row without a number shows its position 2 in A9, while A8 shows the number 7. "-"
        // fills the empty paid, received and description cells. Row 10 stays unwritten.
        const QList<QPair<QString, QString>> texts{
            {"A1", t("statement") + " Book 1"}, {"A2", t("software")}, {"B2", info(language).appTitle},
            {"D2", "Karim"}, {"F2", "2025-03-20"}, {"B3", "Book 1"}, {"D3", "2"}, {"F3", "AFN"},
            {"B4", "1,500.50 AFN"}, {"D4", "2,000 AFN"}, {"F4", "-499.50 AFN"},
            {"A5", exports::balanceStatus(language, "Book 1", -499.5)}, {"A7", t("number")}, {"F7", t("balance")},
            {"A8", "7"}, {"B8", "2025-01-05"}, {"C8", "Sold 3"}, {"D8", "-"}, {"E8", "1,500.50"}, {"F8", "1,500.50"},
            {"A9", "2"}, {"C9", "-"}, {"D9", "2,000"}, {"E9", "-"}, {"F9", "-499.50"},
            {"A11", t("total")}, {"D11", "2,000"}, {"E11", "1,500.50"}, {"F11", "-499.50"}};
        for (const auto &[ref, text] : texts)
            QVERIFY2(w.text(ref) == text, qPrintable(ref + ": " + w.text(ref) + " != " + text));
        QVERIFY(!w.cells.contains(QStringLiteral("A10")));

        // Besides the fields listed here, every checked cell must also be centred vertically and
        // have four thin borders.
        struct Expect { const char *ref; bool bold; const char *font; const char *fill; const char *horizontal; };
        // The received total and the positive balance are green, while the paid total, negative
        // balances and the debtor status are red. The second data row has the FAFAFA fill and the
        // first is white. Header cells are white on the grey-blue fill.
        const Expect styles[] = {
            {"A1", true, "FF000000", "FFCFD8DC", "center"},  {"A2", true, "FF000000", "FFF5F5F5", "right"},
            {"B2", false, "FF000000", "FFFFFFFF", "right"},  {"B4", true, "FF4CAF50", "FFFFFFFF", "right"},
            {"D4", true, "FFF44336", "FFFFFFFF", "right"},   {"F4", true, "FFF44336", "FFFFFFFF", "right"},
            {"A5", true, "FFF44336", "FFFAFAFA", "center"},  {"C7", true, "FFFFFFFF", "FF607D8B", "center"},
            {"A8", false, "FF000000", "FFFFFFFF", "center"}, {"C8", false, "FF000000", "FFFFFFFF", "right"},
            {"D8", false, "FF000000", "FFFFFFFF", "center"}, {"E8", false, "FF4CAF50", "FFFFFFFF", "center"},
            {"F8", true, "FF4CAF50", "FFFFFFFF", "center"},  {"A9", false, "FF000000", "FFFAFAFA", "center"},
            {"D9", false, "FFF44336", "FFFAFAFA", "center"}, {"E9", false, "FF000000", "FFFAFAFA", "center"},
            {"F9", true, "FFF44336", "FFFAFAFA", "center"},  {"A11", true, "FF000000", "FFF5F5F5", "right"},
            {"B11", false, "FF000000", "FFFFFFFF", "right"}, {"F11", true, "FFF44336", "FFFFFFFF", "right"}};
        for (const Expect &e : styles) {
            const CellStyle s = w.style(QString::fromLatin1(e.ref));
            const QString what = QString::fromLatin1(e.ref);
            QVERIFY2(s.bold == e.bold, qPrintable(what));
            // Colours are compared without regard to case, since ARGB hex may be written in either
            // case.
            QVERIFY2(s.fontColor.compare(QLatin1String(e.font), Qt::CaseInsensitive) == 0, qPrintable(what + " " + s.fontColor));
            QVERIFY2(s.fill.compare(QLatin1String(e.fill), Qt::CaseInsensitive) == 0, qPrintable(what + " " + s.fill));
            QVERIFY2(s.horizontal == QLatin1String(e.horizontal), qPrintable(what + " " + s.horizontal));
            QVERIFY2(s.vertical == QLatin1String("center") && s.thinBorders, qPrintable(what));
        }
        QVERIFY(w.style(QStringLiteral("C8")).wrap);
    }

    // With no rows the header is at 7, row 8 stays empty and the totals are at 9. A zero balance
    // makes both the status line and the final balance black.
    void aZeroBalanceIsBlackAndAnEmptySheetHasItsTotalsOnLineNine()
    {
        const QString path = m_dir.filePath(QStringLiteral("empty.xlsx"));
        QVERIFY(exports::writeStatementXlsx(info(QStringLiteral("en")), {}, path));
        const Workbook w = Workbook::read(path);
        QCOMPARE(w.text(QStringLiteral("A9")), QStringLiteral("Total"));
        QCOMPARE(w.text(QStringLiteral("F9")), QStringLiteral("0"));
        QCOMPARE(w.text(QStringLiteral("A5")), QStringLiteral("(Book 1 is balanced)"));
        QCOMPARE(w.style(QStringLiteral("A5")).fontColor.toUpper(), QStringLiteral("FF000000"));
        QCOMPARE(w.style(QStringLiteral("F4")).fontColor.toUpper(), QStringLiteral("FF000000"));
        QVERIFY(!w.cells.contains(QStringLiteral("A8")));
    }

    // All three saves share the same minute, so the file name alone would clash. The second and
    // third get "_2" and "_3". Each file's B3 holds its own title, which proves none was
    // overwritten.
    void exportsOfOneMinuteNeverOverwriteEachOther()
    {
        QTemporaryDir folder;
        const QDateTime now(QDate(2025, 3, 20), QTime(9, 5, 30));
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << exports::saveStatementXlsx(info(QStringLiteral("en"), QStringLiteral("T%1").arg(i)), {}, folder.path(), now);
        QCOMPARE(QFileInfo(paths[0]).fileName(), QStringLiteral("statement_2025_03_20_09_05.xlsx"));
        QCOMPARE(QFileInfo(paths[1]).fileName(), QStringLiteral("statement_2025_03_20_09_05_2.xlsx"));
        QCOMPARE(QFileInfo(paths[2]).fileName(), QStringLiteral("statement_2025_03_20_09_05_3.xlsx"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Workbook::read(paths[i]).text(QStringLiteral("B3")), QStringLiteral("T%1").arg(i));
        // No temporary file is left behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // A plain file named "Downloads" is passed as the target folder. The save cannot put anything
    // inside it, so it must return an empty path and fill in the error text.
    void aFailedSaveLeavesNothingAndSaysWhy()
    {
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("Downloads")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(exports::saveStatementXlsx(info(QStringLiteral("en")), {}, blocker.fileName(), QDateTime::currentDateTime(),
                                           &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // ---- The income and expense report

    void theIncomeExpenseReportShowsItsSumsAndRowsInAsciiDigits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("ps") << "ps";
        QTest::newRow("en") << "en";
    }
    // Rendered in every language, the report must hold its three sums, its rows in list order, and
    // only ASCII digits.
    void theIncomeExpenseReportShowsItsSumsAndRowsInAsciiDigits()
    {
        QFETCH(QString, language);
        const QList<IncomeExpense> entries = mixedEntries();
        const QString pdf = writeReport(m_dir, QStringLiteral("income_%1.pdf").arg(language),
                                        reportInfo(language, entries), entries);
        QVERIFY(!pdf.isEmpty());
        keepFirstPage(pdf, QStringLiteral("income_expense_") + language);
        QCOMPARE(pageCount(pdf), 1);
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))));
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3);
        QVERIFY2(fonts[2].startsWith(QStringLiteral("Vazirmatn-Regular")), qPrintable(fonts[2]));

        auto t = [&](const char *key) { return exports::incomeExpenseText(language, QString::fromLatin1(key)); };
        const QString text = pdfText(pdf);
        // No Persian or Arabic-Indic digit anywhere, whatever the language.
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]"))),
                 qPrintable(text));
        QVERIFY(text.contains(t("income_expenses")));
        QVERIFY(text.contains(QStringLiteral("2025-03-20")));
        // The boxes: income, expense and their difference; "transfer" counts in neither.
        for (const QString &sum : {QStringLiteral("1,500.50 AFN"), QStringLiteral("2,250 AFN"), QStringLiteral("-749.50 AFN")})
            QVERIFY2(text.contains(sum), qPrintable(sum + "\n" + text));
        // The rows in list order; a blank category shows the category word, a blank
        // description the type label, an unknown type itself.
        const QStringList rows = text.split(QLatin1Char('\n'));
        // Finds the first extracted line that has the row number as a whole token, plus a mark
        // from that row, and returns -1 if there is none. The mark is needed because a lone "1" or
        // "2" also turns up in amounts and dates.
        auto rowOf = [&](const QString &number, const QString &mark) {
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows[i].contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(number))) && rows[i].contains(mark))
                    return i;
            return qsizetype(-1);
        };
        // The first entry's "فروش ۱۲ عدد" is matched by its converted digits, "12".
        const qsizetype first = rowOf(QStringLiteral("1"), QStringLiteral("12"));
        const qsizetype second = rowOf(QStringLiteral("2"), QStringLiteral("2,000 AFN"));
        const qsizetype third = rowOf(QStringLiteral("3"), QStringLiteral("Lunch 3"));
        const qsizetype fourth = rowOf(QStringLiteral("4"), QStringLiteral("Moved"));
        QVERIFY2(first >= 0 && first < second && second < third && third < fourth, qPrintable(text));
        QVERIFY(rows[first].contains(QStringLiteral("1,500.50 AFN")) && rows[first].contains(QStringLiteral("2025-01-05")));
        QVERIFY(rows[fourth].contains(QStringLiteral("transfer")));
        // pdftotext loses letters of some Persian and Pashto words: the labels are read in English.
        if (language == QLatin1String("en")) {
            QVERIFY(rows[first].contains(QStringLiteral("Income")) && rows[first].contains(QStringLiteral("Sales")));
            QVERIFY(rows[second].contains(QStringLiteral("Category")));
            // The second entry has no description, so its type label "Expense" appears twice: once
            // in the type column and once in place of the description.
            QCOMPARE(rows[second].count(QStringLiteral("Expense")), 2);
            QVERIFY(rows[third].contains(QStringLiteral("Food")));
        }
    }

    // Same direction check as for the statement, this time for the report's table, its summary
    // boxes and its head block.
    void theIncomeExpenseColumnsRunFromThePagesStartEdge()
    {
        const QList<IncomeExpense> entries = mixedEntries();
        const QString en = writeReport(m_dir, QStringLiteral("ie_columns_en.pdf"), reportInfo("en", entries), entries);
        const QString fa = writeReport(m_dir, QStringLiteral("ie_columns_fa.pdf"), reportInfo("fa", entries), entries);
        const QList<int> enColumns = columnsOf(en, {"#", "Date", "Type", "Category", "Description", "Amount"});
        QVERIFY(!enColumns.isEmpty());
        QVERIFY(std::is_sorted(enColumns.begin(), enColumns.end()));
        const QList<int> faColumns = columnsOf(fa, {"شرح", "نوع", "#"});
        QVERIFY2(!faColumns.isEmpty(), qPrintable(pdfText(fa)));
        QVERIFY(std::is_sorted(faColumns.begin(), faColumns.end()));
        // The summary boxes: income, expense, net balance from the start edge.
        const QList<int> enBoxes = columnsOf(en, {"Total income", "Total expense", "Net balance"});
        QVERIFY(!enBoxes.isEmpty() && std::is_sorted(enBoxes.begin(), enBoxes.end()));
        const QList<int> enSums = columnsOf(en, {"1,500.50 AFN", "2,250 AFN", "-749.50 AFN"});
        QVERIFY(!enSums.isEmpty() && std::is_sorted(enSums.begin(), enSums.end()));
        // Listed from left to right, which in Persian puts the net balance leftmost and the income
        // box at the right-hand start edge.
        const QList<int> faSums = columnsOf(fa, {"-749.50 AFN", "2,250 AFN", "1,500.50 AFN"});
        QVERIFY(!faSums.isEmpty() && std::is_sorted(faSums.begin(), faSums.end()));
        // The head block: the report title at the end edge, the application title at the start.
        auto column = [](const QString &pdf, const QString &anchor) {
            for (const QString &line : pdfText(pdf, 1).split(QLatin1Char('\n')))
                if (line.contains(anchor))
                    return int(line.indexOf(anchor));
            return -1;
        };
        QVERIFY(column(en, QStringLiteral("Ravanik")) >= 0);
        QVERIFY(column(en, QStringLiteral("Ravanik")) < column(en, QStringLiteral("Income and expenses")));
        QVERIFY(column(fa, QStringLiteral("دخل و خرج")) >= 0);
        QVERIFY(column(fa, QStringLiteral("دخل و خرج")) < column(fa, QStringLiteral("راوا نیک")));
    }

    void anEmptyReportHasZeroSumsAndTheHeaderRowOnly()
    {
        // With no entries, the income, expense and net boxes each read "0 AFN", and no line may
        // start with a row number 1.
        const QString pdf = writeReport(m_dir, QStringLiteral("ie_empty.pdf"), reportInfo("en", {}), {});
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("0 AFN")), 3);
        QVERIFY(text.contains(QStringLiteral("Description")) && text.contains(QStringLiteral("Amount")));
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s"))));
    }

    void aLongSumWrapsInItsBoxInsteadOfBeingCut()
    {
        // Wider than a third of the page at 11 points: it takes a second line.
        const QList<IncomeExpense> entries{entry("income", 12345678.25, "sales", QStringLiteral("x"))};
        const QString currency = QStringLiteral("Afghan Afghani Afghani");
        const QString pdf = writeReport(m_dir, QStringLiteral("ie_long.pdf"), reportInfo("en", entries, currency), entries);
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("12,345,678.25")), 3);
        QCOMPARE(text.count(QStringLiteral("Afghani")), 2 * 4);
    }

    void theIncomeExpenseExportIsSharedUnderTheReportsName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("en") << "en" << "Statement Income and expenses.pdf";
        QTest::newRow("fa") << "fa" << "صورت حساب دخل و خرج.pdf";
    }
    void theIncomeExpenseExportIsSharedUnderTheReportsName()
    {
        QFETCH(QString, language);
        QFETCH(QString, fileName);
        Translator::instance().setLanguage(language);
        SettingController c;
        IncomeExpenseListModel model;
        model.setRecords(mixedEntries());
        // As the page calls it: the book's currency text and the shown entries' model.
        QCoro::QmlTask task = c.exportIncomeExpensesPdf(QStringLiteral("؋"), &model);
        QTRY_COMPARE(m_share->names, QStringList{fileName});
        QTRY_VERIFY(!c.exporting());
        QCOMPARE(m_printing->jobs, QStringList{QStringLiteral("Document")});
        QVERIFY(AlertQueue::instance().history().isEmpty());
        // No currency list here: "؋" is written "AFN".
        const QString text = pdfText(savedBytes(m_dir, QStringLiteral("ie_shared.pdf"), m_share->bytes));
        QVERIFY2(text.contains(QStringLiteral("-749.50 AFN")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Lunch 3")));
    }

    // ---- The operations as a screen starts them

    void aCancelledPrintStillLeadsToTheShareStep()
    {
        SettingController c;
        m_printing->answer = PrintResult::Cancelled;
        Translator::instance().setLanguage(QStringLiteral("fa"));
        wait(c.exportPdf(QStringLiteral("علی ۱"), QList<Transaction>{transaction("credit", 10, 10, 1, "x")}));
        QCOMPARE(m_printing->jobs, QStringList{QStringLiteral("Document")});
        QCOMPARE(m_share->names, QStringList{QStringLiteral("صورت حساب علی 1.pdf")});
        QVERIFY(m_share->bytes.startsWith("%PDF"));
        QVERIFY(!c.exporting());
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    // Forty rows give several pages, so comparing page counts and first-page text checks that the
    // printer and the shared file got the same document.
    void aPrintedDocumentIsPaintedOnThePrinterAndThenShared()
    {
        SettingController c;
        m_printing->answer = PrintResult::Printed;
        Translator::instance().setLanguage(QStringLiteral("en"));
        wait(c.exportPdf(QStringLiteral("Book 1"), manyRows(40)));
        QVERIFY(m_printing->printed.startsWith("%PDF"));
        QCOMPARE(m_share->names, QStringList{QStringLiteral("Statement Book 1.pdf")});
        // Printer and file come from the same painting.
        QFile a(m_dir.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(m_printing->printed);
        a.close();
        QFile b(m_dir.filePath(QStringLiteral("shared.pdf")));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(m_share->bytes);
        b.close();
        QCOMPARE(pageCount(a.fileName()), pageCount(b.fileName()));
        QCOMPARE(pdfText(a.fileName(), 1), pdfText(b.fileName(), 1));
    }

    // Four cases: a print failure, and a share failure after a cancelled print, once for each of
    // the two PDF exports. Only the share failure gets as far as the share step.
    void aFailedStepEndsWithoutADocumentAndNeverAsSuccess_data()
    {
        QTest::addColumn<int>("print");
        QTest::addColumn<int>("share");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("incomeExpenses");
        for (const bool report : {false, true}) {
            const char *name = report ? "income and expenses: " : "statement: ";
            QTest::addRow("%sprint fails", name) << int(PrintResult::Failed) << int(ShareResult::Saved) << false << report;
            QTest::addRow("%sshare fails", name) << int(PrintResult::Cancelled) << int(ShareResult::Failed) << true << report;
        }
    }
    // Enums travel through the test data as int and are cast back here. Every case must end with
    // exactly one failed alert and no export still running.
    void aFailedStepEndsWithoutADocumentAndNeverAsSuccess()
    {
        QFETCH(int, print);
        QFETCH(int, share);
        QFETCH(bool, shared);
        QFETCH(bool, incomeExpenses);
        SettingController c;
        m_printing->answer = PrintResult(print);
        m_share->answer = ShareResult::Status(share);
        if (incomeExpenses)
            wait(c.exportIncomeExpensesPdf(QStringLiteral("AFN"), mixedEntries()));
        else
            wait(c.exportPdf(QStringLiteral("Book 1"), QList<Transaction>{}));
        QCOMPARE(m_share->names.size(), shared ? 1 : 0);
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.size(), 1);
        QVERIFY(!history.first().status);
        QVERIFY(!c.exporting());
    }

    // The share dialog's three choices, its dismissal and failing steps, as the user
    // sees them: what the share service was asked and the one alert, if any.
    void theShareStepDoesWhatTheUserChose_data()
    {
        QTest::addColumn<int>("print");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("alertKey");
        QTest::addColumn<bool>("success");
        const int cancelled = int(PrintResult::Cancelled);
        QTest::newRow("copy") << cancelled << "copy" << int(ShareResult::Copied) << "file_copied" << true;
        QTest::newRow("save as") << int(PrintResult::Printed) << "save" << int(ShareResult::Saved) << "" << false;
        QTest::newRow("save as cancelled") << cancelled << "save" << int(ShareResult::Dismissed) << "" << false;
        QTest::newRow("open") << cancelled << "open" << int(ShareResult::Opened) << "" << false;
        QTest::newRow("dismissed") << cancelled << "" << int(ShareResult::Saved) << "" << false;
        QTest::newRow("copy fails") << cancelled << "copy" << int(ShareResult::Failed) << "export_share_failed" << false;
        QTest::newRow("open fails") << cancelled << "open" << int(ShareResult::Failed) << "export_share_failed" << false;
        QTest::newRow("print fails") << int(PrintResult::Failed) << "copy" << int(ShareResult::Copied) << "print_failed"
                                     << false;
    }
    void theShareStepDoesWhatTheUserChose()
    {
        QFETCH(int, print);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(QString, alertKey);
        QFETCH(bool, success);
        Translator::instance().setLanguage(QStringLiteral("en"));
        m_printing->answer = PrintResult(print);
        m_choice->how = how;
        m_share->answer = ShareResult::Status(answer);
        // Read before the export so the check afterwards can show that the dialog's route was
        // pushed and popped again.
        const int depth = Navigator::instance().depth();
        SettingController c;
        wait(c.exportPdf(QStringLiteral("Book 1"), QList<Transaction>{transaction("credit", 5, 5, 1, "x")}));
        QVERIFY(!c.exporting());
        // The dialog's route is gone again, whatever the answer.
        QCOMPARE(Navigator::instance().depth(), depth);

        // When printing fails, the share dialog is never shown and the service is never asked.
        // When the dialog is dismissed, the service is not asked either.
        const bool asked = print != int(PrintResult::Failed);
        QCOMPARE(m_choice->titles, asked ? QStringList{QStringLiteral("Share the document")} : QStringList{});
        const bool handed = asked && !how.isEmpty();
        QCOMPARE(m_share->hows, handed ? QStringList{how} : QStringList{});
        if (handed) {
            QCOMPARE(m_share->names, QStringList{QStringLiteral("Statement Book 1.pdf")});
            QVERIFY(m_share->bytes.startsWith("%PDF"));
        }
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.size(), alertKey.isEmpty() ? 0 : 1);
        if (!alertKey.isEmpty()) {
            // The expected message is trk's text for the key.
            QCOMPARE(history.first().message, trk(alertKey));
            QCOMPARE(history.first().status, success);
            QCOMPARE(history.first().title, QStringLiteral("Statement"));
        }
    }

    // The desktop's copy: the file written into the application's own folder and put
    // on the clipboard as a file; a file that cannot be written, or an open that no
    // application takes, fails and leaves the clipboard as it was.
    void aCopiedFileIsOnTheClipboardAsAFile()
    {
        // The desktop share step on its own. A name holding "../a/b" must still produce a file
        // directly inside the cache's "shared" folder, with no '/' in its name. The clipboard must
        // hold the file's URL, plus the GNOME copied-files payload "copy\n" followed by the
        // encoded URL.
        DesktopShare share;
        const QByteArray bytes("%PDF-1.4 copied");
        const ShareResult copied = QCoro::waitFor(share.copyFile(bytes, QStringLiteral("Statement ../a/b.pdf")));
        QCOMPARE(copied.status, ShareResult::Copied);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/shared");
        QCOMPARE(QFileInfo(copied.path).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(!QFileInfo(copied.path).fileName().contains(QLatin1Char('/')));
        QFile file(copied.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        const QMimeData *held = QGuiApplication::clipboard()->mimeData();
        QVERIFY(held);
        const QUrl url = QUrl::fromLocalFile(copied.path);
        QCOMPARE(held->urls(), QList<QUrl>{url});
        QCOMPARE(held->data(QStringLiteral("x-special/gnome-copied-files")), QByteArray("copy\n") + url.toEncoded());

        // The folder cannot be made: a file stands in its place.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const ShareResult blocked = QCoro::waitFor(share.copyFile(bytes, QStringLiteral("Other.pdf")));
        QCOMPARE(blocked.status, ShareResult::Failed);
        QVERIFY(!blocked.error.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{url});
        const ShareResult notOpened = QCoro::waitFor(share.openFile(bytes, QStringLiteral("Other.pdf")));
        QCOMPARE(notOpened.status, ShareResult::Failed);
        QVERIFY(m_launcher->opened.isEmpty());
        // The blocker is removed so the folder can be created again for the last case.
        QVERIFY(QFile::remove(folder));

        // Written, but no application opens it.
        m_launcher->answer = false;
        const ShareResult unopened = QCoro::waitFor(share.openFile(bytes, QStringLiteral("Other.pdf")));
        QCOMPARE(unopened.status, ShareResult::Failed);
        QCOMPARE(m_launcher->opened.size(), 1);
    }

    // hold keeps the first print pending, so the export stays running. While it runs, further PDF,
    // spreadsheet and report presses must do nothing: no second job and no file opened. After
    // release, the first export finishes, and exportingChanged has fired twice, once on and once
    // off.
    void aSecondPressWhileAnExportRunsDoesNothing()
    {
        SettingController c;
        QSignalSpy exporting(&c, &SettingController::exportingChanged);
        m_printing->hold = true;
        auto first = c.exportPdf(QStringLiteral("Book 1"), QList<Transaction>{});
        QVERIFY(c.exporting());
        wait(c.exportPdf(QStringLiteral("Book 2"), QList<Transaction>{}));
        wait(c.exportExcel(QStringLiteral("Book 2"), QList<Transaction>{}));
        wait(c.exportIncomeExpensesPdf(QStringLiteral("AFN"), mixedEntries()));
        QCOMPARE(m_printing->jobs.size(), 1);
        QVERIFY(m_launcher->opened.isEmpty());
        m_printing->release();
        wait(std::move(first));
        QVERIFY(!c.exporting());
        QCOMPARE(exporting.count(), 2);
        QCOMPARE(m_share->names, QStringList{QStringLiteral("Statement Book 1.pdf")});
    }

    // The spreadsheet is saved into the Downloads location and handed to the launcher, and success
    // is reported under "Excel export". The file is removed at the end so later tests start
    // without it.
    void theSpreadsheetIsSavedIntoDownloadsAndOpened()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        wait(c.exportExcel(QStringLiteral("Book 1"), QList<Transaction>{transaction("credit", 5, 5, 1, "x")}));
        QCOMPARE(m_launcher->opened.size(), 1);
        const QString path = m_launcher->opened.first();
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("statement_")));
        // The book's currency is not in any list here: the transactions' own text is used.
        QCOMPARE(Workbook::read(path).text(QStringLiteral("F3")), QStringLiteral("AFN"));
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.size(), 1);
        QVERIFY(history.first().status);
        QCOMPARE(history.first().title, QStringLiteral("Excel export"));
        QCOMPARE(history.first().message, QStringLiteral("Saved successfully"));
        QFile::remove(path);
    }

    // A book's own statement is in that book's currency, not the transactions' text
    // nor the current book's.
    void aBooksOwnStatementIsInItsCurrency()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        // The book's own currency comes as the second member of BookCurrency, with the first left
        // empty. F3 must show that text.
        wait(c.exportExcel(QStringLiteral("Tea house"), QList<Transaction>{transaction("credit", 5, 5, 1, "x")},
                           SettingController::BookCurrency{std::nullopt, QStringLiteral("USD")}));
        QCOMPARE(m_launcher->opened.size(), 1);
        const QString path = m_launcher->opened.first();
        QCOMPARE(Workbook::read(path).text(QStringLiteral("F3")), QStringLiteral("USD"));
        QFile::remove(path);
    }

    // Downloads is replaced by a plain file so the save fails. The blocker is removed right after
    // the export, before any check can return early, so later tests find the location usable.
    void aFailedSpreadsheetSaveIsReportedAndNothingOpened()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir(downloads).removeRecursively();
        QFile blocker(downloads);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingController c;
        wait(c.exportExcel(QStringLiteral("Book 1"), QList<Transaction>{}));
        QFile::remove(downloads);
        QVERIFY(m_launcher->opened.isEmpty());
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.size(), 1);
        QVERIFY(!history.first().status);
        QCOMPARE(history.first().title, QStringLiteral("Excel export"));
    }

    // The PDF export as called with a transaction list model. The row's "MARK" must reach the
    // shared document.
    void theScreensFormReadsTheListModel()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        TransactionListModel transactions;
        transactions.setRecords({transaction("credit", 5, 5, 1, QStringLiteral("MARK"))});
        QCoro::QmlTask viaModel = c.exportPdf(QStringLiteral("Book 1"), &transactions);
        QTRY_COMPARE(m_share->names.size(), 1);
        QTRY_VERIFY(!c.exporting());
        QFile f(m_dir.filePath(QStringLiteral("model.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_share->bytes);
        f.close();
        QVERIFY(pdfText(f.fileName()).contains(QStringLiteral("MARK")));
        // A list of another kind gives an empty statement, not a crash.
        CurrencyListModel currencies;
        // A model of another kind still completes, with a second shared document and the export no
        // longer running.
        QCoro::QmlTask other = c.exportPdf(QStringLiteral("Book 1"), &currencies);
        QTRY_COMPARE(m_share->names.size(), 2);
        QTRY_VERIFY(!c.exporting());
    }
};

RAVANIK_TEST_MAIN(TestExportDocuments)
#include "test_export_documents.moc"
