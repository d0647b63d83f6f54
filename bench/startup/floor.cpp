// The toolkit's own floor for the first screens, built from the Material style's
// controls alone, without any of the application; quits at its first frame.
// No argument: the sign-in form (window, page stack, two text fields, four buttons,
// Persian text in the bundled text font). "main": the main screen (app bar, the home
// page's first view, the bottom bar with its icons).
#include <QFontDatabase>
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
    if (mainScreen)
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/RavanikIcons-Regular.ttf"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(mainScreen ? QStringLiteral("qrc:/BenchFloor/FloorMain.qml") : QStringLiteral("qrc:/BenchFloor/Floor.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        std::puts("first-frame");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    window->show();
    return app.exec();
}
