// The invoice list and an invoice's page in the running shell, against the stand-in
// backend: count, sum and cards, the date range (picked, dismissed, refused, cleared)
// as the range the list covers, the editor opened from a card and from the page,
// deletion and change seen in the stand-in, printing that fails; screenshots in
// Persian and English.
#include "../unit/test_support.h"
#include "app_window.h"
#include "form_host.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/product_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "platform/printing.h"
#include "services/app_calendar.h"
#include "../unit/async_test_support.h"
#include "../unit/standin_session.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <stdexcept>

namespace {

// Route names handed to the Navigator and compared against topScreen(), so each test can tell
// whether the list, the detail page or the editor is on top.
const QString kList = QStringLiteral("pages/products/ProductInvoicesPage");
const QString kDetail = QStringLiteral("pages/products/ProductInvoiceDetailPage");
const QString kEditor = QStringLiteral("pages/products/ProductTransactionFormPage");

// The print service: fails with an error once when told to, else is cancelled.
class ScriptedPrint : public Printing
{
public:
    // One-shot switch: the next printDocument call throws and clears it, so the call after that
    // goes through normally.
    bool throwNext = false;
    // Job names of the calls that did not throw, in call order; printFailureIsTold expects exactly
    // one entry after its second press.
    QStringList jobs;
    QCoro::Task<PrintResult> printDocument(PaintDocument, const QString &jobName) override
    {
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("the print service is gone");
        }
        jobs << jobName;
        // Every call that gets this far reports Cancelled, so a successful print in these tests
        // never raises an error alert.
        co_return PrintResult::Cancelled;
    }
};

} // namespace

