// The date pickers as the user meets them: opened through Navigator as routes,
// answered with real clicks, in both calendars, from C++ and from QML.
#include "../unit/test_support.h"
#include "picker_host.h"

#include "constants/local_store.h"
#include "core/date_pickers.h"
#include "core/picker_request.h"
#include "services/app_calendar.h"

#include <QCoroTask>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>

namespace {

// Short form for building a JalaliDate from year, month and day.
JalaliDate jalali(int year, int month, int day)
{
    return {year, month, day};
}

// Wide bounds used by most tests, so the bounds play no part in those tests.
const JalaliDate kFirst{1385, 8, 1};
const JalaliDate kLast{1450, 9, 1};

// Day cells are named "day_" plus their ISO Gregorian date in both calendars, so the same name
// picks the same day whatever is shown.
QString dayItem(const char *iso)
{
    return QStringLiteral("day_") + QLatin1String(iso);
}

} // namespace

// Each test opens a picker through DatePickers, which returns a task; PickerHost finds the dialog
// and clicks in it, and QCoro::waitFor then takes the task's answer.
class UiPickers : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<PickerHost> m_host;
    // The store lives in a temporary directory, so these tests neither read nor change the normal
    // store; the directory is removed with the fixture.
    QTemporaryDir m_storeDir;
    // Taken once the host window is ready; tests compare the depth against it to show the picker's
    // route was popped.
    int m_pages = 0; // routes of the root's own pages

    // Every test that opens a picker sets the calendar, since an earlier test may have switched
    // it.
    void useCalendar(bool gregorian) { AppCalendar::setGregorian(gregorian); }

