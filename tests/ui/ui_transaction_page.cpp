// The transaction list page and its filter sheets against the stand-in backend: day
// headers, the search and what a reload does to it and to the scroll position, the
// sheets' states (type x range x reload), a refused filter, and screenshots.
#include "../unit/async_test_support.h"
#include "../unit/test_support.h"
#include "form_host.h"
#include "../unit/standin_session.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "base/jalali_date.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/transaction_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "services/app_calendar.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <algorithm>

namespace {

// The seeded transactions: description, contact (0 Maryam, 1 Ali), type, amount, date.
struct Seed
{
    const char *description;
    // An index into m_contacts (0 or 1), not a backend id; addStored turns it into the contact's
    // id when it posts.
    int contact;
    const char *type;
    int amount;
    // Sent as transaction_date in this "yyyy-MM-dd HH:mm" form.
    const char *date;
};
// The dates sit on the edges of March 2025. "before" is one minute before the first, "start day"
// is at its first minute, "end day" is at its last minute and "after" is at April's first minute.
// Two transactions share the 15th, so the range filters and the per-day headers each get a
// boundary case. Only the last one belongs to contact 1.
constexpr Seed kSeeds[] = {
    {"before", 0, "credit", 100, "2025-02-28 23:59"},
    {"start day", 0, "credit", 200, "2025-03-01 00:00"},
    {"middle", 0, "debit", 300, "2025-03-15 12:00"},
    {"end day", 0, "credit", 400, "2025-03-31 23:59"},
    {"after", 0, "debit", 500, "2025-04-01 00:00"},
    {"second of the day", 1, "credit", 600, "2025-03-15 08:00"},
};
// The description of the only seed under contact 1. The contact sheet lists contact 0's
// transactions, so filterSheetStates drops it from the expected lists.
const QString kAli = QStringLiteral("second of the day");

QStringList descriptionsOf(const QList<Transaction> &list)
{
    // Sorted, so comparisons don't depend on the order the backend or the list gives.
    QStringList out;
    for (const Transaction &t : list)
        out << t.description;
    out.sort();
    return out;
}

} // namespace

