#pragma once

#include "application/services/sync/canonical_sync_snapshot_applier.h"
#include "application/services/sync/sync_conflict_fork_service.h"
#include "infrastructure/network/sync/sync_pull_change.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <QSet>

#include <optional>

namespace quillory {

class AppDatabase;
class LocalDeletePurgeService;
class SyncPushBookkeeping;
class WriteContext;

// Settles a write the server refused as stale ("stale_row_version": another device wrote the
// entity first) from the server's version that came with the refusal, so that the user need not:
// projects and snippets take the server's version; a stale delete of a project, task or prompt is
// dropped and the entity takes the server's version; a task or prompt whose local work would be
// lost is first copied aside as a conflict copy (one copy per task and pass), then takes the
// server's version. A remote delete of a project, task or prompt is held behind a barrier until
// the feed delivers its tombstone.
//
// Runs inside the booking's transaction, each settling in a savepoint of its own. Answers false
// when it cannot settle the result (no snapshot, an unreadable "deletedAt", a snapshot the library
// cannot take, a create of a project or snippet, another entity type, no local task to copy): the
// caller stages the conflict then.
// The files of attachments it purges are the caller's to clean up after the commit.
class SyncPushStaleConflicts {
public:
    static inline const QString deletedAtMessage = QStringLiteral(
        "sync push remote snapshot field \"deletedAt\" must be an integer, ISO-8601 timestamp, or null.");

    // `ids` (conflict copies get new ids), `clock`, `purge` and `bookkeeping` must outlive it.
    SyncPushStaleConflicts(AppDatabase& database, IdGenerator& ids, const Clock& clock, LocalDeletePurgeService& purge,
                           const SyncPushBookkeeping& bookkeeping);

    // `forkedTasks` holds the tasks copied earlier in this pass and learns the ones copied now.
    bool settleInCurrentTransaction(WriteContext& context, const PendingMutation& mutation,
                                    const SyncPushMutationRequest& request, const SyncPushMutationResult& result,
                                    const QString& deviceDisplayName, QSet<QString>& forkedTasks) const;

    // The server's version as a change of the feed, at the resolved row version (else the
    // snapshot's, else the mutation's base, else 0). Throws FormatError for an unreadable
    // "deletedAt".
    SyncPullChange remoteChange(const PendingMutation& mutation, const nlohmann::ordered_json& snapshot,
                                std::optional<qint64> resolvedRowVersion) const;

private:
    bool settleProjectOrSnippet(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                                const SyncPullChange& change, const CanonicalSyncSnapshotApplier::Call& call) const;
    bool settleTaskOrPrompt(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                            const SyncPullChange& change, const CanonicalSyncSnapshotApplier::Call& call,
                            QSet<QString>& forkedTasks) const;
    bool settleTaskOrPromptInCurrentTransaction(WriteContext& context, const PendingMutation& mutation,
                                                const QString& accountId, const SyncPullChange& change,
                                                const CanonicalSyncSnapshotApplier::Call& call,
                                                QSet<QString>& forkedTasks) const;
    // Unsent work of the entity: dirty metadata, or any outbox row (the stale one included).
    bool hasUnsafeLocalWork(SqliteConnection& connection, SyncEntityType entityType, const QString& entityId) const;

    const Clock& clock_;
    const SyncPushBookkeeping& bookkeeping_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
    CanonicalSyncSnapshotApplier applier_;
    SyncConflictForkService forks_;
};

} // namespace quillory
