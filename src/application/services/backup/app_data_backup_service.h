#pragma once

#include "application/services/backup/app_data_backup_importer.h"
#include "application/services/backup/backup_progress_controller.h"
#include "application/services/sync/library_operation_context.h"
#include "infrastructure/storage/app_data_backup_exporter.h"

#include <qcoro/qcorotask.h>

namespace quillory {

class LibraryOperationCoordinator;

// The library's backup actions as the drawer offers them: export into a chosen folder and import
// from a chosen ZIP, each reporting its progress. The export runs beside edits; the import waits
// in the library operation queue behind sync runs and destructive operations and holds it until
// the swap is over (at once when called from inside the queue).
class AppDataBackupService {
public:
    AppDataBackupService(AppDataBackupExporter& exporter, AppDataBackupImporter& importer,
                         LibraryOperationCoordinator& libraryOperations, BackupProgressController& progress);

    QCoro::Task<AppDataBackupResult> createBackupInDirectory(QString destinationDirectory);
    QCoro::Task<AppDataImportResult> importBackupArchive(QString archivePath,
                                                         LibraryOperationContext context = LibraryOperationContext());

private:
    AppDataBackupExporter& exporter_;
    AppDataBackupImporter& importer_;
    LibraryOperationCoordinator& libraryOperations_;
    BackupProgressController& progress_;
};

} // namespace quillory