class UiTransactionPage : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    // Backend ids of the two contacts made in initTestCase, indexed by Seed::contact.
    qint64 m_contacts[2] = {0, 0};
    // Deleted in cleanupTestCase, only after m_host is reset.
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<FormHost> m_host;

    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    TransactionController *transactions() { return find<TransactionController>(); }
    ContactController *contacts() { return find<ContactController>(); }
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(m_host->find("transactionPage")); }
    QQuickItem *list() const { return childItem(page(), "transactionList"); }
    QQuickItem *searchField() const { return childItem(page(), "searchField"); }
    // The waits below read a null result as the sheet being gone.
    QObject *sheet(const QString &name) const { return m_host->find(name.toLatin1().constData()); }

    // QVERIFY here returns from this helper only; the calling test goes on, though the failure is
    // recorded.
    void fail(const QString &mode, const QString &path) { QVERIFY(failNextAnswer(m_backend, mode, path)); }
    bool settled()
    {
        // True once no reply is alive on the application's network manager and neither controller
        // is loading, all at the same moment; false after 8 seconds.
        return QTest::qWaitFor(
            [this] {
                return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && !transactions()->isLoading()
                    && !contacts()->isLoading();
            },
            8000);
    }
    bool addStored(const Seed &s)
    {
        const StandinReply r = m_backend.client().post(
            api(QStringLiteral("/user/transactions/%1").arg(m_account.userId)),
            {{"contact_id", QString::number(m_contacts[s.contact])},
             {"transaction_no", ""},
             {"type", s.type},
             {"amount", QString::number(s.amount)},
             {"transaction_date", s.date},
             {"description", s.description},
             {"receipt", ""}},
            m_account.token);
        return r.success();
    }
    // The header texts on screen, top to bottom.
    QStringList headerTexts() const
    {
        // Sorting by scene y gives top-to-bottom order whatever order the items are found in.
        QList<QQuickItem *> headers = itemsNamed(list(), QStringLiteral("dayHeaderText"));
        std::sort(headers.begin(), headers.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList out;
        for (QQuickItem *h : headers)
            if (h->isVisible() && h->parentItem()->isVisible())
                out << h->property("text").toString();
        return out;
    }
    // The book sheet is opened as a user would, by its button on the page; the contact sheet is
    // opened as a dialog through the Navigator by its QML path. Both wait up to 10 seconds for the
    // sheet to exist and report opened.
    bool openSheet(const QString &name)
    {
        if (name == QLatin1String("filterBottomsheet"))
            clickItem(m_host->window(), childItem(page(), "filterButton"));
        else
            Navigator::instance().openDialog(QStringLiteral("widgets/FilterContactTransBottomsheet"));
        return QTest::qWaitFor([&] { return sheet(name) && sheet(name)->property("opened").toBool(); }, 10000);
    }
    bool closeSheet(const QString &name)
    {
        // Backs out of the top Navigator entry, taken here to be the sheet, then waits for the
        // object to go.
        Navigator::instance().back();
        return QTest::qWaitFor([&] { return !sheet(name); }, 10000);
    }
    // The chip the sheet shows as selected ("" for none).
    QString selectedChip(const QString &name) const
    {
        // The selected chips' values are concatenated. Two selected chips, for example "all" and
        // "debit", give "alldebit", which fails a comparison with a single type instead of passing
        // it.
        QString selected;
        for (const char *value : {"all", "credit", "debit"}) {
            QQuickItem *chip = childItem(sheet(name), (QByteArray("chip_") + value).constData());
            // A chip that isn't found counts as not selected.
            if (chip && chip->property("selected").toBool())
                selected += QLatin1String(value);
        }
        return selected;
    }
    QString rangeText(const QString &name) const
    {
        return childItem(sheet(name), "rangeButton")->property("text").toString();
    }
    // Screenshots in Persian (right to left) and English.
    static void languageRows()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Persian") << "fa";
        QTest::newRow("English") << "en";
    }
    void showFullLists()
    {
        // Loads contact 0's info, so the contact controller's transactions are contact 0's;
        // filterSheetStates and its kAli removal rely on that.
        QCoro::waitFor(transactions()->getAllAsync());
        QCoro::waitFor(contacts()->getInfoAsync(int(m_contacts[0])));
    }

