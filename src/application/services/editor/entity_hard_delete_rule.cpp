/*
 * Decides from sync metadata and the outbox whether an entity can be dropped locally without a
 * delete mutation. A known server row version settles it with a refusal; otherwise the entity's
 * mutations decide. Both are read through the caller's connection.
 */
#include "application/services/editor/entity_hard_delete_rule.h"

#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <algorithm>

namespace quillory {

namespace {

bool isFailedMissingBaseMutation(const PendingMutation& mutation)
{
    return mutation.status == PendingMutationStatus::failed &&
           mutation.lastErrorCode == LocalSyncMutationRecorder::missingBaseRowVersionCode;
}

// An attempt may have reached the server even if no answer came back, so a single one already
// rules the create out.
bool isUnsentCreate(const PendingMutation& mutation)
{
    return mutation.operation == PendingMutationOperation::create && mutation.attemptCount == 0 &&
           (mutation.status == PendingMutationStatus::queued || mutation.status == PendingMutationStatus::blocked);
}

} // namespace

EntityHardDeleteRule::EntityHardDeleteRule(const PendingMutationRepository& outbox,
                                           const EntitySyncMetaRepository& metadata)
    : outbox_(outbox)
    , metadata_(metadata)
{
}

bool EntityHardDeleteRule::canHardDeleteImmediately(SqliteConnection& connection, SyncEntityType entityType,
                                                    const QString& entityId) const
{
    const std::optional<EntitySyncMeta> meta = metadata_.getByEntity(connection, entityType, entityId);
    if (meta && meta->lastKnownServerRowVersion) {
        return false;
    }
    const std::vector<PendingMutation> mutations = outbox_.listForEntity(connection, entityType, entityId);
    // This must come before the all_of below, which is true for an empty list. Metadata without
    // any mutation still refuses the hard delete, even when it holds no row version.
    if (mutations.empty()) {
        return !meta;
    }
    const bool allFailedWithoutBase = std::all_of(mutations.begin(), mutations.end(), [](const PendingMutation& m) {
        return isFailedMissingBaseMutation(m) && m.operation != PendingMutationOperation::create;
    });
    if (allFailedWithoutBase) {
        return true;
    }
    // A create followed by a queued update makes two mutations and answers false, although neither
    // was sent.
    return mutations.size() == 1 && isUnsentCreate(mutations.front());
}

} // namespace quillory
