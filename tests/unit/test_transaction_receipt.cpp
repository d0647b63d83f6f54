/*
 * Exercises TransactionReceipt. textsFor turns a transaction, the opener's optional currency and
 * name, a balance and a language into the receipt's labelled strings, and balanceFor chooses which
 * balance to show. A receipt object reads the contact controller through ControllerRegistry only
 * when one exists, and it accepts a QVariantMap in place of a record. shareImage encodes a
 * captured image as PNG, hands it to the Share instance and reports the outcome through
 * AlertQueue. cleanup resets the registry and sets the language back to fa after every test, so
 * one test's controller and language do not leak into the next.
 */
#include "test_support.h"

#include "controllers/contact_controller.h"
#include "controllers/transaction_receipt.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/date_pickers.h"
#include "core/translator.h"
#include "models/record_list_model.h"

#include <QCoroTask>

namespace {

// Contact id 7 is the one that balanceRule looks for among the current and listed contacts, and
// number 42 and currency AFN show up in the expected receipt texts.
Transaction sample(const QString &type, double amount, double balanceAfter)
{
    Transaction t;
    t.id = 1;
    t.contactId = 7;
    t.transactionNo = 42;
    t.type = type;
    t.amount = amount;
    t.balanceAfter = balanceAfter;
    t.transactionDate = QStringLiteral("2025-01-05 14:30");
    t.currency = QStringLiteral("AFN");
    t.contact = QStringLiteral("Karim");
    return t;
}

// Gives a contact with the given balance, named c followed by its id.
Contact contact(int id, double balance)
{
    Contact c;
    c.id = id;
    c.name = QStringLiteral("c%1").arg(id);
    c.balance = balance;
    return c;
}

// A sharing service that answers as told and keeps what it was handed.
class ScriptedShare : public Share
{
public:
    ShareResult answer;
    QByteArray png;
    int calls = 0;

    QCoro::Task<ShareResult> shareText(const QString &, const QString &) override { co_return answer; }
    QCoro::Task<ShareResult> shareFile(const QByteArray &, const QString &, const QString &) override { co_return answer; }
    QCoro::Task<ShareResult> shareImage(const QByteArray &data, ImageShareTarget, const QString &,
                                        const QString &) override
    {
        ++calls;
        png = data;
        co_return answer;
    }
};

} // namespace

