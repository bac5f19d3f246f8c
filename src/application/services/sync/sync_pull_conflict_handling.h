#pragma once

#include "application/services/sync/sync_conflict_fork_service.h"
#include "application/services/sync/sync_pull_change_state.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// What the snapshot applier does when a pulled change meets local work: reconciles this device's
// own echoes, tells whether local state is too dirty for a remote delete, copies a dirty task or
// prompt aside as a conflict copy, and stages the conflict for the user when no copy can be made.
// Everything runs inside the change's transaction.
class SyncPullConflictHandling {
public:
    SyncPullConflictHandling(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // The snapshot of this device's own pending change came back: the queued, never-attempted
    // guarded mutations take its row version as their base, and the metadata learns it; the local
    // row is not touched.
    void reconcileOwnEcho(WriteContext& context, const SyncPullChangeState& state) const;

    // Unsent local work on the entity, or (for a task or project) on something below it.
    static bool hasUnsafeLocalState(SqliteConnection& connection, const SyncPullChangeState& state);

    // Copies the local task aside before the remote change is written. Answers whether a copy was
    // made; a task or prompt change only (other types answer false).
    bool forkDirtyEntity(WriteContext& context, const SyncPullChangeState& state) const;

    // Keeps the conflict for the user with both sides, and marks the entity's metadata with the
    // reason.
    void stageConflict(WriteContext& context, const SyncPullChangeState& state, const QString& reason,
                       ConflictKind kind) const;

    // Drops the entity's outbox rows (a remote version wins over them).
    void dropPendingMutations(WriteContext& context, const SyncPullChangeState& state) const;

    // The metadata after the remote version was taken: its row version, clean.
    void markRemoteVersion(WriteContext& context, const SyncPullChangeState& state, bool pendingDelete = false) const;

private:
    SyncConflictForkService forks_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
    ConflictStagingRepository staging_;
};

} // namespace quillory
