// The transaction form on screen: its input filters and checks as tables, the
// pickers, the receipt boxes, what stays offered after a save, and that it fits
// the window.
#include "../unit/test_support.h"
#include "form_host.h"

#include "controllers/transaction_controller.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "models/transaction.h"
#include "platform/image_picker.h"
#include "services/receipt_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace {
// Answers the next pick with a given path.
class ScriptedPicker : public ImagePicker
{
public:
    // This is the path the next pick returns. While it is empty, a pick returns no value, as a
    // cancelled pick would.
    QString next;
    // Answers at once and returns the same path on every call until next changes.
    // pickAndCropAttachesTheKeptPart relies on this for its two picks.
    QCoro::Task<std::optional<QString>> pickImage() override
    {
        std::optional<QString> answer;
        if (!next.isEmpty())
            answer = next;
        co_return answer;
    }
};
} // namespace

// One engine and one FormHost serve the whole run. Each test gets a new TransactionController,
// which is passed into the form as its controller property. cleanup closes every dialog before the
// controller is destroyed, so no form outlives the controller it was given.
class UiTransactionForm : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<FormHost> m_host;
    std::unique_ptr<TransactionController> m_controller;

    QQuickWindow *window() const { return m_host->window(); }
    QObject *form() const { return m_host->find("transactionForm"); }
    QQuickItem *input(const char *field) const
    {
        // The description field is itself the text item. The other fields wrap an inner item named
        // input.
        QObject *f = childItem(form(), field);
        if (f && QByteArray(field) == "descriptionField")
            return qobject_cast<QQuickItem *>(f);
        return childItem(f, "input");
    }
    // Returns an empty string when the field's input cannot be found.
    QString fieldText(const char *field) const { return input(field) ? input(field)->property("text").toString() : QString(); }
    QString errorText(const char *field) const
    {
        // Returns an empty string unless the error item exists and is visible, so a hidden message
        // counts as none.
        QQuickItem *e = childItem(childItem(form(), field), "error");
        return e && e->isVisible() ? e->property("text").toString() : QString();
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = childItem(form(), name);
        // Returns false for a missing item as well as a hidden one.
        return item && item->isVisible();
    }

    bool openForm(QVariantMap props)
    {
        // The controller is added to whatever properties the caller passed, so every opened form
        // is bound to this test's controller.
        props.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(m_controller.get()));
        // Opened through the Navigator, as the app does. The two checks below wait for the form to
        // exist and to be fully opened.
        Navigator::instance().openDialog(QStringLiteral("widgets/TransactionForm"), props);
        // Opened once its entry transition is over (it then focuses the amount).
        return m_host->waitFor("transactionForm")
            && QTest::qWaitFor([&] { return form() && form()->property("opened").toBool(); }, 10000);
    }
    void closeAll()
    {
        // back() is called until the stack is empty. The form then leaves through its own
        // transition, so the wait below lets it go, and the wait's result is ignored.
        while (Navigator::instance().depth() > 0)
            Navigator::instance().back();
        (void)QTest::qWaitFor([&] { return !m_host->find("transactionForm"); }, 10000);
    }
    void typeInto(const char *field, const QString &text)
    {
        QQuickItem *i = input(field);
        QVERIFY(i);
        // typeText sends keys to the window, and they reach whichever item has focus. Focus is
        // forced and awaited first, or the keys would land elsewhere.
        i->forceActiveFocus();
        QTRY_VERIFY(i->hasActiveFocus());
        typeText(window(), text);
    }

