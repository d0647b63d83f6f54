// Screenshots of an alert over a dialog in Persian (right to left) and English,
// with a check that the bar's icon sits at the start of its line in each.
#include "../unit/test_support.h"
#include "screenshot_support.h"
#include "item_lookup.h"

#include "core/alert.h"
#include "core/translator.h"
#include "main/app_main.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>

// Builds one QML window per language row with the shared widgets, a delete dialog and the alert
// bar, photographs it, and measures the bar's layout. The engine made in initTestCase is reused by
// every row.
class UiSharedParts : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        // The engine lives for the whole run. Each row creates its own component on it and
        // destroys it again.
        m_engine = app_main::createEngine();
    }

    void dialogAndAlert_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << "fa";
        QTest::newRow("en") << "en";
    }
    void dialogAndAlert()
    {
        QFETCH(QString, language);
        // The language is set before the component is created, so qsTr and Language.rtl are
        // evaluated in this row's language when the window is built.
        Translator::instance().setLanguage(language);
        // Emptied so the bar shows only the alert raised below, not one left by an earlier row.
        AlertQueue::instance().clear();
        QQmlComponent c(m_engine);
        // The column and the alert bar are mirrored when Language.rtl is true. The bar is parented
        // to the overlay with z 100, so it draws above the dialog opened below.
        c.setData("import QtQuick\nimport QtQuick.Controls\nimport Ravanik\n"
                  "ApplicationWindow {\n"
                  "  width: 410; height: 770; visible: true; color: ThemeMode.theme.scaffold\n"
                  "  font.family: \"Vazirmatn\"; locale: Qt.locale(Language.rtl ? \"fa_IR\" : \"en_US\")\n"
                  "  property alias dialog: d\n"
                  "  Column { anchors.fill: parent; anchors.margins: 16; spacing: 12\n"
                  "    LayoutMirroring.enabled: Language.rtl; LayoutMirroring.childrenInherit: true\n"
                  "    TitleWidget { width: parent.width; title: qsTr(\"delete\") }\n"
                  "    AppButton { width: parent.width; text: qsTr(\"yes\"); iconName: \"check\"; pressedAction: function() {} }\n"
                  "    AppButton { width: parent.width; text: qsTr(\"no\"); isLoading: true; pressedAction: function() {} }\n"
                  "    EmptyWidget { width: parent.width; height: 220 }\n"
                  "  }\n"
                  "  DeleteDialog { id: d }\n"
                  "  AlertBar { parent: Overlay.overlay; z: 100; LayoutMirroring.enabled: Language.rtl; LayoutMirroring.childrenInherit: true }\n"
                  "}",
                  QUrl(QStringLiteral("qrc:/test/Shot.qml")));
        // The unique_ptr destroys the window at the end of each row. A creation failure leaves
        // root null, and the check below prints the component's error string.
        std::unique_ptr<QObject> root(c.create());
        QVERIFY2(root, qPrintable(c.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(windowReady(window));
        // The dialog is reached through the root's dialog alias and opened before the alert is
        // raised, so the screenshot shows the bar over the open dialog.
        QMetaObject::invokeMethod(root->property("dialog").value<QObject *>(), "open");
        alert::alert(language == QLatin1String("fa") ? QStringLiteral("تراکنش با موفقیت ذخیره شد") : QStringLiteral("The transaction was saved"),
                     language == QLatin1String("fa") ? QStringLiteral("تراکنش‌ها") : QStringLiteral("Transactions"));
        const QImage shot = saveScreenshot(window, QStringLiteral("shared_parts_") + language);
        QVERIFY(showsSomething(shot));

        auto *title = window->findChild<QQuickItem *>(QStringLiteral("alertTitle"));
        auto *box = window->findChild<QQuickItem *>(QStringLiteral("alertBox"));
        QVERIFY(title && box);
        // This is the left edge of the title in the box's own coordinates. In Persian the icon
        // sits on the right, so the text starts near 0, under a quarter of the width. In English
        // the icon comes first, so the text starts past 20.
        const qreal titleX = title->mapToItem(box, QPointF(0, 0)).x();
        // The icon is at the start: left in English, right in Persian, so the text block
        // begins further from the left edge in English than in Persian.
        if (language == QLatin1String("fa"))
            QVERIFY2(titleX < box->width() / 4, "Persian bar: text should start at the left of the icon");
        else
            QVERIFY2(titleX > 20, "English bar: text should follow the icon");
    }
};

RAVANIK_TEST_MAIN(UiSharedParts)
#include "ui_shared_parts.moc"
