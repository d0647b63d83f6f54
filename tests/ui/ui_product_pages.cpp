// The product page and a product's own page in the running shell, against the
// stand-in backend: the four tabs with a book's products and movements, the search,
// the gross profit, the routes the buttons open, deletion seen in the stand-in, the
// detail page following the fresh record, a page without a product sending nothing,
// and the product reports read back with poppler. Screenshots in Persian and English.
#include "../unit/test_support.h"
#include "../unit/async_test_support.h"
#include "../unit/pdf_reading.h"
#include "app_window.h"
#include "form_host.h"
#include "item_lookup.h"
#include "screenshot_support.h"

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
#include <QSignalSpy>

namespace {
// Routes the product pages push; the slots compare them with topScreen() and with the URLs in
// pushRequested.
const QString kProducts = QStringLiteral("pages/products/ProductPage");
const QString kDetail = QStringLiteral("pages/products/ProductDetailPage");
const QString kForm = QStringLiteral("pages/products/ProductFormPage");
const QString kInvoices = QStringLiteral("pages/products/ProductInvoicesPage");
const QString kEditor = QStringLiteral("pages/products/ProductTransactionFormPage");
} // namespace

class UiProductPages : public QObject, private ShellWindow
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;
    // Installed as the printing and share instances in initTestCase; the share fake collects the
    // exported PDF bytes and file names that sharedPdf and the report slots read.
    FakePrinting m_printing;
    FakeShare m_share;
    // Ids of the four products made in initTestCase; addProduct gives 0 on failure, which the
    // QVERIFY there catches.
    qint64 m_tea = 0, m_sugar = 0, m_rice = 0, m_salt = 0;

    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // userId as text, for the backend paths that end in the user id.
    QString uid() const { return QString::number(m_account.userId); }
    ProductController *controller() const
    {
        return ControllerRegistry::instance().hasInstance(QStringLiteral("ProductController"))
            ? find<ProductController>() : nullptr;
    }
    // The text as read, without the marks that keep numbers left to right.
    QString plain(const QString &name, QQuickItem *under = nullptr) const { return readable(text(name, under)); }
    // Same rule as elsewhere: within 8 s no live reply under ApiHelper's network manager and no
    // loading controller, then an idle stack.
    bool settled() const
    {
        return QTest::qWaitFor([&] {
            ProductController *c = controller();
            return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && (!c || !c->isLoading());
        }, 8000) && stackIdle();
    }
    // Presses at the item's centre in scene coordinates and holds for 1.1 s before releasing, so
    // the row gets a press-and-hold rather than a click; returns false without pressing when the
    // item is null or hidden.
    bool longPress(QQuickItem *i)
    {
        if (!i || !i->isVisible())
            return false;
        const QPoint at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(1100);
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    bool onTop(const QString &screen) const
    {
        return QTest::qWaitFor([&] { return topScreen() == screen; }, 5000) && stackIdle();
    }
    // Finds an object name anywhere in the window, not under a given page.
    QQuickItem *page(const char *name) const { return item(QString::fromLatin1(name)); }
    // The shown rows of a list of the product page.
    QList<QQuickItem *> rows(const QString &list, const QString &row) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *r : itemsNamed(item(list), row))
            if (r->isVisible())
                out << r;
        return out;
    }
    // The first shown row whose productName text equals name exactly, or null; longPress turns a
    // null row into false.
    QQuickItem *productRow(const QString &name) const
    {
        for (QQuickItem *r : rows(QStringLiteral("productsList"), QStringLiteral("productRow")))
            if (text(QStringLiteral("productName"), r) == name)
                return r;
        return nullptr;
    }
    // Names in row order, so the slots that compare plain lists check the order too.
    QStringList names(const QString &list) const
    {
        QStringList out;
        for (QQuickItem *r : rows(list, QStringLiteral("productRow")))
            out << text(QStringLiteral("productName"), r);
        return out;
    }
    // Clicks the button tab_<tab> and gives the switch 150 ms; false only when the click fails.
    bool showTab(const QString &tab)
    {
        if (!click(QStringLiteral("tab_") + tab))
            return false;
        QTest::qWait(150);
        return true;
    }
    // Only the shell on the stack (a route pushed to a screen that is not there leaves
    // the stack as it was, so going back from it is not tried).
    bool resetToShell()
    {
        Navigator::instance().replaceAll(QStringLiteral("auth/PinLockScreen"));
        return QTest::qWaitFor([&] {
                   // The wait ends only when the stack is one deep, a MainController is registered
                   // and mainScreen is shown, and the stack must then be idle.
                   return Navigator::instance().depth() == 1 && ControllerRegistry::instance().hasInstance(QStringLiteral("MainController"))
                       && page("mainScreen") && page("mainScreen")->isVisible();
               }, 5000)
            && stackIdle();
    }
    // The products tab of the shell, loaded.
    bool openShellPage()
    {
        // Switches the shell's page through MainController rather than through a click.
        auto *main = find<MainController>();
        main->togglePage(4);
        // The shell's earlier page may drop the controller it made once it is gone: wait
        // until the page's own one is there and loaded.
        for (int round = 0; round < 3; ++round) {
            // Each of the three rounds needs the page, a controller and a settled network again,
            // so a controller replaced between rounds is caught by the round after it.
            if (!QTest::qWaitFor([&] { return page("productPage") && controller(); }, 5000) || !settled())
                return false;
            QTest::qWait(100);
        }
        return controller() != nullptr;
    }
    // A product's page, opened from its row in the catalogue.
    bool openDetail(const QString &name)
    {
        // Starts from the catalogue tab, so the product must be in the list as filtered; init
        // clears the search.
        if (!openShellPage() || !showTab(QStringLiteral("products")))
            return false;
        QQuickItem *row = productRow(name);
        if (!click(row))
            return false;
        return onTop(kDetail) && settled();
    }
    QQuickItem *detail() const { return page("productDetailPage"); }
    // The tileValue text inside the named tile of the detail page, with the direction marks
    // removed.
    QString tileValue(const char *tile) const
    {
        return readable(text(QStringLiteral("tileValue"), item(QString::fromLatin1(tile), detail())));
    }

    qint64 addProduct(const QString &name, double stock, double sale, double purchase, const QString &unit,
                      const QString &barcode)
    {
        // An empty id asks the backend for a new product; the threshold is always 5, which the
        // badge and low-stock checks depend on.
        const StandinReply r = m_backend.client().post(api("/user/products/" + uid()),
                                                       {{"id", ""},
                                                        {"book_id", QString::number(m_account.bookId)},
                                                        {"name", name},
                                                        {"unit", unit},
                                                        {"sale_price", QString::number(sale)},
                                                        {"purchase_price", QString::number(purchase)},
                                                        {"stock", QString::number(stock)},
                                                        {"low_stock_threshold", "5"},
                                                        {"barcode", barcode}},
                                                       m_account.token);
        // The new product's id, or 0 when the request fails.
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    bool addInvoice(const QString &type, const QString &number, const QString &description, qint64 product,
                    const QString &quantity, const QString &price)
    {
        // A one-line invoice: the items[0][...] keys carry the single product, its quantity and
        // its unit price, all as strings.
        const StandinForm form{{"book_id", QString::number(m_account.bookId)},
                               {"type", type},
                               {"invoice_no", number},
                               {"description", description},
                               {"items[0][product_id]", QString::number(product)},
                               {"items[0][quantity]", quantity},
                               {"items[0][unit_price]", price}};
        return m_backend.client().post(api("/user/product-invoices/" + uid()), form, m_account.token).success();
    }
    QJsonObject stored(qint64 id)
    {
        // The book's report is searched by id; an empty object means the product is no longer
        // stored, which the deletion slots check.
        const QJsonArray list = m_backend.client()
                                    .get(api(QStringLiteral("/user/%1/products/%2/report").arg(uid()).arg(m_account.bookId)),
                                         m_account.token)
                                    .data()
                                    .toObject()
                                    .value("products")
                                    .toArray();
        for (const QJsonValue &v : list)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    bool changeSalePrice(qint64 id, const QString &price)
    {
        // The stored fields are copied into the form so that the PUT changes only the sale price;
        // the stock sent is the stock stored now.
        QJsonObject p = stored(id);
        StandinForm form;
        for (const char *key : {"name", "unit", "purchase_price", "stock", "low_stock_threshold", "barcode"})
            form.append({QString::fromLatin1(key), p.value(QLatin1String(key)).toVariant().toString()});
        form.append({"sale_price", price});
        return m_backend.client().put(api("/user/products/" + QString::number(id)), form, m_account.token).success();
    }
    // The PDF the share step was handed, saved for poppler.
    QString sharedPdf(const QTemporaryDir &dir, const QString &name)
    {
        // After the print dialog the share dialog asks what to do with the document.
        if (!QTest::qWaitFor([&] { return item(QStringLiteral("option_save")) && item(QStringLiteral("option_save"))->isVisible(); }, 15000))
            return {};
        // A short pause before the option is clicked.
        QTest::qWait(300);
        if (!click(QStringLiteral("option_save")))
            return {};
        // The share fake fills bytes once the save option has gone through.
        if (!QTest::qWaitFor([&] { return !m_share.bytes.isEmpty(); }, 15000))
            return {};
        (void)QTest::qWaitFor([&] { return !item(QStringLiteral("option_save")); }, 5000);
        // Written into dir; a failed open or a short write gives an empty path, as do the timeouts
        // above, so callers check isEmpty.
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(m_share.bytes) != m_share.bytes.size())
            return {};
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "product-pages@example.test", m_account));
        constant::saveData("book", u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);
        // This test uses the Gregorian calendar, while the form test uses setGregorian(false).
        AppCalendar::setGregorian(true);
        // With the fakes in place, exports land in m_share instead of leaving the process.
        Printing::setInstance(&m_printing);
        Share::setInstance(&m_share);

        // Tea ends above its threshold, sugar at it (low), rice one unit above it; salt
        // has no barcode and no movement. Tea's sale earns 500, sugar's loses 1800.
        m_tea = addProduct(u"چای"_qs, 10, 1200, 1000, "kg", "TEA-01");
        m_sugar = addProduct(u"شکر"_qs, 8, 900, 900, "pack", "SUG-7");
        m_rice = addProduct("Rice", 6, 80, 60, "bag", "rice-55");
        m_salt = addProduct("Salt", 9, 30, 20, "piece", "");
        QVERIFY(m_tea && m_sugar && m_rice && m_salt);
        // With every threshold at 5 the invoices leave tea at 10 − 2.5 + 4 = 11.5, sugar at 8 − 3
        // = 5, at its threshold, rice at 6 and salt at 9; the three invoices are the rows of the
        // sales and purchases tabs.
        QVERIFY(addInvoice("sale", "S-1", "", m_tea, "2.5", "1200"));
        QVERIFY(addInvoice("sale", "S-2", u"فروش نقدی"_qs, m_sugar, "3", "300"));
        QVERIFY(addInvoice("purchase", "P-1", "", m_tea, "4", "1000"));

        // All the book's data exists in the backend before the engine and the controllers are
        // made.
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
    }
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        AlertQueue::instance().clear();
        // The share fake is emptied so each slot sees only its own export.
        m_share.bytes.clear();
        m_share.names.clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        QVERIFY(resetToShell());
        // A search left by the previous slot would narrow the catalogue; an empty search shows it
        // whole.
        if (ProductController *c = controller())
            c->search(QString());
    }
    void cleanupTestCase()
    {
        // The engine goes first and the registry is reset before the fakes are removed.
        delete m_engine;
        m_engine = nullptr;
        ControllerRegistry::instance().reset();
        Printing::setInstance(nullptr);
        Share::setInstance(nullptr);
        // Lets queued events, such as deferred deletions, run before the test ends.
        QCoreApplication::processEvents();
    }

    void tabsShowTheBook_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    // The catalogue with its badges, barcodes and stock; the backend's low-stock list;
    // the sales in green and the purchases; the gross profit in red when below 0.
    void tabsShowTheBook()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openShellPage());
        // As a shell tab the page hides its own header; pushed as a route it shows it, which
        // pageFromTheDashboardHasAWayBack checks.
        QVERIFY(!item(QStringLiteral("productPageHeader"))->isVisible());

        QVERIFY(showTab(QStringLiteral("products")));
        QCOMPARE(names(QStringLiteral("productsList")).size(), 4);
        QQuickItem *tea = productRow(u"چای"_qs);
        QQuickItem *sugar = productRow(u"شکر"_qs);
        QQuickItem *rice = productRow("Rice");
        QQuickItem *salt = productRow("Salt");
        QVERIFY(tea && sugar && rice && salt);
        const auto badge = [&](QQuickItem *row) { return item(QStringLiteral("stockBadge"), row)->property("color").value<QColor>(); };
        QCOMPARE(badge(sugar), QColor("#EF6C00")); // stock 5 = threshold 5
        QCOMPARE(badge(rice), QColor("#2E7D32"));  // one unit more
        QCOMPARE(text("productBarcode", tea), "TEA-01");
        QCOMPARE(text("productBarcode", salt), trk("barcode_optional"));
        // 11.5 is tea's 10 − 2.5 sold + 4 bought; plain strips the direction marks so the text
        // compares as written.
        QCOMPARE(plain("productStock", tea), trk("stock") + ": 11.5 " + trk("unit_kg"));
        // Prices are shown with thousands separators: 1200 as 1,200.
        QCOMPARE(plain("productPrice", tea), "1,200");
        saveScreenshot(m_window, "product_page_products_" + language);

        QVERIFY(showTab(QStringLiteral("low_stock_products")));
        // Only sugar, whose stock of 5 equals its threshold; rice at 6 is not listed.
        QCOMPARE(names(QStringLiteral("lowStockList")), QStringList{u"شکر"_qs});
        saveScreenshot(m_window, "product_page_low_stock_" + language);

        QVERIFY(showTab(QStringLiteral("sales")));
        const QList<QQuickItem *> sales = rows(QStringLiteral("salesList"), QStringLiteral("movementRow"));
        QCOMPARE(sales.size(), 2);
        QStringList described;
        for (QQuickItem *r : sales)
            described << text("movementProduct", r) + " | " + text("movementDescription", r) + " | "
                    + plain("movementQuantity", r) + " | " + plain("movementAmount", r);
        // Rows as asserted, sugar's sale first and then tea's; an empty description shows
        // product_sale; amounts are quantity × price, 3 × 300 = 900 and 2.5 × 1200 = 3,000.
        QCOMPARE(described, (QStringList{u"شکر | فروش نقدی | 3 "_qs + trk("unit_pack") + " | 900",
                                         u"چای | "_qs + trk("product_sale") + " | 2.5 " + trk("unit_kg") + " | 3,000"}));
        QCOMPARE(item("movementQuantity", sales.first())->property("color").value<QColor>(), QColor("#2E7D32"));
        saveScreenshot(m_window, "product_page_sales_" + language);

        QVERIFY(showTab(QStringLiteral("purchases")));
        const QList<QQuickItem *> purchases = rows(QStringLiteral("purchasesList"), QStringLiteral("movementRow"));
        QCOMPARE(purchases.size(), 1);
        // The purchase has no description, so it shows product_purchase.
        QCOMPARE(text("movementDescription", purchases.first()), trk("product_purchase"));
        QCOMPARE(item("movementQuantity", purchases.first())->property("color").value<QColor>(), QColor("#3F51B5"));
        saveScreenshot(m_window, "product_page_purchases_" + language);

        QVERIFY(click(QStringLiteral("reportMenuButton")));
        QTRY_VERIFY(item(QStringLiteral("grossProfit")) && item(QStringLiteral("grossProfit"))->isVisible());
        // Tea 2.5 × (1200 − 1000) = 500 and sugar 3 × (300 − 900) = −1,800, together −1,300.
        QCOMPARE(plain("grossProfit"), "-1,300");
        QCOMPARE(item("grossProfit")->property("color").value<QColor>(), QColor("#D32F2F"));
        saveScreenshot(m_window, "product_page_menu_" + language, 600);
        // Escape closes the menu, and the products tab is restored for the next slot.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!item(QStringLiteral("grossProfit")) || !item(QStringLiteral("grossProfit"))->isVisible());
        QVERIFY(showTab(QStringLiteral("products")));
    }

    void searchNarrowsTheCatalogueOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Case is ignored, so RICE finds Rice; "-0" occurs only in TEA-01; blanks act as no search
        // and list all four; zzz finds nothing.
        QTest::newRow("barcode in capitals") << "RICE" << QStringList{"Rice"};
        QTest::newRow("part of a barcode") << "-0" << QStringList{u"چای"_qs};
        QTest::newRow("name") << u"شک"_qs << QStringList{u"شکر"_qs};
        QTest::newRow("blanks") << "   " << QStringList{u"چای"_qs, u"شکر"_qs, "Rice", "Salt"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void searchNarrowsTheCatalogueOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QVERIFY(openShellPage());
        QVERIFY(showTab(QStringLiteral("products")));
        QQuickItem *field = item(QStringLiteral("searchField"));
        QVERIFY(field);
        field->forceActiveFocus();
        typeText(m_window, typed);
        // Waits until the controller holds the typed text before the rows are read.
        QTRY_COMPARE(controller()->searchController(), typed);
        QStringList shown = names(QStringLiteral("productsList"));
        // Compared as sets, so the order of the shown rows does not matter.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(found.begin(), found.end()));
        QCOMPARE(item("emptyList", item("productsList"))->isVisible(), found.isEmpty());
        if (found.isEmpty())
            saveScreenshot(m_window, "product_page_search_empty", 600);
        // The low-stock list ignores the search: it still shows only sugar, and its empty
        // placeholder stays hidden.
        QVERIFY(showTab(QStringLiteral("low_stock_products")));
        QCOMPARE(names(QStringLiteral("lowStockList")), QStringList{u"شکر"_qs});
        QVERIFY(!item("emptyList", item("lowStockList"))->isVisible());
        QVERIFY(showTab(QStringLiteral("products")));
    }

    // While the lists load, everything but the add button is a placeholder.
    void placeholdersWhileLoading()
    {
        QVERIFY(openShellPage());
        const QString report = QStringLiteral("/user/%1/products/%2/report").arg(uid()).arg(m_account.bookId);
        // The backend delays the next report request by 1.5 s, well inside settled's 8 s, which
        // leaves the loading state long enough to see.
        QCOMPARE(m_backend.client()
                     .post(m_backend.siteRoot() + "/__test/fail",
                           {{"mode", "slow"}, {"path", report}, {"ms", "1500"}, {"count", "1"}})
                     .status,
                 200);
        // getAll starts the reload without waiting for it, so the loading state can be observed.
        controller()->getAll();
        QTRY_VERIFY(controller()->isLoading());
        QTRY_VERIFY(item(QStringLiteral("productSkeleton"))->isVisible());
        QVERIFY(!item(QStringLiteral("searchField"))->isVisible());
        QVERIFY(item(QStringLiteral("addProductButton"))->isVisible());
        saveScreenshot(m_window, "product_page_loading", 300);
        QVERIFY(settled());
        QVERIFY(!item(QStringLiteral("productSkeleton"))->isVisible());
        QVERIFY(item(QStringLiteral("searchField"))->isVisible());
    }

    // The invoice lists get their type; the editor begins a new invoice of its type.
    void buttonsOpenTheInvoicePages()
    {
        QVERIFY(openShellPage());
        // The spy records every push; argument 1 is the page URL and argument 2 the map of
        // properties, both read below.
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        struct Case { const char *button; QString screen; QString type; };
        const QList<Case> cases{{"saleInvoicesButton", kInvoices, "sale"},
                                {"purchaseInvoicesButton", kInvoices, "purchase"},
                                {"productSaleButton", kEditor, "sale"},
                                {"productPurchaseButton", kEditor, "purchase"}};
        for (const Case &c : cases) {
            // A line left from before goes with the new invoice.
            controller()->addInvoiceProduct(controller()->products().first());
            // Emptied so that only this button's push is counted.
            pushed.clear();
            QVERIFY2(click(QString::fromLatin1(c.button), page("productPage")), c.button);
            QTRY_COMPARE(pushed.size(), 1);
            QCOMPARE(topScreen(), c.screen);
            QVERIFY(pushed.first().at(1).toUrl().toString().endsWith(c.screen + ".qml"));
            if (c.screen == kInvoices) {
                QCOMPARE(pushed.first().at(2).toMap().value("type").toString(), c.type);
            } else {
                QCOMPARE(controller()->transactionType(), c.type);
                QVERIFY(controller()->invoiceItems().isEmpty());
                // The next numbers after S-1, S-2 and P-1, which the setup stored.
                QCOMPARE(controller()->invoiceNoController(), c.type == "sale" ? "S-3" : "P-2");
            }
            // A fresh shell for each button, so every case starts from the same page.
            QVERIFY(resetToShell());
            QVERIFY(openShellPage());
        }
        // The add button: an empty form for a new product.
        controller()->setNameController("left over");
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(onTop(kForm));
        // The leftover name is cleared, and the form is not in editing mode.
        QCOMPARE(controller()->nameController(), QString());
        QVERIFY(!item("productFormPage")->property("editing").toBool());
    }

    void pageFromTheDashboardHasAWayBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void pageFromTheDashboardHasAWayBack()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        // Whatever screen is on top after init's reset is where the back button must return.
        const QString below = topScreen();
        // Pushed as a route rather than shown as a shell tab, the page shows its own header with a
        // back button.
        Navigator::instance().push(kProducts);
        QVERIFY(onTop(kProducts));
        QVERIFY(settled());
        QQuickItem *bar = item(QStringLiteral("productPageHeader"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(text("pageTitle", bar), trk("products"));
        saveScreenshot(m_window, "product_page_route_" + language, 600);
        QVERIFY(click(QStringLiteral("backButton"), bar));
        QVERIFY(onTop(below));
    }

    void detailPageShowsTheProduct_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void detailPageShowsTheProduct()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openDetail(u"چای"_qs));
        QCOMPARE(text("pageTitle", detail()), u"چای"_qs);
        // Tiles as traced from the setup: stock 11.5 kg, sale 1,200, purchase 1,000, sold 2.5,
        // bought 4.
        QCOMPARE(tileValue("stockTile"), "11.5 " + trk("unit_kg"));
        QCOMPARE(tileValue("salePriceTile"), "1,200");
        QCOMPARE(tileValue("purchasePriceTile"), "1,000");
        QCOMPARE(tileValue("soldTile"), "2.5");
        QCOMPARE(tileValue("boughtTile"), "4");
        // The detail list starts on sales: one row, 2.5 × 1,200 = 3,000.
        QList<QQuickItem *> shown = rows(QStringLiteral("productMovements"), QStringLiteral("detailMovementRow"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(plain("movementQuantity", shown.first()), "2.5 " + trk("unit_kg"));
        QCOMPARE(text("movementDescription", shown.first()), trk("product_sale"));
        QCOMPARE(plain("movementAmount", shown.first()), "3,000");
        QCOMPARE(plain("movementUnitPrice", shown.first()), "1,200");
        saveScreenshot(m_window, "product_detail_sales_" + language);
        QVERIFY(click(QStringLiteral("tab_purchases"), detail()));
        // The purchases tab shows one row of 4 × 1,000 = 4,000, waited for after the tab switch.
        QTRY_COMPARE(plain("movementAmount", rows(QStringLiteral("productMovements"), QStringLiteral("detailMovementRow")).value(0)), "4,000");
        saveScreenshot(m_window, "product_detail_purchases_" + language, 600);

        // Salt has no movement: the empty placeholder.
        QVERIFY(resetToShell());
        QVERIFY(openDetail("Salt"));
        QVERIFY(item(QStringLiteral("emptyMovements"), detail())->isVisible());
        // sold shows 0 for a product with no movement.
        QCOMPARE(tileValue("soldTile"), "0");
    }

    // After a change and a reload the page shows the fresh record, and its buttons put
    // the fresh record on the invoice and into the form.
    void detailPageActsOnTheFreshRecord()
    {
        QVERIFY(openDetail("Rice"));
        QCOMPARE(tileValue("salePriceTile"), "80");
        // The price changes only in the backend; the page shows 95 once getAllAsync has reloaded
        // the list.
        QVERIFY(changeSalePrice(m_rice, "95"));
        QVERIFY(ran(controller()->getAllAsync()));
        QTRY_COMPARE(tileValue("salePriceTile"), "95");

        QVERIFY(click(QStringLiteral("productSaleButton"), detail()));
        QVERIFY(onTop(kEditor));
        QCOMPARE(controller()->transactionType(), "sale");
        QCOMPARE(controller()->invoiceItems().size(), 1);
        // The sale button puts one line of the fresh record on the invoice, at its new sale price
        // and a quantity of 1.
        QCOMPARE(controller()->invoiceItems().first().product.salePrice, 95.0);
        QCOMPARE(controller()->invoiceItems().first().unitPrice, 95.0);
        QCOMPARE(controller()->invoiceItems().first().quantity, 1.0);
        QVERIFY(resetToShell());
        QVERIFY(openDetail("Rice"));
        QVERIFY(click(QStringLiteral("productPurchaseButton"), detail()));
        QVERIFY(onTop(kEditor));
        QCOMPARE(controller()->transactionType(), "purchase");
        QCOMPARE(controller()->invoiceItems().size(), 1);
        // The purchase button prices the line at the purchase price, 60.
        QCOMPARE(controller()->invoiceItems().first().unitPrice, 60.0);
        QVERIFY(resetToShell());
        QVERIFY(openDetail("Rice"));
        QVERIFY(click(QStringLiteral("editProductButton"), detail()));
        QVERIFY(onTop(kForm));
        QCOMPARE(item("productFormPage")->property("productId").toLongLong(), m_rice);
        QCOMPARE(controller()->salePriceController(), "95");
        // Back to 80, so later slots see the book as the setup left it.
        QVERIFY(changeSalePrice(m_rice, "80"));
    }

    // A page opened on a product without an id sends nothing and opens nothing; a
    // deletion asked for id 0 sends nothing either.
    void pageWithoutAProductSendsNothing()
    {
        QVERIFY(openShellPage());
        // A default Product with only a name and a stock; its unit shows as unit_piece.
        Product orphan;
        orphan.name = "Orphan";
        orphan.stock = 2;
        Navigator::instance().push(kDetail, {{QStringLiteral("product"), QVariant::fromValue(orphan)}});
        QVERIFY(onTop(kDetail));
        QCOMPARE(text("pageTitle", detail()), "Orphan");
        QCOMPARE(tileValue("stockTile"), "2 " + trk("unit_piece"));
        // Collects the requests made while it lives; it has to stay empty.
        RequestLog log;
        for (const char *button : {"editProductButton", "productSaleButton", "productPurchaseButton"}) {
            // Each button either takes the click and opens nothing, or is disabled.
            QVERIFY(click(QString::fromLatin1(button), detail()) || !item(QString::fromLatin1(button), detail())->isEnabled());
            QTest::qWait(200);
            QCOMPARE(topScreen(), kDetail);
        }
        // ran is false for a delete of id 0.
        QVERIFY(!ran(controller()->deleteItemAsync(0)));
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList());
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    // Long press and cancel deletes nothing; a refused delete keeps the list; a
    // confirmed one is gone from the stand-in and the list.
    void deleteFromTheList()
    {
        // Made for this slot alone, so deleting it leaves the setup's products as they are.
        const qint64 gone = addProduct("Matches", 40, 5, 3, "box", "M-1");
        QVERIFY(gone);
        QVERIFY(openShellPage());
        // The product was added straight to the backend, so the list is reloaded first.
        QVERIFY(ran(controller()->getAllAsync()));
        QVERIFY(showTab(QStringLiteral("products")));

        // Long-presses the row, answers the confirmation and waits for the dialog to close and the
        // network to settle.
        const auto ask = [&](bool yes) {
            QVERIFY(longPress(productRow("Matches")));
            QTRY_VERIFY(item(QStringLiteral("yesButton")) && item(QStringLiteral("yesButton"))->isVisible());
            QTest::qWait(300);
            QVERIFY(click(yes ? QStringLiteral("yesButton") : QStringLiteral("noButton")));
            QTRY_VERIFY(!item(QStringLiteral("yesButton")) || !item(QStringLiteral("yesButton"))->isVisible());
            QVERIFY(settled());
        };
        ask(false);
        QVERIFY(!stored(gone).isEmpty());
        QVERIFY(productRow("Matches"));

        // Arms one 500 answer on this product's path, so the confirmed delete fails and the row
        // stays.
        QVERIFY(failNextAnswer(m_backend, "status500", "/user/products/" + QString::number(gone)));
        ask(true);
        QVERIFY(!stored(gone).isEmpty());
        QVERIFY(productRow("Matches"));

        // The armed failure is used up, so this delete goes through.
        ask(true);
        QVERIFY(stored(gone).isEmpty());
        QTRY_VERIFY(!productRow("Matches"));
        QCOMPARE(alertTexts().constLast(), "Products: The product was deleted. (ok)");
    }

    // A product's page whose product was deleted meanwhile keeps showing the product
    // it was opened with.
    void detailPageOfADeletedProduct()
    {
        const qint64 gone = addProduct("Candles", 12, 15, 10, "pack", "");
        QVERIFY(gone);
        QVERIFY(openShellPage());
        QVERIFY(ran(controller()->getAllAsync()));
        QVERIFY(openDetail("Candles"));
        // deleteItemAsync takes an int, so the id is narrowed here.
        QVERIFY(ran(controller()->deleteItemAsync(int(gone))));
        QVERIFY(settled());
        QVERIFY(stored(gone).isEmpty());
        // The page stays on top after the delete and keeps the product it was opened with.
        QCOMPARE(topScreen(), kDetail);
        QCOMPARE(text("pageTitle", detail()), "Candles");
        QCOMPARE(tileValue("stockTile"), "12 " + trk("unit_pack"));
        QVERIFY(item(QStringLiteral("emptyMovements"), detail())->isVisible());
    }

    void detailPageReports_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    // Each report box exports the shown product alone, titled with its name.
    void detailPageReports()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openDetail(u"چای"_qs));
        QTemporaryDir dir;
        struct Case { const char *box; const char *title; QStringList present; QStringList absent; };
        // present must appear and absent must not; the absent values belong elsewhere: 900 is
        // sugar's sale, 4,000 tea's purchase, 3,000 tea's sale, SUG-7 and rice-55 other products'
        // barcodes.
        const QList<Case> cases{
            {"salesReportBox", "pdf_sales_report", {"2.5", "3,000"}, {"4,000", "900"}},
            {"purchasesReportBox", "pdf_purchases_report", {"4", "4,000"}, {"3,000", "900"}},
            {"stockReportBox", "pdf_stock_report", {"11.5", "1,200", "TEA-01", "1"}, {"SUG-7", "rice-55"}},
        };
        for (const Case &c : cases) {
            m_share.bytes.clear();
            m_share.names.clear();
            QVERIFY(click(QString::fromLatin1(c.box), detail()));
            // The saved file is named after the box.
            const QString pdf = sharedPdf(dir, QString::fromLatin1(c.box) + ".pdf");
            QVERIFY2(!pdf.isEmpty(), c.box);
            // The expected title: the translated report name, " - " and the product's name.
            const QString title = trk(QString::fromLatin1(c.title)) + u" - چای"_qs;
            // The file is named by the report's title.
            QCOMPARE(m_share.names.size(), 1);
            QVERIFY2(m_share.names.first().endsWith(" " + title + ".pdf"), qPrintable(m_share.names.first()));
            const QString shown = pdfText(pdf);
            // The extracted text may hold either the title without direction marks or the bare
            // report name.
            QVERIFY2(shown.contains(readable(title)) || shown.contains(trk(QString::fromLatin1(c.title))), qPrintable(shown));
            for (const QString &p : c.present)
                QVERIFY2(shown.contains(p), qPrintable(p + "\n" + shown));
            for (const QString &a : c.absent)
                QVERIFY2(!shown.contains(a), qPrintable(a + "\n" + shown));
            // Exactly one line of the pdffonts listing contains "yes".
            QCOMPARE(run("pdffonts", {pdf}).split('\n').filter("yes").size(), 1);
            // Keeps the first page as an image named by box and language.
            keepFirstPage(pdf, QStringLiteral("product_pdf_%1_%2").arg(QString::fromLatin1(c.box), language));
            // Before the next case the box must be enabled again.
            QTRY_VERIFY(!item(QString::fromLatin1(c.box), detail())->property("enabled").isValid()
                        || item(QString::fromLatin1(c.box), detail())->isEnabled());
        }
        // A product without sales still exports: the header row and zero totals.
        QVERIFY(resetToShell());
        QVERIFY(openDetail("Salt"));
        m_share.bytes.clear();
        QVERIFY(click(QStringLiteral("salesReportBox"), detail()));
        const QString empty = sharedPdf(dir, "empty.pdf");
        QVERIFY(!empty.isEmpty());
        // The export still succeeds for a product without sales.
        QVERIFY(!pdfText(empty).contains("Salt  "));
    }

    // The menu's stock report covers the whole catalogue while the search narrows it.
    void menuStockReportCoversTheCatalogue()
    {
        QVERIFY(openShellPage());
        // The search narrows the list to Rice, yet the stock report must list all three barcodes.
        controller()->search("RICE");
        QTRY_COMPARE(names(QStringLiteral("productsList")), QStringList{"Rice"});
        QVERIFY(click(QStringLiteral("reportMenuButton")));
        QTRY_VERIFY(item(QStringLiteral("stockReportItem")) && item(QStringLiteral("stockReportItem"))->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("stockReportItem")));
        QTemporaryDir dir;
        const QString pdf = sharedPdf(dir, "stock.pdf");
        QVERIFY(!pdf.isEmpty());
        const QString shown = pdfText(pdf);
        for (const QString &code : {"TEA-01", "SUG-7", "rice-55"})
            QVERIFY2(shown.contains(code), qPrintable(shown));
        // Cleared so that later slots see the whole catalogue.
        controller()->search(QString());
    }
};

// QTEST_MAIN runs the private slots in order, and every _data slot feeds its rows to the slot of
// the same name.
QTEST_MAIN(UiProductPages)
#include "ui_product_pages.moc"
