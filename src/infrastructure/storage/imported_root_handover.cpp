/*
 * Passes files that belong to the running program, not to the library, from the old storage root
 * to the imported one. Before the swap the instance lock is hard-linked into the new root; after
 * it, safety backups, logs and a lock that was not linked are moved by rename. Each move first
 * checks that the target name is free, which is what makes a repeated run skip finished work.
 */
#include "infrastructure/storage/imported_root_handover.h"

#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quillory {
namespace {

void moveIfAbsent(const QString& from, const QString& to)
{
    // A rename would replace an existing file without asking, so the target is checked first; a
    // missing source simply means there is nothing to carry.
    if (LibraryArtifactTransfer::entryExists(from) && !LibraryArtifactTransfer::entryExists(to)) {
        LibraryArtifactTransfer::renameEntry(from, to);
    }
}

void carrySafetyBackupsOver(const AppStorageLayout& previous, const AppStorageLayout& installed)
{
    const QString from = previous.safetyBackupsDirectoryPath();
    if (!QFileInfo(from).isDir()) {
        return;
    }
    const QString to = installed.safetyBackupsDirectoryPath();
    // With no folder in the way, one rename moves all backups at once. Otherwise they are merged
    // entry by entry, and one whose name is already taken stays in the previous root.
    if (!LibraryArtifactTransfer::entryExists(to)) {
        LibraryArtifactTransfer::renameEntry(from, to);
        return;
    }
    for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        moveIfAbsent(PosixPath::join(from, name), PosixPath::join(to, name));
    }
}

} // namespace

void ImportedRootHandover::shareInstanceLock(const AppStorageLayout& live, const AppStorageLayout& imported)
{
    const QString lock = PosixPath::join(live.appRootPath(), AppStorageLayout::kInstanceLockFileName);
    if (!QFileInfo::exists(lock)) {
        return;
    }
    const QString shared = PosixPath::join(imported.appRootPath(), AppStorageLayout::kInstanceLockFileName);
    // Both names lead to the same inode, so a lock held on the file is seen through either path.
    if (::link(QFile::encodeName(lock).constData(), QFile::encodeName(shared).constData()) != 0) {
        LogDetails details = LogDetails::object();
        details["lockFilePath"] = lock.toStdString();
        StorageLog::warning(QStringLiteral("could not share the instance lock with the imported library"), details,
                            QString::fromLocal8Bit(std::strerror(errno)));
    }
}

void ImportedRootHandover::carryOver(const AppStorageLayout& previous, const AppStorageLayout& installed)
{
    carrySafetyBackupsOver(previous, installed);
    for (const QLatin1String name : {AppStorageLayout::kInstanceLockFileName, AppStorageLayout::kLogsDirectoryName}) {
        moveIfAbsent(PosixPath::join(previous.appRootPath(), name), PosixPath::join(installed.appRootPath(), name));
    }
}

} // namespace quillory
