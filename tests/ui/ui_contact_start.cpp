// The contact mode's whole start-up as the host runs it, one case per process
// (RAVANIK_CONTACT_START_CASE), against the stand-in backend: a saved contact session
// restores the contact before the first screen and opens the contact's own page; with
// a PIN on, the PIN lock guards it first; with no backend and nothing cached the start
// ends at the sign-in screen with a message, without waiting long.
#include "../unit/test_support.h"
#include "standin_process.h"
#include "item_lookup.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "controllers/contact_controller.h"
#include "core/alert.h"
#include "core/controller_registry.h"
#include "core/translator.h"
#include "main/app_entry.h"
#include "main/app_main.h"
#include "services/contact_service.h"
#include "services/pin_security_service.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

class UiContactStart : public QObject
{
    Q_OBJECT
    StandinProcess m_backend;
    QString m_case;
    qint64 m_contact = 0;

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : itemsNamed(root, name))
            if (item->isVisible())
                return item;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_case = qEnvironmentVariable("RAVANIK_CONTACT_START_CASE");
        QVERIFY2(!m_case.isEmpty(), "RAVANIK_CONTACT_START_CASE is not set");
        QVERIFY(m_backend.start());
        qputenv("RAVANIK_BACKEND_URL", m_backend.baseUrl().toUtf8());
    }

    void start()
    {
        app_main::setIdentity();
        // A contact session left by an earlier run: the session only in the protected
        // store, the flag and the id hint in the stores.
        const auto owner = m_backend.createAccount(QStringLiteral("shop@example.test"));
        QVERIFY(owner.ok());
        StandinClient &client = m_backend.client();
        const QString phone = QStringLiteral("0700000777");
        const StandinReply c = client.post(m_backend.baseUrl() + QStringLiteral("/user/%1/%2/contacts").arg(owner.userId).arg(owner.bookId),
                                           {{"name", "Karim"}, {"phone", phone}, {"note", ""}, {"type", "customer"},
                                            {"username", phone}},
                                           owner.token);
        QVERIFY(c.success());
        m_contact = c.data().toObject().value("id").toInteger();
        const StandinReply auth = client.post(m_backend.baseUrl() + "/auth/contact-auth",
                                              {{"phone", phone}, {"username", phone}, {"player_id", ""}});
        QVERIFY(auth.success());
        ContactService::saveSession({int(m_contact), auth.object().value("token").toString()});
        QCoro::waitFor(constant::flushProtected());
        QVERIFY2(constant::protectedStoreAvailable(), "this case needs the protected store");
        constant::resetForTests();
        constant::saveIntData(QStringLiteral("contact_id"), int(m_contact));
        LocalStore::instance().open();
        LocalStore::instance().write(QStringLiteral("isContactLogin"), true);
        if (m_case == QLatin1String("pin"))
            QVERIFY(PinSecurityService::enable(QStringLiteral("2468")));
        if (m_case == QLatin1String("offline_empty")) {
            qputenv("RAVANIK_BACKEND_URL", "http://127.0.0.1:1/api");
            QSettings().setValue(QStringLiteral("network/contact_restore_seconds"), 2);
        }
        AlertQueue::instance().clear();

        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(app_main::main()));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QQuickWindow *window = app_main::rootWindow();
        QVERIFY(window);
        window->show();
        QVERIFY(windowReady(window));
        QQuickItem *root = window->contentItem();

        if (m_case == QLatin1String("offline_empty")) {
            QTRY_VERIFY(find(root, QStringLiteral("loginScreen")));
            QVERIFY(!find(root, QStringLiteral("authContactDetailPage")));
            const auto history = AlertQueue::instance().history();
            QCOMPARE(history.size(), 1);
            QCOMPARE(history.first().message, trk("contact_restore_failed"));
            // The session stays for the next start.
            QVERIFY(ContactService::session());
            return;
        }
        // Restored before the first screen.
        auto *contacts = ControllerRegistry::instance().find<ContactController>();
        QVERIFY(contacts->hasCurrentContact());
        QCOMPARE(contacts->currentContact()->name, "Karim");
        if (m_case == QLatin1String("pin")) {
            QTRY_VERIFY(find(root, QStringLiteral("pinLockView")));
            QVERIFY(!find(root, QStringLiteral("authContactDetailPage")));
            QTRY_VERIFY(find(root, QStringLiteral("pinEntry"))->hasActiveFocus());
            for (Qt::Key key : {Qt::Key_2, Qt::Key_4, Qt::Key_6, Qt::Key_8})
                QTest::keyClick(window, key);
        }
        QTRY_VERIFY(find(root, QStringLiteral("authContactDetailPage")));
        QVERIFY(!find(root, QStringLiteral("mainScreen")));
        QCOMPARE(AlertQueue::instance().history().size(), 0);
    }

    void cleanupTestCase()
    {
        // The next process starts signed out, without a PIN.
        PinSecurityService::disable();
        LocalStore::instance().write(QStringLiteral("isContactLogin"), false);
        constant::clearData({QStringLiteral("contact_id")});
        QSettings().remove(QStringLiteral("network/contact_restore_seconds"));
        ContactService::clearSession();
        QCoro::waitFor(constant::flushProtected());
        ravanik_shutdown();
    }
};

RAVANIK_TEST_MAIN(UiContactStart)
#include "ui_contact_start.moc"