class TestTransactionReceipt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppCalendar::setGregorian(true); }
    void cleanup()
    {
        ControllerRegistry::instance().reset();
        Translator::instance().setLanguage(QStringLiteral("fa"));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Transaction>("transaction");
        QTest::addColumn<QVariant>("currency");
        QTest::addColumn<QVariant>("contactName");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QStringList>("expected"); // amount, balance, status, sentence, contact, number, description, time

        const Transaction credit = sample(u"credit"_qs, 1500, 1500);
        // The balance text shows the magnitude only and the status word carries the sign, so a
        // balance of -2500 is shown as AFN 2,500.0 next to Debtor.
        QTest::newRow("en credit, creditor") << u"en"_qs << credit << QVariant() << QVariant() << 1500.0
            << QStringList{u"AFN 1,500.0"_qs, u"AFN 1,500.0"_qs, u"Creditor"_qs, u"Karim is creditor for this amount"_qs,
                           u"Karim"_qs, u"42"_qs, u"Credit"_qs, u"2:30 PM"_qs};
        Transaction debit = sample(u"debit"_qs, 2500, -2500);
        debit.description = u"  rent  "_qs;
        // The description is trimmed; without one it falls back on a word for the transaction
        // type.
        QTest::newRow("en debit, debtor") << u"en"_qs << debit << QVariant() << QVariant() << -2500.0
            << QStringList{u"AFN 2,500.0"_qs, u"AFN 2,500.0"_qs, u"Debtor"_qs, u"Karim is debtor for this amount"_qs,
                           u"Karim"_qs, u"42"_qs, u"rent"_qs, u"2:30 PM"_qs};
        QTest::newRow("fa debit, debtor") << u"fa"_qs << debit << QVariant() << QVariant() << -2500.0
            << QStringList{u"AFN 2,500.0"_qs, u"AFN 2,500.0"_qs, u"بدهکار"_qs, u"تا این مبلغ Karim بدهکار است"_qs,
                           u"Karim"_qs, u"42"_qs, u"rent"_qs, u"2:30 ب.ظ"_qs};
        // ps is given the same Persian texts as fa, for status, sentence, description and time
        // marker, while the numbers stay in ASCII.
        QTest::newRow("ps reads Persian") << u"ps"_qs << credit << QVariant() << QVariant() << 10.0
            << QStringList{u"AFN 1,500.0"_qs, u"AFN 10.0"_qs, u"طلبکار"_qs, u"تا این مبلغ Karim طلبکار است"_qs,
                           u"Karim"_qs, u"42"_qs, u"دریافت"_qs, u"2:30 ب.ظ"_qs};
        // The opener's currency and name win; an empty currency leaves the amount alone.
        QTest::newRow("settled, opener's texts") << u"en"_qs << credit << QVariant(u""_qs) << QVariant(u"Rahim"_qs) << 0.0
            << QStringList{u"1,500.0"_qs, u"0.0"_qs, u"Settled"_qs, u"This account is fully settled"_qs,
                           u"Rahim"_qs, u"42"_qs, u"Credit"_qs, u"2:30 PM"_qs};
        // A balance that rounds to nothing is settled, not a debtor of 0.0.
        QTest::newRow("rounds to settled") << u"en"_qs << credit << QVariant() << QVariant() << -0.001
            << QStringList{u"AFN 1,500.0"_qs, u"AFN 0.0"_qs, u"Settled"_qs, u"This account is fully settled"_qs,
                           u"Karim"_qs, u"42"_qs, u"Credit"_qs, u"2:30 PM"_qs};
        // With no number, a blank contact and no currency, the contact and number fields show -. A
        // type other than credit is described as a debit, and a date without a time leaves the
        // time part empty.
        Transaction bare = sample(u"other"_qs, 320.75, -1);
        bare.transactionNo.reset();
        bare.contact = u"  "_qs;
        bare.currency.clear();
        bare.transactionDate = u"2025-01-05"_qs;
        // A balance of -1 gives Debtor with the magnitude 1.0, and with no usable name the
        // sentence uses a general subject instead of a name.
        QTest::newRow("en blanks") << u"en"_qs << bare << QVariant() << QVariant() << -1.0
            << QStringList{u"320.75"_qs, u"1.0"_qs, u"Debtor"_qs, u"This account is debtor for this amount"_qs,
                           u"-"_qs, u"-"_qs, u"Debit"_qs, QString()};
        QTest::newRow("fa blanks") << u"fa"_qs << bare << QVariant() << QVariant(u""_qs) << 5.0
            << QStringList{u"320.75"_qs, u"5.0"_qs, u"طلبکار"_qs, u"تا این مبلغ طرف حساب طلبکار است"_qs,
                           u"-"_qs, u"-"_qs, u"پرداخت"_qs, QString()};
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(Transaction, transaction);
        QFETCH(QVariant, currency);
        QFETCH(QVariant, contactName);
        QFETCH(double, balance);
        QFETCH(QStringList, expected);
        // Whether the transaction is a credit is passed separately from the transaction, so the
        // caller decides which type is treated as a credit.
        const QVariantMap t = TransactionReceipt::textsFor(transaction, transaction.isCredit(), currency, contactName,
                                                           balance, language);
        QCOMPARE(t.value(u"amountText"_qs).toString(), expected[0]);
        QCOMPARE(t.value(u"balanceText"_qs).toString(), expected[1]);
        QCOMPARE(t.value(u"statusWord"_qs).toString(), expected[2]);
        QCOMPARE(t.value(u"sentence"_qs).toString(), expected[3]);
        QCOMPARE(t.value(u"contactText"_qs).toString(), expected[4]);
        QCOMPARE(t.value(u"numberText"_qs).toString(), expected[5]);
        QCOMPARE(t.value(u"descriptionText"_qs).toString(), expected[6]);
        const QString date = AppCalendarQml::instance().format(transaction.transactionDate);
        // The date line is the calendar-formatted date, followed by two blanks, a dash, two blanks
        // and the time when there is a time.
        QCOMPARE(t.value(u"dateLine"_qs).toString(), expected[7].isEmpty() ? date : date + u"  -  "_qs + expected[7]);
        QCOMPARE(t.value(u"english"_qs).toBool(), language == u"en");
        QCOMPARE(t.value(u"title"_qs).toString(), language == u"en" ? u"Transaction Receipt"_qs : u"رسید تراکنش"_qs);
    }

    void balanceRule_data()
    {
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<int>("currentId");
        // Each listed contact gets a balance of its id times 100, so contact 7 carries 700 when
        // listed. A current contact with id 7 carries -2500 instead, so each row shows which
        // source was used.
        QTest::addColumn<QList<int>>("listed"); // ids of the listed contacts; balance = id * 100
        QTest::addColumn<double>("expected");
        // The current contact is the transaction's own contact 7, so its -2500 wins over the 700
        // of the same contact in the list.
        QTest::newRow("current contact is the transaction's") << true << 7 << QList<int>{7} << -2500.0;
        // The current contact is another one, so contact 7 is found in the list and its 700 is
        // used.
        QTest::newRow("another current contact, listed") << true << 3 << QList<int>{3, 7} << 700.0;
        QTest::newRow("nothing loaded") << false << 0 << QList<int>{} << 40.0;
        // Contact 7 is neither current nor listed, so the transaction's own balance after, 40, is
        // used.
        QTest::newRow("not among the loaded") << true << 3 << QList<int>{3, 4} << 40.0;
    }
    void balanceRule()
    {
        QFETCH(bool, hasCurrent);
        QFETCH(int, currentId);
        QFETCH(QList<int>, listed);
        QFETCH(double, expected);
        std::optional<Contact> current;
        if (hasCurrent)
            current = contact(currentId, currentId == 7 ? -2500 : 1);
        QList<Contact> contacts;
        for (int id : listed)
            contacts.append(contact(id, id * 100));
        QCOMPARE(TransactionReceipt::balanceFor(sample(u"debit"_qs, 10, 40), current, contacts), expected);
    }

    // The page's receipt reads the contact controller only while one lives, and
    // never makes one.
    void receiptReadsTheLivingContactController()
    {
        auto &registry = ControllerRegistry::instance();
        // lazyPut only registers a factory. The receipt below must answer without making the
        // controller, and it falls back to the transaction's balance of 40.
        registry.lazyPut<ContactController>([] { return new ContactController; });
        TransactionReceipt receipt;
        receipt.setTransaction(sample(u"debit"_qs, 10, 40));
        QCOMPARE(receipt.texts().value(u"balance"_qs).toDouble(), 40.0);
        QVERIFY(!registry.hasInstance(u"ContactController"_qs));

        // Once a controller has been obtained and its list holds contact 7 with -2500, setting the
        // transaction again makes the receipt use that balance, shown as AFN 2,500.0.
        auto *contacts = registry.find<ContactController>();
        static_cast<TypedListModel<Contact> *>(contacts->contactsModel())->setRecords({contact(7, -2500)});
        receipt.setTransaction(sample(u"debit"_qs, 10, 40));
        QCOMPARE(receipt.texts().value(u"balance"_qs).toDouble(), -2500.0);
        QCOMPARE(receipt.texts().value(u"balanceText"_qs).toString(), u"AFN 2,500.0"_qs);
    }

    // A JS object with the record's fields reads like the record, missing ids and all.
    void receiptTakesAnObject()
    {
        TransactionReceipt receipt;
        // The map uses stored field names such as balance_after and transaction_no and has no id.
        // A null transaction_no must leave the number empty rather than zero.
        receipt.setTransactionValue(QVariantMap{{u"type"_qs, u"credit"_qs}, {u"amount"_qs, 1500},
                                                {u"balance_after"_qs, -3}, {u"contact"_qs, u"Ali"_qs},
                                                {u"transaction_no"_qs, QVariant::fromValue(nullptr)}});
        QCOMPARE(receipt.transaction().amount, 1500.0);
        QVERIFY(!receipt.transaction().transactionNo);
        QCOMPARE(receipt.texts().value(u"contactText"_qs).toString(), u"Ali"_qs);
        QCOMPARE(receipt.texts().value(u"balance"_qs).toDouble(), -3.0);
    }

    void shareOutcome_data()
    {
        QTest::addColumn<bool>("captured");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: no message
        QTest::addColumn<bool>("success");
        // Saved, Copied and Opened each raise a success alert with the receipt_shared key.
        // Dismissed raises none, and Failed raises a failure alert.
        QTest::newRow("saved") << true << int(ShareResult::Saved) << trk("receipt_shared") << true;
        QTest::newRow("copied") << true << int(ShareResult::Copied) << trk("receipt_shared") << true;
        QTest::newRow("opened") << true << int(ShareResult::Opened) << trk("receipt_shared") << true;
        QTest::newRow("dismissed") << true << int(ShareResult::Dismissed) << QString() << true;
        QTest::newRow("share failed") << true << int(ShareResult::Failed) << trk("receipt_share_failed") << false;
        // An image that was never captured fails before Share is called, whatever answer was
        // scripted.
        QTest::newRow("nothing captured") << false << int(ShareResult::Saved) << trk("receipt_share_failed") << false;
    }
    void shareOutcome()
    {
        QFETCH(bool, captured);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, success);
        ScriptedShare share;
        share.answer.status = ShareResult::Status(status);
        share.answer.error = u"disk full"_qs;
        // The local service replaces the shared instance for this test only and is taken out again
        // right after waitFor, before the local object is destroyed. The alert queue is cleared so
        // its history holds only this test's alert.
        Share::setInstance(&share);
        AlertQueue::instance().clear();

        TransactionReceipt receipt;
        receipt.setTransaction(sample(u"credit"_qs, 1, 1));
        QImage image;
        if (captured) {
            // A 30 by 12 image is filled in so that the PNG handed over can be decoded back and
            // checked to have the same size.
            image = QImage(30, 12, QImage::Format_ARGB32);
            image.fill(Qt::green);
        }
        const auto result = QCoro::waitFor(receipt.shareImage(image, ImageShareTarget::SaveAs));
        Share::setInstance(nullptr);

        QCOMPARE(int(result), captured ? status : int(ShareResult::Failed));
        QCOMPARE(share.calls, captured ? 1 : 0);
        if (captured)
            QCOMPARE(QImage::fromData(share.png, "PNG").size(), QSize(30, 12));
        // Once the share task has finished, the receipt no longer reports that it is sharing,
        // whatever the outcome.
        QVERIFY(!receipt.sharing());
        const auto history = AlertQueue::instance().history();
        QCOMPARE(history.isEmpty(), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(history.last().message, message);
            QCOMPARE(history.last().status, success);
        }
    }
};

RAVANIK_TEST_MAIN(TestTransactionReceipt)
#include "test_transaction_receipt.moc"
