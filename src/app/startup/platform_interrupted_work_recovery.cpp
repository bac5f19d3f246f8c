/*
 * Bundles the start-up clean-up of temporary export leftovers and the recovery of an interrupted
 * import into one blocking job, and awaits its result. The notice is empty when there was nothing
 * to recover.
 */
#include "app/startup/platform_interrupted_work_recovery.h"

#include "application/services/backup/interrupted_import_recovery.h"
#include "infrastructure/storage/app_storage_root_loader.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/stale_backup_export_cleanup.h"

#include <QDir>

namespace quillory {

QCoro::Task<std::optional<QString>> recoverPlatformInterruptedWork()
{
    // Both paths are read here, before the job is handed over, and captured by value, so the job
    // owns its copies.
    auto recovery = [root = AppStorageRootLoader::platform().configuredRootPath(),
                     temporary = QDir::tempPath()]() -> std::optional<QString> {
        StaleBackupExportCleanup::removeStale(temporary);
        const std::optional<InterruptedImportRecovery::Outcome> outcome =
            InterruptedImportRecovery(AppStorageLayout(root)).recover();
        if (!outcome) {
            return std::nullopt;
        }
        return InterruptedImportRecovery::notice(*outcome);
    };
    QCoro::Task<std::optional<QString>> recovering = runBlockingFileWork(std::move(recovery));
    co_return co_await std::move(recovering);
}

} // namespace quillory
