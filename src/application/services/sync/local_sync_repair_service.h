#pragma once

#include "application/services/sync/sync_repair_service.h"
#include "domain/models/restore_reset_marker.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"

namespace quillory {

class AppDatabase;
class IdGenerator;
class RestoreResetMarkerStore;
class RestoreResetService;
class StaleSyncGenerationReloadService;
class SyncPushContextProvider;
class SyncStateBootstrapClient;
struct SyncPushContext;

// The two repair actions over the services that carry them out. The optional collaborators are
// null when the build lacks the sync addresses they need; the action that needs one then fails.
class LocalSyncRepairService final : public SyncRepairService {
public:
    struct Collaborators {
        AppDatabase& database;
        RestoreResetMarkerStore& markers;
        SyncPushContextProvider& contexts;
        IdGenerator& ids;
        RestoreResetService* restoreReset = nullptr;
        SyncStateBootstrapClient* stateClient = nullptr;
        StaleSyncGenerationReloadService* reload = nullptr;
    };

    explicit LocalSyncRepairService(Collaborators collaborators);

    // Writes a fresh marker for the library as it is now and runs the restore/reset for it.
    QCoro::Task<SyncRepairActionResult> useLocalLibraryAsCloud() override;
    // Reloads the generation the server has active now.
    QCoro::Task<SyncRepairActionResult> replaceLocalLibraryFromCloud(LibraryOperationContext operation = {}) override;

    // What the writers of a marker expect the library to hold, counted in one query.
    static RestoreResetMarker::ExpectedCounts readLocalCanonicalCounts(SqliteConnection& connection);

private:
    QCoro::Task<SyncPushContext> requireSyncContext();
    QCoro::Task<QString> clientRestoreIdFor(QString accountId);

    Collaborators collaborators_;
    LocalLibraryOperationLockRepository locks_;
};

} // namespace quillory
