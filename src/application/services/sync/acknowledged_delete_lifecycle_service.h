#pragma once

#include "core/utils/clock.h"
#include "domain/models/local_delete_purge_result.h"
#include "domain/models/sync_entity_reference.h"
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class LocalDeletePurgeService;
class SqliteConnection;
class WriteContext;

// Carries a delete of a project, task or prompt that the server confirmed through to its end.
//
// Acknowledged: the server has the delete, so every bit of local sync work it supersedes in the
// root's subtree (outbox rows, staged conflicts, dirty marks) is thrown away, the root stays in the
// tables hidden as pending delete, and a barrier keeps older snapshots of the feed from bringing it
// back. Finalized: the feed delivered the root's tombstone, so the root's subtree and every entity
// its barrier rows name are purged for good and the barrier goes.
//
// Every operation runs inside the caller's transaction and opens none; a caller that finalizes
// runs the purge service's cleanupAttachmentFiles() after its commit. Only project, conversation
// and dialog roots have this lifecycle; any other type is refused with an ArgumentError before
// anything is read.
class AcknowledgedDeleteLifecycleService {
public:
    static inline const QString unsupportedRootMessage =
        QStringLiteral("Only project, conversation, and dialog deletes have hierarchy state.");

    AcknowledgedDeleteLifecycleService(AppDatabase& database, const Clock& clock, LocalDeletePurgeService& purge);

    // The root while its row exists, then its tasks and their prompts (a project), or its prompts
    // (a task). A root whose row is gone still names the descendants that point at it.
    std::vector<SyncEntityReference> currentLineageInCurrentTransaction(SqliteConnection& connection,
                                                                        const QString& rootEntityId,
                                                                        SyncEntityType rootEntityType) const;

    // Answers the lineage as it was before anything changed.
    std::vector<SyncEntityReference>
    acknowledgeRootInCurrentTransaction(WriteContext& context, const QString& accountId, qint64 acknowledgedAt,
                                        const QString& rootEntityId, SyncEntityType rootEntityType,
                                        std::optional<qint64> resolvedRootRowVersion) const;

    // Purges the prompts, then the tasks the root's barrier rows name, then the root's subtree, and
    // drops the root's barrier rows. Answers the merged purges in that order.
    LocalDeletePurgeResult finalizeRootInCurrentTransaction(WriteContext& context, const QString& accountId,
                                                            const QString& rootEntityId,
                                                            SyncEntityType rootEntityType) const;

private:
    void discardSupersededLocalWork(WriteContext& context, const SyncEntityReference& entity) const;

    LocalDeletePurgeService& purge_;
    PendingMutationRepository outbox_;
    ConflictStagingRepository conflicts_;
    EntitySyncMetaRepository metadata_;
    AcknowledgedDeleteBarrierRepository barriers_;
};

} // namespace quillory
