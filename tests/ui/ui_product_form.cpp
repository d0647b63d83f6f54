// The product form and the barcode scanner page in the running shell, against the
// stand-in backend: a new form's messages, the number rule, a product made with
// Persian and Arabic-Indic digits and a scanned barcode, its change, a refused save;
// each seen in the stand-in's records. Screenshots in Persian and English.
#include "../unit/test_support.h"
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

namespace {
const QString kForm = QStringLiteral("pages/products/ProductFormPage");
const QString kScanner = QStringLiteral("pages/products/BarcodeScannerPage");
} // namespace

// Each slot drives the running QML shell through the ShellWindow helpers, then reads the backend's
// product report over its own client, so the screen and the stored record are checked separately.
class UiProductForm : public QObject, private ShellWindow
{
    Q_OBJECT
    StandinProcess m_backend;
    // Filled by startSignedIn in initTestCase; its userId, bookId and token build the report URL
    // in stored().
    StandinProcess::Account m_account;
    // The app's data folder handed to startSignedIn; it is removed together with the test object.
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;

    // baseUrl is joined as is, so path must begin with a slash.
    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // Returns null while no ProductController is registered, for example before the form page has
    // made one, so callers can poll it instead of calling find too early.
    ProductController *controller() const
    {
        return ControllerRegistry::instance().hasInstance(QStringLiteral("ProductController"))
            ? find<ProductController>() : nullptr;
    }
    // Looked up by object name on each call, so it always returns the page shown now rather than
    // an earlier one.
    QQuickItem *formPage() const { return item(QStringLiteral("productFormPage")); }
    // True only when, within 8 s, no QNetworkReply is alive under the app's network manager and
    // the controller, if there is one, is not loading, and then the navigation stack is idle;
    // false means the wait ran out.
    bool settled() const
    {
        return QTest::qWaitFor([&] {
            ProductController *c = controller();
            return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && (!c || !c->isLoading());
        }, 8000) && stackIdle();
    }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    // Polls for up to 5 s, then also requires stackIdle, so a page that is still being pushed does
    // not count as shown.
    bool onTop(const QString &screen) const
    {
        return QTest::qWaitFor([&] { return topScreen() == screen; }, 5000) && stackIdle();
    }
    // The form on top: a new product, or the product of that id as the detail page opens it.
    bool openForm(std::optional<qint64> productId = std::nullopt)
    {
        // A missing id is passed as a null QVariant, so the page sees a new product rather than id
        // 0.
        Navigator::instance().push(kForm, {{QStringLiteral("productId"), productId ? QVariant(*productId) : QVariant()}});
        // The controller is waited for on its own, because the page can be on top before its
        // ProductController is registered.
        if (!onTop(kForm) || !QTest::qWaitFor([&] { return controller() != nullptr; }, 10000))
            return false;
        ProductController *c = controller();
        if (!productId) {
            // Clearing drops values an earlier slot left in the shared controller, so a new form
            // starts from its defaults.
            c->clearForm();
            return true;
        }
        // The list is fetched only when it is empty; a product stored after the last fetch is not
        // found, and the method returns false.
        if (c->products().isEmpty())
            QCoro::waitFor(c->getAllAsync());
        for (const Product &p : c->products())
            if (p.id == productId) {
                // Loads the product into the controller's fields, as the detail page does when it
                // opens the form on a product.
                c->setData(p);
                return true;
            }
        return false;
    }
    // Replaces the whole text of the field: selectAll comes first, so the typed keys overwrite the
    // old value, and an empty value deletes the selection, which leaves the field empty.
    void typeInto(const QString &name, const QString &value)
    {
        QQuickItem *field = item(name, formPage());
        QVERIFY(field);
        QMetaObject::invokeMethod(field, "selectAll");
        field->forceActiveFocus();
        if (value.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Delete);
        else
            typeText(m_window, value);
    }
    // Only visible items named "error", in the order itemsNamed returns them, so hidden messages
    // stay out of the list.
    QStringList shownErrors() const
    {
        QStringList shown;
        for (QQuickItem *e : itemsNamed(formPage(), QStringLiteral("error")))
            if (e->isVisible())
                shown << e->property("text").toString();
        return shown;
    }
    // Looks a product up by exact name in the backend's report for the test book; an empty object
    // means no stored product has that name, which the refused-save test relies on.
    QJsonObject stored(const QString &name)
    {
        const QJsonArray list = m_backend.client()
                                    .get(api(QStringLiteral("/user/%1/products/%2/report").arg(m_account.userId).arg(m_account.bookId)),
                                         m_account.token)
                                    .data()
                                    .toObject()
                                    .value("products")
                                    .toArray();
        for (const QJsonValue &v : list)
            if (v.toObject().value("name").toString() == name)
                return v.toObject();
        return {};
    }
    // Opens the scanner from the form and reads a code typed as a USB scanner does.
    void scanTyped(const QString &code, const QString &shot)
    {
        // The scanner is opened from the form's own button, so going back lands on the form.
        QVERIFY(click(QStringLiteral("scanButton"), formPage()));
        QVERIFY(onTop(kScanner));
        QQuickItem *field = item(QStringLiteral("typedCodeField"));
        QVERIFY(field);
        // Typing waits until the field has focus, because the keys go to whatever item in the
        // window is focused.
        QTRY_VERIFY(field->hasActiveFocus());
        // An empty shot name skips the screenshot.
        if (!shot.isEmpty())
            saveScreenshot(m_window, shot, 600);
        // The trailing newline acts as the scanner's Enter; with an empty code only the Enter is
        // sent.
        typeText(m_window, code + u'\n');
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        // startSignedIn fills m_account; everything below runs as that signed-in account.
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "products-form@example.test", m_account));
        constant::saveData("book", u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);
        // This test runs with setGregorian(false), while the pages test uses true.
        AppCalendar::setGregorian(false);

        m_engine = app_main::createEngine();
        // Controllers are registered before the window is shown.
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        // m_window, from ShellWindow, receives all the key and mouse events the helpers send.
        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
    }
    void init()
    {
        // Each slot starts in Persian; the language rows switch after this.
        Translator::instance().setLanguage(QStringLiteral("fa"));
        AlertQueue::instance().clear();
        // Clearing the failures armed in the backend keeps one set by a slot from hitting the next
        // slot.
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        // Every slot opens the form from the same stack, with only the shell below.
        QVERIFY(backToShell());
        QVERIFY(stackIdle());
    }
    void cleanupTestCase()
    {
        closeApp(m_engine);
    }

    // An untouched new form: the name, the sale price and the stock are missing; the
    // purchase price "0" and the threshold "5" pass. Nothing is sent.
    void untouchedFormIsRefused()
    {
        QVERIFY(openForm());
        QCOMPARE(text("title", formPage()), trk("new_product"));
        // The purchase price and the threshold start filled, so only the name, the sale price and
        // the stock can be missing.
        QCOMPARE(text("purchasePriceField", formPage()), "0");
        QCOMPARE(text("thresholdField", formPage()), "5");
        QCOMPARE(item("unitBox", formPage())->property("displayText").toString(), trk("unit_piece"));
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        // The pause gives a request, if one were sent, time to show up before the network check
        // below.
        QTest::qWait(200);
        QCOMPARE(topScreen(), kForm);
        // Three messages in field order: the name's, then amount_required for the sale price and
        // again for the stock.
        QCOMPARE(shownErrors(), (QStringList{trk("product_required"), trk("amount_required"), trk("amount_required")}));
        QVERIFY(ApiHelper::network().findChildren<QNetworkReply *>().isEmpty());
    }

    void numberRule_data()
    {
        // Each row types one sale price; an empty message means the controller recorded no
        // sale_price error.
        QTest::addColumn<QString>("salePrice");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << "-1" << "amount_invalid";
        QTest::newRow("letters") << "abc" << "amount_invalid";
        // The thousands comma is refused, while Persian and Arabic-Indic digits and the Persian
        // decimal separator pass.
        QTest::newRow("thousands comma") << "1,500" << "amount_invalid";
        // Blanks count as missing, not invalid; "0" is accepted as a value.
        QTest::newRow("blanks") << "   " << "amount_required";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("Persian digits") << u"۱۲٫۵"_qs << "";
        QTest::newRow("Arabic-Indic digits") << u"١٢٠"_qs << "";
    }
    void numberRule()
    {
        QFETCH(QString, salePrice);
        QFETCH(QString, message);
        QVERIFY(openForm());
        typeInto("salePriceField", salePrice);
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        QTest::qWait(200);
        // The error is read from the controller's form key rather than from the screen; the form
        // stays on top in every row because the name and the stock are still empty.
        QCOMPARE(controller()->formKey()->errors().value(QStringLiteral("sale_price")).toString(), message);
        QCOMPARE(topScreen(), kForm);
    }

    void createAndEdit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    // A product typed in Persian and Arabic-Indic digits with a scanned barcode, stored as
    // numbers; then changed through the form opened on it, its stock kept.
    void createAndEdit()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        // Name and barcode differ by language, so the two rows store separate products: fa gives
        // 6260100010 and en 6260100020.
        const QString name = language == QLatin1String("fa") ? u"چای سبز"_qs : u"Green tea"_qs;
        const QString code = "62601000" + QString::number(language == QLatin1String("fa") ? 10 : 20);

        QVERIFY(openForm());
        typeInto("nameField", name);
        typeInto("purchasePriceField", u"۱۲۰۰٫۵"_qs);
        typeInto("salePriceField", u"١٥٠٠"_qs);
        typeInto("stockField", u"۳۰"_qs);
        typeInto("thresholdField", "4");
        // The fields show the typed digits converted: ۱۲۰۰٫۵ reads back as 1200.5 and ١٥٠٠ as
        // 1500.
        QCOMPARE(text("purchasePriceField", formPage()), "1200.5");
        QCOMPARE(text("salePriceField", formPage()), "1500");
        QVERIFY(click(QStringLiteral("unitBox"), formPage()));
        // The unit list is a popup; its kg entry can be found by name only once it is shown.
        QTRY_VERIFY(item(QStringLiteral("unit_kg")) && item(QStringLiteral("unit_kg"))->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("unit_kg")));
        QTRY_COMPARE(controller()->unit(), "kg");
        // Waiting for the popup to close keeps the next click from landing on it.
        QTRY_VERIFY(!item(QStringLiteral("unit_kg")) || !item(QStringLiteral("unit_kg"))->isVisible());
        QTest::qWait(300);

        // Back from the scanner leaves the field as it was; a code read with blanks fills it trimmed.
        QVERIFY(click(QStringLiteral("scanButton"), formPage()));
        QVERIFY(onTop(kScanner));
        QVERIFY(click(QStringLiteral("backButton"), item(QStringLiteral("barcodeScannerPage"))));
        QVERIFY(onTop(kForm));
        QCOMPARE(text("barcodeField", formPage()), QString());
        // A code of blanks alone is not taken, so the scanner stays on top.
        scanTyped("   ", QString());
        QTest::qWait(200);
        QCOMPARE(topScreen(), kScanner);
        QQuickItem *field = item(QStringLiteral("typedCodeField"));
        // selectAll makes the typed text replace the blanks already in the field.
        QMetaObject::invokeMethod(field, "selectAll");
        typeText(m_window, "  " + code + "  \n");
        QVERIFY(onTop(kForm));
        QCOMPARE(text("barcodeField", formPage()), code);
        // The controller holds the trimmed code as well, so the saved value matches the field.
        QCOMPARE(controller()->barcodeController(), code);
        saveScreenshot(m_window, "product_form_" + language, 600);

        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        // Leaving the form is the sign of a saved product; settled then waits for the reload.
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kForm; }, 5000));
        QVERIFY(settled());
        QJsonObject p = stored(name);
        QVERIFY2(!p.isEmpty(), qPrintable(name));
        QCOMPARE(p.value("unit").toString(), "kg");
        QCOMPARE(p.value("purchase_price").toVariant().toDouble(), 1200.5);
        QCOMPARE(p.value("sale_price").toVariant().toDouble(), 1500.0);
        QCOMPARE(p.value("stock").toVariant().toDouble(), 30.0);
        QCOMPARE(p.value("low_stock_threshold").toVariant().toDouble(), 4.0);
        QCOMPARE(p.value("barcode").toString(), code);
        // The stored id opens the same product for the edit half below.
        const qint64 id = p.value("id").toInteger();

        // Edit: the form opens on the product; a new sale price is stored, the stock stays.
        QVERIFY(openForm(id));
        // Opened on an id, the form uses the edit wording in its title and on its save button.
        QCOMPARE(text("title", formPage()), trk("edit_product"));
        QCOMPARE(text("saveButton", formPage()), trk("update"));
        QCOMPARE(text("salePriceField", formPage()), "1500");
        QCOMPARE(item("unitBox", formPage())->property("displayText").toString(), trk("unit_kg"));
        // Only the sale price is typed, so the stock of 30 has to survive the update.
        typeInto("salePriceField", "1650.25");
        saveScreenshot(m_window, "product_form_edit_" + language, 600);
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        QVERIFY(QTest::qWaitFor([&] { return topScreen() != kForm; }, 5000));
        QVERIFY(settled());
        p = stored(name);
        QCOMPARE(p.value("sale_price").toVariant().toDouble(), 1650.25);
        QCOMPARE(p.value("stock").toVariant().toDouble(), 30.0);
        QCOMPARE(p.value("barcode").toString(), code);
    }

    // A refused save says so and leaves the form open as typed; nothing is stored.
    void refusedSaveKeepsTheForm()
    {
        QVERIFY(openForm());
        typeInto("nameField", "Rice");
        typeInto("salePriceField", "80");
        typeInto("stockField", "12");
        typeInto("barcodeField", "RICE-1");
        // Arms one 500 answer for requests under /user/products/; a count of 1 limits it to the
        // next such request.
        QCOMPARE(m_backend.client()
                     .post(m_backend.siteRoot() + "/__test/fail",
                           {{"mode", "status500"}, {"path", "/user/products/"}, {"count", "1"}})
                     .status,
                 200);
        // Cleared again, so the last alert checked below is the one this save produced.
        AlertQueue::instance().clear();
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        QTRY_VERIFY(!AlertQueue::instance().history().isEmpty());
        QVERIFY(settled());
        // A status of false on the last alert is the failure report.
        QVERIFY(!AlertQueue::instance().history().constLast().status);
        QCOMPARE(topScreen(), kForm);
        QCOMPARE(text("nameField", formPage()), "Rice");
        QCOMPARE(text("stockField", formPage()), "12");
        QCOMPARE(text("barcodeField", formPage()), "RICE-1");
        // Nothing named Rice is stored, because the only create request got the armed 500.
        QVERIFY(stored("Rice").isEmpty());
    }

    // Where there is no camera the page says so; a screenshot in each language.
    void scannerPageWithoutCamera_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void scannerPageWithoutCamera()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openForm());
        // With an empty code only Enter is sent, after a screenshot named by language.
        scanTyped(QString(), "scanner_page_" + language);
        QVERIFY(item(QStringLiteral("noCamera"))->isVisible());
        QVERIFY(!item(QStringLiteral("cameraView"))->isVisible());
        // The empty Enter does not close the scanner.
        QCOMPARE(topScreen(), kScanner);
        // Going back through Navigator returns to the form under the scanner.
        Navigator::instance().back();
        QVERIFY(onTop(kForm));
    }
};

// QTEST_MAIN makes the application object and runs each private slot, and every _data slot feeds
// its rows to the slot of the same name.
QTEST_MAIN(UiProductForm)
#include "ui_product_form.moc"
