/*
 * Finds work folders by their name prefix and claims each one before touching it, which skips
 * those of running exports. Under the claim it reads the folder's note and removes the unfinished
 * archive named there, then releases the claim and deletes the folder.
 */
#include "infrastructure/storage/stale_backup_export_cleanup.h"

#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"
#include "infrastructure/storage/work_folder_claim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory {
namespace {

// Only a file named like an unfinished archive is ever removed, whatever the note says.
bool isUnfinishedArchive(const QString& path)
{
    // isFile() follows links, so links are ruled out separately. A finished "x.zip" lacks the
    // ".partial" part and is kept.
    const QFileInfo info(path);
    const QString name = info.fileName();
    return info.isFile() && !info.isSymLink() && name.startsWith(QStringLiteral(".quillory_backup_")) &&
           name.contains(QStringLiteral(".zip.partial"));
}

} // namespace

int StaleBackupExportCleanup::removeStale(const QString& temporaryDirectory)
{
    int removed = 0;
    // Links are left out, so a link with a matching name is not taken for a work folder.
    const QStringList names = QDir(temporaryDirectory)
                                  .entryList({QString(kWorkFolderPrefix) + QLatin1Char('*')},
                                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = PosixPath::join(temporaryDirectory, name);
        std::unique_ptr<QLockFile> claim = WorkFolderClaim::tryClaim(folder);
        if (!claim) {
            continue;
        }
        LogDetails details = LogDetails::object();
        details["workDirectoryPath"] = folder.toStdString();
        // Read before the folder is deleted, because the note lies inside it.
        const std::optional<QString> partial = WorkFolderClaim::readNote(folder, kPartialArchiveNoteName);
        if (partial && isUnfinishedArchive(*partial)) {
            details["partialArchivePath"] = partial->toStdString();
            QFile::remove(*partial);
        }
        claim.reset(); // its lock file is inside the folder
        if (QDir(folder).removeRecursively()) {
            ++removed;
            StorageLog::warning(QStringLiteral("removed what an interrupted backup export left behind"), details);
        } else {
            // A folder that could not be removed completely is not counted.
            StorageLog::warning(QStringLiteral("could not remove the work folder of an interrupted backup export"),
                                details);
        }
    }
    return removed;
}

} // namespace quillory
