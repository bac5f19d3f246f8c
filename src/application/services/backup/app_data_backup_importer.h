#pragma once

#include "application/services/backup/app_data_import_result.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/backup_archive_extraction.h"
#include "infrastructure/storage/backup_progress_callback.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class AppDatabase;
class Clock;
class CurrentAccountSource;
class IdGenerator;
class RestoreResetMarkerStore;

// Replaces the whole library by a backup ZIP so that the live library survives any failure before
// the new one is in place. The archive is checked entry by entry and extracted into a work folder
// beside the root (".quillory_restore_<time>"); its database is checked as untrusted, opened,
// migrated and checked again; its sync bookkeeping is emptied (with a restore lock when signed in);
// a restore/reset marker records the import. Only then is the live database closed and the root
// swapped by two renames, the second rolled back when it fails. The running program's own entries
// stay its own: its single-instance lock is held throughout (the imported root gets a second name
// for it before the swap), and its log folder comes over, as do the safety backups of the previous
// root; those of the archive's origin are dropped. Afterwards the marker advances to
// "LOCAL_REPLACED_BACKEND_RESET_REQUIRED". The work folder goes in every case; while the import
// runs it is claimed by this process (WorkFolderClaim), and a crash leaves it for the next start,
// which puts the previous library back or completes the swap (InterruptedImportRecovery).
//
// Refusals before the live database closes leave the root untouched and throw AppStorageException;
// failures after it throw AppDataImportException, and the caller must rebuild the storage scope.
// Runs on the main thread; file and database work run on workers.
class AppDataBackupImporter {
public:
    using RenameEntry = std::function<void(const QString& from, const QString& to)>;
    // The moments after which a crash leaves something different behind, in their order.
    enum class ImportStep {
        workFolderMade,
        extracted,
        markerWritten,
        liveDatabaseClosed,
        rootMovedAside,
        importedRootInstalled,
        markerAdvanced,
    };
    struct Seams {
        // How the root and the imported root are moved (tests make one fail).
        RenameEntry rename;
        BackupArchiveExtraction::FreeSpaceProbe freeSpace;
        // Told on the main thread when a step is done (tests stop or kill the process there).
        std::function<void(ImportStep)> reached;
    };

    AppDataBackupImporter(AppDatabase& liveDatabase, AppStorageLayout layout, RestoreResetMarkerStore& markers,
                          const CurrentAccountSource& account, IdGenerator& idGenerator, const Clock& clock,
                          Seams seams = {});

    QCoro::Task<AppDataImportResult> importBackupArchive(QString archivePath, BackupProgressCallback progress = {});

private:
    void reach(ImportStep step) const;

    AppDatabase& liveDatabase_;
    AppStorageLayout layout_;
    RestoreResetMarkerStore& markers_;
    const CurrentAccountSource& account_;
    IdGenerator& idGenerator_;
    const Clock& clock_;
    Seams seams_;
};

} // namespace quillory
