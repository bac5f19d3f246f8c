/*
 * Creates a safety backup by making sure its folder exists and then running the ordinary exporter
 * on it.
 */
#include "infrastructure/storage/app_data_safety_backup_service.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/blocking_file_work.h"

#include <QDir>

namespace quillory {

AppDataSafetyBackupService::AppDataSafetyBackupService(AppDataBackupExporter& exporter)
    : exporter_(exporter)
{
}

QCoro::Task<LocalSafetyBackupResult> AppDataSafetyBackupService::createSafetyBackup()
{
    const QString folder = exporter_.layout().safetyBackupsDirectoryPath();
    // Must finish before the export, which refuses a destination that is not an existing folder.
    // An already existing folder is fine, as mkpath then succeeds. The path is captured by value,
    // independent of this coroutine's local.
    auto makeFolder = [folder] {
        if (!QDir().mkpath(folder)) {
            throw AppStorageException(QStringLiteral("Could not create %1.").arg(folder));
        }
    };
    QCoro::Task<> making = runBlockingFileWork(std::move(makeFolder));
    co_await std::move(making);
    QCoro::Task<AppDataBackupResult> backup = exporter_.createBackupInDirectory(folder);
    const AppDataBackupResult result = co_await std::move(backup);
    co_return LocalSafetyBackupResult{result.archivePath};
}

} // namespace quillory
