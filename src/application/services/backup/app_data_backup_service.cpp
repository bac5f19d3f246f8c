/*
 * Ties the export and import work to the shown progress. Both paths open a ProgressRun, hand the
 * file work a reporter for the same operation, and end the run when the coroutine is left, by
 * result or by exception. An export starts directly, while an import is wrapped in a lambda and
 * passed through the library operation queue.
 */
#include "application/services/backup/app_data_backup_service.h"

#include "application/services/sync/library_operation_coordinator.h"

#include <QPointer>

namespace quillory {
namespace {

// Ends the shown progress however the operation ends.
class ProgressRun {
public:
    ProgressRun(BackupProgressController& controller, BackupProgress::Operation operation)
        : controller_(&controller)
    {
        controller.start(operation);
    }
    ~ProgressRun()
    {
        // Empty when the controller was destroyed while the operation was suspended; nothing is
        // left to finish then.
        if (controller_) {
            controller_->finish();
        }
    }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

private:
    QPointer<BackupProgressController> controller_;
};

} // namespace

AppDataBackupService::AppDataBackupService(AppDataBackupExporter& exporter, AppDataBackupImporter& importer,
                                           LibraryOperationCoordinator& libraryOperations,
                                           BackupProgressController& progress)
    : exporter_(exporter)
    , importer_(importer)
    , libraryOperations_(libraryOperations)
    , progress_(progress)
{
}

QCoro::Task<AppDataBackupResult> AppDataBackupService::createBackupInDirectory(QString destinationDirectory)
{
    // Must precede reporterFor(), which binds its reports to the current run number; in the
    // reverse order start() would raise that number and all reports would be dropped.
    const ProgressRun run(progress_, BackupProgress::Operation::exporting);
    QCoro::Task<AppDataBackupResult> exporting = exporter_.createBackupInDirectory(
        std::move(destinationDirectory), progress_.reporterFor(BackupProgress::Operation::exporting));
    co_return co_await std::move(exporting);
}

QCoro::Task<AppDataImportResult> AppDataBackupService::importBackupArchive(QString archivePath,
                                                                           LibraryOperationContext context)
{
    auto operation = [this, archivePath](LibraryOperationContext) -> QCoro::Task<AppDataImportResult> {
        // Opened inside the queued operation, so an import still waiting its turn shows no
        // progress.
        const ProgressRun run(progress_, BackupProgress::Operation::importing);
        QCoro::Task<AppDataImportResult> importing =
            importer_.importBackupArchive(archivePath, progress_.reporterFor(BackupProgress::Operation::importing));
        co_return co_await std::move(importing);
    };
    QCoro::Task<AppDataImportResult> queued = libraryOperations_.enqueue(std::move(operation), context);
    co_return co_await std::move(queued);
}

} // namespace quillory