private slots:
    void initTestCase()
    {
        // The store is opened before the engine and the host are made.
        LocalStore::instance().open(m_storeDir.path());
        app_main::setIdentity();
        m_engine = app_main::createEngine();
        Translator::instance().setLanguage(QStringLiteral("fa"));
        m_host = std::make_unique<PickerHost>(m_engine);
        QVERIFY(m_host->window());
        QVERIFY(windowReady(m_host->window()));
        m_pages = Navigator::instance().depth();
    }
    // Pops any dialog a failed test left open, then restores Persian because the direction test
    // changes the language.
    void cleanup()
    {
        // No picker outlives its test.
        while (Navigator::instance().isDialog(Navigator::instance().topRoute()))
            Navigator::instance().back();
        QVERIFY(m_host->waitForNoDialog());
        Translator::instance().setLanguage(QStringLiteral("fa"));
    }
    void cleanupTestCase() { m_host.reset(); }

    // Picking a day and confirming answers with it, whatever calendar shows it.
    void pickDate_data()
    {
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("title");
        QTest::newRow("Jalali") << false << u"اسفند 1402"_qs;
        QTest::newRow("Gregorian") << true << u"مارس 2024"_qs;
    }
    void pickDate()
    {
        QFETCH(bool, gregorian);
        QFETCH(QString, title);
        useCalendar(gregorian);
        // Arguments are the caller, the first day, the day shown as picked, and the last day;
        // 1402/12/15 is 2024-03-05.
        auto task = DatePickers::pickDate(nullptr, kFirst, jalali(1402, 12, 15), kLast);
        QVERIFY(m_host->waitForDialog());
        QCOMPARE(m_host->dialog()->objectName(), QStringLiteral("datePicker"));
        QCOMPARE(m_host->text(QStringLiteral("monthTitleText")), title);
        QVERIFY(m_host->text(QStringLiteral("pickedText")).contains(gregorian ? u"5 مارس 2024"_qs : u"15 اسفند 1402"_qs));
        // 2024-03-10 is 1402/12/20, five days after the starting day.
        QVERIFY(m_host->click(dayItem("2024-03-10")));
        QVERIFY(m_host->text(QStringLiteral("pickedText")).contains(gregorian ? u"10 مارس"_qs : u"20 اسفند"_qs));
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        const auto picked = QCoro::waitFor(std::move(task));
        // The answer is a JalaliDate whichever calendar was shown.
        QCOMPARE(picked, std::optional<JalaliDate>(jalali(1402, 12, 20)));
        QVERIFY(m_host->waitForNoDialog());
        QCOMPARE(Navigator::instance().depth(), m_pages);
    }

    // Every way of leaving without confirming answers none.
    void cancel_data()
    {
        // Each row names one way of leaving: the cancel button, Escape, a press near the window's
        // top-left corner outside the dialog, or popping the route.
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("press outside") << "outside";
        QTest::newRow("route closed") << "back";
    }
    void cancel()
    {
        QFETCH(QString, how);
        useCalendar(false);
        auto task = DatePickers::pickDate(nullptr, kFirst, jalali(1402, 12, 15), kLast);
        QVERIFY(m_host->waitForDialog());
        // A day is picked first, so the test shows a chosen but unconfirmed day is dropped rather
        // than returned.
        QVERIFY(m_host->click(dayItem("2024-03-10")));
        if (how == QLatin1String("button"))
            QVERIFY(m_host->click(QStringLiteral("cancelButton")));
        else if (how == QLatin1String("escape"))
            QTest::keyClick(m_host->window(), Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(m_host->window(), Qt::LeftButton, {}, QPoint(8, 8));
        else
            Navigator::instance().back();
        // Every way of leaving gives an empty answer.
        QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
        QVERIFY(m_host->waitForNoDialog());
        QCOMPARE(Navigator::instance().depth(), m_pages);
    }

    // A picker belongs to its caller: when the caller goes, the picker closes with none.
    void callerGoes()
    {
        // The caller owns the request: deleting it ends the task with no date and closes the
        // dialog.
        useCalendar(false);
        auto *caller = new QObject;
        auto task = DatePickers::pickDate(caller, kFirst, jalali(1402, 12, 15), kLast);
        QVERIFY(m_host->waitForDialog());
        delete caller;
        QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
        QVERIFY(m_host->waitForNoDialog());
    }

    // Days outside the bounds cannot be picked, and the month arrows stop at them.
    void bounds()
    {
        useCalendar(false);
        // Bounds 1402/12/10 to 1402/12/20 with no day given, so the picker opens on Esfand 1402
        // with nothing picked and confirm disabled.
        auto task = DatePickers::pickDate(nullptr, jalali(1402, 12, 10), JalaliDate(), jalali(1402, 12, 20));
        QVERIFY(m_host->waitForDialog());
        QCOMPARE(m_host->text(QStringLiteral("monthTitleText")), u"اسفند 1402"_qs);
        QVERIFY(!m_host->item(QStringLiteral("confirmButton"))->isEnabled());
        QVERIFY(m_host->click(dayItem("2024-02-28"))); // 1402/12/09, before the first day
        QVERIFY(!m_host->item(QStringLiteral("confirmButton"))->isEnabled());
        // Both arrows stay disabled because the whole allowed span lies inside one month.
        QVERIFY(!m_host->item(QStringLiteral("previousMonth"))->isEnabled());
        QVERIFY(!m_host->item(QStringLiteral("nextMonth"))->isEnabled());
        // The last bound itself may be picked: the bounds are inclusive.
        QVERIFY(m_host->click(dayItem("2024-03-10"))); // 1402/12/20, the last day
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<JalaliDate>(jalali(1402, 12, 20)));
    }

    void monthAndYearNavigation()
    {
        useCalendar(false);
        auto task = DatePickers::pickDate(nullptr, kFirst, jalali(1402, 12, 15), kLast);
        QVERIFY(m_host->waitForDialog());
        // Moving forward from Esfand 1402 rolls over to Farvardin 1403; two steps back land on
        // Bahman 1402.
        QVERIFY(m_host->click(QStringLiteral("nextMonth")));
        QCOMPARE(m_host->text(QStringLiteral("monthTitleText")), u"فروردین 1403"_qs);
        QVERIFY(m_host->click(QStringLiteral("previousMonth")));
        QVERIFY(m_host->click(QStringLiteral("previousMonth")));
        QCOMPARE(m_host->text(QStringLiteral("monthTitleText")), u"بهمن 1402"_qs);
        // The month title opens the year list; picking 1410 keeps the month and changes only the
        // year.
        QVERIFY(m_host->click(QStringLiteral("monthTitle")));
        // Polled because the year list shows only after the title is clicked.
        QTRY_VERIFY(m_host->item(QStringLiteral("year_1410")) && m_host->item(QStringLiteral("year_1410"))->isVisible());
        QVERIFY(m_host->click(QStringLiteral("year_1410")));
        QCOMPARE(m_host->text(QStringLiteral("monthTitleText")), u"بهمن 1410"_qs);
        // 1410/11/01 is 2032-01-21.
        QVERIFY(m_host->click(dayItem("2032-01-21")));
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<JalaliDate>(jalali(1410, 11, 1)));
    }

    // Persian puts the week's first day (Saturday) at the right, English at the left.
    void direction_data()
    {
        // Each row pairs a language with a calendar; the direction follows the language only, so
        // English with Jalali is still left to right.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("gregorian");
        QTest::newRow("fa Jalali") << "fa" << false;
        QTest::newRow("ps Gregorian") << "ps" << true;
        QTest::newRow("en Gregorian") << "en" << true;
        QTest::newRow("en Jalali") << "en" << false;
    }
    void direction()
    {
        QFETCH(QString, language);
        QFETCH(bool, gregorian);
        Translator::instance().setLanguage(language);
        useCalendar(gregorian);
        auto task = DatePickers::pickDate(nullptr, kFirst, jalali(1402, 12, 15), kLast);
        QVERIFY(m_host->waitForDialog());
        // 2024-03-09 is a Saturday and 2024-03-10 the Sunday after it.
        QQuickItem *saturday = m_host->item(dayItem("2024-03-09"));
        QQuickItem *sunday = m_host->item(dayItem("2024-03-10"));
        QVERIFY(saturday && sunday);
        const qreal satX = saturday->mapToScene({0, 0}).x();
        const qreal sunX = sunday->mapToScene({0, 0}).x();
        if (language == QLatin1String("en"))
            QVERIFY2(satX < sunX, "left to right: Saturday before Sunday");
        else
            QVERIFY2(satX > sunX, "right to left: Saturday at the right of Sunday");
        // The whole dialog stays inside the window.
        QQuickItem *confirm = m_host->item(QStringLiteral("confirmButton"));
        const QRectF box = confirm->mapRectToScene(QRectF(0, 0, confirm->width(), confirm->height()));
        // The confirm button, lowest in the dialog, must lie inside a 410 by 770 window.
        QVERIFY(QRectF(0, 0, 410, 770).contains(box));
        QVERIFY(m_host->click(QStringLiteral("cancelButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
    }

    void pickRange_data()
    {
        QTest::addColumn<bool>("gregorian");
        QTest::newRow("Jalali") << false;
        QTest::newRow("Gregorian") << true;
    }
    void pickRange()
    {
        QFETCH(bool, gregorian);
        useCalendar(gregorian);
        // A range picker takes only the caller and the bounds, and opens with no range, so confirm
        // is disabled.
        auto task = DatePickers::pickRange(nullptr, kFirst, kLast);
        QVERIFY(m_host->waitForDialog());
        QCOMPARE(m_host->dialog()->objectName(), QStringLiteral("dateRangePicker"));
        QVERIFY(!m_host->item(QStringLiteral("confirmButton"))->isEnabled());
        // Opens on today's month with no range; go to the days wanted.
        QObject *month = m_host->dialog()->property("month").value<QObject *>();
        QVERIFY(month);
        QMetaObject::invokeMethod(month, "showDate", Q_ARG(QString, QStringLiteral("2024-03-05")));
        // 03-08 starts the range, 03-05 lies before it and so starts it again, 03-09 ends it; the
        // answer is 1402/12/15 to 1402/12/19.
        QVERIFY(m_host->click(dayItem("2024-03-08")));
        QVERIFY(m_host->click(dayItem("2024-03-05"))); // before the start: starts again
        QVERIFY(m_host->click(dayItem("2024-03-09")));
        QCOMPARE(m_host->dialog()->property("start").toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(m_host->dialog()->property("end").toString(), QStringLiteral("2024-03-09"));
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        const auto picked = QCoro::waitFor(std::move(task));
        QVERIFY(picked);
        QCOMPARE(picked->start, (jalali(1402, 12, 15)));
        QCOMPARE(picked->end, (jalali(1402, 12, 19)));
    }

    // A range confirmed after one press is that one day.
    void rangeOfOneDay()
    {
        useCalendar(false);
        // The Gregorian variant works with QDate and takes an optional starting range; here none
        // is given.
        auto task = DatePickers::pickGregorianRange(nullptr, QDate(2000, 1, 1), std::nullopt, QDate(2036, 1, 1));
        QVERIFY(m_host->waitForDialog());
        QObject *month = m_host->dialog()->property("month").value<QObject *>();
        QMetaObject::invokeMethod(month, "showDate", Q_ARG(QString, QStringLiteral("2024-03-05")));
        // One press then confirm gives a range whose start and end are both that day.
        QVERIFY(m_host->click(dayItem("2024-03-05")));
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        const auto picked = QCoro::waitFor(std::move(task));
        QVERIFY(picked);
        QCOMPARE(picked->first, QDate(2024, 3, 5));
        QCOMPARE(picked->second, QDate(2024, 3, 5));
    }

    // With the Jalali choice, the Gregorian range picker opens on the range it is given.
    void gregorianRangeOpensOnItsRange_data()
    {
        // Each row gives the text the start and end fields show for 2024-02-01 and 2024-03-01:
        // 1402/11/12 and 1402/12/11 with Jalali, ISO dates with Gregorian.
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::newRow("Jalali") << false << "1402/11/12" << "1402/12/11";
        QTest::newRow("Gregorian") << true << "2024-02-01" << "2024-03-01";
    }
    void gregorianRangeOpensOnItsRange()
    {
        QFETCH(bool, gregorian);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        useCalendar(gregorian);
        const DateRange initial(QDate(2024, 2, 1), QDate(2024, 3, 1));
        auto task = DatePickers::pickGregorianRange(nullptr, QDate(2000, 1, 1), initial, QDate(2036, 1, 1));
        QVERIFY(m_host->waitForDialog());
        QQuickItem *start = m_host->item(QStringLiteral("startText"));
        QQuickItem *end = m_host->item(QStringLiteral("endText"));
        QVERIFY(start && end);
        QCOMPARE(start->property("value").toString(), startText);
        QCOMPARE(end->property("value").toString(), endText);
        // Confirming without touching anything returns the starting range unchanged.
        QVERIFY(m_host->click(QStringLiteral("confirmButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<DateRange>(initial));
    }

    // From QML: the same pickers through AppCalendar's tasks.
    void fromQml_data()
    {
        // Each row holds a QML call whose result has a then method, the object names to click in
        // order, and the fields the answer must carry.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QVariantMap>("expected"); // empty: cancelled
        QTest::newRow("date")
            << R"(AppCalendar.pickDate("1385/08/01", "2024-03-05", "1450/09/01"))"
            << QStringList{"day_2024-03-10", "confirmButton"}
            << QVariantMap{{"date", "2024-03-10"}, {"jalali", "1402/12/20"}, {"year", 1402}, {"month", 12}, {"day", 20}};
        QTest::newRow("date, cancelled") << R"(AppCalendar.pickDate("1385/08/01", "2024-03-05", "1450/09/01"))"
                                         << QStringList{"day_2024-03-10", "cancelButton"} << QVariantMap{};
        QTest::newRow("range")
            << R"(AppCalendar.pickRange("1402/12/01", "1402/12/29"))"
            << QStringList{"day_2024-03-01", "day_2024-03-10", "confirmButton"}
            << QVariantMap{{"start", "2024-03-01"}, {"end", "2024-03-10"}, {"jalaliStart", "1402/12/11"}, {"jalaliEnd", "1402/12/20"}};
        QTest::newRow("Gregorian range, kept as opened")
            << R"(AppCalendar.pickGregorianRange("2000-01-01", "2024-03-01", "2024-03-04", "2036-01-01"))"
            << QStringList{"confirmButton"}
            << QVariantMap{{"start", "2024-03-01"}, {"end", "2024-03-04"}, {"jalaliStart", "1402/12/11"}, {"jalaliEnd", "1402/12/14"}};
    }
    void fromQml()
    {
        QFETCH(QString, call);
        QFETCH(QStringList, clicks);
        QFETCH(QVariantMap, expected);
        useCalendar(false);
        QQmlComponent c(m_engine);
        // The QML caller stores the answer and sets answered inside the then callback; go is
        // invoked from C++ to start the call.
        c.setData(QStringLiteral("import QtQuick\nimport Ravanik\nQtObject {\n"
                                 "  property bool answered: false\n  property var result\n"
                                 "  function go() { %1.then(function(r) { result = r; answered = true }) }\n}")
                      .arg(call)
                      .toUtf8(),
                  QUrl(QStringLiteral("qrc:/test/Caller.qml")));
        std::unique_ptr<QObject> caller(c.create());
        QVERIFY2(caller, qPrintable(c.errorString()));
        QMetaObject::invokeMethod(caller.get(), "go");
        QVERIFY(m_host->waitForDialog());
        for (const QString &name : clicks)
            QVERIFY2(m_host->click(name), qPrintable(name));
        // Polled because the callback runs only after the picker answers.
        QTRY_VERIFY(caller->property("answered").toBool());
        QVariant result = caller->property("result");
        // A var property may hold the answer wrapped as a QJSValue; it is turned into a plain
        // QVariant before comparing.
        if (result.userType() == qMetaTypeId<QJSValue>())
            result = result.value<QJSValue>().toVariant();
        if (expected.isEmpty()) {
            // A cancelled call answers undefined or null.
            QVERIFY2(!result.isValid() || result.isNull(), qPrintable(result.toString()));
            return;
        }
        const QVariantMap got = result.toMap();
        // Only the expected keys are compared, each as a string, so 1402 matches "1402" and extra
        // keys in the answer are ignored.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(got.value(it.key()).toString(), it.value().toString());
    }

    // An accept that the bounds or the kind of picker do not allow is refused.
    void requestRefusesWhatItDoesNotOffer()
    {
        useCalendar(false);
        auto task = DatePickers::pickDate(nullptr, jalali(1402, 12, 10), jalali(1402, 12, 15), jalali(1402, 12, 20));
        QVERIFY(m_host->waitForDialog());
        // The request behind the dialog takes ISO dates and returns whether it accepted them.
        auto *request = m_host->dialog()->property("request").value<PickerRequest *>();
        QVERIFY(request);
        // 2024-02-28 is 1402/12/09, one day before the first bound; a two-date accept is refused
        // by a single-date picker, and text that is not a date is refused.
        QVERIFY(!request->accept(QStringLiteral("2024-02-28")));               // before the first day
        QVERIFY(!request->accept(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02"))); // a range
        QVERIFY(!request->accept(QStringLiteral("tomorrow")));
        // Refused accepts leave the request unanswered.
        QVERIFY(!request->done());
        // 2024-03-01 is 1402/12/11, inside the bounds, and becomes the answer; a second accept is
        // refused and the first answer stands.
        QVERIFY(request->accept(QStringLiteral("2024-03-01")));
        QVERIFY(!request->accept(QStringLiteral("2024-03-02"))); // answers once
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<JalaliDate>(jalali(1402, 12, 11)));
    }
};

RAVANIK_TEST_MAIN(UiPickers)
#include "ui_pickers.moc"
