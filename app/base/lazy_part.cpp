#include "base/lazy_part.h"

#include "base/log.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string>

namespace {

// The folder of the application library itself, never the search path or the
// current directory.
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&lazy_part::resolve), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

namespace lazy_part {

void *resolve(const char *library, const char *symbol)
{
    static QMutex mutex;
    static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
    QMutexLocker lock(&mutex);
    std::unique_ptr<QLibrary> &part = loaded[library];
    if (!part) {
        // A plain file name of the folder; nothing that climbs out of it.
        if (QString::fromLatin1(library).contains(QLatin1Char('/'))) {
            qCWarning(lcPlatform, "the part %s is not a file name of the application's folder", library);
            loaded.erase(library);
            return nullptr;
        }
        const QString folder = ownFolder();
        part = std::make_unique<QLibrary>(QDir(folder).filePath(QString::fromLatin1(library)));
        // As the application library itself is loaded: a part's references, and those of
        // the libraries it brings (SQLite refers to itself some 1,600 times), are looked
        // up among its own dependencies first, not through the whole process's list.
        part->setLoadHints(QLibrary::DeepBindHint);
        if (folder.isEmpty() || !part->load()) {
            qCWarning(lcPlatform, "the part %s cannot be loaded: %s", library, qPrintable(part->errorString()));
            part.reset();
            loaded.erase(library);
            return nullptr;
        }
    }
    void *address = reinterpret_cast<void *>(part->resolve(symbol));
    if (!address)
        qCWarning(lcPlatform, "the part %s has no %s", library, symbol);
    return address;
}

} // namespace lazy_part
