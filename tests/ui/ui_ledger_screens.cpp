// The dashboard, the book screens and the contact screens in the whole application
// against the stand-in backend: the current book's totals and counters, its stock per
// unit once it has products, the empty state without a current book, choosing a book,
// a book added, renamed, moved to another currency and deleted, another book's details and statement (the dashboard
// keeps the current book), and a contact created, edited and deleted through the
// screens (a refused delete keeps the account open). Screenshots of the dashboard,
// the book screens, the contact list, the contact form and the contact's account in
// Persian and English.
#include "../unit/pdf_reading.h"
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
#include <QScopeGuard>
#include <QTemporaryFile>
#include <functional>

// Qt Test fixture that drives the running application window through the objectName of its QML
// items. It starts one backend and one signed-in account for the whole run, and every test
// function shares them. The helpers below wait for the screen to be settled before they act, so a
// test reads and clicks only what is actually on screen. cleanup() returns to the shell and to the
// first book after each test, so a test that changes either one does not leak that change into the
// next.
class UiLedgerScreens : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    // Filled by startSignedIn in initTestCase; its userId, token and bookId go into every request
    // path and header used below.
    StandinProcess::Account m_account;
    // Data folder handed to startSignedIn; detailsOfAnotherBook also writes the exported PDF here
    // so pdfText can read it from a file.
    QTemporaryDir m_folder;
    // Id of the second book created in initTestCase, zero until then; dashboardWithoutABook picks
    // it in the book chooser.
    qint64 m_bookB = 0;
    // Both are created in initTestCase and released by closeApp in cleanupTestCase; every item
    // lookup starts at m_window's content item.
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    // Plain concatenation, so path must begin with its own slash.
    QString api(const QString &path) const { return m_backend.baseUrl() + path; }
    // The user id fills %1, then b fills the next placeholder only when it is non-zero. For
    // example, "/user/%1/%2/contacts" with user 7 and b 12 gives "/user/7/12/contacts". Patterns
    // with a second placeholder therefore need a non-zero b.
    QString userPath(const char *pattern, qint64 b = 0) const
    {
        QString p = QString::fromLatin1(pattern).arg(m_account.userId);
        return b ? p.arg(b) : p;
    }

    // The first shown item of that name (popups included), else the first one.
    QQuickItem *item(const QString &name) const { return firstShown(m_window->contentItem(), name); }
    // False both when no such item exists and when it exists but is hidden.
    bool shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible();
    }
    // An empty string both for a missing item and for a blank one, so a comparison with an empty
    // string cannot tell the two apart.
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    // No page transition running and no request of the application under way.
    bool settled() const
    {
        // std::function rather than auto, because a lambda can only call itself through a named,
        // already-declared object.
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
    // Waits for the screen to be settled first, so the press cannot land on a page that is still
    // sliding in. Returns false with a warning instead of failing, which leaves the verdict to the
    // caller's QVERIFY.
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
    // Presses at the item's centre, mapped to scene coordinates, and holds for 1100 ms before
    // release. contactCreateEditDelete relies on this hold to open the edit form from a contact
    // tile.
    void longPress(QQuickItem *i)
    {
        const QPoint at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        QTest::qWait(1100);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at);
    }
    // Into a form field's input, or into a text field itself.
    void typeInto(const QString &field, const QString &value)
    {
        QQuickItem *input = childItem(item(field), "input");
        if (!input)
            input = item(field);
        QVERIFY(input);
        QMetaObject::invokeMethod(input, "selectAll");
        input->forceActiveFocus();
        if (!input->property("text").toString().isEmpty())
            QTest::keyClick(m_window, Qt::Key_Backspace);
        typeText(m_window, value);
    }
    // Screen path of the route on top of the navigator, as compared with strings like
    // "pages/settings/BookPage".
    QString topScreen() const { return Navigator::instance().screenOf(Navigator::instance().topRoute()); }
    MainController *shell() const { return ControllerRegistry::instance().find<MainController>(); }
    // Switches the shell's page through MainController. The tests use index 0 for the dashboard
    // and index 1 for the contact list.
    void showPage(int index)
    {
        shell()->togglePage(index);
        QVERIFY(settled());
    }
    // Pops every route above the shell. The QTRY_COMPARE then waits for the depth to reach 1 in
    // case back() completes later.
    void backToShell()
    {
        while (Navigator::instance().depth() > 1)
            Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
    }
    // Reads the backend directly, bypassing the application, so checks see what was actually
    // stored. Returns the first contact with that exact name, or an empty object when there is
    // none.
    QJsonObject storedContact(const QString &name, qint64 book)
    {
        const StandinReply r = m_backend.client().get(api(userPath("/user/%1/%2/contacts", book)), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("name").toString() == name)
                return v.toObject();
        return {};
    }
    // An empty result means no book with that id exists any more, which is how the delete in
    // bookAddEditDelete is confirmed.
    QJsonObject storedBook(qint64 id)
    {
        const StandinReply r = m_backend.client().get(api(userPath("/user/%1/books")), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    // Returns 0 when no book has that name, so QTRY_VERIFY can poll it until the book appears.
    qint64 bookNamed(const QString &name)
    {
        const StandinReply r = m_backend.client().get(api(userPath("/user/%1/books")), m_account.token);
        for (const QJsonValue &v : r.data().toArray())
            if (v.toObject().value("name").toString() == name)
                return v.toObject().value("id").toInteger();
        return 0;
    }
    // objectName that both BookPage and DefaultBookPage give a book's entry, for example
    // "book_12".
    QString bookItem(qint64 id) const { return QStringLiteral("book_%1").arg(id); }
    // Scrolls the book page so that a book's entry is in view.
    bool revealBook(qint64 id)
    {
        QQuickItem *flick = item("bookPageFlick");
        QQuickItem *entry = item(bookItem(id));
        if (!flick || !entry || !settled())
            return false;
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal y = entry->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = qMax(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", qBound(0.0, y - flick->height() / 3, most));
        QTest::qWait(50);
        return true;
    }
    // Opens the menu of a book's entry on the book page and picks one of its entries.
    bool bookMenu(qint64 id, const char *entry)
    {
        if (!revealBook(id))
            return false;
        QQuickItem *menu = childItem(item(bookItem(id)), "bookMenu");
        if (!menu)
            return false;
        clickItem(m_window, menu);
        const QString name = QString::fromLatin1(entry);
        return QTest::qWaitFor([&] { return shown(name); }, 10000) && click(name);
    }
    // Each entry of the list is named "currency_<id>". Returns false, with a warning, if the list
    // does not open, the entry cannot be clicked, or the list does not close.
    bool chooseCurrency(int id)
    {
        const QString entry = QStringLiteral("currency_%1").arg(id);
        if (!click("currencyField"))
            return false;
        // Picked once the list has finished opening; done once it has closed.
        // (Popup.opened, not the scale: on a loaded machine the last frame of the
        // grow animation can leave it a hair under 1.)
        const bool open = QTest::qWaitFor([&] {
            // Climbs from the list to its QQuickPopupItem, whose parent is the Popup object that
            // carries the "opened" property.
            QQuickItem *popup = item("currencyEntries");
            while (popup && !popup->inherits("QQuickPopupItem"))
                popup = popup->parentItem();
            return shown(entry) && popup && popup->parent() && popup->parent()->property("opened").toBool();
        }, 10000);
        if (!open) {
            qWarning("the currency list did not open");
            return false;
        }
        if (!click(entry))
            return false;
        // Waiting for the list to close keeps the next click from landing on a popup that is still
        // closing.
        if (!QTest::qWaitFor([&] { return !shown("currencyEntries"); }, 5000)) {
            qWarning("the currency list did not close");
            return false;
        }
        return true;
    }
    // settled() is checked twice: first for the push transition, then, once the list is visible,
    // for the load request it may have started.
    void openBookPage()
    {
        Navigator::instance().push("pages/settings/BookPage");
        QVERIFY(settled());
        QTRY_VERIFY(shown("bookList"));
        QVERIFY(settled());
    }
    // Writes the current book only to local storage and notifies no controller; reopenDashboard is
    // needed for the screens to pick it up. The id is narrowed to int for storage.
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
    // Everything is seeded through HTTP before the engine is created, so the application's first
    // loads already see the books, contacts and transactions.
    void initTestCase()
    {
        app_main::setIdentity();
        QVERIFY(startSignedIn(m_backend, m_folder.path(), "screens@example.test", m_account));
        useBook(m_account.bookId, u"دفتر فروشگاه"_qs);
        LocalStore::instance().write("isLogin", true);

        StandinClient &client = m_backend.client();
        // A second book, so the dashboard counts two books and the chooser has a book other than
        // the current one.
        const StandinReply book = client.post(api(userPath("/user/%1/books")),
                                              {{"name", u"دفتر دوم"_qs}, {"currency_id", "1"}}, m_account.token);
        m_bookB = book.data().toObject().value("id").toInteger();
        QVERIFY(m_bookB);
        // The third contact has no phone, and its "0" amount means it gets no transaction. That
        // leaves 3 contacts, 2 transactions and 2 call buttons. The balance is 15000 credit −
        // 2500.5 debit = 12499.5.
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

        // Language and light theme are fixed before the engine loads, whatever the system setting,
        // so every screenshot starts from the same look.
        Translator::instance().setLanguage("fa");
        ThemeMode::instance().setSystemDarkForTests(false);
        ThemeMode::instance().start(QStringLiteral("light"));
        m_engine = app_main::createEngine();
        // Blocks on the coroutine until every controller is registered, before the window is
        // shown.
        QCoro::waitFor(registerControllers(false));
        m_window = showApp(m_engine, true);
        QVERIFY(m_window);
        QTRY_VERIFY(item("mainScreen"));
        QVERIFY(settled());
    }
    // Each test starts in Persian with no queued alerts. Any answer injected into the backend is
    // cleared, so a refusal set up by contactCreateEditDelete cannot reach another test.
    void init()
    {
        Translator::instance().setLanguage("fa");
        AlertQueue::instance().clear();
        QCOMPARE(m_backend.client().post(m_backend.siteRoot() + "/__test/fail", {{"mode", "clear"}}).status, 200);
    }
    void cleanup()
    {
        // Several tests change the current book, for example dashboardWithoutABook, so it is reset
        // here after every test.
        backToShell();
        // Back on the first book, every living list with it.
        ControllerRegistry::instance().find<SettingController>()->setBook(int(m_account.bookId), u"دفتر فروشگاه"_qs, 1);
        QVERIFY(settled());
    }
    // Counterpart of showApp in initTestCase.
    void cleanupTestCase()
    {
        closeApp(m_engine);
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
        // Each language change redraws the same dashboard, without a rebuild, before its
        // screenshot.
        Translator::instance().setLanguage("ps");
        QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_ps")));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_en")));
    }

    // With products in the book, the stock tile sums their stock per unit, kilograms
    // apart from pieces (a product saved without a unit is kept as pieces).
    void dashboardCountsTheStock()
    {
        // The catalogue comes newest first, so the kilograms lead.
        const struct { QString name; QString unit; QString stock; } seeds[] = {
            {"Candles", "", "4"}, {u"صابون"_qs, "piece", "996"}, {u"برنج"_qs, "kg", "2.5"}, {u"چای"_qs, "kg", "10"},
        };
        for (const auto &s : seeds) {
            const StandinReply r = m_backend.client().post(api(userPath("/user/products/%1")),
                                                           {{"id", ""},
                                                            {"book_id", QString::number(m_account.bookId)},
                                                            {"name", s.name},
                                                            {"unit", s.unit},
                                                            {"sale_price", "10"},
                                                            {"purchase_price", "8"},
                                                            {"stock", s.stock},
                                                            {"low_stock_threshold", "1"},
                                                            {"barcode", ""}},
                                                           m_account.token);
            QVERIFY2(r.success(), qPrintable(s.name));
        }
        // Without this, an existing ProductController would keep its earlier empty product list.
        ControllerRegistry::instance().drop(QStringLiteral("ProductController"));
        reopenDashboard();
        QTRY_VERIFY(shown("dashboardHero"));
        const QString expected = u"\u2068"_qs + "12.5 " + trk("unit_kg") + u" · 1,000 "_qs + trk("unit_piece") + u"\u2069"_qs;
        QTRY_COMPARE(childItem(item("stockTile"), "tileValue")->property("text").toString(), expected);
        QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_stock_fa")));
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
        // A book is created and then deleted, and its id is stored as current, so the stored id
        // points to a book that no longer exists.
        if (deleted) {
            const StandinReply gone = m_backend.client().post(api(userPath("/user/%1/books")),
                                                              {{"name", "Closed"}, {"currency_id", "1"}},
                                                              m_account.token);
            const qint64 id = gone.data().toObject().value("id").toInteger();
            QVERIFY(m_backend.client().del(api(QStringLiteral("/user/books/%1").arg(id)), {}, m_account.token).success());
            useBook(id, "Closed");
        } else {
            // Clearing both keys and asking the shell to reload leaves it with no stored book.
            constant::clearData({"book_id", "book"});
            shell()->getInfo();
        }
        reopenDashboard();
        QTRY_VERIFY(shown("noBook"));
        QVERIFY(!shown("dashboardHero"));
        // In both cases the application has removed the stored id by the time the empty state
        // shows.
        QCOMPARE(constant::getIntData("book_id"), std::nullopt);
        QCOMPARE(text("bookName"), MainController::defaultBookName());
        if (!deleted)
            QVERIFY(showsSomething(saveScreenshot(m_window, "dashboard_no_book_fa", 600)));

        QVERIFY(click("chooseBookButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
        QVERIFY(settled());
        QTRY_VERIFY(shown(QStringLiteral("book_%1").arg(m_bookB)));
        // The chosen book carries no current badge before the tap; the badge appearing afterwards
        // is the proof that the tap worked.
        QVERIFY(!childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "currentBadge"));
        QVERIFY(click(QStringLiteral("book_%1").arg(m_bookB)));
        QTRY_COMPARE(constant::getIntData("book_id"), std::optional<int>(int(m_bookB)));
        // The page stays, with the check mark on the chosen book.
        QCOMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
        QTRY_VERIFY(childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "currentBadge"));
        QCOMPARE(childItem(item(QStringLiteral("book_%1").arg(m_bookB)), "bookTitle")->property("text").toString(),
                 u"دفتر دوم ("_qs + trk("current") + ")");
        QVERIFY(showsSomething(saveScreenshot(m_window, "default_book_fa", 600)));
        // Back on the dashboard, both the hero and the shell title name the chosen book; cleanup
        // sets the first book again afterwards.
        Navigator::instance().back();
        QVERIFY(settled());
        QTRY_VERIFY(shown("dashboardHero"));
        QCOMPARE(text("heroBookName"), u"دفتر دوم"_qs);
        QCOMPARE(text("bookName"), u"دفتر دوم"_qs);
    }

    // Books ----------------------------------------------------------------------------

    void bookSettingLeadsToBothPages()
    {
        Navigator::instance().push("pages/settings/BookSettingPage");
        QVERIFY(settled());
        QCOMPARE(text("pageTitle"), trk("account_books"));
        QCOMPARE(childItem(item("booksEntry"), "tileSubtitle")->property("text").toString(), trk("manage_account_books"));
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_setting_fa", 600)));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_setting_en", 600)));
        Translator::instance().setLanguage("fa");
        QVERIFY(click("booksEntry"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/BookPage"));
        Navigator::instance().back();
        QVERIFY(settled());
        QVERIFY(click("defaultBookEntry"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/DefaultBookPage"));
    }

    // A book added, renamed and moved to another currency, then deleted, all through the
    // book page; the add form's typed text survives a visit of the edit page.
    void bookAddEditDelete()
    {
        openBookPage();
        const int before = item("bookList")->property("count").toInt();
        // An empty form shows both messages and sends nothing.
        QVERIFY(click("submitButton"));
        // Neither message is cleared by the empty submit, and no book is created.
        QTRY_COMPARE(childItem(item("nameField"), "error")->property("text").toString(), trk("name_required"));
        QCOMPARE(text("currencyError"), trk("currency_required"));

        typeInto("nameField", u"دفتر چای"_qs);
        // The shown label is compared after each choice, tying the chosen id to its text on
        // screen.
        QVERIFY(chooseCurrency(3));
        QTRY_COMPARE(text("currencyText"), u"USD ($)"_qs);
        QCOMPARE(text("currencyError"), QString());
        QVERIFY(click("submitButton"));
        // Polls the backend until the new book is stored, then checks that the currency sent was
        // the one chosen.
        QTRY_VERIFY(bookNamed(u"دفتر چای"_qs));
        const qint64 made = bookNamed(u"دفتر چای"_qs);
        QCOMPARE(storedBook(made).value("currency_id").toVariant().toInt(), 3);
        QVERIFY(settled());
        QTRY_COMPARE(item("bookList")->property("count").toInt(), before + 1);
        // A successful add empties the form.
        QCOMPARE(childItem(item("nameField"), "input")->property("text").toString(), QString());
        QCOMPARE(text("currencyText"), trk("currency"));

        // Half a new book typed, then another one edited: name and currency change.
        typeInto("nameField", u"نیمه"_qs);
        QVERIFY(chooseCurrency(5));
        QVERIFY(bookMenu(made, "editBook"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/EditBookPage"));
        QVERIFY(settled());
        QCOMPARE(childItem(item("editNameField"), "input")->property("text").toString(), u"دفتر چای"_qs);
        QCOMPARE(text("currencyText"), u"USD ($)"_qs);
        typeInto("editNameField", u"چایخانه"_qs);
        QVERIFY(chooseCurrency(4));
        QVERIFY(click("updateButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/BookPage"));
        QVERIFY(settled());
        QCOMPARE(storedBook(made).value("name").toString(), u"چایخانه"_qs);
        QCOMPARE(storedBook(made).value("currency_id").toVariant().toInt(), 4);
        QTRY_COMPARE(childItem(item(bookItem(made)), "bookName")->property("text").toString(), u"چایخانه"_qs);
        QCOMPARE(childItem(item("nameField"), "input")->property("text").toString(), u"نیمه"_qs);
        QCOMPARE(text("currencyText"), u"PKR (Rs)"_qs);

        // Left by the way back without saving: nothing is sent, the add form comes back.
        QVERIFY(bookMenu(made, "editBook"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/EditBookPage"));
        QVERIFY(settled());
        typeInto("editNameField", u"نه"_qs);
        QVERIFY(click("backButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/BookPage"));
        QVERIFY(settled());
        QTRY_COMPARE(childItem(item("nameField"), "input")->property("text").toString(), u"نیمه"_qs);
        QCOMPARE(text("currencyText"), u"PKR (Rs)"_qs);
        QCOMPARE(storedBook(made).value("name").toString(), u"چایخانه"_qs);

        // The search narrows the list; its clear button brings every book back.
        typeInto("searchField", u"چایخ"_qs);
        QTRY_COMPARE(item("bookList")->property("count").toInt(), 1);
        QVERIFY(click("clearSearch"));
        QTRY_COMPARE(item("bookList")->property("count").toInt(), before + 1);

        // The delete goes through the entry's menu and then the confirmation dialog; the list
        // returns to its starting count.
        QVERIFY(bookMenu(made, "deleteBook"));
        QTRY_VERIFY(shown("yesButton"));
        QVERIFY(click("yesButton"));
        QTRY_VERIFY(storedBook(made).isEmpty());
        QVERIFY(settled());
        QTRY_COMPARE(item("bookList")->property("count").toInt(), before);
        // The page stays once the dialog has gone.
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/BookPage"));
        QVERIFY(settled());
        // Cleared so that any alert shown after the delete is not in the screenshot.
        AlertQueue::instance().clear();
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_list_fa", 600)));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_list_en", 600)));
    }

    // Another book's page shows its own totals and transactions and exports its own
    // statement, in its name and currency; the dashboard keeps the current book.
    void detailsOfAnotherBook()
    {
        StandinClient &client = m_backend.client();
        const StandinReply book = client.post(api(userPath("/user/%1/books")),
                                              {{"name", "Tea house"}, {"currency_id", "3"}}, m_account.token);
        const qint64 tea = book.data().toObject().value("id").toInteger();
        QVERIFY(tea);
        const StandinReply contact = client.post(api(userPath("/user/%1/%2/contacts", tea)),
                                                 {{"name", u"حمید"_qs}, {"phone", "0700000009"}, {"note", ""},
                                                  {"type", "customer"}, {"username", "hamid9"}},
                                                 m_account.token);
        const QString contactId = QString::number(contact.data().toObject().value("id").toInteger());
        for (const auto &[type, amount] : {std::pair{"credit", "1500"}, std::pair{"debit", "400"}})
            QVERIFY(client.post(api(userPath("/user/transactions/%1")),
                                {{"contact_id", contactId}, {"transaction_no", ""}, {"type", type},
                                 {"amount", amount}, {"transaction_date", "2025-02-01 09:30"},
                                 {"description", "TEA-ROW"}, {"receipt", ""}},
                                m_account.token)
                        .success());

        auto *books = ControllerRegistry::instance().find<BookController>();
        // Waits until the dashboard's controller holds the first book, then records that book's
        // balance to prove later that it is unchanged.
        QTRY_VERIFY(books->book() && books->book()->id == std::optional<int>(int(m_account.bookId)));
        const double dashboardBalance = books->book()->balance;
        // Made behind the application's back: the list is read again.
        books->getAll();
        openBookPage();
        QTRY_VERIFY(shown(bookItem(tea)));
        QVERIFY(revealBook(tea));
        QVERIFY(click(bookItem(tea)));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/settings/BookDetailPage"));
        QVERIFY(settled());
        QTRY_COMPARE(text("pageTitle"), u"Tea house"_qs);
        QCOMPARE(childItem(item("receivedBox"), "totalValue")->property("text").toString(), u"\u202A1,500.0\u202C"_qs);
        QCOMPARE(text("balanceAmount"), u"\u202A1,100.0\u202C"_qs);
        QCOMPARE(text("balanceStatus"), trk("creditor"));
        QCOMPARE(item("bookTransactions")->property("count").toInt(), 2);
        QCOMPARE(childItem(item("transactionCard"), "title")->property("text").toString(), u"حمید"_qs);
        // The dashboard's book is still the current one.
        QCOMPARE(books->book()->id, std::optional<int>(int(m_account.bookId)));
        QCOMPARE(books->book()->balance, dashboardBalance);
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_detail_fa")));
        Translator::instance().setLanguage("en");
        QVERIFY(showsSomething(saveScreenshot(m_window, "book_detail_en")));

        // Its statement: titled with its name, in its currency, not the current book's.
        FakePrinting printing;
        FakeShare share;
        Printing::setInstance(&printing);
        Share::setInstance(&share);
        const auto restore = qScopeGuard([] {
            Printing::setInstance(nullptr);
            Share::setInstance(nullptr);
        });
        QVERIFY(click("pdfButton"));
        // After the print dialog the share dialog asks what to do with the document.
        QTRY_VERIFY(shown("option_save"));
        QTest::qWait(300);
        QVERIFY(click("option_save"));
        // The file name sent to sharing is built from this book's name, not the current book's.
        QTRY_COMPARE(share.names, QStringList{u"Statement Tea house.pdf"_qs});
        QTRY_VERIFY(!item("option_save"));
        auto *settings = ControllerRegistry::instance().find<SettingController>();
        // The export is finished before the captured bytes are read.
        QTRY_VERIFY(!settings->exporting());
        // pdfText reads a file, so the captured bytes are written to a temporary PDF inside
        // m_folder.
        QTemporaryFile pdf(m_folder.filePath("book_XXXXXX.pdf"));
        QVERIFY(pdf.open());
        pdf.write(share.bytes);
        pdf.close();
        const QString statement = pdfText(pdf.fileName());
        QVERIFY2(statement.contains(u"Tea house"_qs) && statement.contains(u"TEA-ROW"_qs), qPrintable(statement));
        // The statement must carry this book's currency label and not the label of the first
        // book's currency.
        QVERIFY2(statement.contains(u"USD"_qs) && !statement.contains(u"AFN"_qs), qPrintable(statement));
        // Exporting another book's statement leaves the stored current book unchanged.
        QCOMPARE(settings->bookId(), std::optional<int>(int(m_account.bookId)));

        // The search and the type filter narrow the list.
        typeInto("transactionSearch", "zzz");
        QTRY_COMPARE(item("bookTransactions")->property("count").toInt(), 0);
        typeInto("transactionSearch", "tea-row");
        QTRY_COMPARE(item("bookTransactions")->property("count").toInt(), 2);
        QVERIFY(click("filterButton"));
        QTRY_VERIFY(shown("filter_debit"));
        QVERIFY(click("filter_debit"));
        QTRY_COMPARE(item("bookTransactions")->property("count").toInt(), 1);

        // A card leads to its contact's account.
        QVERIFY(click("transactionCard"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/contacts/ContactDetailPage"));
        QVERIFY(settled());
        QTRY_COMPARE(text("pageTitle"), u"حمید"_qs);

        // After the contact page, the shell's dashboard still names the first book.
        backToShell();
        showPage(0);
        QTRY_VERIFY(shown("dashboardHero"));
        QCOMPARE(text("heroBookName"), books->book()->name);
        QCOMPARE(books->book()->id, std::optional<int>(int(m_account.bookId)));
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

    // Covers the form's validation, create, long-press edit, a delete refused by the backend and a
    // delete that succeeds, and checks stored data through the backend after each step.
    void contactCreateEditDelete()
    {
        showPage(1);
        QVERIFY(click("addContactButton"));
        QTRY_COMPARE(topScreen(), QStringLiteral("pages/contacts/AddContactPage"));
        QVERIFY(settled());
        QCOMPARE(item("formHeading")->property("title").toString(), trk("new_contact"));

        // An empty form shows its messages and sends nothing.
        QVERIFY(click("submitButton"));
        // The empty submit marks both the name and the type as missing.
        QTRY_COMPARE(childItem(item("nameField"), "error")->property("text").toString(), trk("name_required"));
        QCOMPARE(text("typeError"), trk("contact_type_required"));

        typeInto("nameField", u"نادیه"_qs);
        // The field that was changed drops its message; the others keep theirs.
        QTRY_COMPARE(childItem(item("nameField"), "error")->property("text").toString(), QString());
        QCOMPARE(text("typeError"), trk("contact_type_required"));
        QVERIFY(click("typeField"));
        QTRY_VERIFY(shown("type_vendor"));
        QVERIFY(click("type_vendor"));
        // The username field copies what is typed into the phone field until it is typed into
        // itself.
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
        // A depth of 1 shows that the form closed after a successful save.
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(settled());
        const QJsonObject made = storedContact(u"نادیه"_qs, m_account.bookId);
        QCOMPARE(made.value("type").toString(), u"vendor"_qs);
        QCOMPARE(made.value("phone").toString(), u"0799 123 45"_qs);
        QCOMPARE(made.value("username").toString(), u"nadiab"_qs);
        // The list grows from the three seeded contacts to four.
        QTRY_COMPARE(item("contactList")->property("count").toInt(), 4);

        // A long press edits.
        QQuickItem *tile = nullptr;
        // Tiles are matched by their shown name; if several match, the last one is kept.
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
        // The pause gives any navigation started by the refused delete time to happen before the
        // page is checked.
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

    // The contact is taken from the controller's loaded list. getInfo is called before the push,
    // so the page opens on that contact, which has one credit transaction and therefore a creditor
    // balance.
    void contactAccountInBothLanguages()
    {
        showPage(1);
        auto *contacts = ControllerRegistry::instance().find<ContactController>();
        QTRY_VERIFY(!contacts->contacts().isEmpty());
        const auto it = std::find_if(contacts->contacts().cbegin(), contacts->contacts().cend(),
                                     [](const Contact &c) { return c.name == u"مریم صدیقی"_qs; });
        QVERIFY(it != contacts->contacts().cend());
        // An id that matches no contact, used to open the page with no contact loaded.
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
