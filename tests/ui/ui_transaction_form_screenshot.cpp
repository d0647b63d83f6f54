// Screenshots of the transaction form (new, as a dialog; edit, as a bottom sheet),
// the time picker, the crop view and a column of transaction cards, in Persian
// (right to left) and English, with checks of what the cards say.
#include "../unit/test_support.h"
#include "form_host.h"
#include "screenshot_support.h"

#include "controllers/transaction_controller.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "models/transaction.h"
#include "services/app_calendar.h"

#include <QQmlApplicationEngine>
#include <QTextLayout>

namespace {

// Sample cards, as the lists give them: a transaction and the card's settings.
const QByteArray kCards = R"(
    readonly property var samples: [
        { transaction: { id: 1, type: "credit", contact: "احمد کریمی", transaction_no: 12, amount: 1500000,
                         balance_after: 250000.5, transaction_date: "2025-01-05 14:30:12", currency: "افغانی" },
          showContact: true, showTime: true },
        { transaction: { id: 2, type: "debit", contact: "  ", transaction_no: null, amount: 320.75,
                         balance_after: -1500, transaction_date: "2025-01-05", currency: "افغانی" },
          showContact: true, showTime: true },
        { transaction: { id: 3, type: "debit", contact: "Rahim Traders", transaction_no: 7, amount: 45000,
                         balance_after: -46500, transaction_date: "2025-01-06 09:05", currency: "" },
          showContact: true, showTime: true },
        { transaction: { id: 4, type: "credit", contact: "شرکت بازرگانی و حمل و نقل بین المللی ستاره شمال", transaction_no: 130,
                         amount: 999999999999, balance_after: 1000000000000, transaction_date: "2025-01-06 23:59", currency: "AFN" },
          showContact: true, showTime: true },
        { transaction: { id: 5, type: "credit", contact: "Karim", transaction_no: 3, amount: 2500,
                         balance_after: 0, transaction_date: "2025-02-10 08:00", currency: "AFN" },
          showContact: false, showTime: false, currency: "USD" }
    ]
    Flickable {
        anchors.fill: parent
        contentHeight: cards.implicitHeight + 24
        Column {
            id: cards
            x: 12; y: 12
            width: parent.width - 24
            spacing: 10
            LayoutMirroring.enabled: Language.rtl
            LayoutMirroring.childrenInherit: true
            Repeater {
                model: samples
                TransactionCard {
                    required property var modelData
                    required property int index
                    objectName: "card" + index
                    width: cards.width
                    transaction: modelData.transaction
                    currency: modelData.currency === undefined ? null : modelData.currency
                    showContact: modelData.showContact
                    showTime: modelData.showTime
                }
            }
        }
    }
)";

// Whether the minus sign of a negative amount is drawn to the left of its digits
// in a line of that direction.
bool minusOnTheLeft(const QString &text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    const int minus = int(text.indexOf(u'-'));
    return line.cursorToX(minus + 1) < line.cursorToX(minus + 2);
}

// Whether the currency is drawn before the amount in reading order (left of it on a
// left-to-right screen, right of it on a right-to-left one), laid out as a text item
// lays it out: the line's direction taken from the text itself.
bool currencyBeforeAmount(const QString &text, const QString &currency, bool rtl)
{
    // No text option is set, so the line's direction comes from the text itself, as in a text
    // item.
    QTextLayout layout(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    // c is where the currency starts and digit the first digit in the string; digit stays -1 when
    // there is none.
    const int c = int(text.indexOf(currency));
    int digit = -1;
    for (int i = 0; i < text.size() && digit < 0; ++i)
        if (text.at(i).isDigit())
            digit = i;
    const qreal currencyX = line.cursorToX(c), digitX = line.cursorToX(digit);
    // For "افغانی 320.75" on a right-to-left screen the currency must lie right of the first
    // digit; on a left-to-right one, left of it.
    return rtl ? currencyX > digitX : currencyX < digitX;
}

// Removes the Unicode bidirectional isolate, embedding and mark characters, so comparisons see
// only the visible text.
QString plain(QString text)
{
    for (char16_t mark : {0x2066, 0x2068, 0x2069, 0x202A, 0x202C, 0x200E, 0x200F})
        text.remove(QChar(mark));
    return text;
}

} // namespace

class UiTransactionFormScreenshot : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;

