// Shared screen parts: the alert queue, the confirmation dialogs' single action,
// the busy button, and the rebuilding view's ownership of its controller.
#include "test_support.h"

#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "main/app_main.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace {

// Counts ViewedController::onInit calls. Each test zeroes it after registering the factory.
int g_made = 0;

class ViewedController : public ControllerBase
{
    Q_OBJECT
public:
    void onInit() override { ++g_made; }
};

} // namespace

class TestSharedParts : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine *m_engine = nullptr;

    // Builds a QML snippet with the shared engine and returns it owned. When creation fails it
    // logs the component errors and returns null, so QVERIFY(root) fails rather than
    // dereferencing.
    std::unique_ptr<QObject> make(const QByteArray &qml)
    {
        QQmlComponent c(m_engine);
        c.setData(qml, QUrl(QStringLiteral("qrc:/test/Snippet.qml")));
        std::unique_ptr<QObject> o(c.create());
        if (!o)
            qWarning() << c.errors();
        return o;
    }

    static QObject *child(QObject *root, const char *name)
    {
        // findChild searches all descendants by objectName and returns null when none matches.
        return root->findChild<QObject *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        // Sets the application identity, then builds one engine that all tests in the class share.
        app_main::setIdentity();
        m_engine = app_main::createEngine();
    }

    // Empties the shared alert queue, so alerts from an earlier test cannot show up as the current
    // message.
    void init() { AlertQueue::instance().clear(); }

    void alertsQueueInOrder()
    {
        auto &q = AlertQueue::instance();
        // The first alert shows at once and the other two wait, hence pending 2. Each finished()
        // advances to the next queued alert, and after the third nothing is showing. The call with
        // status false queues like the others.
        alert::alert(QStringLiteral("first"), QStringLiteral("A"));
        alert::alert(QStringLiteral("second"), QStringLiteral("B"), std::nullopt, false);
        alert::alert(QStringLiteral("third"), QStringLiteral("C"));
        QCOMPARE(q.message(), QStringLiteral("first"));
        QCOMPARE(q.pending(), 2);
        q.finished();
        QCOMPARE(q.message(), QStringLiteral("second"));
        q.finished();
        QCOMPARE(q.message(), QStringLiteral("third"));
        q.finished();
        QVERIFY(!q.showing());
    }

    void alertLook_data()
    {
        QTest::addColumn<bool>("status");
        QTest::addColumn<QColor>("given");
        QTest::addColumn<QColor>("shown");
        QTest::addColumn<int>("duration");
        // When no colour is given, status picks the colour. Duration follows status even when a
        // colour is given: success lasts 2000 ms and failure 4000 ms.
        QTest::newRow("success") << true << QColor() << AlertQueue::successColor() << 2000;
        QTest::newRow("failure") << false << QColor() << AlertQueue::failureColor() << 4000;
        QTest::newRow("colour given, success") << true << QColor(Qt::blue) << QColor(Qt::blue) << 2000;
        QTest::newRow("colour given, failure") << false << QColor(Qt::blue) << QColor(Qt::blue) << 4000;
    }
    void alertLook()
    {
        QFETCH(bool, status);
        QFETCH(QColor, given);
        QFETCH(QColor, shown);
        QFETCH(int, duration);
        // An invalid QColor in the table means no colour and becomes nullopt.
        alert::alert(QStringLiteral("m"), QStringLiteral("t"), given.isValid() ? std::optional<QColor>(given) : std::nullopt,
                     status);
        auto &q = AlertQueue::instance();
        QCOMPARE(q.color(), shown);
        QCOMPARE(q.duration(), duration);
        QCOMPARE(q.status(), status);
    }

    void alertBarShowsBackendTextAsPlainText()
    {
        auto root = make("import QtQuick\nimport Ravanik\nItem { width: 400; height: 200; AlertBar {} }");
        QVERIFY(root);
        // The message carries markup. The AlertBar's text must equal it character for character,
        // with textFormat set to PlainText, so the tags are shown rather than rendered.
        alert::alert(QStringLiteral("<b>bold</b> & <a href='x'>link</a>"), QStringLiteral("<i>t</i>"));
        auto *message = child(root.get(), "alertMessage");
        QVERIFY(message);
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(message->property("text").toString(), QStringLiteral("<b>bold</b> & <a href='x'>link</a>"));
    }

    void confirmationDialogsRunTheirActionOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("delete") << "DeleteDialog";
        QTest::newRow("sign out") << "ExitDialog";
    }
    void confirmationDialogsRunTheirActionOnce()
    {
        QFETCH(QString, type);
        // Builds a window around the dialog type named in the row. The alias exposes the dialog,
        // and onYes counts into runs.
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls\nimport Ravanik\n"
                               "ApplicationWindow { width: 410; height: 770; property int runs: 0\n"
                               "  property alias dialog: d\n  " + type.toLatin1() +
                               " { id: d; onYes: function() { runs++ } } }";
        auto root = make(qml);
        QVERIFY(root);
        auto *dialog = root->property("dialog").value<QObject *>();
        // Opening is not instant, so QTRY waits until the dialog is visible.
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("visible").toBool());
        auto *yes = child(dialog, "yesButton");
        QVERIFY(yes);
        // Three clicks in a row must run onYes once. After the count reaches 1 and the dialog
        // closes, a 20 ms wait and a second check give any late extra run time to appear.
        QMetaObject::invokeMethod(yes, "clicked");
        QMetaObject::invokeMethod(yes, "clicked");
        QMetaObject::invokeMethod(yes, "clicked");
        QTRY_COMPARE(root->property("runs").toInt(), 1);
        QTRY_VERIFY(!dialog->property("opened").toBool());
        QTest::qWait(20);
        QCOMPARE(root->property("runs").toInt(), 1);
    }

    void dismissedDialogRunsNothing()
    {
        auto root = make("import QtQuick\nimport QtQuick.Controls\nimport Ravanik\n"
                         "ApplicationWindow { width: 410; height: 770; property int runs: 0\n"
                         "  property alias dialog: d\n  ExitDialog { id: d; onYes: function() { runs++ } } }");
        auto *dialog = root->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The no button closes the dialog without onYes. An open followed at once by close must
        // not run it either.
        QMetaObject::invokeMethod(child(dialog, "noButton"), "clicked");
        QTRY_VERIFY(!dialog->property("opened").toBool());
        QMetaObject::invokeMethod(dialog, "open");
        QMetaObject::invokeMethod(dialog, "close");
        QTest::qWait(20);
        QCOMPARE(root->property("runs").toInt(), 0);
    }

    void busyButtonIgnoresPresses()
    {
        auto root = make("import QtQuick\nimport Ravanik\n"
                         "AppButton { property int runs: 0; text: \"save\"; isLoading: true\n"
                         "  pressedAction: function() { runs++ } }");
        QVERIFY(root);
        // While isLoading is true a click does nothing. Once it is false the click runs
        // pressedAction.
        QMetaObject::invokeMethod(root.get(), "clicked");
        QCOMPARE(root->property("runs").toInt(), 0);
        root->setProperty("isLoading", false);
        QMetaObject::invokeMethod(root.get(), "clicked");
        QCOMPARE(root->property("runs").toInt(), 1);
        // Without an action the button looks disabled and does nothing.
        root->setProperty("pressedAction", QVariant::fromValue(nullptr));
        QVERIFY(root->property("idle").toBool());
        QMetaObject::invokeMethod(root.get(), "clicked");
        QCOMPARE(root->property("runs").toInt(), 1);
    }

    void rebuildingViewDropsTheControllerItCreated()
    {
        auto &reg = ControllerRegistry::instance();
        // Registers the factory before g_made is zeroed. Two views ask for the same type, so one
        // builds the instance and the other finds it.
        reg.lazyPut<ViewedController>([] { return new ViewedController; });
        g_made = 0;
        const QByteArray qml = "import QtQuick\nimport Ravanik\n"
                               "Item { property alias a: a; property alias b: b\n"
                               "  ControllerView { id: a; type: \"ViewedController\" }\n"
                               "  ControllerView { id: b; type: \"ViewedController\" } }";
        auto first = make(qml);
        QVERIFY(first);
        // Exactly one of the two views made the instance; the other found it.
        QVERIFY(first->property("a").value<QObject *>()->property("isCreator").toBool()
                != first->property("b").value<QObject *>()->property("isCreator").toBool());
        // One instance for two views. Destroying the root destroys both views and drops the
        // instance. Building the snippet again makes a new one, so g_made becomes 2.
        QCOMPARE(g_made, 1);
        first.reset();
        QVERIFY(!reg.hasInstance(QStringLiteral("ViewedController")));
        auto second = make(qml);
        QCOMPARE(g_made, 2);
    }

    // A screen that stays finds a fresh instance when the screen that made its
    // controller goes (a page left for another while a second view still shows it).
    void viewThatStaysFindsAFreshController()
    {
        auto &reg = ControllerRegistry::instance();
        reg.lazyPut<ViewedController>([] { return new ViewedController; });
        // Drops any instance left by the previous test, so the first view made here is the
        // creator.
        reg.drop(QStringLiteral("ViewedController"));
        g_made = 0;
        const QByteArray view = "import QtQuick\nimport Ravanik\n"
                                "ControllerView { type: \"ViewedController\" }";
        auto creator = make(view);
        auto stays = make(view);
        QVERIFY(creator->property("isCreator").toBool());
        QVERIFY(!stays->property("isCreator").toBool());
        // When the creator goes, the view that stays gets a new instance and becomes its creator.
        // QTRY waits because this may not finish within reset(). Destroying that view then drops
        // the instance.
        creator.reset();
        QTRY_COMPARE(g_made, 2);
        QVERIFY(stays->property("controller").value<QObject *>());
        QVERIFY(stays->property("isCreator").toBool());
        stays.reset();
        QTRY_VERIFY(!reg.hasInstance(QStringLiteral("ViewedController")));
    }
};

RAVANIK_TEST_MAIN(TestSharedParts)
#include "test_shared_parts.moc"
