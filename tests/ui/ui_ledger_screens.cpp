// The dashboard, the book chooser and the contact screens in the whole application
// against the stand-in backend: the current book's totals and counters, the empty
// state without a current book, choosing a book, and a contact created, edited and
// deleted through the screens (a refused delete keeps the account open). Screenshots
// of the dashboard, the contact list, the contact form and the contact's account in
// Persian and English.
#include "../unit/test_support.h"
#include "form_host.h"
#include "app_window.h"
#include "item_lookup.h"
#include "screenshot_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/main_controller.h"
#include "controllers/setting_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "helpers/api_helper.h"
#include "main/app_main.h"
#include "main/init_controllers.h"
#include "standin_session.h"
#include "standin_process.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

class UiLedgerScreens : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    StandinProcess::Account m_account;
    QTemporaryDir m_folder;
    qint64 m_bookB = 0;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    QString userPath(const char *pattern, qint64 b = 0) const
    {
        QString p = QString::fromLatin1(pattern).arg(m_account.userId);
        return b ? p.arg(b) : p;
    }

    // The first shown item of that name (popups included), else the first one.
    QQuickItem *item(const QString &name) const { return firstShown(m_window->contentItem(), name); }
    bool shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible();
    }
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    // No page transition running and no request of the application under way.
    bool settled() const
    {
        std::function<bool(QQuickItem *)> busy = [&](QQuickItem *i) {
            if (i->inherits("QQuickStackView") && i->property("busy").toBool())
                return true;
            for (QQuickItem *c : i->childItems())
                if (busy(c))
                    return true;
            return false;
        };
        return QTest::qWaitFor([&] {
            return !busy(m_window->contentItem()) && ApiHelper::network().findChildren<QNetworkReply *>().isEmpty();
        }, 8000);
    }
    bool click(const QString &name)
    {
        if (!settled())
            return false;
        QQuickItem *i = item(name);
        if (!i || !i->isVisible()) {
            qWarning("click %s: not on screen", qPrintable(name));
            return false;
        }
        clickItem(m_window, i);
        return true;
    }
    void longPress(QQuickItem *i)
    {
        const QPoint at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        QTest::qWait(1100);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at);
    }
    void typeInto(const QString &field, const QString &value)
    {
        QQuickItem *input = childItem(item(field), "input");
        QVERIFY(input);
        QMetaObject::invokeMethod(input, "selectAll");
        input->forceActiveFocus();
        if (!input->property("text").toString().isEmpty())
            QTest::keyClick(m_window, Qt::Key_Backspace);
        typeText(m_window, value);
    }
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    MainController *shell() const { return ControllerRegistry::instance().find<MainController>(); }
    void showPage(int index)
    {
        shell()->togglePage(index);
        QVERIFY(settled());
    }
    void backToShell()
    {
        while (Navigator::instance().depth() > 1)
            Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
    }
    QJsonObject storedContact(const QString &name, qint64 book)
    {
        const StandinReply r = m_backend.client().get(api(userPath("/user/%1/%2/contacts", book)), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("name").toString() == name)
                return v.toObject();
        return {};
    }
    void useBook(qint64 id, const QString &name)
    {
        constant::saveIntData("book_id", int(id));
        constant::saveData("book", name);
    }
    // The dashboard again, built afresh, so its controllers load the stored book.
    void reopenDashboard()
    {
        for (const char *type : {"BookController", "ContactController", "TransactionController"})
            ControllerRegistry::instance().drop(QString::fromLatin1(type));
        showPage(1);
        showPage(0);
        QTRY_VERIFY(item("dashboard"));
        QVERIFY(settled());
    }

