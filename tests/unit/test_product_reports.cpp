// The movement and stock reports as a reader sees them (poppler's tools), and the
// two export operations of SettingController with the print and share steps replaced.
#include "test_support.h"
#include "pdf_reading.h"

#include "controllers/setting_controller.h"
#include "core/alert.h"
#include "core/translator.h"
#include "export/export_texts.h"
#include "export/pdf_layout.h"
#include "export/product_reports.h"
#include "export/report_parts.h"
#include "services/app_calendar.h"

#include <QJSEngine>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

ProductTransaction movement(const char *type, const QString &name, const QString &unit, double quantity,
                            double amount, const QString &date = QStringLiteral("2025-01-05 10:00"))
{
    ProductTransaction t;
    t.type = QString::fromLatin1(type);
    t.productName = name;
    t.productUnit = unit;
    t.quantity = quantity;
    t.amount = amount;
    t.transactionDate = date;
    return t;
}

Product product(const QString &name, const QString &unit, double stock, double salePrice,
                std::optional<QString> barcode = std::nullopt)
{
    Product p;
    p.name = name;
    p.unit = unit;
    p.stock = stock;
    p.salePrice = salePrice;
    p.barcode = barcode;
    return p;
}

exports::ReportInfo info(const QString &language, const QString &title)
{
    exports::ReportInfo i;
    i.language = language;
    i.title = title;
    i.today = QStringLiteral("2025-03-20");
    i.appTitle = language == QLatin1String("en") ? QStringLiteral("Ravanik") : QStringLiteral("راوا نیک");
    return i;
}

// A white logo, so only the report's own colours are on the page.
QImage blankLogo()
{
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::white);
    return logo;
}

QString save(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

QString movementPdf(const QTemporaryDir &dir, const QString &name, const QString &language, const QString &key,
                    const QList<ProductTransaction> &rows)
{
    const auto font = exports::loadFont();
    const exports::ReportInfo i = info(language, exports::productReportText(language, key));
    return save(dir, name, exports::productTransactionsPdf(i, key, rows, *font, blankLogo()).toPdf(i.title));
}

QString stockPdf(const QTemporaryDir &dir, const QString &name, const QString &language,
                 const QList<Product> &products)
{
    const auto font = exports::loadFont();
    const exports::ReportInfo i = info(language, exports::productReportText(language, QStringLiteral("stock_report")));
    return save(dir, name, exports::productStockPdf(i, products, *font, blankLogo()).toPdf(i.title));
}

// The line of the text that matches, or an empty text.
QString lineMatching(const QString &text, const QString &pattern)
{
    const QRegularExpression re(pattern);
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (re.match(line).hasMatch())
            return line;
    return {};
}

// Pixels of the first page (at 100 dpi) close to a colour.
int pixelsNear(const QString &pdf, const QColor &color)
{
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            n += qAbs(qRed(line[x]) - color.red()) + qAbs(qGreen(line[x]) - color.green())
                         + qAbs(qBlue(line[x]) - color.blue()) < 30;
    }
    return n;
}

const QColor kGreen(0x16, 0x82, 0x3A);
const QColor kBlue(0x1D, 0x4E, 0xD8);
const QColor kViolet(0x7C, 0x3A, 0xED);

} // namespace

class TestProductReports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePrinting *m_printing = nullptr;
    FakeShare *m_share = nullptr;
    FakeShareChoice *m_choice = nullptr;

    QString shared(const QString &name)
    {
        return save(m_dir, name, m_share->bytes);
    }

