/*
 * Clears the parking directory's name at start-up without losing a library that may lie in it.
 * Parked artifacts go back to the live root if no database is there, then the directory is removed
 * if empty, or else renamed with whatever it still holds. The later steps look at the directory
 * again, so they also handle what the move back left behind.
 */
#include "infrastructure/storage/leftover_import_backup_recovery.h"

#include "core/utils/clock.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/legacy_app_directory_import_service.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace quillory {

LeftoverImportBackupRecovery::LeftoverImportBackupRecovery(QString applicationSupportPath,
                                                           const LibraryArtifactTransfer& transfer, const Clock& clock)
    : applicationSupportPath_(std::move(applicationSupportPath))
    , parkingPath_(PosixPath::join(applicationSupportPath_, LegacyAppDirectoryImportService::kParkingDirectoryName))
    , transfer_(transfer)
    , clock_(clock)
{
}

void LeftoverImportBackupRecovery::recoverIfPresent() const
{
    if (!LibraryArtifactTransfer::entryExists(parkingPath_)) {
        return;
    }
    const QFileInfo parking(parkingPath_);
    // A link to a directory does not count: nothing is moved out through it, and the link itself
    // is set aside below.
    const bool isDirectory = parking.isDir() && !parking.isSymLink();
    const AppStorageLayout live(applicationSupportPath_);
    const AppStorageLayout parked(parkingPath_);

    // An existing live database wins, since moving the parked artifacts back would replace the
    // live ones of the same name.
    if (isDirectory && LibraryArtifactTransfer::holdsAnyArtifact(parked) &&
        !LibraryArtifactTransfer::entryExists(live.databaseFilePath())) {
        transfer_.moveArtifacts(parked, live);
        StorageLog::warning(QStringLiteral("restored the library parked by an interrupted legacy import"),
                            LogDetails{{"parkingPath", parkingPath_.toStdString()}});
    }

    // This is checked after the move back, which may have emptied the directory. Hidden and system
    // entries count as content, so a directory holding just a dotfile is kept.
    if (isDirectory &&
        QDir(parkingPath_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!QDir().rmdir(parkingPath_)) {
            throw AppStorageException(QStringLiteral("Could not delete %1.").arg(parkingPath_));
        }
        return;
    }

    // The rename frees the parking name for the next import, which parks the live library under
    // it.
    const QString asidePath = LibraryArtifactTransfer::unusedSibling(parkingPath_, setAsideName());
    LibraryArtifactTransfer::renameEntry(parkingPath_, asidePath);
    StorageLog::warning(
        QStringLiteral("set aside the parking directory of an interrupted legacy import"),
        LogDetails{{"parkingPath", parkingPath_.toStdString()}, {"setAsidePath", asidePath.toStdString()}});
}

QString LeftoverImportBackupRecovery::setAsideName() const
{
    // The time has a resolution of one second; if the name is taken already, unusedSibling appends
    // "-2", "-3" and so on.
    return QLatin1Char('-') +
           QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace quillory
