/*
 * Swaps the live library for a staged one in three steps: park the live artifacts, copy the staged
 * ones in, then remove staging and parking. Leftovers of an earlier interrupted run are dealt with
 * first, so that the parking name is free when it is needed. Parking and copying each undo their
 * own work on failure and rethrow, so a later step can rely on the earlier ones being complete.
 * The staged database file doubles as the sign that an import is pending.
 */
#include "infrastructure/storage/legacy_app_directory_import_service.h"

#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/leftover_import_backup_recovery.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QFileInfo>

namespace quillory {
namespace {

// QFileInfo::isFile follows links, so a link to a file has to be ruled out separately.
bool isRegularFile(const QString& path)
{
    const QFileInfo entry(path);
    return entry.isFile() && !entry.isSymLink();
}

} // namespace

LegacyAppDirectoryImportService::LegacyAppDirectoryImportService(QString applicationSupportPath, const Clock& clock,
                                                                 LibraryArtifactTransfer transfer)
    : applicationSupportPath_(std::move(applicationSupportPath))
    , stagingPath_(PosixPath::join(applicationSupportPath_, kStagingDirectoryName))
    , parkingPath_(PosixPath::join(applicationSupportPath_, kParkingDirectoryName))
    , clock_(clock)
    , transfer_(std::move(transfer))
{
}

bool LegacyAppDirectoryImportService::applyPendingImportIfPresent() const
{
    // The root may not exist yet on a first start, and both the recovery and the import work
    // inside it.
    LibraryArtifactTransfer::makeDirectory(applicationSupportPath_);
    // Runs whether or not anything is staged: the parked library may be all the user has.
    LeftoverImportBackupRecovery(applicationSupportPath_, transfer_, clock_).recoverIfPresent();

    if (!LibraryArtifactTransfer::entryExists(stagingPath_)) {
        return false;
    }
    const QFileInfo staging(stagingPath_);
    const AppStorageLayout staged(PosixPath::join(stagingPath_, kStagedLibraryDirectoryName));
    // Staging without a real database file is thrown away before the live library is touched. If
    // staging is itself a link, only the link is deleted, not its target.
    if (staging.isSymLink() || !staging.isDir() || !isRegularFile(staged.databaseFilePath())) {
        LibraryArtifactTransfer::deleteIfExists(stagingPath_);
        StorageLog::info(QStringLiteral("discarded a staged legacy library without data.sqlite"),
                         LogDetails{{"stagingPath", stagingPath_.toStdString()}});
        return false;
    }

    LibraryArtifactTransfer::makeDirectory(parkingPath_);
    // The order matters: the live artifacts must be out of the way before the copy, and the parked
    // ones may go only once the copy is complete.
    parkLiveLibrary();
    copyStagedLibrary();
    removeStagingAndParking();
    StorageLog::info(QStringLiteral("imported a staged legacy library"),
                     LogDetails{{"appRootPath", applicationSupportPath_.toStdString()}});
    return true;
}

void LegacyAppDirectoryImportService::parkLiveLibrary() const
{
    const AppStorageLayout live(applicationSupportPath_);
    const AppStorageLayout parked(parkingPath_);
    try {
        // Artifacts move one at a time, so a failure can leave the library split. If the third of
        // three fails, the first two are in parking, and the move back returns just those, since
        // missing sources are skipped.
        transfer_.moveArtifacts(live, parked);
    } catch (...) {
        // If moving back fails too, that error propagates and the parking directory stays.
        transfer_.moveArtifacts(parked, live);
        LibraryArtifactTransfer::deleteIfExists(parkingPath_);
        throw;
    }
}

void LegacyAppDirectoryImportService::copyStagedLibrary() const
{
    const AppStorageLayout live(applicationSupportPath_);
    const AppStorageLayout parked(parkingPath_);
    const AppStorageLayout staged(PosixPath::join(stagingPath_, kStagedLibraryDirectoryName));
    try {
        transfer_.copyArtifacts(staged, live);
    } catch (...) {
        // Copied artifacts go first: one that the old library never had would not be replaced by
        // the move back and would stay mixed in with it.
        transfer_.deleteArtifacts(live);
        transfer_.moveArtifacts(parked, live);
        LibraryArtifactTransfer::deleteIfExists(parkingPath_);
        throw;
    }
}

void LegacyAppDirectoryImportService::removeStagingAndParking() const
{
    const AppStorageLayout staged(PosixPath::join(stagingPath_, kStagedLibraryDirectoryName));
    try {
        // The staged database goes first: a staging directory that is only partly removed must
        // not count as a pending import at the next start and replace the library again.
        LibraryArtifactTransfer::deleteIfExists(staged.databaseFilePath());
        LibraryArtifactTransfer::deleteIfExists(stagingPath_);
        LibraryArtifactTransfer::deleteIfExists(parkingPath_);
    } catch (...) {
        // The new library is already in place here, so the parked one is no longer needed even if
        // the staging directory could not be removed.
        try {
            LibraryArtifactTransfer::deleteIfExists(parkingPath_);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

} // namespace quillory
