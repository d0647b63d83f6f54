// The invoice editor page in the running shell, against the stand-in backend: a sale
// of three lines (picker, scanner, typed Persian digits) and a purchase, each seen in
// the stand-in's stock; a changed invoice; refused saves that keep the input; scanned
// codes of no product; cards that keep their own values after removal and scrolling.
// Screenshots of three lines in Persian and English.
#include "../unit/test_support.h"
#include "app_window.h"
#include "form_host.h"
#include "screenshot_support.h"

#include "base/money.h"
#include "base/typed_number.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/main_controller.h"
#include "controllers/product_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "services/app_calendar.h"
#include "standin_session.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QString kEditor = QStringLiteral("pages/products/ProductTransactionFormPage");
const QString kScanner = QStringLiteral("pages/products/BarcodeScannerPage");
} // namespace

class UiInvoiceEditor : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;
    AppWindow m_app;
    // Catalogue of the stand-in's book: name to id.
    QHash<QString, qint64> m_ids;

    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    QString uid() const { return QString::number(m_account.userId); }
    QString book() const { return QString::number(m_account.bookId); }
    ProductController *controller() const
    {
        return ControllerRegistry::instance().hasInstance(QStringLiteral("ProductController"))
            ? find<ProductController>() : nullptr;
    }
    QQuickItem *page() const { return m_app.item(QStringLiteral("productTransactionFormPage")); }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return under ? firstShown(under, name) : m_app.item(name);
    }
    QQuickItem *line(int row) const { return item("line_" + QString::number(row), page()); }
    QString text(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *i = item(name, under ? under : page());
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    bool stackIdle() const { return stacksIdle(m_app.window->contentItem()); }
    bool settled() const
    {
        return QTest::qWaitFor([&] {
            ProductController *c = controller();
            return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && (!c || !c->isLoading());
        }, 8000) && stackIdle();
    }
    bool click(QQuickItem *i)
    {
        if (!i || !i->isVisible() || !stackIdle())
            return false;
        clickItem(m_app.window, i);
        return true;
    }
    bool click(const QString &name, QQuickItem *under = nullptr) { return click(item(name, under ? under : page())); }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    bool onTop(const QString &screen) const
    {
        return QTest::qWaitFor([&] { return topScreen() == screen; }, 5000) && stackIdle();
    }
    // The scroll area of the page shows the item.
    void reveal(QQuickItem *i)
    {
        QQuickItem *flick = nullptr;
        for (QQuickItem *p = i; p && !flick; p = p->parentItem())
            if (p->inherits("QQuickFlickable") && p != i)
                flick = p;
        if (!flick)
            return;
        QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal top = i->mapToItem(content, QPointF(0, 0)).y();
        const qreal room = flick->height();
        const qreal maxY = std::max<qreal>(0, flick->property("contentHeight").toReal() - room);
        qreal y = flick->property("contentY").toReal();
        if (top < y || top + i->height() > y + room)
            y = std::clamp<qreal>(top - 40, 0, maxY);
        flick->setProperty("contentY", y);
        QTest::qWait(30);
    }
    bool press(QQuickItem *i)
    {
        if (!i)
            return false;
        reveal(i);
        return click(i);
    }
    // Types into a field of the page (or of a card), replacing what it held.
    void typeInto(QQuickItem *field, const QString &value)
    {
        QVERIFY(field);
        reveal(field);
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        if (value.isEmpty())
            QTest::keyClick(m_app.window, Qt::Key_Delete);
        else
            typeText(m_app.window, value);
    }

    // The editor on top, prepared as the product pages and the invoice list do.
    bool openEditor(const std::function<void(ProductController &)> &prepare)
    {
        ProductController *c = find<ProductController>();
        if (!settled())
            return false;
        QCoro::waitFor(c->getAllAsync());
        prepare(*c);
        Navigator::instance().push(kEditor);
        return onTop(kEditor) && page();
    }
    bool openNew(const QString &type)
    {
        return openEditor([&type](ProductController &c) { c.clearTransactionForm(type); });
    }
    // Chooses a product in the picker by typing part of its name.
    bool pick(const QString &typed, const QString &name)
    {
        if (!press(item(QStringLiteral("productSearch"), page())))
            return false;
        typeText(m_app.window, typed);
        const QString choice = "choice_" + QString::number(m_ids.value(name));
        if (!QTest::qWaitFor([&] { return m_app.item(choice) != nullptr; }, 10000))
            return false;
        QTest::qWait(150);
        return click(m_app.item(choice));
    }
    // Opens the scanner from the editor and reads a code typed as a USB scanner does.
    bool scanTyped(const QString &code)
    {
        if (!press(item(QStringLiteral("scanButton"), page())) || !onTop(kScanner))
            return false;
        QQuickItem *field = m_app.item(QStringLiteral("typedCodeField"));
        if (!field || !QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 10000))
            return false;
        typeText(m_app.window, code + u'\n');
        return onTop(kEditor);
    }

    qint64 addProduct(const QString &name, const QString &unit, double sale, double purchase, double stock,
                      const QString &barcode)
    {
        const StandinReply r = m_backend.client().post(api("/user/products/" + uid()),
                                                       {{"id", ""},
                                                        {"book_id", book()},
                                                        {"name", name},
                                                        {"unit", unit},
                                                        {"sale_price", QString::number(sale)},
                                                        {"purchase_price", QString::number(purchase)},
                                                        {"stock", QString::number(stock)},
                                                        {"low_stock_threshold", "2"},
                                                        {"barcode", barcode}},
                                                       m_account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    double stock(const QString &name)
    {
        const QJsonArray list = m_backend.client()
                                    .get(api("/user/" + uid() + "/products/" + book() + "/report"), m_account.token)
                                    .data()
                                    .toObject()
                                    .value("products")
                                    .toArray();
        for (const QJsonValue &v : list)
            if (v.toObject().value("name").toString() == name)
                return v.toObject().value("stock").toVariant().toDouble();
        return -1;
    }
    QJsonArray invoices(const QString &type)
    {
        return m_backend.client()
            .get(api("/user/" + uid() + "/products/" + book() + "/invoices/" + type), m_account.token)
            .data()
            .toArray();
    }
    QJsonObject invoiceNumbered(const QString &type, const QString &number)
    {
        for (const QJsonValue &v : invoices(type))
            if (v.toObject().value("invoice_no").toString() == number)
                return v.toObject();
        return {};
    }
    // product name -> {quantity, unit price} of a stored invoice's lines.
    QMap<QString, QPair<double, double>> linesOf(const QJsonObject &invoice)
    {
        QMap<QString, QPair<double, double>> out;
        for (const QJsonValue &v : invoice.value("items").toArray()) {
            const QJsonObject l = v.toObject();
            out.insert(l.value("product_name").toString(), {l.value("quantity").toVariant().toDouble(),
                                                            l.value("unit_price").toVariant().toDouble()});
        }
        return out;
    }
    void fail(const StandinForm &form)
    {
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", form).status, 200);
    }
    QString lastAlert() const
    {
        const auto &h = AlertQueue::instance().history();
        return h.isEmpty() ? QString() : h.constLast().title + ": " + h.constLast().message;
    }
    bool lastAlertFailed() const
    {
        const auto &h = AlertQueue::instance().history();
        return !h.isEmpty() && !h.constLast().status;
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "invoice-editor@example.test", m_account));
        constant::saveData("book", u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);
        AppCalendar::setGregorian(false);
        struct Seed { QString name, unit; double sale, purchase, stock; QString barcode; };
        const QList<Seed> seeds{{u"چای"_qs, "kg", 333.3, 250, 40, "6260001"},
                                {u"برنج"_qs, "bag", 1200, 950, 25, "6260002"},
                                {u"شکر"_qs, "gram", 45, 30, 500, "6260003"},
                                {u"صابون"_qs, "piece", 60, 40, 80, ""},
                                {"Tea", "kg", 90, 70, 30, "5000001"}};
        for (const Seed &s : seeds) {
            const qint64 id = addProduct(s.name, s.unit, s.sale, s.purchase, s.stock, s.barcode);
            QVERIFY2(id > 0, qPrintable(s.name));
            m_ids.insert(s.name, id);
        }
        for (int i = 1; i <= 9; ++i)
            m_ids.insert("Item " + QString::number(i),
                         addProduct("Item " + QString::number(i), "piece", 10 * i, 5 * i, 100, "ITEM-" + QString::number(i)));

        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        QVERIFY(m_app.load(m_engine, true));
    }
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        AlertQueue::instance().clear();
        fail({{"mode", "clear"}});
        QVERIFY(backToShell());
        QVERIFY(stackIdle());
    }
    void cleanupTestCase()
    {
        closeApp(m_engine);
    }

    void saleOfThreeLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    // Three lines from the picker and the scanner, a quantity and a price typed in
    // Persian digits; the stand-in's stock goes down by what was sold.
    void saleOfThreeLines()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        const double tea = stock(u"چای"_qs), rice = stock(u"برنج"_qs), sugar = stock(u"شکر"_qs);
        QVERIFY(openNew("sale"));
        const QString number = controller()->invoiceNoController();
        QVERIFY(number.startsWith("S-"));
        QCOMPARE(text("title"), trk("product_sale"));
        QCOMPARE(text("saveButton"), trk("save"));
        QCOMPARE(text("invoiceNoField"), number);
        QVERIFY(item("saleChip", page())->property("selected").toBool());
        QVERIFY(!item("purchaseChip", page())->property("selected").toBool());
        QVERIFY(item("saleChip", page())->isEnabled() && item("purchaseChip", page())->isEnabled());
        QVERIFY(item("emptyLines", page())->isVisible());

        // The picker narrows by name or barcode and names the unit and the barcode.
        QVERIFY(press(item("productSearch", page())));
        typeText(m_app.window, "626000");
        QTRY_VERIFY(m_app.item("choice_" + QString::number(m_ids.value(u"برنج"_qs))));
        QVERIFY(!m_app.item("choice_" + QString::number(m_ids.value("Tea"))));
        QCOMPARE(text("choiceText", m_app.item("choice_" + QString::number(m_ids.value(u"چای"_qs)))),
                 u"چای"_qs + " (" + trk("unit_kg") + ") - 6260001");
        QVERIFY(click(m_app.item("choice_" + QString::number(m_ids.value(u"چای"_qs)))));
        QTRY_COMPARE(controller()->invoiceItems().size(), 1);
        QCOMPARE(text("productSearch"), QString());
        QVERIFY(!item("emptyLines", page())->isVisible());

        // The same product again raises its line; the next one is a new line.
        QVERIFY(pick(u"برن"_qs, u"برنج"_qs));
        QVERIFY(pick("6260002", u"برنج"_qs));
        QTRY_COMPARE(controller()->invoiceItems().size(), 2);
        QCOMPARE(text("quantityField", line(1)), "2");
        QVERIFY(scanTyped("  6260003 "));
        QCOMPARE(controller()->invoiceItems().size(), 3);
        QCOMPARE(text("lineName", line(2)), u"شکر"_qs);
        QCOMPARE(text("lineStock", line(2)),
                 trk("stock") + ": " + ProductController::quantityText(sugar) + " " + trk("unit_gram"));
        QCOMPARE(text("priceField", line(2)), "45");

        // Persian digits count and are shown in ASCII; 4 at 333.3 is 1,333.
        typeInto(item("quantityField", line(0)), u"۴"_qs);
        QCOMPARE(text("quantityField", line(0)), "4");
        QCOMPARE(text("lineTotal", line(0)), trk("total_amount") + ": 1,333");
        typeInto(item("quantityField", line(2)), u"۱۲٫۵"_qs);
        typeInto(item("priceField", line(2)), u"۴۸"_qs);
        QCOMPARE(text("priceField", line(2)), "48");
        QCOMPARE(controller()->invoiceItems().at(2).unitPrice, 48.0);
        // The total rounds the exact sum once: 1333.2 + 2400 + 600.
        QCOMPARE(text("invoiceTotal"), money::wholeText(4 * 333.3 + 2 * 1200 + 12.5 * 48));
        typeInto(item("descriptionField", page()), language == "fa" ? u"فروش صبح"_qs : u"Morning sale"_qs);
        press(item("title"));
        reveal(item("saleChip", page()));
        saveScreenshot(m_app.window, "invoice_editor_" + language, 600);
        reveal(item("saveButton", page()));
        saveScreenshot(m_app.window, "invoice_editor_total_" + language, 400);

        QVERIFY(press(item("saveButton", page())));
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kEditor; }, 8000));
        QVERIFY(settled());
        QVERIFY2(!lastAlertFailed(), qPrintable(lastAlert()));
        const QJsonObject stored = invoiceNumbered("sale", number);
        QVERIFY2(!stored.isEmpty(), qPrintable(number));
        QCOMPARE(stored.value("description").toString(), language == "fa" ? u"فروش صبح"_qs : u"Morning sale"_qs);
        const auto lines = linesOf(stored);
        QCOMPARE(lines.value(u"چای"_qs), qMakePair(4.0, 333.3));
        QCOMPARE(lines.value(u"برنج"_qs), qMakePair(2.0, 1200.0));
        QCOMPARE(lines.value(u"شکر"_qs), qMakePair(12.5, 48.0));
        QCOMPARE(stock(u"چای"_qs), tea - 4);
        QCOMPARE(stock(u"برنج"_qs), rice - 2);
        QCOMPARE(stock(u"شکر"_qs), sugar - 12.5);
        // The editor starts over for the next sale.
        QVERIFY(controller()->invoiceItems().isEmpty());
        QCOMPARE(controller()->transactionType(), "sale");
    }

    // The purchase chip on a new sale: title, price labels and number follow; the
    // line keeps its price; a price in Arabic-Indic digits counts; stock goes up.
    void purchaseRaisesStock()
    {
        Translator::instance().setLanguage("en");
        const double before = stock("Tea");
        QVERIFY(openNew("sale"));
        QVERIFY(pick("tea", "Tea"));
        QTRY_COMPARE(text("priceField", line(0)), "90");
        QCOMPARE(text("priceLabel", line(0)), trk("price"));
        QVERIFY(press(item("purchaseChip", page())));
        QTRY_COMPARE(text("title"), trk("product_purchase"));
        QVERIFY(item("purchaseChip", page())->property("selected").toBool());
        QCOMPARE(text("priceLabel", line(0)), trk("purchase_price"));
        QCOMPARE(text("priceField", line(0)), "90");
        QCOMPARE(text("invoiceNoField"), controller()->nextInvoiceNo("purchase"));
        QVERIFY(text("invoiceNoField").startsWith("P-"));
        // A number typed with Persian digits is kept and sent in ASCII.
        typeInto(item("invoiceNoField", page()), u"P-۷۰"_qs);
        const QString number = "P-70";
        QCOMPARE(text("invoiceNoField"), number);
        typeInto(item("priceField", line(0)), u"٧٥"_qs);
        typeInto(item("quantityField", line(0)), "10");
        QCOMPARE(text("invoiceTotal"), "750");
        QVERIFY(press(item("saveButton", page())));
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kEditor; }, 8000));
        QVERIFY(settled());
        const QJsonObject stored = invoiceNumbered("purchase", number);
        QVERIFY2(!stored.isEmpty(), qPrintable(number));
        QCOMPARE(linesOf(stored).value("Tea"), qMakePair(10.0, 75.0));
        QCOMPARE(stock("Tea"), before + 10);
    }

    // An invoice opened for change: its number shown, the type fixed, "update"; a line
    // removed and another raised; the change is stored and the stock follows it.
    void editAnInvoice()
    {
        Translator::instance().setLanguage("fa");
        const qint64 soap = m_ids.value(u"صابون"_qs), item1 = m_ids.value("Item 1");
        const StandinReply made = m_backend.client().post(
            api("/user/product-invoices/" + uid()),
            {{"book_id", book()}, {"type", "purchase"}, {"invoice_no", "p-0040"}, {"description", "Weekly"},
             {"items[0][product_id]", QString::number(soap)}, {"items[0][quantity]", "3"},
             {"items[0][unit_price]", "41"}, {"items[1][product_id]", QString::number(item1)},
             {"items[1][quantity]", "2"}, {"items[1][unit_price]", "6"}},
            m_account.token);
        QVERIFY(made.success());
        const double soapBefore = stock(u"صابون"_qs), itemBefore = stock("Item 1");
        QVERIFY(openEditor([](ProductController &c) {
            for (const ProductInvoice &inv : c.purchaseInvoices())
                if (inv.invoiceNo == "p-0040")
                    c.setInvoiceData(inv);
        }));
        QCOMPARE(text("invoiceNoField"), "P-40");
        QCOMPARE(text("title"), trk("product_purchase"));
        QCOMPARE(text("saveButton"), trk("update"));
        QVERIFY(!item("saleChip", page())->isEnabled() && !item("purchaseChip", page())->isEnabled());
        QVERIFY(item("purchaseChip", page())->property("selected").toBool());
        QCOMPARE(text("descriptionField"), "Weekly");
        QCOMPARE(text("quantityField", line(1)), "2");
        QCOMPARE(text("priceField", line(1)), "6");

        // The first line goes: the card left shows the other line's own values.
        QVERIFY(press(item("removeLine", line(0))));
        QTRY_COMPARE(controller()->invoiceItems().size(), 1);
        QCOMPARE(text("lineName", line(0)), "Item 1");
        QCOMPARE(text("quantityField", line(0)), "2");
        QCOMPARE(text("priceField", line(0)), "6");
        QVERIFY(press(item("plusButton", line(0))));
        QVERIFY(press(item("plusButton", line(0))));
        QCOMPARE(text("quantityField", line(0)), "4");
        QVERIFY(press(item("minusButton", line(0))));
        QCOMPARE(text("quantityField", line(0)), "3");

        QVERIFY(press(item("saveButton", page())));
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kEditor; }, 8000));
        QVERIFY(settled());
        const QJsonObject stored = invoiceNumbered("purchase", "P-40");
        QVERIFY(!stored.isEmpty());
        QCOMPARE(invoiceNumbered("purchase", "p-0040"), QJsonObject());
        QCOMPARE(linesOf(stored), (QMap<QString, QPair<double, double>>{{"Item 1", {3.0, 6.0}}}));
        QCOMPARE(stock(u"صابون"_qs), soapBefore - 3);
        QCOMPARE(stock("Item 1"), itemBefore + 1);
    }

    void refusedSave_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("alert");
        QTest::newRow("no lines") << false << "" << "" << 0 << "" << "Invoice: Please add at least one product.";
        QTest::newRow("price with a comma") << true << "1,500" << "" << 0 << ""
                                            << "Invoice: Please enter valid quantity and price.";
        QTest::newRow("price 0") << true << "0" << "" << 0 << "" << "Invoice: Please enter valid quantity and price.";
        QTest::newRow("server error") << true << u"۹۰"_qs << "status500" << 0 << ""
                                      << "Products: Injected server error.";
        QTest::newRow("refused without a reason") << true << "90" << "answer" << 422 << R"({"success":false})"
                                                  << "Products: request_failed";
        QTest::newRow("not taken") << true << "90" << "answer" << 200
                                   << R"({"success":false,"message":"This number is taken."})"
                                   << "Products: This number is taken.";
        QTest::newRow("not JSON") << true << "90" << "html" << 0 << "" << "Server connection: request_failed";
    }
    // Every refused save says so in the failure form; the page stays with the number,
    // the description and the lines as typed; nothing is stored.
    void refusedSave()
    {
        QFETCH(bool, withLine);
        QFETCH(QString, price);
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, alert);
        Translator::instance().setLanguage("en");
        const int stored = int(invoices("sale").size());
        QVERIFY(openNew("sale"));
        typeInto(item("invoiceNoField", page()), "S-900");
        typeInto(item("descriptionField", page()), "Kept");
        if (withLine) {
            QVERIFY(pick("Item 2", "Item 2"));
            QTRY_VERIFY(line(0));
            typeInto(item("priceField", line(0)), price);
            typeInto(item("quantityField", line(0)), "3");
        }
        if (!mode.isEmpty()) {
            StandinForm rule{{"mode", mode}, {"path", "/user/product-invoices/"}, {"count", "1"}};
            if (mode == "answer")
                rule.append({{"status", QString::number(status)}, {"body", body}});
            fail(rule);
        }
        AlertQueue::instance().clear();
        QVERIFY(press(item("saveButton", page())));
        QTRY_VERIFY(!AlertQueue::instance().history().isEmpty());
        QVERIFY(settled());
        QCOMPARE(lastAlert(), QString(alert).replace("request_failed", trk("request_failed")));
        QVERIFY(lastAlertFailed());
        QCOMPARE(topScreen(), kEditor);
        QCOMPARE(text("invoiceNoField"), "S-900");
        QCOMPARE(text("descriptionField"), "Kept");
        if (withLine) {
            QCOMPARE(text("quantityField", line(0)), "3");
            QCOMPARE(text("priceField", line(0)), typed_number::normalized(price));
        }
        QCOMPARE(int(invoices("sale").size()), stored);
        QVERIFY(!controller()->isWriting() && !controller()->isLoading());
    }

    // A number longer than the backend keeps is marked under its field; nothing is sent.
    void tooLongNumberIsMarked()
    {
        Translator::instance().setLanguage("en");
        const int stored = int(invoices("sale").size());
        QVERIFY(openNew("sale"));
        QVERIFY(pick("Item 4", "Item 4"));
        QTRY_VERIFY(line(0));
        typeInto(item("invoiceNoField", page()), "S-" + QString(49, u'9'));
        QVERIFY(press(item("saveButton", page())));
        QTRY_VERIFY(item("error", page()) && item("error", page())->isVisible());
        QCOMPARE(text("error"), trk("text_too_long"));
        QVERIFY(settled());
        QCOMPARE(topScreen(), kEditor);
        QCOMPARE(int(invoices("sale").size()), stored);
    }

    // A stored invoice whose lists then fail to reload is still reported saved: the
    // page closes and the invoice is in the stand-in.
    void savedThoughTheReloadFails()
    {
        Translator::instance().setLanguage("en");
        const int stored = int(invoices("sale").size());
        QVERIFY(openNew("sale"));
        QVERIFY(pick("Item 3", "Item 3"));
        QTRY_VERIFY(line(0));
        // The write empties the cached lists, so the failed read has no copy to fall back on.
        fail({{"mode", "status500"}, {"path", "/user/" + uid() + "/products/" + book() + "/transactions"}, {"count", "1"}});
        AlertQueue::instance().clear();
        QVERIFY(press(item("saveButton", page())));
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kEditor; }, 8000));
        QVERIFY(settled());
        QCOMPARE(int(invoices("sale").size()), stored + 1);
        const QList<AlertQueue::Item> shown = AlertQueue::instance().history();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.constFirst().title, "Products");
        QVERIFY(shown.constFirst().status);
    }

    // A code of no product says so and adds nothing; back from the scanner adds
    // nothing and says nothing.
    void scannedCodeOfNoProduct()
    {
        Translator::instance().setLanguage("en");
        QVERIFY(openNew("sale"));
        QVERIFY(scanTyped("5000001"));
        QCOMPARE(controller()->invoiceItems().size(), 1);
        QCOMPARE(text("lineName", line(0)), "Tea");
        AlertQueue::instance().clear();
        QVERIFY(scanTyped("999999"));
        QCOMPARE(lastAlert(), "Barcode: Product not found for this barcode.");
        QVERIFY(lastAlertFailed());
        QCOMPARE(controller()->invoiceItems().size(), 1);
        AlertQueue::instance().clear();
        QVERIFY(press(item("scanButton", page())));
        QVERIFY(onTop(kScanner));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QVERIFY(onTop(kEditor));
        QCOMPARE(controller()->invoiceItems().size(), 1);
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    // Cards read their own line's values: after typing far down the list, after
    // scrolling away and back, and after a line in the middle goes.
    void cardsKeepTheirOwnValues()
    {
        Translator::instance().setLanguage("en");
        QVERIFY(openNew("sale"));
        ProductController *c = controller();
        for (int i = 1; i <= 9; ++i)
            c->selectInvoiceProduct(int(m_ids.value("Item " + QString::number(i))));
        QTRY_VERIFY(line(8));
        typeInto(item("priceField", line(8)), "123");
        typeInto(item("quantityField", line(7)), "7");
        reveal(item("title"));
        reveal(item("saveButton", page()));
        reveal(item("invoiceNoField", page()));
        const auto shown = [&](int row) {
            return text("lineName", line(row)) + "|" + text("quantityField", line(row)) + "|" +
                   text("priceField", line(row));
        };
        const auto expected = [&](int row) {
            const ProductInvoiceItem &l = c->invoiceItems().at(row);
            return l.product.name + "|" + l.quantityText + "|" + l.priceText;
        };
        QCOMPARE(shown(8), "Item 9|1|123");
        QCOMPARE(shown(7), "Item 8|7|80");
        QVERIFY(press(item("removeLine", line(3))));
        QTRY_COMPARE(c->invoiceItems().size(), 8);
        for (int row = 0; row < 8; ++row)
            QCOMPARE(shown(row), expected(row));
        QCOMPARE(shown(3), "Item 5|1|50");
        QCOMPARE(shown(7), "Item 9|1|123");
        QTRY_VERIFY(!line(8));
    }
};

QTEST_MAIN(UiInvoiceEditor)
#include "ui_invoice_editor.moc"
