// The transaction form against the stand-in backend: a refused save or delete
// leaves it open with its input, a save turns it into a new-transaction form, a
// delete that went through closes it, and the stored receipt comes from the site.
#include "../unit/test_support.h"
#include "form_host.h"
#include "../unit/standin_session.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/transaction_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "constants/cache_service.h"
#include "standin_process.h"

#include <QBuffer>
#include <QCoroTask>
#include <QNetworkReply>
#include <QQmlApplicationEngine>

class UiTransactionFormBackend : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    // The account that startSignedIn fills in; its userId, bookId and token build every backend
    // path below and authorize each direct call to the backend.
    StandinProcess::Account m_account;
    // Handed to startSignedIn as the account's folder; it lives as long as the test object, and
    // QTemporaryDir removes it when destroyed.
    QTemporaryDir m_folder;
    // Id of the contact made in initTestCase and used as contactId by every form; it stays 0 only
    // if that post failed, which stops the test case.
    qint64 m_contact = 0;
    // Owned here and deleted in cleanupTestCase only after m_host, which is built on it.
    QQmlApplicationEngine *m_engine = nullptr;
    std::unique_ptr<FormHost> m_host;

    // The path is appended as it stands, so it must begin with a slash, as every caller here gives
    // it.
    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // Looked up on every call rather than kept, since the registry creates the controller lazily.
    TransactionController *controller() { return find<TransactionController>(); }
    // Null whenever no form is open; the helpers below that walk its children assume one is open.
    QObject *form() const { return m_host->find("transactionForm"); }
    // Each field is a wrapper whose text item is a child named "input"; null if either level is
    // missing.
    QQuickItem *input(const char *field) const { return childItem(childItem(form(), field), "input"); }
    // A missing item and a hidden one both count as not shown.
    bool shown(const char *name) const
    {
        QQuickItem *item = childItem(form(), name);
        return item && item->isVisible();
    }

    // A QVERIFY inside a helper returns only from the helper; the calling test goes on but is
    // already marked failed.
    void fail(const QString &mode, const QString &path) { QVERIFY(failNextAnswer(m_backend, mode, path)); }
    // No request of the application under way, and the controller not busy.
    bool settled()
    {
        // A reply still parented to ApiHelper::network() counts as a request under way; polled for
        // at most 8 seconds, and false if the wait runs out.
        return QTest::qWaitFor(
            [this] { return ApiHelper::network().findChildren<QNetworkReply *>().isEmpty() && !controller()->isLoading(); },
            8000);
    }
    // Reads the book's whole list straight from the backend, past the controller, so checks see
    // what the server keeps; an empty object means the id is not stored, which the delete tests
    // rely on.
    QJsonObject stored(qint64 id)
    {
        const StandinReply r = m_backend.client().get(
            api(QStringLiteral("/user/%1/transactions/%2").arg(m_account.userId).arg(m_account.bookId)), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    // Takes the first record with that description, so each test uses a description of its own.
    QJsonObject storedByDescription(const QString &description)
    {
        const StandinReply r = m_backend.client().get(
            api(QStringLiteral("/user/%1/transactions/%2").arg(m_account.userId).arg(m_account.bookId)), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("description").toString() == description)
                return v.toObject();
        return {};
    }
    // Stores a record directly with fixed values: number 40, a debit of 120, which
    // refusedDeleteKeepsTheForm later expects in the amount field. Returns 0 when the post is
    // refused.
    qint64 addStored(const QString &description, const QString &receipt = {})
    {
        const StandinReply r = m_backend.client().post(api(QStringLiteral("/user/transactions/%1").arg(m_account.userId)),
                                                       {{"contact_id", QString::number(m_contact)},
                                                        {"transaction_no", "40"},
                                                        {"type", "debit"},
                                                        {"amount", "120"},
                                                        {"transaction_date", "2025-01-05 10:00"},
                                                        {"description", description},
                                                        {"receipt", receipt}},
                                                       m_account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
    // The loaded record of a stored transaction.
    std::optional<Transaction> loaded(qint64 id)
    {
        // The record was added past the controller, so its list is reloaded first; QCoro::waitFor
        // blocks until getAllAsync finishes.
        QCoro::waitFor(controller()->getAllAsync());
        for (const Transaction &t : controller()->allTransactions())
            if (t.idOrZero() == id)
                return t;
        return std::nullopt;
    }
    bool openEdit(const Transaction &t)
    {
        // The controller is filled with the record before the dialog opens in edit mode for the
        // same id and contact.
        controller()->setData(t);
        Navigator::instance().openDialog(QStringLiteral("widgets/TransactionForm"),
                                         {{"type", t.type}, {"color", "#D32F2F"}, {"contactId", int(m_contact)},
                                          {"transactionId", t.idOrZero()}, {"isEdit", true}});
        // Waits first for the form to exist, then for its opened property, up to 10 seconds.
        return m_host->waitFor("transactionForm")
            && QTest::qWaitFor([&] { return form() && form()->property("opened").toBool(); }, 10000);
    }
    bool openNew()
    {
        // Clears the controller first so values left by an earlier test do not appear in the new
        // form.
        controller()->clearForm();
        Navigator::instance().openDialog(QStringLiteral("widgets/TransactionForm"),
                                         {{"type", "credit"}, {"color", "#2E7D32"}, {"contactId", int(m_contact)}});
        return m_host->waitFor("transactionForm")
            && QTest::qWaitFor([&] { return form() && form()->property("opened").toBool(); }, 10000);
    }
    // Clears and focuses the field, then sends the text as key presses to the window, so it goes
    // through the form's input handling rather than a property write.
    void type(const char *field, const QString &text)
    {
        QQuickItem *i = input(field);
        QVERIFY(i);
        QMetaObject::invokeMethod(i, "clear");
        i->forceActiveFocus();
        typeText(m_host->window(), text);
    }
    void confirmDelete()
    {
        // Deleting takes two clicks: the delete button, then the yes button of the question that
        // appears.
        clickItem(m_host->window(), childItem(form(), "deleteButton"));
        QVERIFY(m_host->waitFor("yesButton"));
        clickItem(m_host->window(), qobject_cast<QQuickItem *>(m_host->find("yesButton")));
    }

private slots:
    void initTestCase()
    {
        // The stores are found under the application's identity: set it first.
        app_main::setIdentity();
        // Signs in a new account whose stores live in m_folder.
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "form@example.test", m_account));
        // The contact is created through the backend directly, not through the application.
        const StandinReply made = m_backend.client().post(
            api(QStringLiteral("/user/%1/%2/contacts").arg(m_account.userId).arg(m_account.bookId)),
            {{"name", u"مریم"_qs}, {"phone", "0700000009"}, {"note", ""}, {"type", "customer"}, {"username", "0700000009"}},
            m_account.token);
        m_contact = made.data().toObject().value("id").toInteger();
        QVERIFY(m_contact);

        // Controllers are registered as factories; the controller() check then asks for the
        // transaction controller, and settled waits until any request it started is done.
        ControllerRegistry &registry = ControllerRegistry::instance();
        registry.lazyPut<BookController>([] { return new BookController; });
        registry.lazyPut<ContactController>([] { return new ContactController; });
        registry.lazyPut<TransactionController>([] { return new TransactionController; });
        QVERIFY(controller());
        QVERIFY(settled());

        // The engine and host come last, once the controllers they use are registered.
        m_engine = app_main::createEngine();
        m_host = std::make_unique<FormHost>(m_engine);
        QVERIFY(windowReady(m_host->window()));
    }
    void init()
    {
        // Every test starts in Persian with no queued alerts, and the backend's failure modes
        // cleared, a post that must answer 200.
        Translator::instance().setLanguage(QStringLiteral("fa"));
        AlertQueue::instance().clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }
    void cleanup()
    {
        // Pops every open page, then waits up to 10 seconds for the form to go; that wait's result
        // is ignored because settled is checked next, so no request of one test runs into the
        // next.
        while (Navigator::instance().depth() > 0)
            Navigator::instance().back();
        (void)QTest::qWaitFor([&] { return !form(); }, 10000);
        QVERIFY(settled());
    }
    void cleanupTestCase()
    {
        // Torn down in reverse: host, then the engine it uses, then the controllers, then pending
        // events are handled once.
        m_host.reset();
        delete m_engine;
        m_engine = nullptr;
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    // The save is refused with status 500 on the path addStored also posts to; the 200 ms wait
    // lets the click's request start, since settled could otherwise pass before it began.
    void refusedSaveKeepsTheInput()
    {
        QVERIFY(openNew());
        type("amountField", u"250"_qs);
        // The description is set as a property, not typed.
        childItem(form(), "descriptionField")->setProperty("text", u"refused save"_qs);
        fail("status500", QStringLiteral("/user/transactions/%1").arg(m_account.userId));
        clickItem(m_host->window(), childItem(form(), "saveButton"));
        QTest::qWait(200);
        QVERIFY(settled());
        QVERIFY(form());
        QCOMPARE(input("amountField")->property("text").toString(), u"250"_qs);
        QCOMPARE(childItem(form(), "descriptionField")->property("text").toString(), u"refused save"_qs);
        // Nothing with this description reached the server.
        QVERIFY(storedByDescription(u"refused save"_qs).isEmpty());
    }

    void saveGivesANewTransactionForm()
    {
        QVERIFY(openNew());
        // The number the form proposes before saving, compared after the save below.
        const QString proposed = input("numberField")->property("text").toString();
        type("amountField", u"250"_qs);
        childItem(form(), "descriptionField")->setProperty("text", u"saved from the form"_qs);
        clickItem(m_host->window(), childItem(form(), "saveButton"));
        // QTRY_VERIFY polls until the record shows up on the server.
        QTRY_VERIFY(!storedByDescription(u"saved from the form"_qs).isEmpty());
        QVERIFY(settled());
        const QJsonObject record = storedByDescription(u"saved from the form"_qs);
        QCOMPARE(record.value("amount").toDouble(), 250.0);
        QCOMPARE(record.value("type").toString(), u"credit"_qs);
        QCOMPARE(record.value("contact_id").toInteger(), m_contact);
        // Still open, empty again, with the proposal made before the reload.
        QVERIFY(form());
        QCOMPARE(input("amountField")->property("text").toString(), QString());
        QCOMPARE(childItem(form(), "descriptionField")->property("text").toString(), QString());
        QCOMPARE(input("numberField")->property("text").toString(), proposed);
        // With the amount empty again, the amount in words is hidden.
        QVERIFY(!shown("amountWords"));
    }

    void editShowsTheStoredReceiptAndKeepsIt()
    {
        // A 40 by 60 dark green PNG, stored base64 encoded as the record's receipt.
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        const qint64 id = addStored(u"with receipt"_qs, QString::fromLatin1(png.toBase64()));
        QVERIFY(id);
        const std::optional<Transaction> t = loaded(id);
        QVERIFY(t && !t->receipt.isEmpty());
        QVERIFY(openEdit(*t));
        QVERIFY(shown("deleteButton"));
        QVERIFY(shown("storedReceipt"));
        // Loaded from the stand-in's own site.
        QQuickItem *image = childItem(form(), "storedImage");
        // The image's status is polled for up to 5 seconds until it is ready.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, 5000);

        type("amountField", u"130"_qs);
        clickItem(m_host->window(), childItem(form(), "saveButton"));
        // Waits until the server holds the new amount of 130, then compares the stored receipt
        // with the one first loaded.
        QTRY_COMPARE(stored(id).value("amount").toDouble(), 130.0);
        QVERIFY(settled());
        // The stored image is kept, and the form is a new-transaction form now.
        QCOMPARE(stored(id).value("receipt").toString(), t->receipt);
        QVERIFY(form());
        QVERIFY(!shown("deleteButton"));
        QVERIFY(!shown("storedReceipt"));
    }

    void refusedDeleteKeepsTheForm()
    {
        const qint64 id = addStored(u"refused delete"_qs);
        const std::optional<Transaction> t = loaded(id);
        QVERIFY(t);
        QVERIFY(openEdit(*t));
        // Only the delete of this record's path is refused with status 500.
        fail("status500", QStringLiteral("/user/transactions/%1").arg(id));
        confirmDelete();
        QTest::qWait(200);
        QVERIFY(settled());
        QVERIFY(form());
        QVERIFY(shown("deleteButton"));
        // Still the edit form, with the 120 that addStored stored.
        QCOMPARE(input("amountField")->property("text").toString(), u"120"_qs);
        QVERIFY(!stored(id).isEmpty());
    }

    void deleteClosesTheForm()
    {
        const qint64 id = addStored(u"to delete"_qs);
        const std::optional<Transaction> t = loaded(id);
        QVERIFY(t);
        QVERIFY(openEdit(*t));
        confirmDelete();
        // Waits for the form to disappear; the server then no longer has the record.
        QVERIFY(m_host->waitFor("transactionForm", false));
        QVERIFY(settled());
        QVERIFY(stored(id).isEmpty());
    }
};

// The test's main function, made by the project's macro for this class.
RAVANIK_TEST_MAIN(UiTransactionFormBackend)
#include "ui_transaction_form_backend.moc"
