/*
 * Settles the work folders that interrupted backup imports left beside the storage root. For each
 * folder that belongs to this root and can be claimed, the position of the previous and the
 * imported root tells how far the swap got, and the import is then rolled back, completed or only
 * tidied up. The folder is deleted after that decision has been carried out, and the restore
 * marker is settled once, after all folders. A previous library that cannot be put back ends the
 * recovery with an exception.
 */
#include "application/services/backup/interrupted_import_recovery.h"

#include "application/services/sync/local_restore_reset_marker_store.h"
#include "core/utils/exception_text.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/backup_import_work_folder.h"
#include "infrastructure/storage/imported_root_handover.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"
#include "infrastructure/storage/work_folder_claim.h"

#include <QDir>
#include <QFileInfo>

namespace quillory {
namespace {

using Outcome = InterruptedImportRecovery::Outcome;

LogDetails detailsOf(const BackupImportWorkFolder& folder, const AppStorageLayout& layout)
{
    LogDetails details = LogDetails::object();
    details["workDirectoryPath"] = folder.path().toStdString();
    details["appRootPath"] = layout.appRootPath().toStdString();
    return details;
}

// Moves the previous library back into the root. The root may already exist again: this start's
// single-instance lock made it, and the lock stays; anything else this start made (its log folder)
// gives way to the previous library's. Repeating after an interruption goes on where it stopped.
void putPreviousLibraryBack(const BackupImportWorkFolder& folder, const AppStorageLayout& layout)
{
    const QString root = layout.appRootPath();
    const QString previous = folder.currentPath();
    // Without a root, a single rename restores the whole library; otherwise the entries have to be
    // moved one by one around the lock file.
    if (!LibraryArtifactTransfer::entryExists(root)) {
        LibraryArtifactTransfer::renameEntry(previous, root);
        return;
    }
    // Checked before the first entry is moved or deleted, so a refusal leaves both libraries as
    // they were found.
    if (LibraryArtifactTransfer::entryExists(layout.databaseFilePath())) {
        throw AppStorageException(
            QStringLiteral("A backup import was interrupted and your previous library is in %1, but %2 holds another "
                           "library now. Move one of them elsewhere and start Quillory again.")
                .arg(previous, root));
    }
    // QDir leaves out hidden and system entries unless asked. An entry missed here would stay in
    // the work folder and be deleted with it.
    const QStringList names =
        QDir(previous).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name == AppStorageLayout::kInstanceLockFileName) {
            continue; // a dead program's lock; this start holds its own
        }
        const QString target = PosixPath::join(root, name);
        LibraryArtifactTransfer::deleteIfExists(target);
        LibraryArtifactTransfer::renameEntry(PosixPath::join(previous, name), target);
    }
}

Outcome recoverFolder(const BackupImportWorkFolder& folder, const AppStorageLayout& layout)
{
    // The previous root enters the work folder in the first rename of the swap, so its absence
    // means the live library was not moved.
    if (!LibraryArtifactTransfer::entryExists(folder.currentPath())) {
        return Outcome::leftUnchanged;
    }
    // Both conditions are needed. An imported root still in the work folder means the second
    // rename did not happen, and a root that exists without a database file may be no more than
    // what this start made for its lock.
    const bool installed = !folder.holdsImportedRoot() && QFileInfo(layout.databaseFilePath()).isFile();
    if (installed) {
        // Has to happen before recover() removes the work folder, since the moved-aside root is
        // the source of what is carried over.
        ImportedRootHandover::carryOver(AppStorageLayout(folder.currentPath()), layout);
        return Outcome::completed;
    }
    putPreviousLibraryBack(folder, layout);
    return Outcome::rolledBack;
}

