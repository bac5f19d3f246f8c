/*
 * Answers the self-update's questions about the disk by asking the file system anew on each call
 * and keeping no state. The file checks read metadata, while the directory check makes a real
 * write.
 */
#include "infrastructure/update/linux_app_image_update_file_system.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quillory {

bool IoLinuxAppImageUpdateFileSystem::fileExists(const QString& path) const
{
    return QFileInfo(path).isFile();
}

bool IoLinuxAppImageUpdateFileSystem::isExecutable(const QString& path) const
{
    struct stat status {};
    // A failed stat, as for a missing path, counts as not executable. S_ISREG is needed because
    // directories normally carry execute bits too.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    return (status.st_mode & 0111) != 0;
}

bool IoLinuxAppImageUpdateFileSystem::isDirectoryWritable(const QString& path) const
{
    if (!QFileInfo(path).isDir()) {
        return false;
    }
    // Permission bits do not tell (read-only mounts, ACLs, root): only a write does.
    const QString probePath = QDir(path).filePath(QStringLiteral(".quillory_update_probe_%1_%2")
                                                      .arg(QCoreApplication::applicationPid())
                                                      .arg(QDateTime::currentMSecsSinceEpoch() * 1000));
    QFile probe(probePath);
    // NewOnly makes the open fail if the name is taken, and flush hands the buffered bytes to the
    // system, so a full disk can show here.
    const bool written =
        probe.open(QIODevice::WriteOnly | QIODevice::NewOnly) && probe.write("ok") == 2 && probe.flush();
    probe.close();
    if (written && QFile::remove(probePath)) {
        return true;
    }
    QFile::remove(probePath);
    return false;
}

} // namespace quillory
