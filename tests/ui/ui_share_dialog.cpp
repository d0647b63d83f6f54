// The share dialog of a finished document as the user meets it: opened through
// Navigator as a route of the application's RouteHost, answered with real clicks or
// left with Escape, a press outside or the route closing; screenshots in Persian
// (right to left) and English.
#include "../unit/test_support.h"
#include "app_window.h"
#include "picker_host.h"
#include "screenshot_support.h"

#include "core/navigator.h"
#include "core/share_choice.h"
#include "core/translator.h"
#include "main/app_main.h"

#include <QCoroTask>
#include <QQmlApplicationEngine>
#include <memory>

namespace {

// A question to the share dialog, asked at once; `done` once it has its answer.
struct Asked
{
    bool done = false;
    std::optional<ShareTarget> target;
    QCoro::Task<void> task;
};

std::shared_ptr<Asked> ask()
{
    auto asked = std::make_shared<Asked>();
    auto run = [](std::shared_ptr<Asked> a) -> QCoro::Task<void> {
        a->target = co_await ShareChoice::ask(trk("share_document"));
        a->done = true;
    };
    asked->task = run(asked);
    return asked;
}

} // namespace

class UiShareDialog : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<PickerHost> m_host;
    AppWindow m_app;
    int m_routes = 0;

    // The dialog is open and done with its opening transition.
    bool waitForDialog() const
    {
        if (!QTest::qWaitFor([this] { return m_app.item(QStringLiteral("option_open")) != nullptr; }, 10000))
            return false;
        QTest::qWait(300);
        return true;
    }
    bool waitForNoDialog() const
    {
        return QTest::qWaitFor([this] { return !m_app.item(QStringLiteral("option_open")); }, 10000);
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        Translator::instance().setLanguage(QStringLiteral("fa"));
        m_engine = app_main::createEngine();
        m_host = std::make_unique<PickerHost>(m_engine);
        m_app.window = m_host->window();
        QVERIFY(m_app.window);
        // Active too: Escape is a shortcut, and it reaches the active window only.
        QVERIFY(windowReady(m_app.window));
        m_routes = Navigator::instance().depth();
    }
    // No dialog outlives its test, so no question stays unanswered.
    void cleanup()
    {
        while (Navigator::instance().isDialog(Navigator::instance().topRoute()))
            Navigator::instance().back();
        QVERIFY(waitForNoDialog());
    }
    void cleanupTestCase()
    {
        m_host.reset();
        delete m_engine;
        m_engine = nullptr;
    }

    // Each option answers with its target; the rows read from the start edge: the
    // icon first, at the right in Persian and at the left in English.
    void choosing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("target");
        QTest::newRow("fa copy") << "fa" << "option_copy" << int(ShareTarget::Copy);
        QTest::newRow("en save") << "en" << "option_save" << int(ShareTarget::SaveAs);
        QTest::newRow("fa open") << "fa" << "option_open" << int(ShareTarget::Open);
    }
    void choosing()
    {
        QFETCH(QString, language);
        QFETCH(QString, option);
        QFETCH(int, target);
        Translator::instance().setLanguage(language);
        const auto asked = ask();
        QVERIFY(waitForDialog());
        const QImage shot = saveScreenshot(m_app.window, QStringLiteral("share_dialog_") + language, 400);
        QVERIFY(showsSomething(shot));

        QQuickItem *row = m_app.item(QStringLiteral("option_copy"));
        QVERIFY(row);
        QQuickItem *content = row->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        // The label's own text, and where the row's icon stands against it.
        QQuickItem *label = nullptr;
        QQuickItem *icon = nullptr;
        for (QQuickItem *child : content->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->property("name").toString() == QLatin1String("content_copy"))
                icon = child;
            else if (child->property("text").toString() == trk("share_copy_file"))
                label = child;
        }
        QVERIFY(icon && label);
        const qreal iconX = icon->mapToScene(QPointF(0, 0)).x();
        const qreal labelX = label->mapToScene(QPointF(0, 0)).x();
        QCOMPARE(iconX > labelX, language == QLatin1String("fa"));

        QVERIFY(m_app.click(option));
        QTRY_VERIFY_WITH_TIMEOUT(asked->done, 3000);
        QCOMPARE(asked->target, std::optional<ShareTarget>(ShareTarget(target)));
        QVERIFY(waitForNoDialog());
        QCOMPARE(Navigator::instance().depth(), m_routes);
    }

    // Every way of leaving without a choice answers none.
    void dismissing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("press outside") << "outside";
        QTest::newRow("route closed") << "back";
    }
    void dismissing()
    {
        QFETCH(QString, how);
        Translator::instance().setLanguage(QStringLiteral("en"));
        const auto asked = ask();
        QVERIFY(waitForDialog());
        if (how == QLatin1String("escape"))
            QTest::keyClick(m_app.window, Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(m_app.window, Qt::LeftButton, {}, QPoint(8, 8));
        else
            Navigator::instance().back();
        QTRY_VERIFY_WITH_TIMEOUT(asked->done, 3000);
        QCOMPARE(asked->target, std::nullopt);
        QVERIFY(waitForNoDialog());
        QCOMPARE(Navigator::instance().depth(), m_routes);
    }
};

RAVANIK_TEST_MAIN(UiShareDialog)
#include "ui_share_dialog.moc"
