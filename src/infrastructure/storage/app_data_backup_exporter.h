#pragma once

#include "infrastructure/storage/app_data_backup_result.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/backup_progress_callback.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillory {

class AppDatabase;
class Clock;

// Writes the whole library (database snapshot and the root's files) into one new backup ZIP in a
// chosen folder, while the library stays open and editable. The database is copied by SQLite
// itself ("VACUUM INTO") after a checkpoint, so the snapshot is consistent and needs no
// write-ahead files; writes after that statement are not in the archive.
//
// The archive is written under a hidden temporary name in the destination and renamed into place
// only when complete, so a file with a backup's name is always a whole backup; nothing is ever
// overwritten. File work runs on the thread pool, the snapshot on the database worker; `progress`
// is called from the pool. Failures throw AppStorageException with a message for the user (other
// errors pass through after being logged).
class AppDataBackupExporter {
public:
    AppDataBackupExporter(AppDatabase& database, AppStorageLayout layout, const Clock& clock);

    QCoro::Task<AppDataBackupResult> createBackupInDirectory(QString destinationDirectory,
                                                             BackupProgressCallback progress = {});

    const AppStorageLayout& layout() const { return layout_; }

private:
    QCoro::Task<> createDatabaseSnapshot(QString path);

    AppDatabase& database_;
    AppStorageLayout layout_;
    const Clock& clock_;
};

} // namespace quillory