private slots:
    void initTestCase()
    {
        AppCalendar::setGregorian(true);
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
        QVERIFY2(exports::loadFont().has_value(), "the export font did not load");
    }

    void init()
    {
        m_printing = new FakePrinting;
        m_share = new FakeShare;
        m_choice = new FakeShareChoice;
        Printing::setInstance(m_printing);
        Share::setInstance(m_share);
        AlertQueue::instance().clear();
    }

    void cleanup()
    {
        delete m_printing;
        delete m_share;
        delete m_choice;
    }

    void bothReportsEmbedOneFont()
    {
        const QString movements = movementPdf(m_dir, QStringLiteral("font_m.pdf"), QStringLiteral("fa"),
                                              QStringLiteral("sales_report"),
                                              {movement("sale", QStringLiteral("برنج"), QStringLiteral("kg"), 2, 100)});
        const QString stock = stockPdf(m_dir, QStringLiteral("font_s.pdf"), QStringLiteral("fa"),
                                       {product(QStringLiteral("Rice"), QStringLiteral("kg"), 3, 10)});
        for (const QString &pdf : {movements, stock}) {
            QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts"))));
            const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(fonts.size(), 3); // two heading lines and one font
            QVERIFY2(fonts[2].startsWith(QStringLiteral("Vazirmatn-Regular")), qPrintable(fonts[2]));
            QVERIFY2(fonts[2].contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes"))),
                     qPrintable(fonts[2]));
        }
    }

    void aMovementReportShowsItsRowsAndSums()
    {
        const QList<ProductTransaction> rows{
            movement("sale", QStringLiteral("Rice ۲"), QStringLiteral("kg"), 2.5, 1500),
            movement("sale", QStringLiteral("Oil"), QStringLiteral("bottle"), 3, 250.255, QStringLiteral("2025-02-01")),
            movement("return", QStringLiteral("Tea"), QStringLiteral("crate"), 1, 10, QString())};
        const QString pdf = movementPdf(m_dir, QStringLiteral("movements_en.pdf"), QStringLiteral("en"),
                                        QStringLiteral("sales_report"), rows);
        keepFirstPage(pdf, QStringLiteral("product_sales_en"));
        const QString text = pdfText(pdf);
        for (const QString &expected : {QStringLiteral("Ravanik"), QStringLiteral("Product sales report"),
                                        QStringLiteral("Date: 2025-03-20"), QStringLiteral("Total items")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        // The sums: 2.5 + 3 + 1 units, 1500 + 250.26 + 10 of money; the boxes write no currency.
        QVERIFY2(!lineMatching(text, QStringLiteral("^\\s*6\\.50\\s+1,760\\.26\\s*$")).isEmpty(), qPrintable(text));
        // Rows in list order: number, date, type, product, quantity, unit, amount. A type
        // or unit outside the tables shows itself; a movement without date shows "-".
        const QStringList expectedRows{
            QStringLiteral("^\\s*1\\s+2025-01-05\\s+Sale\\s+Rice 2\\s+2\\.50\\s+Kilogram\\s+1,500\\s*$"),
            QStringLiteral("^\\s*2\\s+2025-02-01\\s+Sale\\s+Oil\\s+3\\s+Bottle\\s+250\\.26\\s*$"),
            QStringLiteral("^\\s*3\\s+-\\s+return\\s+Tea\\s+1\\s+crate\\s+10\\s*$")};
        for (const QString &row : expectedRows)
            QVERIFY2(!lineMatching(text, row).isEmpty(), qPrintable(row + QStringLiteral("\n") + text));
        const QList<int> header = columnsOf(pdf, {"No.", "Date", "Type", "Product", "Quantity", "Unit", "Amount"});
        QVERIFY(!header.isEmpty());
        QVERIFY(std::is_sorted(header.begin(), header.end()));
    }

    void aStockReportCountsTheCatalogue()
    {
        // One product of every unit code: each shows its label.
        const QStringList labels{"Piece", "Kilogram", "Gram",   "Ton",    "Liter", "Milliliter", "Meter", "Centimeter",
                                 "Pack",  "Carton",   "Box",    "Dozen",  "Pair",  "Roll",       "Bag",   "Bottle"};
        QList<Product> products;
        for (const QString &code : exports::unitCodes())
            products.append(product(QStringLiteral("P-") + code, code, 1, 10, QStringLiteral("B-") + code));
        products[0].stock = 2.5;   // 2.5 x 10
        products[1].salePrice = 12.345; // 1 x 12.35
        products[2].barcode = QStringLiteral("  ");
        products[3].barcode = std::nullopt;
        products.append(product(QStringLiteral("Odd"), QStringLiteral("crate"), 0, 99, QStringLiteral("۱۲۳")));
        const QString pdf = stockPdf(m_dir, QStringLiteral("stock_en.pdf"), QStringLiteral("en"), products);
        keepFirstPage(pdf, QStringLiteral("product_stock_en"));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Current stock report")));
        for (const QString &label : {"Products count", "Total items", "Stock value"})
            QVERIFY2(text.contains(label), qPrintable(label));
        // 17 products, 17.5 units; worth 25 + 12.35 + 14 x 10 + 0.
        QVERIFY2(!lineMatching(text, QStringLiteral("^\\s*17\\s+17\\.50\\s+177\\.35\\s*$")).isEmpty(), qPrintable(text));
        for (int i = 0; i < labels.size(); ++i) {
            const QString code = exports::unitCodes().at(i);
            const QString stock = i == 0 ? QStringLiteral("2\\.50") : QStringLiteral("1");
            const QString price = i == 1 ? QStringLiteral("12\\.35") : QStringLiteral("10");
            const QString barcode = (i == 2 || i == 3) ? QStringLiteral("-") : QStringLiteral("B-") + code;
            const QString row = QStringLiteral("^\\s*%1\\s+P-%2\\s+%3\\s+%4\\s+%5\\s+%6\\s*$")
                                    .arg(i + 1).arg(code, stock, labels.at(i), price, barcode);
            QVERIFY2(!lineMatching(text, row).isEmpty(), qPrintable(row + QStringLiteral("\n") + text));
        }
        QVERIFY2(!lineMatching(text, QStringLiteral("^\\s*17\\s+Odd\\s+0\\s+crate\\s+99\\s+123\\s*$")).isEmpty(),
                 qPrintable(text));
    }

    void persianReportsRunRightToLeft()
    {
        const QString movements = movementPdf(m_dir, QStringLiteral("movements_fa.pdf"), QStringLiteral("fa"),
                                              QStringLiteral("purchases_report"),
                                              {movement("purchase", QStringLiteral("برنج"), QStringLiteral("kg"), 2, 1500),
                                               movement("purchase", QStringLiteral("روغن"), QStringLiteral("bottle"), 1.5, 300)});
        const QString stock = stockPdf(m_dir, QStringLiteral("stock_fa.pdf"), QStringLiteral("fa"),
                                       {product(QStringLiteral("برنج"), QStringLiteral("kg"), 12, 150, QStringLiteral("123"))});
        keepFirstPage(movements, QStringLiteral("product_purchases_fa"));
        keepFirstPage(stock, QStringLiteral("product_stock_fa"));
        QVERIFY(pdfText(movements).contains(QStringLiteral("گزارش خریداری کالا")));
        QVERIFY(pdfText(stock).contains(QStringLiteral("گزارش کالاهای موجود")));
        // From the right edge: number, date, type, product, quantity, unit, amount; so
        // read from the left the other way round. The number's header stays one word.
        const QList<int> header = columnsOf(movements, {"مبلغ", "واحد", "تعداد", "کالا", "نوع", "شماره"});
        QVERIFY2(!header.isEmpty(), qPrintable(pdfText(movements)));
        QVERIFY(std::is_sorted(header.begin(), header.end()));
        const QList<int> row = columnsOf(movements, {"1,500", "کیلوگرام", "برنج", "خرید", "2025-01-05"});
        QVERIFY2(!row.isEmpty(), qPrintable(pdfText(movements)));
        QVERIFY(std::is_sorted(row.begin(), row.end()));
        const QList<int> stockHeader = columnsOf(stock, {"بارکد", "قیمت فروش", "واحد", "موجودی", "کالا", "#"});
        QVERIFY2(!stockHeader.isEmpty(), qPrintable(pdfText(stock)));
        QVERIFY(std::is_sorted(stockHeader.begin(), stockHeader.end()));
        // Sums: 3.5 units, 1,800 of money; one product worth 1,800.
        QVERIFY(pdfText(movements).contains(QRegularExpression(QStringLiteral("1,800\\s+3\\.50"))));
        QVERIFY(pdfText(stock).contains(QRegularExpression(QStringLiteral("1,800\\s+12\\s+1\\s*\\n"))));
    }

    void theAccentFollowsTheReportAndTheAmountsTheMovement_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("blue");
        QTest::newRow("sales of sales") << "sales_report" << "sale" << true << false;
        QTest::newRow("purchases of purchases") << "purchases_report" << "purchase" << false << true;
        QTest::newRow("a purchase in a sales report") << "sales_report" << "purchase" << true << true;
    }
    void theAccentFollowsTheReportAndTheAmountsTheMovement()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(bool, green);
        QFETCH(bool, blue);
        const QString pdf = movementPdf(m_dir, QStringLiteral("accent.pdf"), QStringLiteral("en"), key,
                                        {movement(qPrintable(type), QStringLiteral("Rice"), QStringLiteral("kg"), 8, 888888)});
        const int greens = pixelsNear(pdf, kGreen);
        const int blues = pixelsNear(pdf, kBlue);
        QVERIFY2((greens > 20) == green, qPrintable(QString::number(greens)));
        QVERIFY2((blues > 20) == blue, qPrintable(QString::number(blues)));
    }

    void emptyListsGiveZerosAndTheHeaderRowOnly()
    {
        const QString movements = movementPdf(m_dir, QStringLiteral("empty_m.pdf"), QStringLiteral("en"),
                                              QStringLiteral("purchases_report"), {});
        const QString stock = stockPdf(m_dir, QStringLiteral("empty_s.pdf"), QStringLiteral("en"), {});
        QCOMPARE(pageCount(movements), 1);
        QCOMPARE(pageCount(stock), 1);
        const QString m = pdfText(movements);
        QVERIFY2(!lineMatching(m, QStringLiteral("^\\s*0\\s+0\\s*$")).isEmpty(), qPrintable(m));
        QVERIFY(m.contains(QStringLiteral("Quantity")) && !m.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s+"))));
        const QString s = pdfText(stock);
        QVERIFY2(!lineMatching(s, QStringLiteral("^\\s*0\\s+0\\s+0\\s*$")).isEmpty(), qPrintable(s));
        QVERIFY(s.contains(QStringLiteral("Barcode")));
        // The violet of the stock value is there even for nothing in stock.
        QVERIFY(pixelsNear(stock, kViolet) > 20);
    }

    void aLongReportRepeatsItsHeaderRowButNotItsHead()
    {
        QList<ProductTransaction> rows;
        for (int i = 0; i < 70; ++i)
            rows.append(movement("sale", QStringLiteral("Item %1").arg(i + 1), QStringLiteral("piece"), 1, 10));
        const QString pdf = movementPdf(m_dir, QStringLiteral("long.pdf"), QStringLiteral("en"),
                                        QStringLiteral("sales_report"), rows);
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("Quantity")), qPrintable(QString::number(page)));
            QCOMPARE(text.contains(QStringLiteral("Product sales report")), page == 1);
        }
        QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Item 70")));
    }

    // ---- The operations as a screen starts them

    void theOperationsNameTheFileAfterTheTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("report"); // sales_report, purchases_report or stock_report
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("sales, no title") << "en" << "sales_report" << "" << "Statement Product sales report.pdf";
        QTest::newRow("purchases, no title") << "en" << "purchases_report" << "" << "Statement Product purchases report.pdf";
        QTest::newRow("stock, no title") << "en" << "stock_report" << "" << "Statement Current stock report.pdf";
        QTest::newRow("sales of one product") << "fa" << "sales_report" << "فروشات - برنج ۲" << "صورت حساب فروشات - برنج 2.pdf";
        QTest::newRow("stock of one product") << "en" << "stock_report" << "Stock - a/b" << "Statement Stock - a_b.pdf";
        QTest::newRow("pashto") << "ps" << "stock_report" << "" << "د حساب صورت د موجودو توکو راپور.pdf";
    }
    void theOperationsNameTheFileAfterTheTitle()
    {
        QFETCH(QString, language);
        QFETCH(QString, report);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        Translator::instance().setLanguage(language);
        SettingController c;
        if (report == QLatin1String("stock_report"))
            wait(c.exportProductStockPdf(QList<Product>{product(QStringLiteral("Rice"), QStringLiteral("kg"), 1, 1)}, title));
        else
            wait(c.exportProductTransactionsPdf(QList<ProductTransaction>{}, report, title));
        QCOMPARE(m_printing->jobs, QStringList{QStringLiteral("Document")});
        QCOMPARE(m_share->names, QStringList{fileName});
        QVERIFY(m_share->bytes.startsWith("%PDF"));
        QVERIFY(!c.exporting());
        QVERIFY(AlertQueue::instance().history().isEmpty());
        // As shared, with the application's logo.
        keepFirstPage(shared(QStringLiteral("operation.pdf")), QStringLiteral("shared_%1_%2").arg(report, language));
    }

    void aScreenPassesAModelARecordOrAList()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        ProductTransactionListModel sales;
        sales.setRecords({movement("sale", QStringLiteral("MARKA"), QStringLiteral("kg"), 1, 5),
                          movement("sale", QStringLiteral("MARKB"), QStringLiteral("kg"), 1, 5)});
        ProductListModel catalogue;
        catalogue.setRecords({product(QStringLiteral("MARKC"), QStringLiteral("box"), 4, 2),
                              product(QStringLiteral("MARKD"), QStringLiteral("box"), 6, 2)});
        QJSEngine engine;
        const QJSValue array = engine.toScriptValue(QVariantList{QVariant::fromValue(catalogue.records().at(1))});

        struct Case
        {
            QVariant given;
            bool stock;
            QStringList marks;
            QStringList absent;
        };
        const QList<Case> cases{
            {QVariant::fromValue(&sales), false, {"MARKA", "MARKB"}, {}},
            {QVariant::fromValue(sales.records().at(1)), false, {"MARKB"}, {"MARKA"}},
            {QVariant::fromValue(static_cast<QObject *>(&catalogue)), true, {"MARKC", "MARKD", "Products count"}, {}},
            {QVariant::fromValue(catalogue.records().at(0)), true, {"MARKC"}, {"MARKD"}},
            {QVariant::fromValue(array), true, {"MARKD"}, {"MARKC"}},
            // The wrong kind of list gives an empty report, not a crash.
            {QVariant::fromValue(&sales), true, {"Current stock report"}, {"MARKA"}},
            {QVariant(), false, {"Product sales report"}, {}},
        };
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case &k = cases.at(i);
            m_share->names.clear();
            QCoro::QmlTask task = k.stock ? c.exportProductStockPdf(k.given)
                                          : c.exportProductTransactionsPdf(k.given, QStringLiteral("sales_report"));
            QTRY_COMPARE(m_share->names.size(), 1);
            QTRY_VERIFY(!c.exporting());
            const QString text = pdfText(shared(QStringLiteral("given.pdf")));
            for (const QString &mark : k.marks)
                QVERIFY2(text.contains(mark), qPrintable(QString::number(i) + QStringLiteral(": ") + mark));
            for (const QString &mark : k.absent)
                QVERIFY2(!text.contains(mark), qPrintable(QString::number(i) + QStringLiteral(": ") + mark));
        }
    }

    void aFailedPrintSharesNothingAndSaysSo()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        m_printing->answer = PrintResult::Failed;
        wait(c.exportProductStockPdf(QList<Product>{}, QString()));
        QVERIFY(m_share->names.isEmpty());
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.size(), 1);
        QVERIFY(!history.first().status);
        QCOMPARE(history.first().title, QStringLiteral("Current stock report"));
        QVERIFY(!c.exporting());
    }

    void noReportStartsWhileAnExportRuns()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        SettingController c;
        m_printing->hold = true;
        auto first = c.exportPdf(QStringLiteral("Book 1"), QList<Transaction>{});
        QVERIFY(c.exporting());
        wait(c.exportProductStockPdf(QList<Product>{}, QString()));
        wait(c.exportProductTransactionsPdf(QList<ProductTransaction>{}, QStringLiteral("sales_report"), QString()));
        QCOMPARE(m_printing->jobs.size(), 1);
        m_printing->release();
        wait(std::move(first));
        QCOMPARE(m_share->names, QStringList{QStringLiteral("Statement Book 1.pdf")});
        QVERIFY(!c.exporting());
    }
};

RAVANIK_TEST_MAIN(TestProductReports)
#include "test_product_reports.moc"
