/*
 * Sets owner-only permissions after the folder is made; a failure to set them is not reported, and
 * makeFolder restricts only the last folder, not the parents made with it.
 */
#include "base/private_files.h"

#include <QDir>
#include <QFile>

namespace private_files {

bool makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void restrictFile(const QString &path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace private_files