class UiInvoicePages : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    qint64 m_rice = 0;
    qint64 m_tea = 0;

    // Joins the backend's base URL with a path that starts with a slash.
    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    QString uid() const { return QString::number(m_account.userId); }
    QString listPath(const QString &type) const
    {
        // For example, user 7, book 3 and type "sale" give "/user/7/products/3/invoices/sale"; the
        // same path is used to read lists directly and to recognise the app's own requests in
        // RequestLog.
        return QStringLiteral("/user/%1/products/%2/invoices/%3").arg(uid()).arg(m_account.bookId).arg(type);
    }
    ProductController *controller() const
    {
        // Gives null until the registry holds a ProductController, so the waits in settled() and
        // openList() can poll this without failing on an unregistered controller.
        return ControllerRegistry::instance().hasInstance(QStringLiteral("ProductController"))
            ? find<ProductController>() : nullptr;
    }
    // The topmost shown item of that name (a page on top of another comes later in
    // the tree), else the first one of that name.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        // itemsNamed returns matches in tree order, so walking backwards finds the newest visible
        // page first.
        const QList<QQuickItem *> found = itemsNamed(under ? under : m_window->contentItem(), name);
        for (auto it = found.crbegin(); it != found.crend(); ++it)
            if ((*it)->isVisible())
                return *it;
        // When nothing visible matches, this returns the first match; value(0) gives null when
        // there are no matches at all.
        return found.value(0);
    }
    bool shown(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *i = item(name, under);
        return i && i->isVisible();
    }
    QString text(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *i = item(name, under);
        return i ? i->property("text").toString() : QString();
    }
    bool stackIdle() const { return stacksIdle(m_window->contentItem()); }
    bool settled() const
    {
        // Waits up to 8 s until ApiHelper::network() has no QNetworkReply children and the
        // controller, if any, is not loading, then also requires the page stack to be idle.
        return QTest::qWaitFor([&] {
            ProductController *c = controller();
            return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && (!c || !c->isLoading());
        }, 8000) && stackIdle();
    }
    bool click(QQuickItem *i)
    {
        // Refuses hidden items, and presses made while a page transition runs, by returning false,
        // so the QVERIFY around the call fails instead of pressing the wrong thing.
        if (!i || !i->isVisible() || !stackIdle())
            return false;
        // A page that just came up takes its first press only after its first frames.
        QTest::qWait(300);
        clickItem(m_window, i);
        return true;
    }
    bool click(const QString &name, QQuickItem *under = nullptr) { return click(item(name, under)); }
    // Screen name of the route on top of the Navigator stack, comparable with kList, kDetail and
    // kEditor.
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    QQuickItem *page(const char *name) const { return item(QString::fromLatin1(name)); }
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> out;
        // Only visible cards count, so cards from pages that are hidden lower in the stack are not
        // included.
        for (QQuickItem *t : itemsNamed(m_window->contentItem(), QStringLiteral("invoiceTile")))
            if (t->isVisible())
                out << t;
        return out;
    }
    QQuickItem *tile(const QString &number) const
    {
        // Matches the number as the card displays it, e.g. "S-12" for an invoice stored as
        // "s-0012", not the stored value.
        for (QQuickItem *t : tiles())
            if (text(QStringLiteral("tileNumber"), t) == number)
                return t;
        return nullptr;
    }
    qint64 addProduct(const QString &name, const QString &unit)
    {
        // Creates the product straight through the backend API with the signed-in token, bypassing
        // the UI.
        const StandinReply r = m_backend.client().post(
            api("/user/products/" + uid()),
            {{"id", ""}, {"book_id", QString::number(m_account.bookId)}, {"name", name}, {"unit", unit},
             {"sale_price", "120"}, {"purchase_price", "80"}, {"stock", "500"}, {"low_stock_threshold", "5"},
             {"barcode", ""}},
            m_account.token);
        // Returns the new product's id, or 0 when the post fails; initTestCase treats 0 as
        // failure.
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    qint64 addInvoice(const QString &type, const QString &number, const QString &description,
                      const QList<QStringList> &lines)
    {
        // Each entry of lines must hold at least three strings, product id, quantity and unit
        // price; at(0..2) reads them into the items[i][...] form fields.
        StandinForm form{{"book_id", QString::number(m_account.bookId)}, {"type", type}, {"invoice_no", number},
                         {"description", description}};
        for (int i = 0; i < lines.size(); ++i) {
            form.append({QString("items[%1][product_id]").arg(i), lines.at(i).at(0)});
            form.append({QString("items[%1][quantity]").arg(i), lines.at(i).at(1)});
            form.append({QString("items[%1][unit_price]").arg(i), lines.at(i).at(2)});
        }
        const StandinReply r = m_backend.client().post(api("/user/product-invoices/" + uid()), form, m_account.token);
        // The new invoice's id, or 0 on failure, so QVERIFY can check the call directly.
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    QJsonObject stored(const QString &type, const QString &number)
    {
        // Reads the whole list of that type without a date range and matches invoice_no exactly;
        // an empty object means no match, which the delete test uses to confirm the invoice is
        // gone.
        const StandinReply r = m_backend.client().get(api(listPath(type)), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("invoice_no").toString() == number)
                return v.toObject();
        return {};
    }
    // The list page of a type alone on the stack, loaded.
    bool openList(const QString &type)
    {
        // replaceAll leaves the list as the only page, so opening one page on top of it gives a
        // depth of 2.
        Navigator::instance().replaceAll(kList, {{QStringLiteral("type"), type}});
        return QTest::qWaitFor([&] { return page("productInvoicesPage") && controller(); }, 5000) && settled();
    }
    bool openDetail(const QString &number)
    {
        if (!QTest::qWaitFor([&] { return tile(number) != nullptr; }, 5000))
            return false;
        QQuickItem *t = tile(number);
        // The card's own area, away from its edit button.
        if (!stackIdle())
            return false;
        // Presses the horizontal centre of the card, 14 px above its bottom edge.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, t->mapToScene(QPointF(t->width() / 2, t->height() - 14)).toPoint());
        return QTest::qWaitFor([&] { return topScreen() == kDetail && page("productInvoiceDetailPage"); }, 10000)
            && stackIdle();
    }
    QObject *rangePicker() const
    {
        // Several pickers may share the object name, so only one that is both visible and opened
        // counts.
        for (QObject *o : m_window->findChildren<QObject *>(QStringLiteral("dateRangePicker")))
            if (o->property("visible").toBool() && o->property("opened").toBool())
                return o;
        return nullptr;
    }
    // Opens the range picker from the list page; its request, or null.
    QObject *openPicker()
    {
        if (!click(QStringLiteral("rangeButton")))
            return nullptr;
        if (!QTest::qWaitFor([&] { return rangePicker(); }, 10000))
            return nullptr;
        // The picker's pending request carries the initial range and the limits, and it is
        // answered through its accept and cancel methods.
        return rangePicker()->property("request").value<QObject *>();
    }
    // ISO date relative to today, e.g. today(-30) is the start the picker proposes when no range
    // is set.
    QString today(int days = 0) const { return QDate::currentDate().addDays(days).toString("yyyy-MM-dd"); }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        // Starts the backend, signs up and signs in, keeping local data under the temporary
        // folder; m_account then holds the user, book and token.
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "invoices@example.test", m_account));
        LocalStore::instance().write("isLogin", true);
        // Non-Gregorian mode, so dates on cards and in the range button are formatted with
        // AppCalendar in the Jalali calendar.
        AppCalendar::setGregorian(false);
        m_rice = addProduct(u"برنج هندی"_qs, "kg");
        m_tea = addProduct(u"چای سبز"_qs, "box");
        QVERIFY(m_rice && m_tea);
        // The long description is there so the card's description line is truncated; the line
        // amounts are 2.5 × 120 = 300 and 3 × 45.5 = 136.5.
        QVERIFY(addInvoice("sale", "s-0012", u"فروش به مغازه کریمی، پرداخت نقدی در همان روز، تحویل فردا صبح با ماشین فروشگاه و بسته‌بندی دوباره"_qs,
                           {{QString::number(m_rice), "2.5", "120"}, {QString::number(m_tea), "3", "45.5"}}));
        // A blank description checks that the card then leaves out its description line.
        QVERIFY(addInvoice("sale", "S-13", "", {{QString::number(m_tea), "1", "80.4"}}));

        m_engine = app_main::createEngine();
        // Controllers are registered before the window is loaded, so the pages can reach them as
        // they come up.
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().setSystemDarkForTests(false);
        // A fixed light theme keeps the colour checks and screenshots independent of the machine's
        // dark mode setting.
        ThemeMode::instance().start(QStringLiteral("light"));
        AppWindow app;
        QVERIFY(app.load(m_engine, true));
        m_window = app.window;
    }
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        // Clears any failure the backend was told to produce, so one test's scripted error does
        // not reach the next test.
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        QVERIFY(openList(QStringLiteral("sale")));
        // Any date range from an earlier test is dropped and the list is read again, so each test
        // starts from the full sale list.
        controller()->clearInvoiceReportFilter();
        QVERIFY(settled());
        // Starts every test with an empty alert queue, so the checks on message() and history()
        // see only this test's alerts.
        AlertQueue::instance().clear();
    }
    void cleanupTestCase()
    {
        closeApp(m_engine);
    }

    void listShowsCountSumAndCards_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("type");
        QTest::newRow("fa, sale") << "fa" << "sale";
        QTest::newRow("en, sale") << "en" << "sale";
        QTest::newRow("fa, purchase") << "fa" << "purchase";
        QTest::newRow("en, purchase") << "en" << "purchase";
    }
    void listShowsCountSumAndCards()
    {
        QFETCH(QString, language);
        QFETCH(QString, type);
        Translator::instance().setLanguage(language);
        QVERIFY(openList(type));
        const bool sale = type == QLatin1String("sale");
        // The title, and the summary card colour below it, depend on the list type.
        QCOMPARE(text("pageTitle"), trk(sale ? "sale_invoices" : "purchase_invoices"));
        QCOMPARE(text("rangeText"), trk("select_date_range"));
        QVERIFY(!shown("clearRangeButton"));
        QCOMPARE(item("summaryCard")->property("color").value<QColor>(), QColor(sale ? "#16823A" : "#3F51B5"));
        if (sale) {
            // 2.5 × 120 + 3 × 45.5 = 436.5 and 80.4: 516.9 shows as a whole 517.
            QCOMPARE(text("invoiceCount"), "2 " + trk("invoice_items"));
            QCOMPARE(text("invoiceSum"), QStringLiteral("517"));
            QTRY_COMPARE(tiles().size(), 2);
            // Stored as "s-0012" but shown as "S-12": the number is displayed in upper case
            // without leading zeros.
            QQuickItem *first = tile(QStringLiteral("S-12"));
            QVERIFY(first);
            QCOMPARE(text("tileLineCount", first), "2 " + trk("invoice_items"));
            // 300 + 136.5 = 436.5 shows as 437.
            QCOMPARE(text("tileTotal", first), QStringLiteral("437"));
            QVERIFY(text("tileDescription", first).startsWith(u"فروش به مغازه کریمی"_qs));
            QVERIFY(item("tileDescription", first)->property("truncated").toBool());
            const QString jalaliToday = AppCalendar::format(today());
            QCOMPARE(text("tileDate", first), jalaliToday);
            // Confirms the Jalali calendar was used: a Gregorian year would not start with 14.
            QVERIFY(jalaliToday.startsWith(u"14"_qs));
            QQuickItem *second = tile(QStringLiteral("S-13"));
            QVERIFY(second);
            QVERIFY(!shown("tileDescription", second)); // a blank description leaves no line
            QCOMPARE(text("tileTotal", second), QStringLiteral("80"));
            QVERIFY(!shown("emptyState"));
        } else {
            QCOMPARE(text("invoiceCount"), "0 " + trk("invoice_items"));
            QCOMPARE(text("invoiceSum"), QStringLiteral("0"));
            // Only sale invoices were created, so the purchase list is empty and shows its empty
            // state.
            QVERIFY(tiles().isEmpty());
            QVERIFY(shown("emptyState"));
        }
        saveScreenshot(m_window, QStringLiteral("invoice_list_%1_%2").arg(language, type));
    }

    // The range a list covers is the one its button shows: picked, dismissed,
    // refused, shown on the other type's page, cleared.
    void rangeIsTheOneTheListCovers()
    {
        ProductController *c = controller();
        // No range: the picker opens on the last 30 days; dismissing it changes nothing.
        QObject *request = openPicker();
        QVERIFY(request);
        // With no range set, the picker proposes the 30 days up to today.
        QCOMPARE(request->property("initialStart").toString(), today(-30));
        QCOMPARE(request->property("initialEnd").toString(), today());
        // The picker allows dates from the start of 2000 up to 1 January ten years after the
        // current year.
        QCOMPARE(request->property("first").toString(), QStringLiteral("2000-01-01"));
        QCOMPARE(request->property("last").toString(),
                 QStringLiteral("%1-01-01").arg(QDate::currentDate().year() + 10));
        {
            RequestLog log;
            QMetaObject::invokeMethod(request, "cancel");
            QTRY_VERIFY(!rangePicker());
            QTest::qWait(200);
            // Dismissing the picker must send no request at all and leave the fields and the
            // button text as they were.
            QVERIFY(log.lines.isEmpty());
            QCOMPARE(c->startDateController(), QString());
            QCOMPARE(text("rangeText"), trk("select_date_range"));
        }

        // 5 to 20 March 2024: the fields hold it, the button shows it in the Jalali
        // calendar, and only the sale list is read for it.
        request = openPicker();
        QVERIFY(request);
        {
            RequestLog log;
            QVERIFY(QMetaObject::invokeMethod(request, "accept", Q_ARG(QString, "2024-03-05"), Q_ARG(QString, "2024-03-20")));
            // Exactly one request is expected, the sale list with start_date and end_date; the
            // purchase list is not read.
            QTRY_COMPARE(log.lines, QStringList{"GET " + listPath("sale") + "?start_date=2024-03-05&end_date=2024-03-20"});
            QVERIFY(settled());
        }
        QCOMPARE(c->startDateController(), QStringLiteral("2024-03-05"));
        QCOMPARE(c->endDateController(), QStringLiteral("2024-03-20"));
        // 2024-03-05 and 2024-03-20 show as 1402/12/15 and 1403/01/01, preceded by a right-to-left
        // mark and joined by an em dash.
        QCOMPARE(text("rangeText"), u"\u200F" "1402/12/15 \u2014 1403/01/01"_qs);
        QVERIFY(shown("clearRangeButton"));
        // Both invoices are dated today, so a range in March 2024 leaves the list empty.
        QTRY_VERIFY(tiles().isEmpty());
        QVERIFY(shown("emptyState"));
        saveScreenshot(m_window, QStringLiteral("invoice_list_fa_range"));

        // A refused read keeps the list and its range, ends the busy state and says so.
        request = openPicker();
        QVERIFY(request);
        // The next read of the sale list answers with status 500, so accepting today's range
        // fails.
        QVERIFY(failNextAnswer(m_backend, "status500", listPath("sale")));
        QVERIFY(QMetaObject::invokeMethod(request, "accept", Q_ARG(QString, today()), Q_ARG(QString, today())));
        QTRY_COMPARE(AlertQueue::instance().message(), trk("request_failed"));
        QVERIFY(settled());
        QVERIFY(!shown("loadingSkeleton"));
        // The button still shows the earlier March range, not the refused one, and the list stays
        // as it was.
        QCOMPARE(text("rangeText"), u"\u200F" "1402/12/15 \u2014 1403/01/01"_qs);
        QVERIFY(tiles().isEmpty());
        QCOMPARE(AlertQueue::instance().title(), QStringLiteral("Server connection"));
        QCOMPARE(AlertQueue::instance().message(), trk("request_failed"));
        AlertQueue::instance().clear();

        // The purchase list was not filtered, so its page shows no range.
        Navigator::instance().push(kList, {{QStringLiteral("type"), QStringLiteral("purchase")}});
        QTRY_COMPARE(topScreen(), kList);
        QVERIFY(stackIdle());
        QCOMPARE(text("pageTitle"), trk("purchase_invoices"));
        QCOMPARE(text("rangeText"), trk("select_date_range"));
        QVERIFY(!shown("clearRangeButton"));
        QVERIFY(click(QStringLiteral("backButton")));
        // The sale page, uncovered again, still shows its range, which is why its clear button can
        // be pressed next.
        QTRY_COMPARE(text("pageTitle"), trk("sale_invoices"));
        QVERIFY(stackIdle());

        // Cancel: the range goes and everything is read again.
        QVERIFY(click(QStringLiteral("clearRangeButton")));
        QVERIFY(settled());
        QCOMPARE(c->startDateController(), QString());
        QCOMPARE(c->endDateController(), QString());
        QCOMPARE(text("rangeText"), trk("select_date_range"));
        QTRY_COMPARE(tiles().size(), 2);
        // Neither clearing the range nor the reload after it may raise any alert.
        QVERIFY(AlertQueue::instance().history().isEmpty());
    }

    // A reload (the pull) covers every date again, and the button says so.
    void pullReloadsEveryDate()
    {
        ProductController *c = controller();
        c->setStartDateController(QStringLiteral("2000-01-01"));
        c->setEndDateController(QStringLiteral("2000-12-31"));
        // The range is set through the controller and applied directly; no invoice falls in 2000,
        // so the list empties.
        QCoro::waitFor(LedgerController::loaded(c->filterInvoicesAsync(QStringLiteral("sale"))));
        QTRY_VERIFY(tiles().isEmpty());
        QVERIFY(text("rangeText").contains(u"\u2014"_qs));
        QQuickItem *list = item("invoiceList");
        QVERIFY(list);
        // The press starts 60 px into the list; 20 moves of 15 px each drag it 300 px down, which
        // triggers the pull reload.
        const QPoint from = list->mapToScene(QPointF(list->width() / 2, 60)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(m_window, from + QPoint(0, step * 15), 16);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from + QPoint(0, 300), 16);
        // The pull reads without the range, so both invoices return and the button goes back to
        // its placeholder.
        QTRY_COMPARE(tiles().size(), 2);
        QVERIFY(settled());
        QCOMPARE(text("rangeText"), trk("select_date_range"));
        QVERIFY(!shown("clearRangeButton"));
        QTRY_VERIFY(!shown("pullIndicator"));
    }

    // The card's edit button opens the editor on that invoice.
    void editFromACard()
    {
        QVERIFY(QTest::qWaitFor([&] { return tile(QStringLiteral("S-12")); }, 10000));
        QVERIFY(click(QStringLiteral("editInvoiceButton"), tile(QStringLiteral("S-12"))));
        QTRY_COMPARE(topScreen(), kEditor);
        // The editor sits on top of the list: depth 2.
        QCOMPARE(Navigator::instance().depth(), 2);
        QVERIFY(controller()->hasEditingInvoice());
        QCOMPARE(controller()->editingInvoice()->invoiceNo, QStringLiteral("s-0012"));
        // The editing copy keeps the stored number "s-0012", while the form field holds the
        // displayed "S-12".
        QCOMPARE(controller()->invoiceNoController(), QStringLiteral("S-12"));
        QCOMPARE(controller()->invoiceItems().size(), 2);
    }

    void detailPageShowsTheInvoice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void detailPageShowsTheInvoice()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openList(QStringLiteral("sale")));
        QVERIFY(openDetail(QStringLiteral("S-12")));
        QQuickItem *detail = page("productInvoiceDetailPage");
        QCOMPARE(text("pageTitle", detail), QStringLiteral("S-12"));
        QCOMPARE(text("invoiceKind", detail), trk("product_sale"));
        // The header colour is checked here for a sale; detailPageOfABareInvoice checks it for a
        // purchase.
        QCOMPARE(item("headerBand", detail)->property("color").value<QColor>(), QColor("#1E3A8A"));
        QCOMPARE(text("value", item("numberBox", detail)), QStringLiteral("S-12"));
        QCOMPARE(text("value", item("dateBox", detail)), AppCalendar::format(today()));
        QVERIFY(text("descriptionText", detail).startsWith(u"فروش به مغازه کریمی"_qs));
        const QList<QQuickItem *> lines = itemsNamed(detail, QStringLiteral("invoiceLine"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(text("linePosition", lines.at(0)), QStringLiteral("1"));
        QCOMPARE(text("lineName", lines.at(0)), u"برنج هندی"_qs);
        // Line details start with a right-to-left mark in Persian and a left-to-right mark in
        // English.
        const QString mark = language == QLatin1String("fa") ? u"\u200F"_qs : u"\u200E"_qs;
        QCOMPARE(text("lineDetail", lines.at(0)), mark + "2.5 " + trk("unit_kg") + u" \u00D7 120"_qs);
        QCOMPARE(text("lineAmount", lines.at(0)), QStringLiteral("300"));
        QCOMPARE(text("linePosition", lines.at(1)), QStringLiteral("2"));
        // The unit price 45.5 shows as 46 and the amount 3 × 45.5 = 136.5 as 137, so the rounded
        // figures do not multiply out exactly.
        QCOMPARE(text("lineDetail", lines.at(1)), mark + "3 " + trk("unit_box") + u" \u00D7 46"_qs);
        QCOMPARE(text("lineAmount", lines.at(1)), QStringLiteral("137"));
        QCOMPARE(text("invoiceTotal", detail), QStringLiteral("437"));
        saveScreenshot(m_window, QStringLiteral("invoice_detail_%1").arg(language));
    }

    // An invoice without date, description or id, of a type other than sale.
    void detailPageOfABareInvoice()
    {
        ProductInvoice bare;
        bare.type = QStringLiteral("purchase");
        bare.invoiceNo = QStringLiteral("p-007");
        // 1499.5 is meant to show rounded, with grouping, as "1,500".
        bare.totalAmount = 1499.5;
        Navigator::instance().push(kDetail, {{QStringLiteral("invoice"), QVariant::fromValue(bare)}});
        QTRY_VERIFY(topScreen() == kDetail && page("productInvoiceDetailPage"));
        QVERIFY(stackIdle());
        QQuickItem *detail = page("productInvoiceDetailPage");
        // The bare "p-007" is upper-cased and loses its leading zeros, the same as "s-0012" on the
        // cards.
        QCOMPARE(text("pageTitle", detail), QStringLiteral("P-7"));
        QCOMPARE(text("invoiceKind", detail), trk("product_purchase"));
        QCOMPARE(item("headerBand", detail)->property("color").value<QColor>(), QColor("#3F51B5"));
        // With no date, the date box shows "-".
        QCOMPARE(text("value", item("dateBox", detail)), QStringLiteral("-"));
        QVERIFY(!shown("descriptionBox", detail));
        QVERIFY(itemsNamed(detail, QStringLiteral("invoiceLine")).isEmpty());
        QCOMPARE(text("invoiceTotal", detail), QStringLiteral("1,500"));
        // Without an id, the invoice cannot be deleted, so the delete button is disabled.
        QVERIFY(!item("deleteInvoiceButton", detail)->isEnabled());
    }

    // Cancel in the dialog sends nothing; a refused deletion keeps the page and says
    // so; delete removes the invoice from the stand-in and from the list.
    void deleteFromTheDetailPage()
    {
        QVERIFY(addInvoice("sale", "S-40", "to delete", {{QString::number(m_tea), "1", "10"}}));
        // The controller's lists are reloaded so the new invoice has a card to open.
        QCoro::waitFor(LedgerController::loaded(controller()->getAllAsync()));
        QVERIFY(openDetail(QStringLiteral("S-40")));
        // The delete address is built from the stored id, so the backend can be told to fail this
        // exact path.
        const QString path = "/user/product-invoices/" + uid() + "/sale/"
            + QString::number(stored("sale", "S-40").value("id").toInteger());

        QVERIFY(click(QStringLiteral("deleteInvoiceButton")));
        QTRY_VERIFY(item("noButton") && item("noButton")->isVisible());
        // The dialog buttons are visible before they accept presses; the pause lets them take the
        // first click.
        QTest::qWait(300);
        QCOMPARE(text("yesButton"), trk("delete"));
        QCOMPARE(text("noButton"), trk("cancel"));
        {
            RequestLog log;
            QVERIFY(click(QStringLiteral("noButton")));
            QTRY_VERIFY(!shown("noButton"));
            QTest::qWait(200);
            // Choosing cancel in the dialog must send no request.
            QVERIFY(log.lines.isEmpty());
        }
        QTRY_COMPARE(topScreen(), kDetail);

        // Refused without a word of the backend's own.
        QCOMPARE(m_backend.client()
                     .post(m_backend.siteRoot() + "/__test/fail",
                           {{"mode", "answer"}, {"path", path}, {"status", "500"}, {"body", "{}"}})
                     .status,
                 200);
        QVERIFY(click(QStringLiteral("deleteInvoiceButton")));
        QTRY_VERIFY(item("yesButton") && item("yesButton")->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("yesButton")));
        QTRY_COMPARE(AlertQueue::instance().message(), trk("request_failed"));
        QVERIFY(settled());
        QTRY_COMPARE(topScreen(), kDetail);
        // After the refused delete, the invoice is still stored and the detail page stays open.
        QVERIFY(!stored("sale", "S-40").isEmpty());
        AlertQueue::instance().clear();

        QVERIFY(click(QStringLiteral("deleteInvoiceButton")));
        QTRY_VERIFY(item("yesButton") && item("yesButton")->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("yesButton")));
        // A successful delete closes the detail page and returns to the list.
        QTRY_COMPARE(topScreen(), kList);
        QVERIFY(settled());
        QVERIFY(stored("sale", "S-40").isEmpty());
        // Back to the two invoices from initTestCase; S-40 must not come back in the reload.
        QTRY_COMPARE(tiles().size(), 2);
        QVERIFY(!tile(QStringLiteral("S-40")));
    }

    // Change: the editor takes the page's place on the invoice, and what it saves is
    // in the stand-in and on the list.
    void changeFromTheDetailPage()
    {
        QVERIFY(addInvoice("sale", "S-41", "before", {{QString::number(m_tea), "1", "10"}}));
        QCoro::waitFor(LedgerController::loaded(controller()->getAllAsync()));
        QVERIFY(openDetail(QStringLiteral("S-41")));
        QCOMPARE(Navigator::instance().depth(), 2);
        QVERIFY(click(QStringLiteral("editInvoiceButton"), page("productInvoiceDetailPage")));
        QTRY_COMPARE(topScreen(), kEditor);
        // Still depth 2: the editor replaced the detail page instead of being pushed on top of it.
        QCOMPARE(Navigator::instance().depth(), 2);
        QTRY_VERIFY(!page("productInvoiceDetailPage"));
        ProductController *c = controller();
        QCOMPARE(c->invoiceNoController(), QStringLiteral("S-41"));
        QCOMPARE(c->invoiceDescriptionController(), QStringLiteral("before"));

        c->invoiceFormKey()->attach();
        c->setInvoiceDescriptionController(QStringLiteral("after"));
        c->increaseInvoiceQuantity(0);
        // Saves straight through the controller, with the invoice form key attached during the
        // save and detached after it.
        QVERIFY(ran(c->saveTransactionAsync()));
        c->invoiceFormKey()->detach();
        const QJsonObject changed = stored("sale", "S-41");
        QCOMPARE(changed.value("description").toString(), QStringLiteral("after"));
        // Checked in what the backend stored, not only in the form.
        QCOMPARE(changed.value("total_amount").toDouble(), 20.0);
        QCOMPARE(changed.value("type").toString(), QStringLiteral("sale"));
        QVERIFY(openList(QStringLiteral("sale")));
        QTRY_VERIFY(tile(QStringLiteral("S-41")));
        QCOMPARE(text("tileDescription", tile(QStringLiteral("S-41"))), QStringLiteral("after"));
        QCOMPARE(text("tileTotal", tile(QStringLiteral("S-41"))), QStringLiteral("20"));
        const QString path = "/user/product-invoices/" + uid() + "/sale/"
            + QString::number(changed.value("id").toInteger());
        // Deletes S-41 through the API, so later tests again see only the two original sale
        // invoices.
        QVERIFY(m_backend.client().del(api(path), {{"book_id", QString::number(m_account.bookId)}}, m_account.token).success());
    }

    // A print that fails with an error says so, and the next print is not refused.
    void printFailureIsTold()
    {
        ScriptedPrint printing;
        Printing::setInstance(&printing);
        QVERIFY(openDetail(QStringLiteral("S-13")));
        printing.throwNext = true;
        QVERIFY(click(QStringLiteral("printInvoiceButton")));
        QTRY_COMPARE(AlertQueue::instance().message(), trk("invoice_print_failed"));
        // Checks that status() is false for this print failure alert.
        QVERIFY(!AlertQueue::instance().status());
        // After the failure, the print button must become enabled again so the user can retry.
        QTRY_VERIFY(item("printInvoiceButton")->isEnabled());
        AlertQueue::instance().clear();
        QVERIFY(click(QStringLiteral("printInvoiceButton")));
        // The second press reaches the service and is recorded under the job name "Document".
        QTRY_COMPARE(printing.jobs, QStringList{QStringLiteral("Document")});
        QTRY_VERIFY(item("printInvoiceButton")->isEnabled());
        // The cancelled second print must not add any alert.
        QVERIFY(AlertQueue::instance().history().isEmpty());
        Printing::setInstance(nullptr);
    }
};

RAVANIK_TEST_MAIN(UiInvoicePages)
#include "ui_invoice_pages.moc"