private slots:
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "screens@example.test", m_account));
        useBook(m_account.bookId, u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);

        StandinClient &client = m_backend.client();
        const StandinReply book = client.post(api(userPath("/user/%1/books")),
                                              {{"name", u"دفتر دوم"_qs}, {"currency_id", "1"}}, m_account.token);
        m_bookB = book.data().toObject().value("id").toInteger();
        QVERIFY(m_bookB);
        const struct { QString name; QString phone; QString type; QString amount; } people[] = {
            {u"مریم صدیقی"_qs, "0700000001", "credit", "15000"},
            {u"علی رضایی"_qs, "0700000002", "debit", "2500.5"},
            {"Karim Ltd", "", "credit", "0"},
        };
        for (const auto &p : people) {
            const StandinReply c = client.post(api(userPath("/user/%1/%2/contacts", m_account.bookId)),
                                               {{"name", p.name}, {"phone", p.phone}, {"note", ""},
                                                {"type", "customer"}, {"username", "u" + p.phone}},
                                               m_account.token);
            QVERIFY(c.success());
            if (p.amount == "0")
                continue;
            QVERIFY(client.post(api(userPath("/user/transactions/%1")),
                                {{"contact_id", QString::number(c.data().toObject().value("id").toInteger())},
                                 {"transaction_no", "1"}, {"type", p.type}, {"amount", p.amount},
                                 {"transaction_date", "2025-01-05 10:00"}, {"description", u"خرید آرد"_qs},
                                 {"receipt", ""}},
                                m_account.token)
                        .success());
        }

        Translator::instance().setLanguage("fa");
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        m_engine = app_main::createEngine();
        QCoro::waitFor(registerControllers(false));
        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
        QTRY_VERIFY(item("mainScreen"));
        QVERIFY(settled());
    }
    void init()
    {
        Translator::instance().setLanguage("fa");
        AlertQueue::instance().clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }
    void cleanup()
    {
        backToShell();
        // Back on the first book, every living list with it.
        ControllerRegistry::instance().find<SettingController>()->setBook(int(m_account.bookId), u"دفتر فروشگاه"_qs, 1);
        QVERIFY(settled());
    }
    void cleanupTestCase()
    {
        delete m_engine;
        m_engine = nullptr;
        ControllerRegistry::instance().reset();
        QCoreApplication::processEvents();
    }

    // Dashboard ----------------------------------------------------------------------

    void dashboardShowsTheCurrentBook()
    {
        reopenDashboard();
        QTRY_VERIFY(shown("dashboardHero"));
        QVERIFY(!shown("noBook"));
        // 15000 received, 2500.5 paid.
        QTRY_COMPARE(text("heroBalance"), u"\u200E12,499.5"_qs);
        QCOMPARE(childItem(item("contactsTile"), "tileValue")->property("text").toString(), u"\u20683\u2069"_qs);
        QCOMPARE(childItem(item("booksTile"), "tileValue")->property("text").toString(), u"\u20682\u2069"_qs);
        QCOMPARE(childItem(item("transactionsTile"), "tileValue")->property("text").toString(), u"\u20682\u2069"_qs);
        // No product data yet: the stock tile shows its empty state.
        QCOMPARE(childItem(item("stockTile"), "tileValue")->property("text").toString(), u"\u20680\u2069"_qs);
        QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_fa")));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_en")));
    }

    // Without a current book (none stored, or it was deleted) the dashboard says so and
    // leads to the chooser, where a tap makes a book current.
    void dashboardWithoutABook_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("none stored") << false;
        QTest::newRow("current book deleted") << true;
    }
    void dashboardWithoutABook()
    {
        QFETCH(bool, deleted);
        if (deleted) {
            const StandinReply gone = m_backend.client().post(api(userPath("/user/%1/books")),
                                                              {{"name", "Closed"}, {"currency_id", "1"}},
                                                              m_account.token);
            const qint64 id = gone.data().toObject().value("id").toInteger();
            QVERIFY(m_backend.client().del(api(QStringLiteral("/user/books/%1").arg(id)), {}, m_account.token).success());
            useBook(id, "Closed");
        } else {
            constant::clearData({"book_id", "book"});
            shell()->getInfo();
        }
        reopenDashboard();
        QTRY_VERIFY(shown("noBook"));
        QVERIFY(!shown("dashboardHero"));
        QCOMPARE(constant::getIntData("book_id"), std::nullopt);
        QCOMPARE(text("bookName"), MainController::defaultBookName());
        if (!deleted)
            QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_no_book_fa", 600)));

        QVERIFY(click("chooseBookButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
        QVERIFY(settled());
        QTRY_VERIFY(shown(QStringLiteral("book_%1").arg(m_bookB)));
        QVERIFY(!childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "currentBadge"));
        QVERIFY(click(QStringLiteral("book_%1").arg(m_bookB)));
        QTRY_COMPARE(constant::getIntData("book_id"), std::optional<int>(int(m_bookB)));
        // The page stays, with the check mark on the chosen book.
        QCOMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
        QTRY_VERIFY(childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "currentBadge"));
        QCOMPARE(childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "bookTitle")->property("text").toString(),
                 u"دفتر دوم ("_qs + trk("current") + ")");
        QVERIFY(showsSomething(saveScreenshot(m_window, "default_book_fa", 600)));
        Navigator::instance().back();
        QVERIFY(settled());
        QTRY_VERIFY(shown("dashboardHero"));
        QCOMPARE(text("heroBookName"), u"دفتر دوم"_qs);
        QCOMPARE(text("bookName"), u"دفتر دوم"_qs);
    }

    // Contacts -----------------------------------------------------------------------

    void contactListInBothLanguages()
    {
        showPage(1);
        QTRY_COMPARE(item("contactList")->property("count").toInt(), 3);
        QCOMPARE(text("contactCount"), trk("contacts_count").arg(3));
        // A contact without a phone has no call button.
        int calls = 0;
        for (QQuickItem *b : itemsNamed(item("contactList"), "callButton"))
            calls += b->isVisible();
        QCOMPARE(calls, 2);
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_list_fa")));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_list_en")));
    }

    void contactCreateEditDelete()
    {
        showPage(1);
        QVERIFY(click("addContactButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/contacts/AddContactPage"));
        QVERIFY(settled());
        QCOMPARE(item("formHeading")->property("title").toString(), trk("new_contact"));

        // An empty form shows its messages and sends nothing.
        QVERIFY(click("submitButton"));
        QTRY_COMPARE(childItem(item("nameField"), "error")->property("text").toString(), trk("name_required"));
        QCOMPARE(text("typeError"), trk("contact_type_required"));

        typeInto("nameField", u"نادیه"_qs);
        // The field that was changed drops its message; the others keep theirs.
        QTRY_COMPARE(childItem(item("nameField"), "error")->property("text").toString(), QString());
        QCOMPARE(text("typeError"), trk("contact_type_required"));
        QVERIFY(click("typeField"));
        QTRY_VERIFY(shown("type_vendor"));
        QVERIFY(click("type_vendor"));
        typeInto("phoneField", "0799 123 45");
        // The user name follows the phone.
        QTRY_COMPARE(childItem(item("usernameField"), "input")->property("text").toString(), u"0799 123 45"_qs.trimmed());
        typeInto("usernameField", "nadia.b");
        // The full stop is refused as it is typed.
        QCOMPARE(childItem(item("usernameField"), "input")->property("text").toString(), u"nadiab"_qs);
        typeInto("noteField", u"تامین کننده چای"_qs);
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_form_fa", 400)));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_form_en", 400)));
        Translator::instance().setLanguage("fa");

        QVERIFY(click("submitButton"));
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
        const QJsonObject made = storedContact(u"نادیه"_qs, m_account.bookId);
        QCOMPARE(made.value("type").toString(), u"vendor"_qs);
        QCOMPARE(made.value("phone").toString(), u"0799 123 45"_qs);
        QCOMPARE(made.value("username").toString(), u"nadiab"_qs);
        QTRY_COMPARE(item("contactList")->property("count").toInt(), 4);

        // A long press edits.
        QQuickItem *tile = nullptr;
        for (QQuickItem *t : itemsNamed(item("contactList"), "contactTile"))
            if (childItem(t, "contactName")->property("text").toString() == u"نادیه"_qs)
                tile = t;
        QVERIFY(tile);
        longPress(tile);
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/contacts/AddContactPage"));
        QVERIFY(settled());
        QCOMPARE(item("formHeading")->property("title").toString(), trk("edit_contact"));
        QCOMPARE(childItem(item("phoneField"), "input")->property("text").toString(), u"0799 123 45"_qs);
        typeInto("nameField", u"نادیه بهرامی"_qs);
        QVERIFY(click("submitButton"));
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
        QVERIFY(!storedContact(u"نادیه بهرامی"_qs, m_account.bookId).isEmpty());

        // Its account page.
        tile = nullptr;
        for (QQuickItem *t : itemsNamed(item("contactList"), "contactTile"))
            if (childItem(t, "contactName")->property("text").toString() == u"نادیه بهرامی"_qs)
                tile = t;
        QVERIFY(tile);
        clickItem(m_window, tile);
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/contacts/ContactDetailPage"));
        QVERIFY(settled());
        QTRY_COMPARE(text("pageTitle"), u"نادیه بهرامی"_qs);
        QVERIFY(shown("moneyReceivedButton") && shown("deleteContactButton"));

        // A refused delete keeps the account open and says why.
        QCOMPARE(m_backend.client()
                     .post(m_backend.siteRoot() + "/__test/fail",
                           {{"mode", "answer"}, {"path", "/user/contacts/"},
                            {"body", R"({"success":false,"message":"Contact is in use."})"}})
                     .status,
                 200);
        QVERIFY(click("deleteContactButton"));
        QTRY_VERIFY(shown("yesButton"));
        QVERIFY(click("yesButton"));
        QTRY_COMPARE(AlertQueue::instance().message(), u"Contact is in use."_qs);
        QVERIFY(settled());
        QTest::qWait(300);
        QCOMPARE(topScreen(), QStringLiteral("pages/contacts/ContactDetailPage"));
        QVERIFY(!storedContact(u"نادیه بهرامی"_qs, m_account.bookId).isEmpty());

        // One that goes through closes it.
        AlertQueue::instance().clear();
        QVERIFY(click("deleteContactButton"));
        QTRY_VERIFY(shown("yesButton"));
        QVERIFY(click("yesButton"));
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
        QVERIFY(storedContact(u"نادیه بهرامی"_qs, m_account.bookId).isEmpty());
        QTRY_COMPARE(item("contactList")->property("count").toInt(), 3);
    }

    void contactAccountInBothLanguages()
    {
        showPage(1);
        auto *contacts = ControllerRegistry::instance().find<ContactController>();
        QTRY_VERIFY(!contacts->contacts().isEmpty());
        const auto it = std::find_if(contacts->contacts().cbegin(), contacts->contacts().cend(),
                                     [](const Contact &c) { return c.name == u"مریم صدیقی"_qs; });
        QVERIFY(it != contacts->contacts().cend());
        contacts->getInfo(it->id);
        Navigator::instance().push("pages/contacts/ContactDetailPage");
        QVERIFY(settled());
        QTRY_COMPARE(text("transactionCount"), trk("transactions_count").arg(1));
        QVERIFY(shown("transactionCard"));
        QVERIFY(text("balanceLine").contains(trk("creditor")));
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_account_fa")));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "contact_account_en")));
    }

    // Opened without a contact: a blank account, nothing asked for, nothing to do.
    void accountWithoutAContact()
    {
        showPage(1);
        auto *contacts = ControllerRegistry::instance().find<ContactController>();
        contacts->getInfo(0);
        Navigator::instance().push("pages/contacts/ContactDetailPage");
        QVERIFY(settled());
        QCOMPARE(text("pageTitle"), QString());
        for (const char *action : {"editContactButton", "deleteContactButton", "moneyReceivedButton", "moneyPaidButton"})
            QVERIFY2(!shown(action), action);
        QVERIFY(!item("shareBalanceButton")->isEnabled());
        QVERIFY(!item("pdfButton")->isEnabled());
        QCOMPARE(text("transactionCount"), trk("transactions_count").arg(0));
    }
};

RAVANIK_TEST_MAIN(UiLedgerScreens)
#include "ui_ledger_screens.moc"