private slots:
    void initTestCase()
    {
        // A site root of our own; nothing is fetched from it.
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:9/api");
        app_main::setIdentity();
        // The engine is made once and shared by the host and every form.
        m_engine = app_main::createEngine();
        m_host = std::make_unique<FormHost>(m_engine);
        QVERIFY(window());
        // The window must be exposed before any test clicks or types into it.
        QVERIFY(windowReady(window()));
    }
    void init()
    {
        // Some rows switch to Persian or Pashto, so each test starts again from English.
        Translator::instance().setLanguage(QStringLiteral("en"));
        m_controller = std::make_unique<TransactionController>();
        // clearForm puts the controller into the new-transaction state. In that state the number
        // field proposes a number, for example 1 in editShowsTheTransaction.
        m_controller->clearForm();
    }
    void cleanup()
    {
        closeAll();
        m_controller.reset();
    }
    void cleanupTestCase()
    {
        // The host goes first, then the engine it was built on.
        m_host.reset();
        // Gone while the event loop still runs, so the image loader ends cleanly.
        delete m_engine;
        m_engine = nullptr;
    }

    // What typing or pasting leaves in each field (ASCII digits only in the
    // number and the amount; lengths 9, 15 and 250).
    void inputFilters_data()
    {
        // field is the object name of the form field, typed is the text entered, paste chooses
        // clipboard over keys, and kept is what the field must end up holding.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        const QByteArray number = "numberField", amount = "amountField", description = "descriptionField";
        QTest::newRow("number digits") << number << u"123"_qs << false << u"123"_qs;
        QTest::newRow("number letters dropped") << number << u"1a2b3"_qs << false << u"123"_qs;
        // Each refused character is dropped on its own, so the signs in "-5+.," leave only "5".
        QTest::newRow("number signs dropped") << number << u"-5+.,"_qs << false << u"5"_qs;
        QTest::newRow("number blanks dropped") << number << u" 7 "_qs << false << u"7"_qs;
        // Digits from other scripts are not converted, so the field stays empty.
        QTest::newRow("number persian digits dropped") << number << u"۱۲۳"_qs << false << QString();
        QTest::newRow("number arabic-indic digits dropped") << number << u"٤٥"_qs << false << QString();
        // The number takes 9 digits. The tenth keystroke is refused, leaving "123456789".
        QTest::newRow("number tenth digit refused") << number << u"1234567890"_qs << false << u"123456789"_qs;
        // A paste containing a letter is refused as a whole, unlike typing, where "1a2b3" keeps
        // "123".
        QTest::newRow("number pasted with a letter") << number << u"12x"_qs << true << QString();
        QTest::newRow("amount digits") << amount << u"250"_qs << false << u"250"_qs;
        // The point and the comma are dropped like any other non-digit: "1,500.75" becomes
        // "150075".
        QTest::newRow("amount point and group dropped") << amount << u"1,500.75"_qs << false << u"150075"_qs;
        QTest::newRow("amount persian digits dropped") << amount << u"۱۵۰۰"_qs << false << QString();
        QTest::newRow("amount sixteenth digit refused") << amount << u"1234567890123456"_qs << false
                                                        << u"123456789012345"_qs;
        QTest::newRow("amount pasted digits") << amount << u"9000"_qs << true << u"9000"_qs;
        QTest::newRow("amount pasted persian digits") << amount << u"۹۰۰۰"_qs << true << QString();
        // A paste that is only too long is cut to 15 digits rather than refused.
        QTest::newRow("amount pasted too long") << amount << u"1234567890123456"_qs << true << u"123456789012345"_qs;
        QTest::newRow("description text") << description << u"Rent for May"_qs << false << u"Rent for May"_qs;
        QTest::newRow("description persian") << description << u"اجاره ماه"_qs << false << u"اجاره ماه"_qs;
        QTest::newRow("description 251st character refused") << description << QString(251, u'x') << false
                                                              << QString(250, u'x');
        QTest::newRow("description pasted 300 characters") << description << QString(300, u'y') << true
                                                           << QString(250, u'y');
    }
    void inputFilters()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        // A credit form for contact 4 is opened for each row.
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        QQuickItem *i = input(field.constData());
        QVERIFY(i);
        // Start from an empty field (the number field holds the proposed number).
        QMetaObject::invokeMethod(i, "clear");
        // The paste path puts the text on the clipboard, focuses the field and calls its paste().
        // No keys are sent.
        if (paste) {
            QGuiApplication::clipboard()->setText(typed);
            i->forceActiveFocus();
            QMetaObject::invokeMethod(i, "paste");
        } else {
            typeInto(field.constData(), typed);
        }
        QCOMPARE(fieldText(field.constData()).size(), kept.size());
        QCOMPARE(fieldText(field.constData()), kept);
        // The controller holds what the field holds.
        const QString held = field == "numberField" ? m_controller->numberController()
                           : field == "amountField" ? m_controller->amountController()
                                                    : m_controller->descriptionController();
        // The controller must end up holding the same text as the field.
        QCOMPARE(held, kept);
    }

    void amountWordsFollowTheField()
    {
        Translator::instance().setLanguage(QStringLiteral("en"));
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        // The words stay hidden while the amount is empty.
        QVERIFY(!shown("amountWords"));
        typeInto("amountField", u"1500"_qs);
        QTRY_VERIFY(shown("amountWords"));
        // Persian words in the English interface too.
        QCOMPARE(childItem(form(), "amountWords")->property("text").toString(), u"هزار و پانصد"_qs);
        QQuickItem *i = input("amountField");
        // Four backspaces remove the four digits of "1500" one at a time. Once the field is empty,
        // the words must hide again.
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QCOMPARE(i->property("text").toString(), QString());
        QTRY_VERIFY(!shown("amountWords"));
    }

    // The checks of save: the messages under the fields, and nothing sent.
    void checksOnSave_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("numberMessage");
        QTest::addColumn<QString>("amountMessage");
        // Number rows report the amount_invalid key under the number field, as the table expects.
        // trk translates each key in the test.
        QTest::newRow("number 0") << u"0"_qs << u"250"_qs << u"amount_invalid"_qs << QString();
        QTest::newRow("number 000") << u"000"_qs << u"5"_qs << u"amount_invalid"_qs << QString();
        // An empty amount gives amount_required under the amount field.
        QTest::newRow("empty amount") << u"3"_qs << QString() << QString() << u"amount_required"_qs;
        QTest::newRow("both wrong") << u"0"_qs << QString() << u"amount_invalid"_qs << u"amount_required"_qs;
    }
    void checksOnSave()
    {
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QString, numberMessage);
        QFETCH(QString, amountMessage);
        // Runs in Persian on a debit form.
        Translator::instance().setLanguage(QStringLiteral("fa"));
        QVERIFY(openForm({{u"type"_qs, u"debit"_qs}, {u"contactId"_qs, 4}}));
        // The proposed number is cleared so the row's number is the whole content.
        QMetaObject::invokeMethod(input("numberField"), "clear");
        typeInto("numberField", number);
        typeInto("amountField", amount);
        // Before save nothing is checked.
        QCOMPARE(errorText("numberField"), QString());
        QCOMPARE(errorText("amountField"), QString());
        clickItem(window(), childItem(form(), "saveButton"));
        // Retried because the messages appear only after the click is processed.
        QTRY_COMPARE(errorText("numberField"), numberMessage.isEmpty() ? QString() : trk(numberMessage));
        QCOMPARE(errorText("amountField"), amountMessage.isEmpty() ? QString() : trk(amountMessage));
        // Refused: the form stays open with the input, and nothing is busy.
        QVERIFY(form());
        QCOMPARE(fieldText("numberField"), number);
        QCOMPARE(fieldText("amountField"), amount);
        // A refused save leaves the controller not loading, so nothing was sent.
        QVERIFY(!m_controller->loading());
    }

    void passingInputShowsNoMessage_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        // An empty number with amount 0 passes, even though a number of "0" is refused in
        // checksOnSave.
        QTest::newRow("empty number, amount 0") << QString() << u"0"_qs;
        QTest::newRow("number 007") << u"007"_qs << u"1500"_qs;
        // These are the length limits exactly: 9 digits for the number and 15 for the amount both
        // pass.
        QTest::newRow("nine-digit number, fifteen-digit amount") << u"999999999"_qs << u"999999999999999"_qs;
    }
    void passingInputShowsNoMessage()
    {
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        QMetaObject::invokeMethod(input("numberField"), "clear");
        typeInto("numberField", number);
        typeInto("amountField", amount);
        // The same check save runs, without sending.
        QVERIFY(m_controller->valid());
        QTRY_COMPARE(errorText("numberField"), QString());
        QCOMPARE(errorText("amountField"), QString());
    }

    void checksNeedTheFormOnScreen()
    {
        m_controller->setAmountController(u"5"_qs);
        // With no form on screen the check fails, even for amount 5. It passes while the form is
        // open and fails again after the form closes.
        QVERIFY(!m_controller->valid());
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        QVERIFY(m_controller->valid());
        closeAll();
        QVERIFY(!m_controller->valid());
    }

    void editShowsTheTransaction()
    {
        Transaction t;
        t.id = 31;
        t.contactId = 4;
        t.transactionNo = 12;
        t.type = u"debit"_qs;
        t.amount = 2500;
        t.transactionDate = u"2025-01-05 09:10"_qs;
        t.description = u"Flour"_qs;
        // The transaction is set on the controller before the edit form opens, so the form reads
        // it while opening.
        m_controller->setData(t);
        QVERIFY(openForm({{u"type"_qs, u"debit"_qs}, {u"color"_qs, u"#D32F2F"_qs}, {u"contactId"_qs, 4},
                          {u"transactionId"_qs, 31}, {u"isEdit"_qs, true}}));
        QCOMPARE(fieldText("numberField"), u"12"_qs);
        // A whole amount shows without a decimal point.
        QCOMPARE(fieldText("amountField"), u"2500"_qs);
        QCOMPARE(fieldText("descriptionField"), u"Flour"_qs);
        QVERIFY(shown("deleteButton"));
        // The LRE and PDF direction marks around the time are removed before comparing.
        QCOMPARE(childItem(form(), "timeButton")->property("text").toString().remove(QChar(0x202A)).remove(QChar(0x202C)),
                 u"09:10"_qs);
        // After a save the controller has reset the form for a new transaction:
        // the form no longer offers to delete what it no longer shows.
        m_controller->clearForm();
        // Retried because the form updates from the controller's reset. The new-transaction number
        // 1 is shown, and the form stays open.
        QTRY_VERIFY(!shown("deleteButton"));
        QCOMPARE(fieldText("amountField"), QString());
        QCOMPARE(fieldText("numberField"), u"1"_qs);
        QVERIFY(form());
    }

    void newFormOffersNoDelete()
    {
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        QVERIFY(!shown("deleteButton"));
        // A new credit form is titled with the money_received text.
        QCOMPARE(childItem(form(), "title")->property("text").toString(), trk("money_received"));
    }

    void storedReceiptOnlyFromTheSite_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("shownBox");
        // Both a full URL under the site root and a root-relative path show the stored receipt.
        QTest::newRow("on the site") << u"http://127.0.0.1:9/storage/receipts/a.jpg"_qs << true;
        QTest::newRow("path on the site") << u"/storage/receipts/a.jpg"_qs << true;
        // Another host, a file URL or no receipt at all shows no box and leaves the image source
        // empty.
        QTest::newRow("another host") << u"https://tracker.example/pixel.png"_qs << false;
        QTest::newRow("a local file") << u"file:///etc/hostname"_qs << false;
        QTest::newRow("none") << QString() << false;
    }
    void storedReceiptOnlyFromTheSite()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, shownBox);
        Transaction t;
        t.id = 8;
        t.contactId = 2;
        t.type = u"credit"_qs;
        t.amount = 10;
        t.receipt = receipt;
        m_controller->setData(t);
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 2}, {u"transactionId"_qs, 8},
                          {u"isEdit"_qs, true}}));
        QCOMPARE(shown("storedReceipt"), shownBox);
        QQuickItem *image = childItem(form(), "storedImage");
        QVERIFY(image);
        const QUrl source = image->property("source").toUrl();
        if (shownBox)
            QVERIFY(source.toString().startsWith(backendSiteRoot() + u'/'));
        else
            QVERIFY(source.isEmpty());
    }

    void attachedReceiptAndRemove()
    {
        // The image is written to a temporary file and removed at the end.
        const QString path = QDir(QDir::tempPath()).filePath(u"ravanik-form-receipt.png"_qs);
        QImage img(60, 90, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(path));
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        QVERIFY(!shown("attachedReceipt"));
        // Setting the receipt on the controller is enough to show the attached box.
        m_controller->setReceipt(path);
        QTRY_VERIFY(shown("attachedReceipt"));
        QTRY_COMPARE(childItem(form(), "attachedImage")->property("status").toInt(), 1 /* Image.Ready */);
        clickItem(window(), childItem(form(), "removeReceiptButton"));
        QTRY_VERIFY(!shown("attachedReceipt"));
        // Removing the receipt also clears the controller's path.
        QCOMPARE(m_controller->receiptPath(), QString());
        QFile::remove(path);
    }

    // The receipt button: picker, crop view, the kept part attached and shown.
    void pickAndCropAttachesTheKeptPart()
    {
        // Left half red, right half blue.
        QImage img(400, 200, QImage::Format_RGB32);
        // A 400 by 200 picture: red on the left, with columns 200 to 399 painted blue.
        img.fill(Qt::red);
        for (int y = 0; y < 200; ++y)
            for (int x = 200; x < 400; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = QDir(QDir::tempPath()).filePath(u"ravanik-pick.png"_qs);
        QVERIFY(img.save(path));
        ScriptedPicker picker;
        picker.next = path;
        // Both clicks on the receipt button get this path. The instance is cleared at the end,
        // before the local picker goes out of scope.
        ImagePicker::setInstance(&picker);
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));

        // Cancelled in the crop view: nothing attached.
        clickItem(window(), childItem(form(), "receiptButton"));
        QVERIFY(m_host->waitFor("cropView"));
        clickItem(window(), childItem(m_host->find("cropView"), "cancelButton"));
        QVERIFY(m_host->waitFor("cropView", false));
        // A short wait lets any late attachment land before the path is checked as empty.
        QTest::qWait(100);
        QCOMPARE(m_controller->receiptPath(), QString());

        clickItem(window(), childItem(form(), "receiptButton"));
        QVERIFY(m_host->waitFor("cropView"));
        QObject *view = m_host->find("cropView");
        // The crop view's picture must have loaded before the presets measure it.
        QTRY_COMPARE(childItem(view, "picture")->property("status").toInt(), 1);
        // The square preset: the largest centred square of the picture.
        clickItem(window(), childItem(view, "preset_crop_square"));
        // On 400 by 200 the largest square is 200 wide, so the width fraction is 0.5, the height
        // fraction is 1.0, and centring gives cx = (1 - 0.5) / 2 = 0.25.
        QTRY_COMPARE(view->property("cw").toReal(), 0.5);
        QCOMPARE(view->property("ch").toReal(), 1.0);
        QCOMPARE(view->property("cx").toReal(), 0.25);
        // Back to free, then the top-left corner dragged to the middle: the right half.
        clickItem(window(), childItem(view, "preset_crop_free"));
        // Free resets the crop to the whole picture.
        QTRY_COMPARE(view->property("cw").toReal(), 1.0);
        QQuickItem *corner = childItem(view, "corner00");
        QQuickItem *frame = childItem(view, "frame");
        QVERIFY(corner && frame);
        // The drag runs from the centre of the top-left corner handle to the top middle of the
        // frame.
        const QPoint from = corner->mapToScene(QPointF(corner->width() / 2, corner->height() / 2)).toPoint();
        const QPoint to = frame->mapToScene(QPointF(frame->width() / 2, 0)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
        // Ten intermediate moves, each after a 10 ms delay, carry the handle along the path.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window(), from + (to - from) * i / 10, 10);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to);
        // The crop now starts at the horizontal middle and at the top, which is the right half of
        // the picture.
        QTRY_VERIFY(qAbs(view->property("cx").toReal() - 0.5) < 0.02);
        QVERIFY(view->property("cy").toReal() < 0.02);
        clickItem(window(), childItem(view, "confirmButton"));
        QVERIFY(m_host->waitFor("cropView", false));

        QTRY_VERIFY(!m_controller->receiptPath().isEmpty());
        // The cropped file is written into the receipt folder.
        QVERIFY(m_controller->receiptPath().startsWith(ReceiptImage::folder()));
        const QImage kept(m_controller->receiptPath());
        // The kept part is the right half, 200 by 200, with a few pixels of width allowed for
        // rounding. Its middle pixel must be mostly blue.
        QVERIFY(qAbs(kept.width() - 200) <= 8);
        QCOMPARE(kept.height(), 200);
        const QColor middle = kept.pixelColor(kept.width() / 2, 100);
        QVERIFY2(middle.blue() > 200 && middle.red() < 60, qPrintable(middle.name()));
        QTRY_VERIFY(shown("attachedReceipt"));
        // Cleared before the local picker is destroyed.
        ImagePicker::setInstance(nullptr);
        QFile::remove(path);
    }

    // However much the form holds, it fits the 770-pixel window and scrolls.
    void fitsTheWindow_data()
    {
        QTest::addColumn<bool>("asSheet");
        QTest::newRow("dialog") << false;
        QTest::newRow("bottom sheet") << true;
    }
    void fitsTheWindow()
    {
        QFETCH(bool, asSheet);
        // A 300 by 900 image, a stored receipt and a 15-digit amount together make the form as
        // tall as it can get.
        const QString path = QDir(QDir::tempPath()).filePath(u"ravanik-form-tall.png"_qs);
        QImage img(300, 900, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QVERIFY(img.save(path));
        Transaction t;
        t.id = 8;
        t.contactId = 2;
        t.type = u"credit"_qs;
        t.amount = 10;
        t.receipt = u"/storage/receipts/a.jpg"_qs;
        m_controller->setData(t);
        m_controller->setReceipt(path);
        m_controller->setAmountController(u"123456789012345"_qs);
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 2}, {u"transactionId"_qs, 8},
                          {u"isEdit"_qs, true}, {u"asSheet"_qs, asSheet}}));
        QObject *f = form();
        QTRY_COMPARE(childItem(f, "attachedImage")->property("status").toInt(), 1);
        // Gives the layout and the opening transition time to finish before the form is measured.
        QTest::qWait(300);
        const qreal y = f->property("y").toReal();
        const qreal h = f->property("height").toReal();
        // Half a pixel of tolerance is allowed for rounding.
        QVERIFY2(y >= 0 && y + h <= window()->height() + 0.5,
                 qPrintable(QStringLiteral("form at %1, %2 high in a window %3 high").arg(y).arg(h).arg(window()->height())));
        if (asSheet)
            QCOMPARE(y + h, qreal(window()->height()));
        // The save button is reached by scrolling.
        auto *panel = qobject_cast<QQuickItem *>(f->property("contentItem").value<QObject *>());
        QVERIFY(panel);
        // The panel's content is taller than the panel itself, so it scrolls.
        QVERIFY(panel->property("contentHeight").toReal() > panel->height());
        QFile::remove(path);
    }

    void timePicker_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // English shows a 12-hour time; Persian and Pashto show 24 hours.
        QTest::newRow("en") << u"en"_qs << u"2:05 PM"_qs;
        QTest::newRow("fa") << u"fa"_qs << u"14:05"_qs;
        QTest::newRow("ps") << u"ps"_qs << u"14:05"_qs;
    }
    void timePicker()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        Translator::instance().setLanguage(language);
        QVERIFY(openForm({{u"type"_qs, u"credit"_qs}, {u"contactId"_qs, 4}}));
        // The time is recorded before the cancelled pick so it can be compared afterwards.
        const QString before = m_controller->time();

        // Cancelled: nothing changes.
        clickItem(window(), childItem(form(), "timeButton"));
        QVERIFY(m_host->waitFor("timePicker"));
        clickItem(window(), childItem(m_host->find("timePicker"), "cancelButton"));
        QVERIFY(m_host->waitFor("timePicker", false));
        QCOMPARE(m_controller->time(), before);

        clickItem(window(), childItem(form(), "timeButton"));
        QVERIFY(m_host->waitFor("timePicker"));
        QObject *picker = m_host->find("timePicker");
        // The test expects wheel indexes 14 and 5 to give 14:05.
        childItem(picker, "hourWheel")->setProperty("currentIndex", 14);
        childItem(picker, "minuteWheel")->setProperty("currentIndex", 5);
        // The picked text is compared without its first character, on the five characters after
        // it.
        QTRY_COMPARE(childItem(picker, "pickedText")->property("text").toString().mid(1, 5), u"14:05"_qs);
        clickItem(window(), childItem(picker, "confirmButton"));
        QVERIFY(m_host->waitFor("timePicker", false));
        // The controller keeps the 24-hour time whatever the language. Only timeText and the
        // button follow the language's format.
        QCOMPARE(m_controller->time(), u"14:05"_qs);
        QCOMPARE(m_controller->timeText(), shown);
        const QString button = childItem(form(), "timeButton")->property("text").toString();
        QVERIFY2(button.contains(shown), qPrintable(button));
    }
};

RAVANIK_TEST_MAIN(UiTransactionForm)
#include "ui_transaction_form.moc"
