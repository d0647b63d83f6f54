// The navigation shell's state: the current book's name, the page list and its
// selection, the support lines' chat links, and the stored calendar choice.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/main_controller.h"
#include "core/calendar_choice.h"
#include "core/controller_registry.h"
#include "core/support_dialog.h"
#include "core/translator.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrlQuery>

// Takes the place of the external application. QDesktopServices calls open by name, so open must
// stay a slot with this signature.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestNavigationShell : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. chatLink depends on the restored language being fa, and the
    // calendar tests read the opened store.
    void initTestCase()
    {
        Translator::instance().restore();
        LocalStore::instance().open();
    }

    // A stored name made only of blanks counts as no name, so the default is shown.
    void bookNameFromPreferences_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing stored") << QVariant() << MainController::defaultBookName();
        QTest::newRow("stored name") << QVariant(QStringLiteral("دفتر فروشگاه مرکزی")) << QStringLiteral("دفتر فروشگاه مرکزی");
        QTest::newRow("blank name") << QVariant(QStringLiteral("   ")) << MainController::defaultBookName();
    }
    void bookNameFromPreferences()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The book key is cleared first, so each row starts empty instead of seeing the previous
        // row's name.
        constant::clearData({QStringLiteral("book")});
        if (stored.isValid())
            constant::saveData(QStringLiteral("book"), stored.toString());
        MainController c;
        c.onInit();
        QCOMPARE(c.bookName(), shown);
    }

    void defaultBookNameIsTheFixedPersianText()
    {
        QCOMPARE(MainController::defaultBookName(), QStringLiteral("دفتر پیش فرض"));
    }

    void getInfoFollowsAChangedCurrentBook()
    {
        constant::saveData(QStringLiteral("book"), QStringLiteral("اول"));
        MainController c;
        c.onInit();
        // The spy is attached after onInit, so it counts only the updated signal emitted by
        // getInfo.
        QSignalSpy updated(&c, &ControllerBase::updated);
        constant::saveData(QStringLiteral("book"), QStringLiteral("دوم"));
        // getInfo reads the stored name again and emits updated exactly once.
        c.getInfo();
        QCOMPARE(c.bookName(), QStringLiteral("دوم"));
        QCOMPARE(updated.count(), 1);
    }

    // These page paths follow the bottom bar's order, and the selection starts on the first page.
    void pagesInBottomBarOrder()
    {
        MainController c;
        QCOMPARE(c.pages(), QStringList({QStringLiteral("pages/HomePage"), QStringLiteral("pages/contacts/ContactPage"),
                                         QStringLiteral("pages/transactions/TransactionPage"),
                                         QStringLiteral("pages/income_expenses/IncomeExpensePage"),
                                         QStringLiteral("pages/products/ProductPage")}));
        QCOMPARE(c.pageIndex(), 0);
    }

    // A valid index selects its page and emits updated once. An index outside 0 to 4 keeps page 0
    // and emits nothing.
    void togglePage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("notified");
        QTest::newRow("contacts") << 1 << 1 << 1;
        QTest::newRow("last page") << 4 << 4 << 1;
        QTest::newRow("below the range") << -1 << 0 << 0;
        QTest::newRow("past the range") << 5 << 0 << 0;
    }
    void togglePage()
    {
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(int, notified);
        MainController c;
        QSignalSpy updated(&c, &ControllerBase::updated);
        c.togglePage(index);
        QCOMPARE(c.pageIndex(), selected);
        QCOMPARE(updated.count(), notified);
    }

    // A lazy MainController starts again on page 0 with the stored book name.
    void droppedControllerStartsAgain()
    {
        // lazyPut registers only a factory, and find builds the controller on first use. After
        // drop, the next find builds a new one, so the page choice is lost and the newly stored
        // book name is read.
        auto &registry = ControllerRegistry::instance();
        registry.lazyPut<MainController>([] { return new MainController; });
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر الف"));
        auto *first = registry.find<MainController>();
        first->togglePage(3);
        registry.drop(QStringLiteral("MainController"));
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر ب"));
        auto *second = registry.find<MainController>();
        QCOMPARE(second->pageIndex(), 0);
        QCOMPARE(second->bookName(), QStringLiteral("دفتر ب"));
        // The final drop leaves the registry without a MainController for any later test.
        registry.drop(QStringLiteral("MainController"));
    }

    // The number is reduced to its digits, with a leading + or 00 removed, and the fixed title
    // query is appended. With no digits or no chat base, the result is empty.
    void chatLink_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("link");
        const QString title = QStringLiteral("?text=%D8%B1%D8%A7%D9%88%D8%A7%20%D9%86%DB%8C%DA%A9");
        QTest::newRow("international with plus") << "+93700000001" << "https://wa.me/" << "https://wa.me/93700000001" + title;
        QTest::newRow("blanks and hyphens") << "+93 700-000 002" << "https://wa.me/" << "https://wa.me/93700000002" + title;
        QTest::newRow("double zero prefix") << "0093700000003" << "https://wa.me/" << "https://wa.me/93700000003" + title;
        QTest::newRow("no digits") << "+ -" << "https://wa.me/" << "";
        QTest::newRow("no chat service") << "+93700000001" << "" << "";
    }
    void chatLink()
    {
        QFETCH(QString, phone);
        QFETCH(QString, base);
        QFETCH(QString, link);
        // The product title is fixed at its first use, Persian here.
        QCOMPARE(Translator::instance().code(), QStringLiteral("fa"));
        const QUrl url = support_dailog::chatLink(phone, base);
        // An empty expected link matches the fully encoded text of the empty QUrl that is returned
        // in those cases.
        QCOMPARE(url.toString(QUrl::FullyEncoded), link);
        if (!link.isEmpty()) {
            QVERIFY(url.isValid());
            QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), QStringLiteral("راوا نیک"));
        }
    }

    void openChatHandsTheLinkToTheExternalApplication()
    {
        UrlCatcher catcher;
        // While this handler is set, https URLs opened through QDesktopServices go to the catcher
        // instead of the system.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QVERIFY(support_dailog::openChat(support_dailog::servicePhone()));
        // Three hyphens contain no digits, so openChat returns false and nothing reaches the
        // handler, leaving exactly one URL caught.
        QVERIFY(!support_dailog::openChat(QStringLiteral("---")));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(), support_dailog::chatLink(support_dailog::servicePhone()));
    }

    void calendarChoiceIsStoredThenDatesReRender_data()
    {
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("stored");
        QTest::newRow("gregorian") << true << "gregorian";
        QTest::newRow("jalali") << false << "jalali";
    }
    // Each choice must be stored as gregorian or jalali under calendar_type, flip gregorian(),
    // raise the revision by exactly 1 and emit changed once. QTRY_COMPARE allows the signal to
    // arrive later through the event loop.
    void calendarChoiceIsStoredThenDatesReRender()
    {
        QFETCH(bool, gregorian);
        QFETCH(QString, stored);
        auto &choice = CalendarChoice::instance();
        const int before = choice.revision();
        QSignalSpy changed(&choice, &CalendarChoice::changed);
        choice.choose(gregorian);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(LocalStore::instance().readString(QStringLiteral("calendar_type")), stored);
        QCOMPARE(choice.gregorian(), gregorian);
        QCOMPARE(choice.revision(), before + 1);
    }

    void unknownCalendarValueMeansJalali()
    {
        // An unrecognised stored value and a missing key both count as Jalali.
        LocalStore::instance().write(QStringLiteral("calendar_type"), QStringLiteral("julian"));
        QVERIFY(!CalendarChoice::instance().gregorian());
        LocalStore::instance().remove(QStringLiteral("calendar_type"));
        QVERIFY(!CalendarChoice::instance().gregorian());
    }
};

RAVANIK_TEST_MAIN(TestNavigationShell)
#include "test_navigation_shell.moc"