private slots:
    void initTestCase()
    {
        // Set before the engine is created, so anything that reads RAVANIK_BACKEND_URL while
        // starting sees this address.
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:9/api");
        app_main::setIdentity();
        m_engine = app_main::createEngine();
    }
    void cleanupTestCase()
    {
        delete m_engine;
        m_engine = nullptr;
    }

    // Each row gives a language and the morning and evening markers its cards are expected to show
    // after the time.
    void cards_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("am");
        QTest::addColumn<QString>("pm");
        QTest::newRow("fa") << u"fa"_qs << u"ق.ظ"_qs << u"ب.ظ"_qs;
        QTest::newRow("ps") << u"ps"_qs << u"غ.م"_qs << u"غ.و"_qs;
        QTest::newRow("en") << u"en"_qs << u"AM"_qs << u"PM"_qs;
    }
    void cards()
    {
        QFETCH(QString, language);
        QFETCH(QString, am);
        QFETCH(QString, pm);
        Translator::instance().setLanguage(language);
        // The window shows the column of the five sample cards from kCards.
        FormHost host(m_engine, kCards);
        QVERIFY(host.window());
        QVERIFY(windowReady(host.window()));
        // Saved under a name per language; the check then asks only that the picture shows
        // something.
        const QImage shot = saveScreenshot(host.window(), u"transaction_cards_"_qs + language);
        QVERIFY(showsSomething(shot));

        // Finds the card by the objectName the Repeater gives it ("card" plus index), then the
        // named child, and strips direction marks from its text.
        auto text = [&](int card, const char *name) {
            return plain(childItem(childItem(host.window()->contentItem(), qPrintable(u"card%1"_qs.arg(card))), name)
                             ->property("text").toString());
        };
        // A credit with the contact's name, number and time.
        QCOMPARE(text(0, "title"), u"احمد کریمی"_qs);
        // 14:30:12 is shown as 2:30 with the evening marker; the seconds are dropped.
        QCOMPARE(text(0, "subLine"), u"#12 • 2:30 "_qs + pm);
        // 1500000 is shown with thousands separators and one decimal, the currency first in the
        // string.
        QCOMPARE(text(0, "amount"), u"افغانی 1,500,000.0"_qs);
        QCOMPARE(text(0, "balance"), trk("balance") + u": افغانی 250,000.5"_qs);
        // A debit of a blank name: the type label; no number and no time: the date alone.
        QCOMPARE(text(1, "title"), trk("debit"));
        QCOMPARE(text(1, "subLine"), AppCalendar::format(u"2025-01-05"_qs));
        QCOMPARE(text(1, "amount"), u"افغانی 320.75"_qs);
        // -1500 becomes "-1,500.0" after the currency.
        QCOMPARE(text(1, "balance"), trk("balance") + u": افغانی -1,500.0"_qs);
        // A negative balance keeps its minus in front of the digits, also inside
        // right-to-left text.
        const QString raw = childItem(childItem(host.window()->contentItem(), "card1"), "balance")->property("text").toString();
        QVERIFY(minusOnTheLeft(raw, Translator::instance().layoutDirection()));
        // A Persian currency name keeps its place before the amount on both screens
        // (an English line that began with it used to read right to left).
        const bool rtl = Translator::instance().layoutDirection() == Qt::RightToLeft;
        // Only cards 0 and 1 carry the Persian currency name.
        for (int card : {0, 1})
            for (const char *name : {"amount", "balance"}) {
                const QString shown =
                    childItem(childItem(host.window()->contentItem(), qPrintable(u"card%1"_qs.arg(card))), name)
                        ->property("text").toString();
                QVERIFY2(currencyBeforeAmount(shown, u"افغانی"_qs, rtl), qPrintable(shown));
            }
        auto *arrow = childItem(childItem(host.window()->contentItem(), "card1"), "typeArrow");
        // A debit shows the north_east arrow in #D32F2F; the credit of card 0 shows south_west.
        QCOMPARE(arrow->property("text").toString(), u"north_east"_qs);
        QCOMPARE(arrow->property("color").value<QColor>(), QColor(u"#D32F2F"_qs));
        QCOMPARE(childItem(childItem(host.window()->contentItem(), "card0"), "typeArrow")->property("text").toString(), u"south_west"_qs);
        // No currency: the amount alone.
        QCOMPARE(text(2, "amount"), u"45,000.0"_qs);
        QCOMPARE(text(2, "subLine"), u"#7 • 9:05 "_qs + am);
        // The card's own currency wins; the type label and the date when asked.
        QCOMPARE(text(4, "title"), trk("credit"));
        QCOMPARE(text(4, "amount"), u"USD 2,500.0"_qs);
        QCOMPARE(text(4, "subLine"), u"#3 • "_qs + AppCalendar::format(u"2025-02-10 08:00"_qs));
        // Everything shown is in ASCII digits.
        for (int i = 0; i < 5; ++i)
            for (const char *name : {"subLine", "amount", "balance"})
                for (QChar c : text(i, name))
                    QVERIFY2(!(c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) && !(c.unicode() >= 0x0660 && c.unicode() <= 0x0669),
                             qPrintable(text(i, name)));
    }

    // The lists hand the card their Transaction records.
    void cardTakesATransactionRecord()
    {
        // A Transaction from C++ is set as the card's transaction property through a QVariant.
        Translator::instance().setLanguage(u"en"_qs);
        FormHost host(m_engine, "TransactionCard { objectName: \"recordCard\"; width: 386; showContact: true; showTime: true }");
        QVERIFY(windowReady(host.window()));
        Transaction t;
        t.id = 9;
        t.contactId = 3;
        t.transactionNo = 21;
        t.type = u"debit"_qs;
        t.amount = 1234567.5;
        t.balanceAfter = -20;
        t.transactionDate = u"2025-03-07 21:15:00"_qs;
        t.currency = u"AFN"_qs;
        t.contact = u"Hamid"_qs;
        QQuickItem *card = childItem(host.window()->contentItem(), "recordCard");
        QVERIFY(card);
        card->setProperty("transaction", QVariant::fromValue(t));
        QCOMPARE(plain(childItem(card, "title")->property("text").toString()), u"Hamid"_qs);
        // 21:15:00 reads 9:15 PM in English.
        QCOMPARE(plain(childItem(card, "subLine")->property("text").toString()), u"#21 • 9:15 PM"_qs);
        QCOMPARE(plain(childItem(card, "amount")->property("text").toString()), u"AFN 1,234,567.5"_qs);
        // -20 keeps a minus and gains one decimal: "-20.0".
        QCOMPARE(plain(childItem(card, "balance")->property("text").toString()), trk("balance") + u": AFN -20.0"_qs);
        QCOMPARE(childItem(card, "typeArrow")->property("text").toString(), u"north_east"_qs);
    }

    // New forms and edit sheets, each in Persian and English.
    void form_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("edit");
        QTest::newRow("fa new") << u"fa"_qs << false;
        QTest::newRow("en new") << u"en"_qs << false;
        QTest::newRow("fa edit sheet") << u"fa"_qs << true;
        QTest::newRow("en edit sheet") << u"en"_qs << true;
    }
    void form()
    {
        QFETCH(QString, language);
        QFETCH(bool, edit);
        Translator::instance().setLanguage(language);
        // A large grey word behind the form, so the screenshot shows what the dialog covers.
        FormHost host(m_engine, "Text { anchors.centerIn: parent; text: \"Ravanik\"; font.pixelSize: 40; color: \"#888\" }");
        QVERIFY(windowReady(host.window()));
        // Passed to the form as its controller; it lives on the stack until the end of the method,
        // after the form has closed.
        TransactionController controller;
        QVariantMap props{{u"controller"_qs, QVariant::fromValue<QObject *>(&controller)}};
        // An edit fills the controller with a whole record and opens as a sheet; a new form sets
        // each field one by one instead.
        if (edit) {
            Transaction t;
            t.id = 31;
            t.contactId = 4;
            t.transactionNo = 12;
            t.type = u"debit"_qs;
            t.amount = 2500;
            t.transactionDate = u"2025-01-05 09:10"_qs;
            t.description = language == u"fa" ? u"خرید آرد و روغن"_qs : u"Flour and oil"_qs;
            controller.setData(t);
            props.insert({{u"type"_qs, u"debit"_qs}, {u"color"_qs, u"#D32F2F"_qs}, {u"contactId"_qs, 4},
                          {u"transactionId"_qs, 31}, {u"isEdit"_qs, true}, {u"asSheet"_qs, true}});
        } else {
            controller.clearForm();
            controller.setNumberController(u"5"_qs);
            controller.setAmountController(u"1250000"_qs);
            controller.setDescriptionController(language == u"fa" ? u"فروش نقدی"_qs : u"Cash sale"_qs);
            controller.setDate(u"2025-01-05"_qs);
            controller.setTime(u"14:30"_qs);
            // English shows the 12-hour text, other languages the 24-hour one.
            controller.setTimeText(language == u"en" ? u"2:30 PM"_qs : u"14:30"_qs);
            props.insert({{u"type"_qs, u"credit"_qs}, {u"color"_qs, u"#2E7D32"_qs}, {u"contactId"_qs, 4}});
        }
        Navigator::instance().openDialog(u"widgets/TransactionForm"_qs, props);
        QVERIFY(host.waitFor("transactionForm"));
        QObject *form = host.find("transactionForm");
        QTRY_VERIFY(form->property("opened").toBool());
        const QString name = u"transaction_form_"_qs + language + (edit ? u"_edit_sheet"_qs : QString());
        const QImage shot = saveScreenshot(host.window(), name);
        QVERIFY(showsSomething(shot));
        // The form must lie wholly within the window's height.
        const qreal y = form->property("y").toReal(), h = form->property("height").toReal();
        QVERIFY(y >= 0 && y + h <= host.window()->height());
        QCOMPARE(childItem(form, "deleteButton")->isVisible(), edit);
        // Visible in all four rows, since both amounts are non-zero.
        QVERIFY(childItem(form, "amountWords")->isVisible());
        Navigator::instance().back();
        QVERIFY(host.waitFor("transactionForm", false));
    }

    void timePicker_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << u"fa"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    void timePicker()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        FormHost host(m_engine);
        QVERIFY(windowReady(host.window()));
        // 14 and 5 must read "14:05" in both languages once marks are stripped.
        Navigator::instance().openDialog(u"widgets/pickers/TimePickerDialog"_qs, {{u"hour"_qs, 14}, {u"minute"_qs, 5}});
        QVERIFY(host.waitFor("timePicker"));
        const QImage shot = saveScreenshot(host.window(), u"time_picker_"_qs + language);
        QVERIFY(showsSomething(shot));
        QCOMPARE(plain(childItem(host.find("timePicker"), "pickedText")->property("text").toString()), u"14:05"_qs);
        Navigator::instance().back();
        QVERIFY(host.waitFor("timePicker", false));
    }

    void cropView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fa") << u"fa"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    void cropView()
    {
        QFETCH(QString, language);
        Translator::instance().setLanguage(language);
        FormHost host(m_engine);
        QVERIFY(windowReady(host.window()));
        // A receipt-like picture: white paper with lines, on a dark table.
        QImage img(600, 900, QImage::Format_RGB32);
        img.fill(QColor(u"#5D4037"_qs));
        for (int y = 80; y < 820; ++y)
            for (int x = 120; x < 480; ++x)
                img.setPixel(x, y, (y % 40 < 3 && x > 150 && x < 450) ? qRgb(90, 90, 90) : qRgb(250, 250, 245));
        // Written to the temporary folder and removed at the end of the test.
        const QString path = QDir(QDir::tempPath()).filePath(u"ravanik-crop-shot.png"_qs);
        QVERIFY(img.save(path));
        Navigator::instance().openDialog(u"widgets/CropView"_qs,
                                         {{u"source"_qs, QUrl::fromLocalFile(path)}, {u"requestId"_qs, 0}});
        QVERIFY(host.waitFor("cropView"));
        QObject *view = host.find("cropView");
        // Waits until the picture's status is 1, ready.
        QTRY_COMPARE(childItem(view, "picture")->property("status").toInt(), 1);
        // The crop rectangle is given as fractions of the picture: 0.2 × 600 = 120 and 0.6 × 600 =
        // 360 match the paper's left edge and width, and 0.09 × 900 = 81 and 0.82 × 900 = 738 come
        // close to its top and height.
        QMetaObject::invokeMethod(view, "setRatio", Q_ARG(QVariant, 0.0));
        view->setProperty("cx", 0.2);
        view->setProperty("cy", 0.09);
        view->setProperty("cw", 0.6);
        view->setProperty("ch", 0.82);
        const QImage shot = saveScreenshot(host.window(), u"crop_view_"_qs + language);
        QVERIFY(showsSomething(shot));
        Navigator::instance().back();
        QVERIFY(host.waitFor("cropView", false));
        QFile::remove(path);
    }
};

// The test's main function, made by the project's macro for this class.
RAVANIK_TEST_MAIN(UiTransactionFormScreenshot)
#include "ui_transaction_form_screenshot.moc"
