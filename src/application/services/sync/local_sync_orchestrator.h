#pragma once

#include "application/services/library_access/library_sync_compatibility.h"
#include "application/services/sync/library_operation_context.h"
#include "application/services/sync/sync_orchestrator.h"

#include <QString>

#include <optional>

namespace quillory {

class CloudAccessGate;
class ForegroundSyncPullCoordinator;
class ForegroundSyncPushCoordinator;
class LibraryOperationCoordinator;
class LocalLibrarySyncContentDetector;
class RestoreResetMarkerStore;
class RestoreResetService;
class SyncActivityController;
class SyncPushContextProvider;
class SyncRepairService;
class SyncRunSession;
class SyncStateBootstrapClient;
class SyncStateRepository;

// Every sync run of the library: counted as sync activity while it waits in the library operation
// queue and while it runs, then, in this order, the signed-in account, the legal gate, a
// restore/reset that an earlier import or repair left active, the server's state, and one of four
// roads: the user's resolution action, the lineage decision of a library not yet on the account's
// cloud generation, a normal sync (push passes, then one pull), or recovery from a generation the
// server has moved past. A run keeps nothing for the next one and never fails towards its caller.
class LocalSyncOrchestrator final : public SyncOrchestrator {
public:
    // Everything must outlive the orchestrator and the runs it hands out. The state client, the
    // restore/reset service and the repair service are absent in builds that cannot use them.
    struct Collaborators {
        SyncRunSession& session;
        LocalLibrarySyncContentDetector& content;
        SyncStateRepository& syncStates;
        SyncPushContextProvider& pushContext;
        ForegroundSyncPushCoordinator& push;
        ForegroundSyncPullCoordinator& pull;
        SyncStateBootstrapClient* stateClient = nullptr;
        RestoreResetMarkerStore& markers;
        RestoreResetService* restoreReset = nullptr;
        SyncRepairService* repair = nullptr;
        SyncActivityController& activity;
        CloudAccessGate& legal;
        LibraryOperationCoordinator& libraryOperations;
    };

    explicit LocalSyncOrchestrator(Collaborators collaborators);

    QCoro::Task<SyncOrchestratorRunResult> run(SyncOrchestratorRequest request) override;

private:
    QCoro::Task<SyncOrchestratorRunResult> runGuarded(SyncOrchestratorRequest request,
                                                      LibraryOperationContext operation);
    QCoro::Task<SyncOrchestratorRunResult> runOnce(SyncOrchestratorRequest request, LibraryOperationContext operation);
    QCoro::Task<std::optional<SyncOrchestratorRunResult>> runActiveRestoreReset(QString accountId);
    QCoro::Task<SyncOrchestratorRunResult> runRestoreResetService();
    QCoro::Task<SyncOrchestratorRunResult> runLineageDecision(QString accountId, SyncStateBootstrapResponse state);
    QCoro::Task<SyncOrchestratorRunResult> promoteLocalLibrary(std::optional<LocalLibrarySyncContentSummary> content,
                                                               std::optional<SyncStateBootstrapResponse> state);
    QCoro::Task<SyncOrchestratorRunResult> runNormalSync(SyncStateBootstrapResponse state,
                                                         SyncOrchestratorTrigger trigger);
    QCoro::Task<SyncOrchestratorRunResult> runBoundGenerationRecovery(SyncStateBootstrapResponse state,
                                                                      SyncOrchestratorTrigger trigger,
                                                                      LibraryOperationContext operation);
    QCoro::Task<SyncOrchestratorRunResult> runResolutionAction(SyncOrchestratorResolutionAction action,
                                                               SyncStateBootstrapResponse state,
                                                               LibrarySyncCompatibility compatibility,
                                                               std::optional<QString> localGeneration,
                                                               LibraryOperationContext operation);
    // The run's own queue context goes along: the replacement queues its wipe.
    QCoro::Task<> replaceLocalFromCloud(LibraryOperationContext operation);

    Collaborators c_;
};

} // namespace quillory
