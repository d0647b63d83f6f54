// The reference: a minimal Qt Quick window with one text, quitting at its first frame.
#include "base/process_memory.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [] {
        std::printf("first-frame (resident %ld kB)\n", residentKbNow());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    view.setSource(QUrl(QStringLiteral("qrc:/BenchReference/Main.qml")));
    view.resize(410, 770);
    view.show();
    return app.exec();
}