// Brings the marker in line with the outcome. Without any handled folder `latest` is empty, and a
// marker still at the import's start is cleared as well, unless another import runs. Failures are
// logged and not passed on, so a marker that cannot be read or written does not undo a finished
// recovery.
void settleMarker(const AppStorageLayout& layout, std::optional<Outcome> latest, bool anotherImportRuns)
{
    const QString markerFile = layout.restoreResetMarkerFilePath();
    try {
        const std::optional<RestoreResetMarker> marker = LocalRestoreResetMarkerStore::readBlocking(markerFile);
        // A marker in any other phase does not describe an import cut off midway and stays as it
        // is.
        if (!marker || marker->phase != RestoreResetMarker::importStarted) {
            return;
        }
        if (latest == Outcome::completed) {
            // Comes before the check for another running import: a completed swap advances the
            // marker even then, whereas clearing must wait because the marker may belong to that
            // other import.
            LocalRestoreResetMarkerStore::writeBlocking(
                markerFile, marker->copyWith({.phase = RestoreResetMarker::localReplacedBackendResetRequired}));
        } else if (!anotherImportRuns) {
            // No import that got its library in place is behind this marker.
            LocalRestoreResetMarkerStore::clearBlocking(markerFile);
            LogDetails details = LogDetails::object();
            details["markerPath"] = markerFile.toStdString();
            StorageLog::warning(QStringLiteral("cleared the restore marker of a backup import that did not complete"),
                                details);
        }
    } catch (...) {
        LogDetails details = LogDetails::object();
        details["markerPath"] = markerFile.toStdString();
        StorageLog::warning(QStringLiteral("could not settle the restore marker after an interrupted backup import"),
                            details, exceptionText(std::current_exception()));
    }
}

} // namespace

InterruptedImportRecovery::InterruptedImportRecovery(AppStorageLayout layout)
    : layout_(std::move(layout))
{
}

std::optional<Outcome> InterruptedImportRecovery::recover() const
{
    // Overwritten by each handled folder, so with several of them the last in the order of
    // existing() decides both the marker and the returned outcome. It stays empty when none was
    // handled.
    std::optional<Outcome> latest;
    bool anotherImportRuns = false;
    for (const BackupImportWorkFolder& folder : BackupImportWorkFolder::existing(layout_)) {
        if (!folder.belongsTo(layout_)) {
            continue;
        }
        // A folder that cannot be claimed counts as that of a running import: it is not touched,
        // and the flag keeps settleMarker() from clearing the marker.
        std::unique_ptr<QLockFile> claim = WorkFolderClaim::tryClaim(folder.path());
        if (!claim) {
            anotherImportRuns = true;
            continue;
        }
        // An exception from here skips the removal below, so the folder that still holds the
        // previous library survives, and the marker is left alone too.
        latest = recoverFolder(folder, layout_);
        const QString message =
            *latest == Outcome::rolledBack  ? QStringLiteral("rolled back an interrupted backup import")
            : *latest == Outcome::completed ? QStringLiteral("completed an interrupted backup import")
                                            : QStringLiteral("removed the work folder of an "
                                                             "interrupted backup import");
        StorageLog::warning(message, detailsOf(folder, layout_));
        claim.reset(); // its lock file is inside the folder
        // A failed removal is only logged, because the library is already in its final place by
        // now.
        if (!QDir(folder.path()).removeRecursively()) {
            StorageLog::warning(QStringLiteral("could not remove the work folder of an interrupted backup import"),
                                detailsOf(folder, layout_));
        }
    }
    settleMarker(layout_, latest, anotherImportRuns);
    return latest;
}

QString InterruptedImportRecovery::notice(Outcome outcome)
{
    switch (outcome) {
    case Outcome::rolledBack:
        return QStringLiteral("A backup import was interrupted. Your previous library was put back.");
    case Outcome::completed:
        return QStringLiteral("A backup import was interrupted after the imported library was in place. The import "
                              "was completed.");
    case Outcome::leftUnchanged:
        // Leaves the switch for the return below, which gives the function a result on every path.
        // With no default case, compilers can warn when a new outcome is not handled.
        break;
    }
    return QStringLiteral("A backup import was interrupted before it changed your library. Your library is as it was.");
}

} // namespace quillory
