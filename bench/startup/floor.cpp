// The toolkit's own floor for the first screens, built from the Material style's
// controls alone, without any of the application; quits at its first frame.
// No argument: the sign-in form (window, page stack, the band with the logo, two text
// fields with their icons, the links and buttons, Persian text in the bundled font).
// "main": the main screen (app bar, the home page's first view, the bottom bar with its
// icons).
#include "base/process_memory.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool mainScreen = argc > 1 && std::strcmp(argv[1], "main") == 0;
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    for (const char *f : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/RavanikIcons-Regular.ttf"));
    // Plain texts as well as the controls in the bundled text font, as in the application.
    QGuiApplication::setFont(QFont(QStringLiteral("Vazirmatn")));
    QQmlApplicationEngine engine;
    engine.load(QUrl(mainScreen ? QStringLiteral("qrc:/BenchFloor/FloorMain.qml") : QStringLiteral("qrc:/BenchFloor/Floor.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    // RAVANIK_FLOOR_SHOT=file: the first frame is also saved there, to be set beside
    // the application's screen.
    const QString shot = qEnvironmentVariable("RAVANIK_FLOOR_SHOT");
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [window, shot] {
        if (!shot.isEmpty())
            window->grabWindow().save(shot);
        std::printf("first-frame (resident %ld kB)\n", residentKbNow());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    window->show();
    return app.exec();
}
