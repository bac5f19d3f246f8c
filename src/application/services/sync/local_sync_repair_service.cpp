/*
 * Settles a library that disagrees with the cloud in one of two directions: the local library
 * replaces the cloud's, or the cloud's replaces the local one. Both paths test their optional
 * collaborators first and then demand a sync context, so a call refused at either point has
 * changed nothing. The first path stores an active marker, with a restore id and the library's
 * counts, and then starts the restore/reset. The second asks the server for its state and hands
 * the active generation to the reload. Errors are not caught here, so they reach the caller.
 */
#include "application/services/sync/local_sync_repair_service.h"

#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/restore_reset_service.h"
#include "application/services/sync/stale_sync_generation_reload_service.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"

namespace quillory {

LocalSyncRepairService::LocalSyncRepairService(Collaborators collaborators)
    : collaborators_(collaborators)
    , locks_(collaborators.database)
{
}

QCoro::Task<SyncPushContext> LocalSyncRepairService::requireSyncContext()
{
    QCoro::Task<std::optional<SyncPushContext>> asking = collaborators_.contexts.getCurrentContext();
    const std::optional<SyncPushContext> context = co_await std::move(asking);
    // An id of nothing but spaces counts as missing. Trimming serves this test alone: the context
    // is returned as it came, so a caller that needs a bare id has to trim it.
    if (!context || context->accountId.trimmed().isEmpty() || context->deviceId.trimmed().isEmpty()) {
        throw StateError(QStringLiteral("Sync repair requires an authenticated sync context."));
    }
    SyncPushContext copy = *context;
    co_return copy;
}

RestoreResetMarker::ExpectedCounts LocalSyncRepairService::readLocalCanonicalCounts(SqliteConnection& connection)
{
    // Four scalar subqueries in one SELECT give exactly one row, even for an empty library, which
    // is what makes rows.front() valid below. Dialogs are judged by their conversation: 5 dialogs
    // in an archived conversation and 2 in an open one count as 2.
    const SqlRows rows = connection.query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM projects WHERE archived_at IS NULL AND is_default_no_project = 0) AS projects, "
        "(SELECT COUNT(*) FROM conversations WHERE archived_at IS NULL) AS conversations, "
        "(SELECT COUNT(*) FROM dialogs d JOIN conversations c ON c.id = d.conversation_id "
        "WHERE c.archived_at IS NULL) AS dialogs, "
        "(SELECT COUNT(*) FROM snippets WHERE archived_at IS NULL) AS snippets"));
    RestoreResetMarker::ExpectedCounts counts;
    // The keys are also the column aliases of the query, so a rename has to be made in both
    // places.
    for (const QString& key : {QStringLiteral("projects"), QStringLiteral("conversations"), QStringLiteral("dialogs"),
                               QStringLiteral("snippets")}) {
        counts.emplace_back(key, rows.front().integer(key));
    }
    return counts;
}

QCoro::Task<QString> LocalSyncRepairService::clientRestoreIdFor(QString accountId)
{
    QCoro::Task<std::optional<RestoreResetMarker>> readingMarker = collaborators_.markers.read();
    const std::optional<RestoreResetMarker> marker = co_await std::move(readingMarker);
    // An active marker skips the lock lookup and leads straight to a new id.
    if (!marker || !marker->isActive()) {
        // A restore/reset whose marker is gone but whose lock stayed (a crash between the two, or
        // an import that locked the library and lost its marker) would keep the library
        // read-only for good: the new run takes that lock over as its owner.
        QCoro::Task<std::optional<LocalLibraryOperationLock>> readingLock = locks_.readExclusiveLock();
        const std::optional<LocalLibraryOperationLock> lock = co_await std::move(readingLock);
        // Both conditions must hold: a lock of another operation or another account is never taken
        // over, and a new id is made instead. The comparison is exact, so the caller passes the
        // account id trimmed.
        if (lock && lock->operation == LocalLibraryOperationLockRepository::restoreResetOperation &&
            lock->accountId == accountId) {
            QString owner = lock->ownerId;
            co_return owner;
        }
    }
    co_return collaborators_.ids.newId();
}

QCoro::Task<SyncRepairActionResult> LocalSyncRepairService::useLocalLibraryAsCloud()
{
    if (collaborators_.restoreReset == nullptr) {
        throw StateError(QStringLiteral("Sync repair is not configured for local-to-cloud reset."));
    }
    QCoro::Task<SyncPushContext> requiring = requireSyncContext();
    const SyncPushContext context = co_await std::move(requiring);
    QCoro::Task<QString> choosing = clientRestoreIdFor(context.accountId.trimmed());
    const QString clientRestoreId = co_await std::move(choosing);
    QCoro::Task<RestoreResetMarker::ExpectedCounts> counting =
        collaborators_.database.read<RestoreResetMarker::ExpectedCounts>(
            &LocalSyncRepairService::readLocalCanonicalCounts);
    RestoreResetMarker marker{true, clientRestoreId, RestoreResetMarker::localReplacedBackendResetRequired};
    marker.expectedCounts = co_await std::move(counting);
    marker.accountId = context.accountId;
    // The write has to finish before the run starts: runIfNeeded receives only the context, so the
    // restore id and the counts are not handed to it directly.
    QCoro::Task<> writing = collaborators_.markers.write(marker);
    co_await std::move(writing);

    QCoro::Task<RestoreResetRunResult> running = collaborators_.restoreReset->runIfNeeded(context);
    const RestoreResetRunResult result = co_await std::move(running);
    co_return SyncRepairActionResult{.restoreResetResult = result};
}

QCoro::Task<SyncRepairActionResult>
LocalSyncRepairService::replaceLocalLibraryFromCloud(LibraryOperationContext operation)
{
    if (collaborators_.stateClient == nullptr || collaborators_.reload == nullptr) {
        throw StateError(QStringLiteral("Sync repair is not configured for cloud reload."));
    }
    QCoro::Task<SyncPushContext> requiring = requireSyncContext();
    const SyncPushContext context = co_await std::move(requiring);
    // Passing nullopt names no client generation, since the server's own active one is wanted
    // whatever the library holds.
    QCoro::Task<SyncStateBootstrapResponse> fetching = collaborators_.stateClient->fetchState(std::nullopt);
    const SyncStateBootstrapResponse state = co_await std::move(fetching);
    const QString generation = state.activeGenerationId.trimmed();
    // A blank generation stops the repair here, before the reload is called.
    if (generation.isEmpty()) {
        throw FormatError(QStringLiteral("sync state response returned an empty active generation id."));
    }
    std::optional<QString> requiredAction;
    if (!state.requiredAction.isEmpty()) {
        requiredAction = state.requiredAction;
    }
    // The mismatch is built as a value and never thrown here; it carries the server's generation,
    // required action and restore id to the reload. An empty action text has become nullopt by
    // now.
    SyncGenerationMismatchException mismatch(generation, requiredAction, state.restore.restoreId, {});
    QCoro::Task<StaleSyncGenerationReloadResult> reloading =
        collaborators_.reload->reloadCurrentGeneration(context, std::move(mismatch), operation);
    co_await std::move(reloading);
    co_return SyncRepairActionResult{};
}

} // namespace quillory