private slots:
    void initTestCase()
    {
        // The stores are found under the application's identity: set it first.
        app_main::setIdentity();
        // Signs in with the given account before anything is seeded, since every post below uses
        // its user id, book id and token.
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "page@example.test", m_account));
        const QString names[] = {u"مریم"_qs, u"Ali"_qs};
        for (int i = 0; i < 2; ++i) {
            const StandinReply made = m_backend.client().post(
                api(QStringLiteral("/user/%1/%2/contacts").arg(m_account.userId).arg(m_account.bookId)),
                {{"name", names[i]}, {"phone", QStringLiteral("070000001%1").arg(i)}, {"note", ""},
                 {"type", "customer"}, {"username", QStringLiteral("070000001%1").arg(i)}},
                m_account.token);
            // toInteger gives 0 when the answer has no id, and the QVERIFY below rejects 0.
            m_contacts[i] = made.data().toObject().value("id").toInteger();
            QVERIFY(m_contacts[i]);
        }
        for (const Seed &s : kSeeds)
            QVERIFY(addStored(s));

        ControllerRegistry &registry = ControllerRegistry::instance();
        registry.lazyPut<BookController>([] { return new BookController; });
        registry.lazyPut<ContactController>([] { return new ContactController; });
        registry.lazyPut<TransactionController>([] { return new TransactionController; });
        // Looking both controllers up proves the registrations resolve, and settled() then waits
        // out any loading they start.
        QVERIFY(transactions() && contacts());
        QVERIFY(settled());

        m_engine = app_main::createEngine();
        // The page fills the host's window; every later lookup goes through m_host.
        m_host = std::make_unique<FormHost>(m_engine, "TransactionPage { anchors.fill: parent }");
        QVERIFY(windowReady(m_host->window()));
        QVERIFY(page());
    }
    void init()
    {
        // Some tests switch the language, so each test starts back in Persian.
        Translator::instance().setLanguage(QStringLiteral("fa"));
        // Emptied so refusedFilterKeepsTheList reads only the alerts its own apply raised.
        AlertQueue::instance().clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
        showFullLists();
        QVERIFY(settled());
    }
    void cleanup()
    {
        // Pops every Navigator entry, so a test that fails with a sheet or picker open still
        // leaves the page bare.
        while (Navigator::instance().depth() > 0)
            Navigator::instance().back();
        // A closing sheet still takes the clicks until its transition ends.
        QVERIFY(QTest::qWaitFor([&] { return !sheet("filterBottomsheet") && !sheet("filterContactTransBottomsheet"); }, 10000));
        QVERIFY(settled());
        // The filters are dropped only locally here; the next init's showFullLists reloads the
        // whole lists.
        transactions()->clearFilter();
        contacts()->clearTransactionFilter();
    }
    void cleanupTestCase()
    {
        // The host goes first because it was built on m_engine.
        m_host.reset();
        delete m_engine;
        m_engine = nullptr;
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    // One header per day, newest day first as the backend lists them, and the
    // day's transactions under it.
    void daysHaveHeaders_data() { languageRows(); }
    void daysHaveHeaders()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        // QTRY, since the count line may update only after the language switch.
        QTRY_COMPARE(childItem(page(), "countLine")->property("text").toString(),
                     trk("transactions_count").arg(QString::number(std::size(kSeeds))));
        // Newest first: six seeds fall on five distinct days, because "middle" and "second of the
        // day" share the 15th.
        const QStringList days{"2025-04-01", "2025-03-31", "2025-03-15", "2025-03-01", "2025-02-28"};
        QStringList expected;
        for (const QString &d : days)
            expected << AppCalendar::format(d);
        // Only the first three headers are compared; the group count below checks that all five
        // days are grouped.
        QTRY_COMPARE(headerTexts().mid(0, 3), expected.mid(0, 3));
        QCOMPARE(list()->property("count").toInt(), int(std::size(kSeeds)));
        QCOMPARE(page()->property("days").value<QObject *>()->property("groupCount").toInt(), int(days.size()));
        QVERIFY(showsSomething(saveScreenshot(m_host->window(), "transaction_page_" + language)));
    }

    // The search narrows list and count at every change; a reload brings the whole
    // list back and empties the field with it.
    void reloadClearsTheSearch()
    {
        searchField()->forceActiveFocus();
        typeText(m_host->window(), u"mid"_qs);
        // Checked with no wait: the search has to be applied by the time typing returns.
        QCOMPARE(descriptionsOf(transactions()->transactions()), QStringList{"middle"});
        QCOMPARE(childItem(page(), "countLine")->property("text").toString(), trk("transactions_count").arg("1"));
        QCOMPARE(list()->property("count").toInt(), 1);

        // The reload goes through the controller, not the page, and still has to empty the field.
        QCoro::waitFor(transactions()->getAllAsync());
        QCOMPARE(searchField()->property("text").toString(), QString());
        QCOMPARE(transactions()->transactions().size(), qsizetype(std::size(kSeeds)));
        QTRY_COMPARE(list()->property("count").toInt(), int(std::size(kSeeds)));
    }

    // What the sheet sends, what the list then holds, and what the sheet shows when
    // opened again, with or without a reload (a write, a book switch) in between.
    void filterSheetStates_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("type");
        // The range as the picker sets it; "" for none.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("reload");
        // Whether the filter request went out when Apply was pressed.
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QStringList>("shown");
        // The expected descriptions, sorted as descriptionsOf returns them.
        const QStringList all{"after", "before", "end day", "middle", "second of the day", "start day"};
        const QStringList march{"end day", "middle", "second of the day", "start day"};
        const QStringList marchCredits{"end day", "second of the day", "start day"};
        const QStringList debits{"after", "middle"};
        // Two sheets, with and without a reload, times six cases, makes 24 rows.
        for (const char *name : {"filterBottomsheet", "filterContactTransBottomsheet"}) {
            for (bool reload : {false, true}) {
                const QByteArray tag = QByteArray(name) + (reload ? ", reloaded" : "");
                // Inclusive bounds: "start day" (03-01 00:00) and "end day" (03-31 23:59) are in,
                // while "before" and "after" are each one minute out.
                const QString first = "2025-03-01", last = "2025-03-31";
                QTest::newRow(tag + ": credit in March") << name << "credit" << first << last << reload << true << marchCredits;
                QTest::newRow(tag + ": a range without a type") << name << "" << first << last << reload << true << march;
                QTest::newRow(tag + ": all with a range") << name << "all" << first << last << reload << true << march;
                // "all" with no range is the unfiltered state, so no filter request is expected.
                QTest::newRow(tag + ": all without a range") << name << "all" << "" << "" << reload << false << all;
                QTest::newRow(tag + ": debit at any date") << name << "debit" << "" << "" << reload << true << debits;
                // The only February seed, "before", is a credit, so a debit filter finds nothing.
                QTest::newRow(tag + ": debit in February, none") << name << "debit" << "2025-02-01" << "2025-02-28"
                                                                  << reload << true << QStringList();
            }
        }
    }
    void filterSheetStates()
    {
        QFETCH(QString, sheetName);
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, reload);
        const bool range = !start.isEmpty();
        QFETCH(bool, posted);
        QFETCH(QStringList, shown);
        const bool book = sheetName == QLatin1String("filterBottomsheet");
        // The book sheet works on TransactionController and the contact sheet on
        // ContactController; the static_cast treats both as TransactionListController.
        TransactionListController *c = book ? static_cast<TransactionListController *>(transactions())
                                            : static_cast<TransactionListController *>(contacts());
        if (!book)
            shown.removeAll(kAli);

        QVERIFY(openSheet(sheetName));
        // A sheet opened on a fresh list shows no chip and the placeholder range text.
        QCOMPARE(selectedChip(sheetName), QString());
        QCOMPARE(rangeText(sheetName), trk("select_date_range"));
        if (!type.isEmpty())
            clickItem(m_host->window(), childItem(sheet(sheetName), ("chip_" + type).toLatin1().constData()));
        QCOMPARE(selectedChip(sheetName), type);
        // The range is set on the controller directly; rangePickerSetsTheRange covers the picker
        // itself.
        if (range)
            c->setDateRange(u"picked"_qs, start, end);
        // With a range, the button has to show the formatted end date; without one, the
        // placeholder.
        const QString rangeShown = range ? AppCalendar::format(end) : trk("select_date_range");
        QVERIFY2(rangeText(sheetName).contains(rangeShown), qPrintable(rangeText(sheetName)));

        // Started just before Apply, so only the apply's requests are logged.
        RequestLog log;
        clickItem(m_host->window(), childItem(sheet(sheetName), "applyButton"));
        QVERIFY(QTest::qWaitFor([&] { return !sheet(sheetName); }, 5000));
        QVERIFY(settled());
        // For example, user 7 and book 3 give "POST /user/7/transactions/3". The contact filter
        // names contact 0's id instead of the book.
        const QString filterPath = book ? QStringLiteral("POST /user/%1/transactions/%2").arg(m_account.userId).arg(m_account.bookId)
                                        : QStringLiteral("POST /user/filter-contacts-transactions/%1").arg(m_contacts[0]);
        QCOMPARE(log.lines.contains(filterPath), posted);
        QCOMPARE(descriptionsOf(c->transactions()), shown);
        // The list view and count line belong to the book's list, so only the book sheet checks
        // them.
        if (book) {
            QTRY_COMPARE(list()->property("count").toInt(), int(shown.size()));
            QCOMPARE(childItem(page(), "countLine")->property("text").toString(),
                     trk("transactions_count").arg(QString::number(shown.size())));
        }

        // A full reload stands in for a write or a book switch.
        if (reload)
            showFullLists();
        QVERIFY(openSheet(sheetName));
        if (reload) {
            // The whole list again, and no filter shown as applied.
            QCOMPARE(c->transactions().size(), qsizetype(std::size(kSeeds) - (book ? 0 : 1)));
            QCOMPARE(selectedChip(sheetName), QString());
            QCOMPARE(rangeText(sheetName), trk("select_date_range"));
        } else {
            QCOMPARE(selectedChip(sheetName), type);
            QVERIFY(rangeText(sheetName).contains(rangeShown));
        }
        // The close button clears the choice and loads the whole list.
        clickItem(m_host->window(), childItem(sheet(sheetName), "resetButton"));
        QVERIFY(QTest::qWaitFor([&] { return !sheet(sheetName); }, 5000));
        QVERIFY(settled());
        QCOMPARE(c->transactions().size(), qsizetype(std::size(kSeeds) - (book ? 0 : 1)));
        // Both the type and the start date have to be cleared, not just the list reloaded.
        QVERIFY(c->transactionFilter().type == std::nullopt && !c->transactionFilter().startDate);
    }

    // A refused filter ends the placeholders, keeps the list on screen and the
    // sheet open on the choice, and says so.
    void refusedFilterKeepsTheList_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("mode");
        QTest::newRow("book, status 500") << "filterBottomsheet" << "status500";
        QTest::newRow("book, unreadable answer") << "filterBottomsheet" << "malformed";
        QTest::newRow("contact, status 500") << "filterContactTransBottomsheet" << "status500";
    }
    void refusedFilterKeepsTheList()
    {
        QFETCH(QString, sheetName);
        QFETCH(QString, mode);
        const bool book = sheetName == QLatin1String("filterBottomsheet");
        TransactionListController *c = book ? static_cast<TransactionListController *>(transactions())
                                            : static_cast<TransactionListController *>(contacts());
        // Taken before the sheet opens; a refused filter has to leave exactly this list.
        const QStringList before = descriptionsOf(c->transactions());
        QVERIFY(openSheet(sheetName));
        clickItem(m_host->window(), childItem(sheet(sheetName), "chip_debit"));
        // Armed after the chip click and just before Apply, so the filter request is the one that
        // fails. The path leaves out the book or contact id.
        fail(mode, book ? QStringLiteral("/user/%1/transactions/").arg(m_account.userId)
                        : QStringLiteral("/user/filter-contacts-transactions/"));
        clickItem(m_host->window(), childItem(sheet(sheetName), "applyButton"));
        // Waits for the alert first, then for the requests to settle.
        QTRY_VERIFY(!AlertQueue::instance().history().isEmpty());
        QVERIFY(settled());
        QCOMPARE(AlertQueue::instance().history().last().status, false);
        QCOMPARE(descriptionsOf(c->transactions()), before);
        // The loading placeholders must have ended even though the answer was refused.
        QCOMPARE(childItem(page(), "skeleton")->property("active").toBool(), false);
        QVERIFY(childItem(page(), "transactionList")->isVisible());
        QVERIFY(sheet(sheetName));
        QCOMPARE(selectedChip(sheetName), u"debit"_qs);
    }

    // The range button opens the range picker in the chosen calendar; a cancelled
    // pick keeps the range chosen before.
    void rangePickerSetsTheRange()
    {
        const JalaliDate today = JalaliDate::fromDate(QDate::currentDate());
        // The first and second day of today's Jalali month, turned into Gregorian dates for the
        // day buttons' names.
        const QDate first = JalaliDate{today.year, today.month, 1}.toDate();
        const QDate second = first.addDays(1);
        QVERIFY(openSheet("filterBottomsheet"));
        // A QVERIFY inside this lambda returns from the lambda only, not from the test.
        auto pick = [&](const QStringList &presses) {
            clickItem(m_host->window(), childItem(sheet("filterBottomsheet"), "rangeButton"));
            QVERIFY(QTest::qWaitFor([&] { return sheet("dateRangePicker") && sheet("dateRangePicker")->property("opened").toBool(); }, 10000));
            for (const QString &name : presses) {
                QQuickItem *item = nullptr;
                // The assignment inside the wait keeps the button once it appears.
                QVERIFY(QTest::qWaitFor([&] { return (item = childItem(sheet("dateRangePicker"), name.toLatin1().constData())); }, 10000));
                clickItem(m_host->window(), item);
                QTest::qWait(50);
            }
            QVERIFY(QTest::qWaitFor([&] { return !sheet("dateRangePicker"); }, 10000));
        };
        // Two day presses and a confirm set the start and end.
        pick({"day_" + first.toString(Qt::ISODate), "day_" + second.toString(Qt::ISODate), "confirmButton"});
        QCOMPARE(transactions()->startDateValue().toString(), first.toString(Qt::ISODate));
        QCOMPARE(transactions()->endDateValue().toString(), second.toString(Qt::ISODate));
        const QString shown = rangeText("filterBottomsheet");
        QVERIFY(shown.contains(AppCalendar::formatDate(first)) && shown.contains(AppCalendar::formatDate(second)));
        // The range text joins the two dates with a spaced em dash.
        QVERIFY(shown.contains(u" \u2014 "_qs));
        QVERIFY(transactions()->dateRangeText().contains(trk("start") + ": " + AppCalendar::formatDate(first)));

        // A new start press followed by cancel must leave the confirmed range and its text as they
        // were.
        pick({"day_" + second.toString(Qt::ISODate), "cancelButton"});
        QCOMPARE(transactions()->startDateValue().toString(), first.toString(Qt::ISODate));
        QCOMPARE(rangeText("filterBottomsheet"), shown);
        QVERIFY(closeSheet("filterBottomsheet"));
    }

    void filterSheetScreenshots_data() { languageRows(); }
    void filterSheetScreenshots()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        QVERIFY(openSheet("filterBottomsheet"));
        clickItem(m_host->window(), childItem(sheet("filterBottomsheet"), "chip_credit"));
        // The range is set on the controller while the sheet is open, so the screenshot shows both
        // the chip and the range.
        transactions()->setDateRange(u"march"_qs, u"2025-03-01"_qs, u"2025-03-31"_qs);
        QVERIFY(showsSomething(saveScreenshot(m_host->window(), "transaction_filter_sheet_" + language)));
    }

    // A reload that brings the same list back leaves the list where it was scrolled.
    void reloadKeepsTheScrollPosition()
    {
        // Twelve more credits on 2024-12-10, alternating contacts, with amounts 50 to 61, make the
        // list long enough to scroll. They stay stored after this test.
        for (int i = 0; i < 12; ++i)
            QVERIFY(addStored({"older", i % 2, "credit", 50 + i, "2024-12-10 10:00"}));
        showFullLists();
        QVERIFY(settled());
        QQuickItem *view = list();
        QTRY_COMPARE(view->property("count").toInt(), int(std::size(kSeeds)) + 12);
        // At least 300 pixels taller than the view, so a scroll past 200 is possible.
        QVERIFY(view->property("contentHeight").toReal() > view->height() + 300);
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, 10), Q_ARG(int, 1 /* ListView.Beginning */));
        QTest::qWait(100);
        const qreal scrolled = view->property("contentY").toReal();
        // The view has to have really moved, or the comparison after the reload would prove
        // nothing.
        QVERIFY(scrolled > 200);

        QCoro::waitFor(transactions()->getAllAsync());
        QVERIFY(settled());
        QTest::qWait(100);
        // Compared exactly: the reload may not move the view at all.
        QCOMPARE(view->property("contentY").toReal(), scrolled);
        saveScreenshot(m_host->window(), "transaction_page_scrolled_fa", 300);
    }
};

RAVANIK_TEST_MAIN(UiTransactionPage)
#include "ui_transaction_page.moc"
