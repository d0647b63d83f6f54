// The receipt page in Persian (right to left) and English: what it says, its width,
// and the shared image at three times its size; a failing share says so.
#include "../unit/test_support.h"
#include "form_host.h"
#include "screenshot_support.h"

#include "core/alert.h"
#include "core/translator.h"
#include "main/app_main.h"
#include "platform/share.h"
#include "services/app_calendar.h"

#include <QQmlApplicationEngine>

namespace {

// A debit with an empty description and a negative balance after it. The test below reads back the
// amount, the balance, the number, the type as description and the date.
const QByteArray kPage = R"(
    TransactionReceiptPage {
        objectName: "receiptPage"
        anchors.fill: parent
        isCredit: false
        transaction: ({ id: 4, contact_id: 9, type: "debit", contact: "احمد کریمی", transaction_no: 130,
                        amount: 1500000, balance_after: -2500, transaction_date: "2025-01-05 14:30",
                        description: "", currency: "AFN" })
    }
)";

// Keeps the bytes given to shareImage and answers with the chosen status; text and file shares
// give a default result.
class KeepingShare : public Share
{
public:
    ShareResult::Status answer = ShareResult::Saved;
    QByteArray png;
    QCoro::Task<ShareResult> shareText(const QString &, const QString &) override { co_return ShareResult{}; }
    QCoro::Task<ShareResult> shareFile(const QByteArray &, const QString &, const QString &) override
    {
        co_return ShareResult{};
    }
    QCoro::Task<ShareResult> shareImage(const QByteArray &data, ImageShareTarget, const QString &,
                                        const QString &) override
    {
        png = data;
        ShareResult r;
        r.status = answer;
        co_return r;
    }
};

QString plain(QString text)
{
    // Strips the Unicode direction isolates and marks, so the comparisons see only the visible
    // text.
    for (char16_t mark : {0x2066, 0x2069, 0x200E, 0x200F})
        text.remove(QChar(mark));
    return text;
}

} // namespace

class UiTransactionReceipt : public QObject
{
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;

private slots:
    void initTestCase()
    {
        // Put in the environment before the identity and the engine are set up.
        qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:9/api");
        app_main::setIdentity();
        m_engine = app_main::createEngine();
    }
    void cleanupTestCase()
    {
        delete m_engine;
        m_engine = nullptr;
    }

    void receipt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status");
        QTest::newRow("fa, saved") << u"fa"_qs << int(ShareResult::Saved);
        QTest::newRow("en, share fails") << u"en"_qs << int(ShareResult::Failed);
    }
    void receipt()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        Translator::instance().setLanguage(language);
        const bool english = language == u"en";
        KeepingShare share;
        share.answer = ShareResult::Status(status);
        // A stack object is installed; it is unset again before the test returns.
        Share::setInstance(&share);
        AlertQueue::instance().clear();

        FormHost host(m_engine, kPage);
        QVERIFY(host.window());
        QVERIFY(windowReady(host.window()));
        QVERIFY(showsSomething(saveScreenshot(host.window(), u"transaction_receipt_"_qs + language)));

        auto *page = childItem(host.window(), "receiptPage");
        auto text = [&](const char *name) { return plain(childItem(page, name)->property("text").toString()); };
        QCOMPARE(text("receiptAmount"), u"AFN 1,500,000.0"_qs);
        // Without a loaded contact the balance is the one after the transaction.
        QCOMPARE(text("receiptBalance"),
                 trk("balance") + (english ? u": AFN 2,500.0 (Debtor)"_qs : u": AFN 2,500.0 (بدهکار)"_qs));
        QCOMPARE(text("receiptSentence"), english ? u"احمد کریمی is debtor for this amount"_qs
                                                  : u"تا این مبلغ احمد کریمی بدهکار است"_qs);
        QCOMPARE(text("receiptNumber"), u"130"_qs);
        QCOMPARE(text("receiptDescription"), english ? u"Debit"_qs : u"پرداخت"_qs);
        QCOMPARE(text("receiptDateLine"), AppCalendar::format(u"2025-01-05 14:30"_qs)
                                              + (english ? u"  -  2:30 PM"_qs : u"  -  2:30 ب.ظ"_qs));
        auto *frame = childItem(page, "receiptFrame");
        // A fixed width, narrower only when the page has less room.
        QCOMPARE(frame->width(), std::min(390.0, page->width() - 32));
        // The receipt is drawn in its own language's direction: the amount at the end side.
        QCOMPARE(childItem(page, "receiptAmount")->property("effectiveHorizontalAlignment").toInt(),
                 int(english ? Qt::AlignRight : Qt::AlignLeft));

        // Renders and shares the receipt; the alert marks the end of the share.
        QVERIFY(QMetaObject::invokeMethod(page, "shareReceipt", Q_ARG(QVariant, 0)));
        QTRY_VERIFY(!AlertQueue::instance().history().isEmpty());
        Share::setInstance(nullptr);
        const QImage shared = QImage::fromData(share.png, "PNG");
        // A 368 by 500 frame, for example, has to give a 1104 by 1500 image.
        QCOMPARE(shared.size(), (frame->size() * 3).toSize());
        shared.save(QDir(screenshotDir()).filePath(u"transaction_receipt_shared_"_qs + language + u".png"_qs));
        const auto alert = AlertQueue::instance().history().last();
        // The alert's message and status follow the answer the share gave.
        if (status == int(ShareResult::Failed)) {
            QCOMPARE(alert.message, trk("receipt_share_failed"));
            QVERIFY(!alert.status);
        } else {
            QCOMPARE(alert.message, trk("receipt_shared"));
            QVERIFY(alert.status);
        }
    }
};

RAVANIK_TEST_MAIN(UiTransactionReceipt)
#include "ui_transaction_receipt.moc"
