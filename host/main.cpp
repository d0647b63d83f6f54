// The desktop host: loads the application library from the folder "data" beside
// this program (never from the current directory) and runs its entry point.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>

using EntryPoint = int (*)(int, char **);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    QLibrary library(QDir(dataDir).filePath(QStringLiteral("libapp.so")));
    if (!QFileInfo::exists(library.fileName()) || !library.load()) {
        std::fprintf(stderr, "varnotek: the application library cannot be loaded: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<EntryPoint>(library.resolve("ravanik_main"));
    if (!entry) {
        std::fprintf(stderr, "varnotek: the application library has no entry point\n");
        return 1;
    }
    if (entry(argc, argv) != 0)
        return 1;
    return app.exec();
}
