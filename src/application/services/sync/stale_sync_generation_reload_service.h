#pragma once

#include "application/services/sync/library_operation_context.h"
#include "application/services/sync/sync_push_context.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class AppLogger;
class LocalSafetyBackupService;
class SyncStateRepository;

struct StaleSyncGenerationReloadResult {
    QString safetyBackupPath;
};

// Replaces the local library with the cloud's current generation: a safety backup first, then a
// wipe that keeps the signed-in session, the binding to that session, and a full pull of the
// generation the server named. A failure ends the reload where it happened; the safety backup
// stays on disk.
class StaleSyncGenerationReloadService {
public:
    static constexpr qint64 pullPageLimit = 200;

    struct Collaborators {
        LocalSafetyBackupService& safetyBackups;
        SyncStateRepository& syncStates;
        // The whole local library wipe keeping the session, run in the library operation queue
        // (at once when the context comes from inside it).
        std::function<QCoro::Task<>(LibraryOperationContext)> wipeLibraryKeepingSession;
        std::function<QCoro::Task<>()> ensureBoundToCurrentSession;
        // Every change of the current generation, pulled page by page.
        std::function<QCoro::Task<>(SyncPushContext, qint64 pageLimit)> pullAllChanges;
        AppLogger& logger;
    };

    explicit StaleSyncGenerationReloadService(Collaborators collaborators);

    QCoro::Task<StaleSyncGenerationReloadResult> reloadCurrentGeneration(SyncPushContext context,
                                                                         SyncGenerationMismatchException mismatch,
                                                                         LibraryOperationContext operation = {});

private:
    Collaborators collaborators_;
};

} // namespace quillory
