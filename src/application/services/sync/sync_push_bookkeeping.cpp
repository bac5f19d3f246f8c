/*
 * Records the outcome of a pushed mutation by changing its outbox row first and rewriting the
 * entity's sync metadata afterwards, both in the caller's transaction. Operations that rewrite
 * metadata load it before they touch the outbox and hand it on, so later choices rest on the state
 * before the change. A finished row goes through complete, which looks at what is still queued for
 * the entity. A row that is to be retried, has failed or is in conflict goes through
 * markStillPending, which keeps the entity dirty. Accepted deletes of projects, tasks and prompts
 * go to the lifecycle service instead.
 */
#include "application/services/sync/sync_push_bookkeeping.h"

#include "infrastructure/database/write_context.h"

namespace quillory {
namespace {

// Decides which accepted deletes the lifecycle service finishes. A snippet's delete is not among
// them and takes the ordinary path through complete.
bool hasDeleteLifecycle(const PendingMutation& mutation)
{
    if (mutation.operation != PendingMutationOperation::deleteEntity) {
        return false;
    }
    return mutation.entityType == SyncEntityType::project || mutation.entityType == SyncEntityType::conversation ||
           mutation.entityType == SyncEntityType::dialog;
}

// An account already stored stays, whatever the mutation or the caller names. As accountId is the
// last resort, the result holds a value even for an entity without metadata and a mutation without
// an account.
std::optional<QString> bookingAccount(const std::optional<EntitySyncMeta>& stored, const PendingMutation& mutation,
                                      const QString& accountId)
{
    if (stored && stored->accountId) {
        return stored->accountId;
    }
    if (mutation.accountId) {
        return mutation.accountId;
    }
    return accountId;
}

// An absent value becomes an explicit JSON null, so its key still appears in the stored snapshot.
nlohmann::ordered_json optionalJson(const std::optional<qint64>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json optionalJson(const std::optional<QString>& value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

QString staleRemoteSnapshotJson(const SyncPushMutationResult& result)
{
    if (result.remoteSnapshot) {
        return QString::fromStdString(result.remoteSnapshot->dump());
    }
    // Without a snapshot from the server the conflict still gets a valid JSON object, marked as
    // unavailable and with the reason, so a reader can tell this case from real entity data.
    nlohmann::ordered_json unavailable = nlohmann::ordered_json::object();
    unavailable["unavailable"] = true;
    unavailable["reason"] = "stale_row_version_from_push_result";
    return QString::fromStdString(unavailable.dump());
}

// What the user's side of the conflict was: the write the server refused. A task or prompt staged
// here is one whose automatic conflict copy did not happen, which the alerts offer to repair.
QString staleLocalSnapshotJson(const PendingMutation& mutation, const SyncPushMutationRequest& request)
{
    nlohmann::ordered_json local = nlohmann::ordered_json::object();
    local["clientMutationId"] = mutation.clientMutationId.toStdString();
    local["operation"] = enumName(mutation.operation).toStdString();
    // Taken from the request rather than from the row, so the snapshot shows the fields in the
    // form the request carried.
    local["changedFields"] = request.changedFields;
    local["baseRowVersion"] = optionalJson(mutation.baseRowVersion);
    local["dependencyMutationId"] = optionalJson(mutation.dependencyMutationId);
    local["localEnqueueSeq"] = mutation.localEnqueueSeq;
    if (mutation.entityType == SyncEntityType::conversation || mutation.entityType == SyncEntityType::dialog) {
        local["autoForkFallbackRepair"] = true;
    }
    return QString::fromStdString(local.dump());
}

} // namespace

SyncPushBookkeeping::SyncPushBookkeeping(AppDatabase& database, const Clock& clock,
                                         AcknowledgedDeleteLifecycleService& lifecycle)
    : clock_(clock)
    , lifecycle_(lifecycle)
    , outbox_(database, clock)
    , metadata_(database, clock)
    , conflicts_(database, clock)
{
}

void SyncPushBookkeeping::markSuccess(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                                      std::optional<qint64> resolvedRowVersion) const
{
    // This branch must return before the metadata code below: the acknowledgement covers the whole
    // lineage, and rewriting this entity's metadata from the outbox afterwards would write over
    // its result.
    if (hasDeleteLifecycle(mutation)) {
        outbox_.completeMutationInCurrentTransaction(context, mutation.clientMutationId, resolvedRowVersion);
        lifecycle_.acknowledgeRootInCurrentTransaction(context, accountId, clock_.nowMs(), mutation.entityId,
                                                       mutation.entityType, resolvedRowVersion);
        return;
    }
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    // A version sent with the acceptance replaces the known one, and a missing one leaves it
    // alone. With version 7 stored, a resolved 8 is recorded as 8; without a resolved version the
    // metadata stays at 7, while the outbox row is still completed with none.
    const std::optional<qint64> rowVersion =
        resolvedRowVersion ? resolvedRowVersion : (stored ? stored->lastKnownServerRowVersion : std::nullopt);
    // A delete that gets this far belongs to a type without the lifecycle, so the entity counts as
    // deleted once no other row of it remains. An earlier conflict code is carried over, not
    // cleared.
    complete(context, mutation, stored, accountId, resolvedRowVersion, rowVersion,
             mutation.operation == PendingMutationOperation::deleteEntity,
             stored ? stored->lastConflictCode : std::nullopt);
}

void SyncPushBookkeeping::completeWithRemoteVersion(WriteContext& context, const PendingMutation& mutation,
                                                    const QString& accountId, qint64 remoteRowVersion,
                                                    bool remoteDeleted) const
{
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    // The remote version is passed twice because it has two uses: the outbox rebases dependents on
    // it, and the metadata records it as the known version. The final empty value clears the
    // conflict code.
    complete(context, mutation, stored, accountId, remoteRowVersion, remoteRowVersion, remoteDeleted, std::nullopt);
}

void SyncPushBookkeeping::discardEntityWork(WriteContext& context, const PendingMutation& mutation,
                                            const QString& accountId) const
{
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    outbox_.deleteMutationsForEntityInCurrentTransaction(context, mutation.entityType, mutation.entityId);
    // Nothing of the entity is queued any more, so the dirty and pending-delete flags are both
    // false, and the last queued mutation and the conflict code are cleared. The known row version
    // is kept, or stays empty for an entity that had no metadata.
    metadata_.rewriteMetadata(
        context, stored, mutation.entityType, mutation.entityId, bookingAccount(stored, mutation, accountId),
        stored ? stored->lastKnownServerRowVersion : std::nullopt, false, false, std::nullopt, std::nullopt);
}

void SyncPushBookkeeping::complete(WriteContext& context, const PendingMutation& mutation,
                                   const std::optional<EntitySyncMeta>& stored, const QString& accountId,
                                   std::optional<qint64> completedRowVersion, std::optional<qint64> knownRowVersion,
                                   bool deletedWhenNothingRemains, const std::optional<QString>& conflictCode) const
{
    outbox_.completeMutationInCurrentTransaction(context, mutation.clientMutationId, completedRowVersion);
    // Listed only after the row was completed, so that the result holds the entity's other work
    // and decides whether it stays dirty.
    const std::vector<PendingMutation> remaining =
        outbox_.listForEntity(context.connection(), mutation.entityType, mutation.entityId);
    // The caller's value holds only when no row remains; further local work overrides it below.
    bool pendingDelete = deletedWhenNothingRemains;
    std::optional<QString> lastQueued;
    if (!remaining.empty()) {
        const PendingMutation& last = remaining.back();
        // While rows remain, the stored flag and the stored last queued id win, and the last
        // listed row fills in where they are missing. Say edits A and B are queued and A is
        // accepted: the entity stays dirty, and B is its last queued mutation, either from the
        // metadata or from the end of the list.
        pendingDelete = stored ? stored->pendingDelete : last.operation == PendingMutationOperation::deleteEntity;
        lastQueued = stored && stored->lastQueuedMutationId ? stored->lastQueuedMutationId
                                                            : std::optional<QString>(last.clientMutationId);
    }
    metadata_.rewriteMetadata(context, stored, mutation.entityType, mutation.entityId,
                              bookingAccount(stored, mutation, accountId), knownRowVersion, !remaining.empty(),
                              pendingDelete, lastQueued, conflictCode);
}

void SyncPushBookkeeping::scheduleRetry(WriteContext& context, const PendingMutation& mutation,
                                        const QString& accountId, const std::optional<QString>& errorCode,
                                        const std::optional<QString>& errorMessage, qint64 retryAfterAt) const
{
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    // The retry time and the error belong to the row alone. The metadata just stays dirty, with
    // its conflict code kept, since the write is still owed to the server.
    outbox_.scheduleRetry(context, mutation.clientMutationId, errorCode, errorMessage, retryAfterAt);
    markStillPending(context, mutation, stored, accountId, stored ? stored->lastConflictCode : std::nullopt);
}

void SyncPushBookkeeping::markPermanentFailure(WriteContext& context, const PendingMutation& mutation,
                                               const QString& accountId, const std::optional<QString>& errorCode,
                                               const std::optional<QString>& errorMessage) const
{
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    // A failed row is not a finished one: the entity stays dirty, so its local change is still
    // seen as not having reached the server.
    outbox_.markFailed(context, mutation.clientMutationId, errorCode, errorMessage);
    markStillPending(context, mutation, stored, accountId, stored ? stored->lastConflictCode : std::nullopt);
}

void SyncPushBookkeeping::releaseClaims(WriteContext& context, const std::vector<PendingMutation>& claimed,
                                        const QString& errorCode, const QString& errorMessage, qint64 now) const
{
    // Only the outbox is touched. Giving a claim back changes nothing in what the entity owes the
    // server, so its metadata can stay as it is.
    for (const PendingMutation& mutation : claimed) {
        outbox_.releaseProcessingClaimInCurrentTransaction(context, mutation, errorCode, errorMessage, now);
    }
}

void SyncPushBookkeeping::stageStaleWriteConflict(WriteContext& context, const PendingMutation& mutation,
                                                  const SyncPushMutationRequest& request,
                                                  const SyncPushMutationResult& result) const
{
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), mutation.entityType, mutation.entityId);
    // The row is failed before the conflict is staged, so it waits for the user's decision instead
    // of being sent again with the same outdated base version.
    outbox_.markFailed(context, mutation.clientMutationId, result.errorCode, result.errorMessage);
    conflicts_.stageConflict(context, {.id = staleWriteConflictId(mutation.entityType, mutation.entityId),
                                       .entityType = mutation.entityType,
                                       .entityId = mutation.entityId,
                                       .accountId = bookingAccount(stored, mutation, request.accountId),
                                       .conflictKind = ConflictKind::staleWrite,
                                       .remoteRowVersion = result.resolvedRowVersion,
                                       .remoteSnapshotJson = staleRemoteSnapshotJson(result),
                                       .localSnapshotJson = staleLocalSnapshotJson(mutation, request)});
    // Sets the stale code instead of keeping the stored one, unlike a retry or a permanent
    // failure, so the metadata shows the conflict too.
    markStillPending(context, mutation, stored, request.accountId, staleRowVersionCode);
}

// Depends on nothing but type and entity: two refused writes of one entity get the same id,
// whatever their mutation ids are.
QString SyncPushBookkeeping::staleWriteConflictId(SyncEntityType entityType, const QString& entityId)
{
    return QStringLiteral("stale-write:") + enumName(entityType) + QLatin1Char(':') + entityId;
}

void SyncPushBookkeeping::markStillPending(WriteContext& context, const PendingMutation& mutation,
                                           const std::optional<EntitySyncMeta>& stored, const QString& accountId,
                                           const std::optional<QString>& conflictCode) const
{
    // What is stored describes the entity's whole queue and therefore wins; this one mutation
    // speaks for the entity only when there is no metadata yet.
    const bool pendingDelete =
        stored ? stored->pendingDelete : mutation.operation == PendingMutationOperation::deleteEntity;
    const std::optional<QString> lastQueued = stored && stored->lastQueuedMutationId
                                                  ? stored->lastQueuedMutationId
                                                  : std::optional<QString>(mutation.clientMutationId);
    // The server took nothing, so the known row version must not advance. Recording a newer one
    // here would make the entity look up to date with a version it never received.
    metadata_.rewriteMetadata(
        context, stored, mutation.entityType, mutation.entityId, bookingAccount(stored, mutation, accountId),
        stored ? stored->lastKnownServerRowVersion : std::nullopt, true, pendingDelete, lastQueued, conflictCode);
}

} // namespace quillory
