#include "main/app_main.h"

#include "base/log.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "core/alert.h"
#include "core/asset_images.h"
#include "core/controller_registry.h"
#include "core/first_screen.h"
#include "core/navigator.h"
#include "core/theme_mode.h"
#include "core/translator.h"
#include "controllers/main_controller.h"
#include "controllers/store_profile_controller.h"
#include "main/init_controllers.h"
#include "platform/window_control.h"
#include "helpers/api_helper.h"
#include "services/contact_service.h"
#include "constants/cache_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <exception>
#include <memory>

namespace {


QPointer<QQmlApplicationEngine> &theEngine()
{
    static QPointer<QQmlApplicationEngine> e;
    return e;
}

// Fixes the window at 410 x 770, centred under the cursor, titled and focused.
QCoro::Task<void> setUpWindow()
{
    try {
        WindowControl &w = WindowControl::instance();
        co_await w.waitUntilReadyToShow();
        if (w.isFullScreen())
            w.setFullScreen(false);
        if (w.isMaximized())
            w.unmaximize();
        if (w.isMinimized())
            w.restore();
        const QSize size(410, 770);
        w.setSize(size);
        w.center();
        w.setMinimumSize(size);
        w.setMaximumSize(size);
        w.setTitle(QStringLiteral("Ravanik | راوانیک"));
        w.show();
        w.focus();
    } catch (const std::exception &e) {
        qCWarning(lcStartup, "window set-up failed: %s", e.what());
    }
}

} // namespace

namespace app_main {

void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ravanik"));
    QCoreApplication::setApplicationName(QStringLiteral("Ravanik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RAVANIK_VERSION));
}

void loadFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char *f : {":/Ravanik/assets/fonts/Vazirmatn-Regular.ttf", ":/Ravanik/assets/fonts/Vazirmatn-Bold.ttf",
                          ":/Ravanik/assets/fonts/RavanikIcons-Regular.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0)
            qCWarning(lcStartup, "font %s could not be loaded", f);
    }
    QFont font(QStringLiteral("Vazirmatn"));
    QGuiApplication::setFont(font);
}

namespace {

QQmlApplicationEngine *newEngine()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    auto *engine = new QQmlApplicationEngine(QCoreApplication::instance());
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider);
    // The engine goes before the application object tears down its children: its
    // image reader thread can only be stopped while the application still runs.
    theEngine() = engine;
    static bool routineAdded = false;
    if (!routineAdded) {
        routineAdded = true;
        qAddPostRoutine([] { delete theEngine().data(); });
    }
    Translator::instance().setEngine(engine);
    return engine;
}

// A saved session whose token cannot be read back could not make a single request:
// the flags say signed out, and the user is told why.
void signOutUnreadableSession()
{
    qCWarning(lcStartup, "the saved session's token cannot be read; starting signed out");
    LocalStore::instance().write(QStringLiteral("isLogin"), false);
    LocalStore::instance().write(QStringLiteral("isContactLogin"), false);
    alert::alert(trk("session_token_unreadable"), trk("login_button"), std::nullopt, false);
}

// After the first frame: the owner's token is read back, then the held requests go.
// Without a token those that need it fail unsent, and the sign-in screen replaces the
// session's screens.
QCoro::Task<void> releaseHeldRequests(bool ownerSession)
{
    if (ownerSession) {
        const QString key = QStringLiteral("token");
        co_await constant::loadProtected(key);
        if (!LocalStore::instance().readBool(QStringLiteral("isLogin"))) {
            // Signed out while the token was being read: the session's requests go
            // nowhere, and nobody needs telling.
            ApiHelper::releaseRequestsWithoutSession();
            co_return;
        }
        if (constant::getData(key).value_or(QString()).isEmpty()) {
            ApiHelper::releaseRequestsWithoutSession();
            signOutUnreadableSession();
            Navigator::instance().replaceAll(FirstScreen::choose(false, false));
            co_return;
        }
    }
    ApiHelper::releaseRequests();
}

const QUrl &mainUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Ravanik/qml/MyApp.qml"));
    return url;
}

} // namespace

QQmlApplicationEngine *createEngine()
{
    loadFonts();
    return newEngine();
}

QQmlApplicationEngine *engine()
{
    return theEngine();
}

