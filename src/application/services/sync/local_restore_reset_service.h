#pragma once

#include "application/services/sync/restore_reset_service.h"
#include "domain/models/restore_reset_marker.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class Clock;
class IdGenerator;
class RestoreResetMarkerStore;
class SyncRestoreResetClient;
class SyncStateBootstrapClient;

// Makes the local library the account's new cloud library for an active restore/reset marker:
// takes the library lock, has the server start a restore, clears the local sync bookkeeping, and
// either uploads the library as a baseline in chunks of 100 or, when the server needs none,
// rebuilds the bookkeeping as if it had; then records the new generation as ready, lets go of the
// lock and deletes the marker. Every marker write lands on disk before the next step, so a run cut
// short anywhere is taken up again (or finished without the server) by the next one.
class LocalRestoreResetService final : public RestoreResetService {
public:
    static constexpr std::size_t baselineChunkSize = 100;

    struct Collaborators {
        AppDatabase& database;
        IdGenerator& ids;
        RestoreResetMarkerStore& markers;
        SyncRestoreResetClient& restoreClient;
        SyncStateBootstrapClient& stateClient;
        const Clock& clock;
    };

    explicit LocalRestoreResetService(Collaborators collaborators);

    QCoro::Task<RestoreResetRunResult> runIfNeeded(SyncPushContext context) override;

private:
    QCoro::Task<RestoreResetMarker> claimRunnableMarkerForAccount(RestoreResetMarker marker, QString accountId);
    QCoro::Task<std::optional<RestoreResetRunResult>> resumeInterruptedLocalCompletion(QString accountId,
                                                                                       RestoreResetMarker marker);
    QCoro::Task<> acquireLock(QString accountId, QString ownerId);
    QCoro::Task<> releaseLockAfterFailure(QString accountId, QString ownerId);
    QCoro::Task<RestoreResetRunResult> runWithBaseline(SyncPushContext context, RestoreResetMarker marker,
                                                       QString restoreId, QString syncGenerationId);
    QCoro::Task<RestoreResetRunResult> runWithoutBaseline(QString accountId, RestoreResetMarker marker,
                                                          QString syncGenerationId);
    QCoro::Task<> resetLocalSyncSubstrate(QString accountId,
                                          std::optional<RestoreResetMarker::ExpectedCounts> completedBaselineCounts);
    QCoro::Task<> recordSuccessfulBaselineResults(QString accountId, std::vector<SyncPushMutationRequest> chunk,
                                                  std::vector<SyncPushMutationResult> results);
    QCoro::Task<QString> markRestoreCompletedLocally(QString accountId, RestoreResetMarker marker,
                                                     QString syncGenerationId);
    QCoro::Task<> finishMarker(RestoreResetMarker marker, QString syncGenerationId);

    Collaborators collaborators_;
    SyncStateRepository syncStates_;
    EntitySyncMetaRepository metadata_;
    LocalLibraryOperationLockRepository locks_;
};

} // namespace quillory
