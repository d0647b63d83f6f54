// Screenshots of both pickers in Persian (right to left) and English, in both
// calendars, each checked to fit the application's window.
#include "../unit/test_support.h"
#include "picker_host.h"
#include "screenshot_support.h"

#include "constants/local_store.h"
#include "core/date_pickers.h"
#include "services/app_calendar.h"

#include <QCoroTask>
#include <QTemporaryDir>

// Each row of shot_data sets the language and calendar, starts a single-date or range pick as a
// coroutine task, and waits for its dialog. For the years row it then clicks the month title to
// switch to the year view. The window is saved as a screenshot named after the row, and the
// dialog's frame must lie inside the window with its content not overflowing. A back step then
// closes the dialog, which must end the task with false. initTestCase must run first, since it
// opens the store in a temporary directory and builds the engine and picker host that every row
// shares.
class UiPickersScreenshot : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<PickerHost> m_host;
    QTemporaryDir m_storeDir;

private slots:
    void initTestCase()
    {
        LocalStore::instance().open(m_storeDir.path());
        app_main::setIdentity();
        m_engine = app_main::createEngine();
        m_host = std::make_unique<PickerHost>(m_engine);
        QVERIFY(m_host->window());
        QVERIFY(windowReady(m_host->window()));
    }
    void cleanupTestCase() { m_host.reset(); }

    void shot_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("years");
        QTest::newRow("date_fa_jalali") << "fa" << false << false << false;
        QTest::newRow("range_fa_jalali") << "fa" << false << true << false;
        QTest::newRow("date_fa_gregorian") << "fa" << true << false << false;
        QTest::newRow("years_fa_jalali") << "fa" << false << false << true;
        QTest::newRow("date_ps_jalali") << "ps" << false << false << false;
        QTest::newRow("date_en_gregorian") << "en" << true << false << false;
        QTest::newRow("range_en_gregorian") << "en" << true << true << false;
        QTest::newRow("date_en_jalali") << "en" << false << false << false;
    }
    void shot()
    {
        QFETCH(QString, language);
        QFETCH(bool, gregorian);
        QFETCH(bool, range);
        QFETCH(bool, years);
        Translator::instance().setLanguage(language);
        AppCalendar::setGregorian(gregorian);

        const JalaliDate first{1385, 8, 1}, last{1450, 9, 1};
        // The task runs at once up to its first co_await, which opens the dialog. The lambdas
        // capture nothing and take the dates by value, so the coroutine keeps its own copies after
        // the temporary lambda is gone.
        QCoro::Task<bool> task = range
            ? [](JalaliDate f, JalaliDate l) -> QCoro::Task<bool> {
                  co_return bool(co_await DatePickers::pickGregorianRange(
                      nullptr, f.toDate(), DateRange(QDate(2024, 3, 5), QDate(2024, 3, 12)), l.toDate()));
              }(first, last)
            : [](JalaliDate f, JalaliDate l) -> QCoro::Task<bool> {
                  co_return bool(co_await DatePickers::pickDate(nullptr, f, JalaliDate{1402, 12, 15}, l));
              }(first, last);
        QVERIFY(m_host->waitForDialog());
        if (years) {
            QVERIFY(m_host->click(QStringLiteral("monthTitle")));
            // Gives the switch to the year view time to finish before the screenshot.
            QTest::qWait(300);
        }
        const QString name = QStringLiteral("pickers_") + QString::fromLatin1(QTest::currentDataTag());
        const QImage image = saveScreenshot(m_host->window(), name, 600);
        QVERIFY(showsSomething(image));

        // Everything of the dialog lies inside the 410 x 770 window.
        auto *content = m_host->dialog()->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && content->parentItem());
        QQuickItem *frame = content->parentItem();
        const QRectF box = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY2(QRectF(0, 0, 410, 770).contains(box),
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // A one-pixel slack allows for fractional item sizes.
        QVERIFY(content->childrenRect().height() <= content->height() + 1);

        Navigator::instance().back();
        // Going back dismisses the dialog, so the pick completes without a choice and the task
        // must yield false.
        QVERIFY(!QCoro::waitFor(std::move(task)));
        QVERIFY(m_host->waitForNoDialog());
    }
};

RAVANIK_TEST_MAIN(UiPickersScreenshot)
#include "ui_pickers_screenshot.moc"
