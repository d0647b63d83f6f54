// The income and expense page and its form in the running shell, against the
// stand-in backend: totals and rows, add, edit and delete through the form (each
// seen in the stand-in's records and in the list), the form's messages, the type
// filter, the picker's first day; screenshots in Persian and English.
#include "../unit/test_support.h"
#include "export_doubles.h"
#include "app_window.h"
#include "form_host.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/income_expense_controller.h"
#include "controllers/main_controller.h"
#include "core/alert.h"
#include "core/calendar_choice.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "platform/printing.h"
#include "platform/share.h"
#include "services/app_calendar.h"
#include "constants/cache_service.h"
#include "standin_session.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

// Item lookups, clicks, find, stackIdle, backToShell and m_window come from the privately
// inherited ShellWindow. initTestCase seeds four entries: incomes of 125000 and 40000 (165000) and
// expenses of 18500.5 and 60000 (78500.5), so the net is 86499.5. init reopens the page before
// every case.
class UiIncomeExpense : public QObject, private ShellWindow
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    QQmlApplicationEngine *m_engine = nullptr;

    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // Null until the page has registered its controller, so settled() and openPage() can run
    // before it exists.
    IncomeExpenseController *controller() const
    {
        return ControllerRegistry::instance().hasInstance(QStringLiteral("IncomeExpenseController"))
            ? find<IncomeExpenseController>() : nullptr;
    }
    // The first visible item of that name (popups included), else the first found.
    QQuickItem *formPage() const { return item(QStringLiteral("incomeExpenseFormPage")); }
    bool settled() const
    {
        // Waits up to 8 seconds for no open network reply and no loading in the controller, then
        // requires the navigation stack to be idle too.
        return QTest::qWaitFor([&] {
            IncomeExpenseController *c = controller();
            return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && (!c || !c->isLoading());
        }, 8000) && stackIdle();
    }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    // Only visible rows count, so rows hidden by the type filter or the search are left out.
    QList<QQuickItem *> rows() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *r : itemsNamed(m_window->contentItem(), QStringLiteral("entryRow")))
            if (r->isVisible())
                out << r;
        return out;
    }
    // Matches the text of each row's entryDescription child; an entry without a description shows
    // the word for its type, which is how the seeded service income is found.
    QQuickItem *rowWith(const QString &description) const
    {
        for (QQuickItem *r : rows())
            if (text(QStringLiteral("entryDescription"), r) == description)
                return r;
        return nullptr;
    }
    // Reads the book's entries straight from the backend and returns the first with that
    // description, or an empty object, which the delete checks use to mean "gone".
    QJsonObject storedByDescription(const QString &description)
    {
        const StandinReply r = m_backend.client().get(
            api(QStringLiteral("/user/%1/income-expenses/%2").arg(m_account.userId).arg(m_account.bookId)),
            m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("description").toString() == description)
                return v.toObject();
        return {};
    }
    // An empty id makes the post a new entry. The new id is returned, or 0 on failure, so
    // QVERIFY(addStored(...)) fails when the backend refuses.
    qint64 addStored(const QString &type, const QString &amount, const QString &category, const QString &description,
                     const QString &date = QStringLiteral("2025-01-05"))
    {
        const StandinReply r = m_backend.client().post(
            api(QStringLiteral("/user/income-expenses/%1").arg(m_account.userId)),
            {{"id", ""}, {"book_id", QString::number(m_account.bookId)}, {"type", type}, {"amount", amount},
             {"category", category}, {"transaction_date", date}, {"description", description}},
            m_account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    void typeInto(const QString &name, const QString &value)
    {
        QQuickItem *field = item(name, formPage());
        QVERIFY(field);
        // Selection happens first, so the typed text replaces the old value; an empty value is
        // applied by deleting the selection with one Delete key.
        QMetaObject::invokeMethod(field, "selectAll");
        field->forceActiveFocus();
        if (value.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Delete);
        else
            typeText(m_window, value);
    }
    void chooseCategory(const QString &key)
    {
        QVERIFY(click(QStringLiteral("categoryBox"), formPage()));
        // The option must be visible, not just present, before the short pause and the click that
        // picks it.
        QTRY_VERIFY(item(QStringLiteral("category_") + key) && item(QStringLiteral("category_") + key)->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("category_") + key));
        // The controller's category confirms the choice reached the form's state.
        QTRY_COMPARE(controller()->categoryValue(), QVariant(key));
    }
    bool openPage()
    {
        // Leaves any form or dialog and returns to the shell first; false if that fails.
        if (!backToShell())
            return false;
        QMetaObject::invokeMethod(find<MainController>(), "togglePage", Q_ARG(int, 3));
        // Up to 5 seconds for both the page item and its controller, then for loading to end.
        return QTest::qWaitFor([&] { return item(QStringLiteral("incomeExpensePage")) && controller(); }, 5000)
            && settled();
    }
    // The form page on top, on a new entry or on the row with that description.
    bool openForm(const QString &description = QString())
    {
        // Without a description the add button opens a new entry; with one, clicking that row
        // opens it for editing.
        if (!(description.isEmpty() ? click(QStringLiteral("addButton")) : click(rowWith(description))))
            return false;
        return QTest::qWaitFor([&] { return topScreen() == QLatin1String("pages/income_expenses/IncomeExpenseFormPage"); }, 10000)
            && stackIdle();
    }
    // The open date picker, or null. It is a popup: found as an object, its buttons as items.
    QObject *datePicker() const
    {
        // The picker is a popup, so it is found as a QObject and checked by its visible property.
        for (QObject *o : m_window->findChildren<QObject *>(QStringLiteral("datePicker")))
            if (o->property("visible").toBool())
                return o;
        return nullptr;
    }
    bool formClosed()
    {
        // The form counts as closed once another screen is on top and the page has finished
        // reloading.
        return QTest::qWaitFor([&] { return topScreen() != QLatin1String("pages/income_expenses/IncomeExpenseFormPage"); }, 5000)
            && settled();
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "screens@example.test", m_account));
        constant::saveData("book", u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);
        // The Jalali calendar, so row dates read as in the entry date check below, for example
        // 2025-01-07 as 1403/10/18.
        AppCalendar::setGregorian(false);
        // The book's currency: US dollars.
        QVERIFY(m_backend.client()
                    .put(api(QStringLiteral("/user/books/%1").arg(m_account.bookId)),
                         {{"name", u"دفتر فروشگاه"_qs}, {"currency_id", "3"}}, m_account.token)
                    .success());
        QVERIFY(addStored("income", "125000", "sales", u"فروش نقدی روز"_qs, "2025-01-05"));
        // No description, so its row shows the word for income; pageShowsTotalsAndEntries finds it
        // that way.
        QVERIFY(addStored("income", "40000", "service", "", "2025-01-07"));
        QVERIFY(addStored("expense", "18500.5", "food", u"ناهار کارگران"_qs, "2025-01-08"));
        QVERIFY(addStored("expense", "60000", "rent", "Shop rent", "2025-01-09"));

        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        // Controllers are registered and the light theme started before the window is shown.
        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
    }
    void init()
    {
        Translator::instance().setLanguage(QStringLiteral("fa"));
        AlertQueue::instance().clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        // Each case starts on a freshly opened list showing all entries.
        QVERIFY(openPage());
    }
    void cleanupTestCase()
    {
        closeApp(m_engine);
    }

    void pageShowsTotalsAndEntries_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("filter");
        QTest::newRow("fa") << "fa" << "all";
        QTest::newRow("en") << "en" << "all";
        QTest::newRow("fa, income") << "fa" << "income";
        QTest::newRow("en, expense") << "en" << "expense";
    }
    void pageShowsTotalsAndEntries()
    {
        QFETCH(QString, language);
        QFETCH(QString, filter);
        Translator::instance().setLanguage(language);
        // The filter is picked from the filter button's popup; the controller's filter value
        // confirms it took effect.
        if (filter != QLatin1String("all")) {
            QVERIFY(click(QStringLiteral("filterButton")));
            QTRY_VERIFY(item(QStringLiteral("filter_") + filter) && item(QStringLiteral("filter_") + filter)->isVisible());
            QTest::qWait(300);
            QVERIFY(click(QStringLiteral("filter_") + filter));
            QVERIFY(settled());
            QCOMPARE(controller()->filterTypeValue(), QVariant(filter));
        }
        // An income filter leaves only the incomes, an expense filter only the expenses; with
        // "all", both flags are true and all four rows show.
        const bool income = filter != QLatin1String("expense");
        const bool expense = filter != QLatin1String("income");
        QTRY_COMPARE(rows().size(), (income ? 2 : 0) + (expense ? 2 : 0));
        // Amounts end with U+2069, the pop directional isolate closing the isolated number; a
        // filtered-out type totals "0.0".
        QVERIFY(text("amount", item("totalIncome")).endsWith(income ? "165,000.0\u2069" : "0.0\u2069"));
        QVERIFY(text("amount", item("totalExpense")).endsWith(expense ? "78,500.5\u2069" : "0.0\u2069"));
        // The net follows the filter: 165000 − 78500.5 = 86499.5 for all, 165000 with incomes
        // only, and −78500.5 with expenses only.
        const QString net = filter == QLatin1String("all") ? "86,499.5" : income ? "165,000.0" : "-78,500.5";
        QVERIFY2(text("amount", item("netBalance")).endsWith(net + u'\u2069'), qPrintable(text("amount", item("netBalance"))));
        // The first colour applies only under the expense-only filter, where the net is negative;
        // every other row expects the second.
        QCOMPARE(item("netBalance")->property("tint").value<QColor>(), QColor(expense && !income ? "#D32F2F" : "#2E7D32"));
        QCOMPARE(text("entryCount"), trk("income_expenses_count").arg(rows().size()));
        if (income) {
            // No description: the word for the type; the date in the Jalali calendar.
            QQuickItem *service = rowWith(trk("income"));
            QVERIFY(service);
            QCOMPARE(text("entryCategory", service), trk("income_category_service"));
            QVERIFY(text("entryDate", service).contains("1403/10/18"));
        }
        saveScreenshot(m_window, QStringLiteral("income_page_%1_%2").arg(language, filter));
        // The filter is set back to all so the popup and the filter do not carry into what
        // follows.
        if (filter != QLatin1String("all")) {
            QVERIFY(click(QStringLiteral("filterButton")));
            QTRY_VERIFY(item(QStringLiteral("filter_all")) && item(QStringLiteral("filter_all"))->isVisible());
            QTest::qWait(300);
            QVERIFY(click(QStringLiteral("filter_all")));
            QVERIFY(settled());
        }
    }

    void pdfButtonExportsTheShownEntries()
    {
        // Heap-allocated doubles, unset and deleted at the end of the case.
        auto *printing = new CancelledPrint;
        auto *share = new KeptShare;
        Printing::setInstance(printing);
        Share::setInstance(share);
        QQuickItem *search = item(QStringLiteral("searchField"));
        QVERIFY(search);
        search->forceActiveFocus();
        // "Shop" matches only the "Shop rent" expense.
        typeText(m_window, QStringLiteral("Shop"));
        QTRY_COMPARE(rows().size(), 1);
        QVERIFY(click(QStringLiteral("pdfButton")));
        // After the print dialog the share dialog asks what to do with the document.
        QTRY_VERIFY(item(QStringLiteral("option_save")) && item(QStringLiteral("option_save"))->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("option_save")));
        QTRY_VERIFY(!share->bytes.isEmpty());
        QTRY_VERIFY(!item(QStringLiteral("option_save")));
        // The print double records a single job named "Document" before the share dialog opens.
        QCOMPARE(printing->jobs, QStringList{QStringLiteral("Document")});
        QCOMPARE(share->fileName, u"صورت حساب دخل و خرج.pdf"_qs);
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("report.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(share->bytes);
        pdf.close();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        // Only the entry the search left, and the sums of it alone.
        QVERIFY2(shown.contains(QStringLiteral("Shop rent")) && shown.contains(QStringLiteral("-60,000")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("125,000")));
        QVERIFY(AlertQueue::instance().history().isEmpty());
        // The share dialog had the focus: back into the search field.
        search->forceActiveFocus();
        // Clearing the search brings all four entries back.
        QMetaObject::invokeMethod(search, "selectAll");
        QTest::keyClick(m_window, Qt::Key_Delete);
        QTRY_COMPARE(rows().size(), 4);
        Printing::setInstance(nullptr);
        Share::setInstance(nullptr);
        delete printing;
        delete share;
    }

    void formRefusesWhatDoesNotRead_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Blank gives the required message. Text that is not a plain decimal, including an
        // exponent or a second point, gives the invalid message.
        QTest::newRow("blank") << "" << "amount_required";
        QTest::newRow("nan") << "nan" << "amount_invalid";
        QTest::newRow("exponent") << "1e9" << "amount_invalid";
        QTest::newRow("two points") << "1.2." << "amount_invalid";
    }
    void formRefusesWhatDoesNotRead()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QVERIFY(openForm());
        typeInto("amountField", amount);
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        // A brief wait shows that the save did not close the form.
        QTest::qWait(200);
        QCOMPARE(topScreen(), QStringLiteral("pages/income_expenses/IncomeExpenseFormPage"));
        QStringList shown;
        for (QQuickItem *e : itemsNamed(formPage(), QStringLiteral("error")))
            if (e->isVisible())
                shown << e->property("text").toString();
        // Exactly two visible errors, in this order: the amount's message, then the category,
        // which a new form leaves unset.
        QCOMPARE(shown, (QStringList{trk(message),
                                     trk("category_required")}));
        // Nothing was sent to the backend.
        QVERIFY(ApiHelper::network().findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(click(QStringLiteral("backButton"), formPage()));
        QVERIFY(formClosed());
    }

    void addEditDeleteThroughTheForm_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("ps") << "ps";
        QTest::newRow("en") << "en";
    }
    void addEditDeleteThroughTheForm()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        // Unique per language row, so rowWith and storedByDescription find only this row's entry.
        const QString description = "Cleaning " + language;
        const int before = rows().size();

        // Add: an income of 2,500.75 for services.
        QVERIFY(openForm());
        QCOMPARE(text("title", formPage()), trk("new_income_expense"));
        QVERIFY(click(QStringLiteral("typeIncome"), formPage()));
        QTRY_COMPARE(controller()->formType(), "income");
        // The Persian row types Persian digits and the Persian decimal separator; the field stores
        // them as "2500.75".
        typeInto("amountField", language == QLatin1String("fa") ? u"۲۵۰۰٫۷۵"_qs : u"2500.75"_qs);
        // The amount-in-words line is expected as this same text in all three languages.
        QTRY_COMPARE(text("amountWords", formPage()), u"دو هزار و پانصد ممیز هفتاد و پنج"_qs);
        QCOMPARE(item("amountField", formPage())->property("text").toString(), "2500.75");
        QCOMPARE(text("currencySuffix", formPage()), "$");
        chooseCategory("service");
        typeInto("descriptionField", description);
        saveScreenshot(m_window, "income_form_" + language, 600);
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        QVERIFY(formClosed());
        const QJsonObject added = storedByDescription(description);
        QCOMPARE(added.value("amount").toDouble(), 2500.75);
        QCOMPARE(added.value("type").toString(), "income");
        QCOMPARE(added.value("category").toString(), "service");
        // A new entry takes today's date when none is picked.
        QCOMPARE(added.value("transaction_date").toString().left(10), QDate::currentDate().toString("yyyy-MM-dd"));
        QTRY_COMPARE(rows().size(), before + 1);
        QVERIFY(rowWith(description));
        QVERIFY(text("entryAmount", rowWith(description)).endsWith("2,500.75\u2069"));
        // The row amount begins with "$" inside U+2068 … U+2069 isolate marks, followed by a
        // space.
        QVERIFY(text("entryAmount", rowWith(description)).startsWith("\u2068$\u2069 "));

        // Edit: the form opens on the entry; the amount changes.
        QVERIFY(openForm(description));
        QCOMPARE(text("title", formPage()), trk("edit_income_expense"));
        QCOMPARE(item("amountField", formPage())->property("text").toString(), "2500.75");
        // Editing restores the saved category as the box's display text.
        QCOMPARE(item("categoryBox", formPage())->property("displayText").toString(),
                 trk("income_category_service"));
        QCOMPARE(text("saveButton", formPage()), trk("update"));
        saveScreenshot(m_window, "income_form_edit_" + language, 600);
        // Typing replaces the selected old amount with 3000.
        typeInto("amountField", "3000");
        QVERIFY(click(QStringLiteral("saveButton"), formPage()));
        QVERIFY(formClosed());
        QCOMPARE(storedByDescription(description).value("amount").toDouble(), 3000.0);
        // A whole amount is shown with one decimal: "3,000.0".
        QTRY_VERIFY(rowWith(description) && text("entryAmount", rowWith(description)).endsWith("3,000.0\u2069"));

        // Delete from the form, confirmed.
        QVERIFY(openForm(description));
        QVERIFY(click(QStringLiteral("deleteButton"), formPage()));
        QTRY_VERIFY(item("yesButton") && item("yesButton")->isVisible());
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("yesButton")));
        QVERIFY(formClosed());
        // The entry is gone from the backend and, after the reload, from the list.
        QVERIFY(storedByDescription(description).isEmpty());
        QTRY_COMPARE(rows().size(), before);
        QVERIFY(!rowWith(description));
    }

    // A long press asks first; "no" keeps the entry, "yes" deletes it.
    void longPressDeletes()
    {
        QVERIFY(addStored("expense", "10", "other", "Long press"));
        // Waits until the controller has reloaded from the backend, so the entry added directly
        // appears in the list.
        QCoro::waitFor(LedgerController::loaded(controller()->getAllAsync()));
        QTRY_VERIFY(rowWith("Long press"));
        const int before = rows().size();
        // First pass answers no, second yes; the stored-entry check below expects the entry gone
        // only after yes.
        for (const char *answer : {"noButton", "yesButton"}) {
            QQuickItem *row = rowWith("Long press");
            QVERIFY(row && stackIdle());
            // The row's centre in scene coordinates, where the press goes.
            const QPoint at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
            QTest::mousePress(m_window, Qt::LeftButton, {}, at);
            // The button is held until the confirmation shows, so the dialog comes from the long
            // press itself, not the release.
            QTRY_VERIFY(item(answer) && item(answer)->isVisible());
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, at);
            QTest::qWait(300);
            QVERIFY(click(QString::fromLatin1(answer)));
            QVERIFY(settled());
            QTRY_VERIFY(!item(answer) || !item(answer)->isVisible());
            QCOMPARE(storedByDescription("Long press").isEmpty(), QByteArray(answer) == "yesButton");
        }
        QVERIFY(storedByDescription("Long press").isEmpty());
        QTRY_COMPARE(rows().size(), before - 1);
        QVERIFY(!rowWith("Long press"));
    }

    // The form's date picker names the months in the interface language: a Pashto
    // interface shows the Afghan solar months, not the Iranian ones.
    void pickerNamesTheMonthsInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dayText");
        // 2025-01-05 is 16 Dey 1403, a Sunday.
        QTest::newRow("fa") << "fa" << u"دی 1403"_qs << u"یکشنبه 16 دی 1403"_qs;
        QTest::newRow("ps") << "ps" << u"مرغومی 1403"_qs << u"یکشنبه 16 مرغومی 1403"_qs;
        QTest::newRow("en") << "en" << u"Dey 1403"_qs << u"Sunday, 16 Dey 1403"_qs;
    }
    void pickerNamesTheMonthsInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, dayText);
        Translator::instance().setLanguage(language);
        QVERIFY(openForm());
        // Set before opening, so the picker opens on that day.
        controller()->setDate("2025-01-05");
        QVERIFY(click(QStringLiteral("dateRow"), formPage()));
        // The picker must be fully opened, not only visible, before its texts are read.
        QTRY_VERIFY(datePicker() && datePicker()->property("opened").toBool());
        QCOMPARE(text("monthTitleText"), title);
        QCOMPARE(text("pickedText"), dayText);
        saveScreenshot(m_window, "income_picker_" + language, 600);
        // The next month is named too: Bahman, or Salwagha in Pashto.
        QVERIFY(click(QStringLiteral("nextMonth")));
        // The next month's title, as expected in each language.
        QTRY_COMPARE(text("monthTitleText"), language == QLatin1String("ps") ? u"سلواغه 1403"_qs
                                             : language == QLatin1String("fa") ? u"بهمن 1403"_qs : u"Bahman 1403"_qs);
        QVERIFY(click(QStringLiteral("cancelButton")));
        QTRY_VERIFY(!datePicker());
        QVERIFY(click(QStringLiteral("backButton"), formPage()));
        QVERIFY(formClosed());
    }

    // A stored day before the picker's first day opens the picker on that first day.
    void pickerStartsWithinItsRange()
    {
        QVERIFY(openForm());
        // A day earlier than the picker's first day.
        controller()->setDate("2000-01-01");
        QVERIFY(click(QStringLiteral("dateRow"), formPage()));
        QTRY_VERIFY(datePicker());
        QObject *request = datePicker()->property("request").value<QObject *>();
        QVERIFY(request);
        // The request the picker opened with starts on its first day, 2006-10-23, instead of the
        // stored day.
        QCOMPARE(request->property("initialStart").toString(), "2006-10-23");
        QTest::qWait(300);
        QVERIFY(click(QStringLiteral("cancelButton")));
        QTRY_VERIFY(!datePicker());
        // Cancelling leaves the controller's date as it was, even though it lies outside the
        // picker's range.
        QCOMPARE(controller()->date(), "2000-01-01");
        QVERIFY(click(QStringLiteral("backButton"), formPage()));
        QVERIFY(formClosed());
    }
};

RAVANIK_TEST_MAIN(UiIncomeExpense)
#include "ui_income_expense.moc"
