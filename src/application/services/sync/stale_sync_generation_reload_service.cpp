/*
 * Runs the reload as a chain of awaited steps, each started only after the one before it has
 * completed. Nothing is caught here, so an exception from a step reaches the caller and the later
 * steps do not run. The order matters most around the wipe, which must find the backup already
 * written.
 */
#include "application/services/sync/stale_sync_generation_reload_service.h"

#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/local_safety_backup_service.h"

namespace quillory {

StaleSyncGenerationReloadService::StaleSyncGenerationReloadService(Collaborators collaborators)
    : collaborators_(std::move(collaborators))
{
}

QCoro::Task<StaleSyncGenerationReloadResult> StaleSyncGenerationReloadService::reloadCurrentGeneration(
    SyncPushContext context, SyncGenerationMismatchException mismatch, LibraryOperationContext operation)
{
    // Checked before anything is touched: a blank identifier throws while the library is still
    // whole and no backup has been started.
    const QString generation = mismatch.currentGenerationId().trimmed();
    if (generation.isEmpty()) {
        throw StateError(
            QStringLiteral("Cannot reload after sync generation mismatch without a current generation id."));
    }
    QCoro::Task<LocalSafetyBackupResult> backingUp = collaborators_.safetyBackups.createSafetyBackup();
    const LocalSafetyBackupResult backup = co_await std::move(backingUp);
    // The user's way back to the library that is about to be replaced.
    collaborators_.logger.info(QStringLiteral("safety backup written before reloading the cloud library"),
                               QStringLiteral("sync"), LogDetails{{"path", backup.archivePath.toStdString()}});

    QCoro::Task<> wiping = collaborators_.wipeLibraryKeepingSession(operation);
    co_await std::move(wiping);
    QCoro::Task<> binding = collaborators_.ensureBoundToCurrentSession();
    co_await std::move(binding);
    // The named generation is recorded as pending before the pull starts, so if the pull throws,
    // the stored state already says that the initial sync is still to be done.
    QCoro::Task<> marking = collaborators_.syncStates.upsertSyncState(
        context.accountId, SyncBootstrapState::initialSyncPending, Value<QString>(generation));
    co_await std::move(marking);
    QCoro::Task<> pulling = collaborators_.pullAllChanges(context, pullPageLimit);
    co_await std::move(pulling);
    co_return StaleSyncGenerationReloadResult{.safetyBackupPath = backup.archivePath};
}

} // namespace quillory