QQuickWindow *rootWindow()
{
    if (!theEngine() || theEngine()->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(theEngine()->rootObjects().first());
}

QCoro::Task<bool> main()
{
    try {
        setIdentity();
        // 3. The local store, ahead of the rest: a contact session's protected entry is
        // asked for now and read on the protected store's thread while steps 1 to 6 run.
        LocalStore::instance().open();
        bool isLogin = LocalStore::instance().readBool(QStringLiteral("isLogin"));
        bool isContactLogin = LocalStore::instance().readBool(QStringLiteral("isContactLogin"));
        // The owner's token is read only once the first frame is drawn: the requests
        // that carry it are held until then anyway, and the protected store's bus round
        // trips and key exchange would only slow the first screen down. The contact
        // mode's restore below needs its session (the contact and its token) first.
        // Signed out there is none to read, and a sign-in writes its own.
        const bool contactSessionFirst = isContactLogin && !isLogin;
        const QString contactKey = QStringLiteral("contact_token");
        if (contactSessionFirst)
            constant::prefetchProtected(contactKey);
        // 1. The toolkit's bindings.
        QQmlApplicationEngine *engine = newEngine();
        // The interface's types compile on the engine's loader thread while the rest
        // of the start runs here; the load in step 10 then finds them ready: the root,
        // the first screen as the flags choose it (a contact mode that cannot be restored
        // compiles the sign-in screen then) and, for the owner, the shell's first page.
        QList<QUrl> warmUpUrls{mainUrl(), Navigator::screenUrl(FirstScreen::choose(isLogin, isContactLogin))};
        if (isLogin)
            warmUpUrls.append(Navigator::screenUrl(MainController::homePage()));
        QList<QPointer<QQmlComponent>> warmUps;
        for (const QUrl &url : warmUpUrls)
            warmUps.append(new QQmlComponent(engine, url, QQmlComponent::Asynchronous, engine));
        loadFonts();
        // 2. Languages, with the saved choice restored ("fa" when none).
        Translator::instance().restore();
        // (3.) The preferences file kept private.
        constant::restrictFiles();
        // 4. The box store with its box "cache". A contact mode's restore reads its cached
        // copies at once; otherwise nothing reads the box before the first frame (the
        // requests are held until then), and it opens after that frame.
        if (isContactLogin && !CacheService::open())
            throw std::runtime_error("the cache box cannot be opened");
        // 5. Window control.
        co_await WindowControl::instance().ensureInitialized();
        // 6. Window set-up, not waited for.
        setUpWindow();
        // 7. Session flags (read above). The contact's session is in memory before its
        // restore needs it; the owner's token before the held requests go.
        if (contactSessionFirst) {
            co_await constant::loadProtected(contactKey);
            // A saved session whose token cannot be read back could not make a single
            // request: start signed out and say why.
            if (!ContactService::session()) {
                signOutUnreadableSession();
                isContactLogin = false;
            }
        }
        // The requests made from here on wait until the first frame is drawn, so it does
        // not wait for their answers to be read; the contact mode's restore below needs
        // its answer first, so its requests are held only from step 10.
        if (!isContactLogin)
            ApiHelper::holdRequests();
        // 8. Controllers.
        // A contact mode that could not be restored starts at the sign-in screen.
        if (!co_await _initControllers(isContactLogin))
            isContactLogin = false;
        // 9. The saved theme mode.
        ThemeMode::instance().start(ThemeMode::savedMode());
        // 10. The interface; held requests go at its first frame, or after a second when
        // the window draws nothing.
        ApiHelper::holdRequests();
        engine->setInitialProperties({{QStringLiteral("isLogin"), isLogin},
                                      {QStringLiteral("isContactLogin"), isContactLogin}});
        engine->load(mainUrl());
        for (const QPointer<QQmlComponent> &c : warmUps)
            delete c.data();
        // The window control is bound to the window by the host's window manager plug-in.
        QQuickWindow *window = rootWindow();
        if (!window)
            throw std::runtime_error("the main screen could not be built");
        auto firstFrame = std::make_shared<bool>(false);
        auto afterFirstFrame = [firstFrame, isLogin] {
            if (*firstFrame)
                return;
            *firstFrame = true;
            if (!CacheService::isOpen()) {
                if (!CacheService::open()) {
                    qCCritical(lcStartup, "start-up stopped: the cache box cannot be opened");
                    QCoreApplication::exit(1);
                    return;
                }
                // The store profile kept in the box, now that the box is open.
                find<StoreProfileController>()->load();
            }
            releaseHeldRequests(isLogin);
            // The first frame took the desktop's last answer; a new one switches the theme.
            ThemeMode::instance().refreshDesktop();
        };
        // Posted once more from the frame's own turn, so the host's handler of that
        // frame (which shows the window) runs first.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, QCoreApplication::instance(),
            [afterFirstFrame] { QMetaObject::invokeMethod(QCoreApplication::instance(), afterFirstFrame, Qt::QueuedConnection); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        QTimer::singleShot(1000, QCoreApplication::instance(), afterFirstFrame);
        co_return true;
    } catch (const std::exception &e) {
        qCCritical(lcStartup, "start-up stopped: %s", e.what());
    } catch (...) {
        qCCritical(lcStartup, "start-up stopped");
    }
    ApiHelper::releaseRequests();
    co_return false;
}

QCoro::Task<bool> _initControllers(bool isContactLogin)
{
    co_return co_await registerControllers(isContactLogin);
}

} // namespace app_main

extern "C" int ravanik_main(int, char **)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        qCCritical(lcStartup, "ravanik_main needs a running QApplication");
        return 1;
    }
    // Start-up runs on the host's event loop; wait here until it has made the root
    // window or stopped. The state is shared because the loop may be left early.
    struct State
    {
        bool done = false;
        bool ok = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    app_main::main().then([state](bool ok) {
        state->ok = ok;
        state->done = true;
        state->loop.quit();
    });
    if (!state->done)
        state->loop.exec();
    return state->done && state->ok ? 0 : 1;
}

extern "C" void *ravanik_root_window()
{
    return app_main::rootWindow();
}

extern "C" void ravanik_shutdown()
{
    delete theEngine().data();
    // The cache box's log is written back and its file closed.
    CacheService::close();
}
