// The toolkit's own floor for the first screen: a sign-in form built from the Material
// style's controls alone (window, page stack, two text fields, four buttons, Persian
// text in the bundled text font), without any of the application; quits at its first frame.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    for (const char *f : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BenchFloor/Floor.qml")));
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
