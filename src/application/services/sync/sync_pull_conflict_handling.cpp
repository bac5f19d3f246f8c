/*
 * Carries out the writes needed when a pulled change meets local work, by combining the outbox,
 * metadata, staging and fork collaborators on the caller's write context. The methods do not call
 * one another: the caller picks the path, and a false answer from forkDirtyEntity tells it that no
 * copy exists and the local work still needs another way out. The state passed in is a picture
 * taken earlier and is not updated by these writes, so what it says about the outbox can be out of
 * date after a rebase or a drop.
 */
#include "application/services/sync/sync_pull_conflict_handling.h"

#include "application/services/sync/pull_conflict_local_snapshot.h"
#include "application/services/sync/sync_conflict_fork_plan.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/sync_pull_local_state_repository.h"

namespace quillory {
namespace {

const QString kUnknownDevice = QStringLiteral("unknown-device");

} // namespace

SyncPullConflictHandling::SyncPullConflictHandling(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : forks_(database, ids, clock)
    , outbox_(database, clock)
    , metadata_(database, clock)
    , staging_(database, clock)
{
}

void SyncPullConflictHandling::reconcileOwnEcho(WriteContext& context, const SyncPullChangeState& state) const
{
    const SyncPullChange& change = state.change;
    // The rebase comes before the rows are listed, and the rows are listed afresh instead of taken
    // from state.pending, which was read before it.
    outbox_.rebaseUnattemptedGuardedMutationsForEntityInCurrentTransaction(context, change.rowVersion, change.entityId,
                                                                           state.entityType);
    const std::vector<PendingMutation> pending =
        outbox_.listForEntity(context.connection(), state.entityType, change.entityId);
    // The echo does not by itself make the entity clean: a dirty flag in the metadata or a
    // remaining outbox row keeps it dirty, and a waiting delete stays marked.
    const bool dirty = (state.meta && state.meta->dirty) || !pending.empty();
    const bool pendingDelete = state.meta && state.meta->pendingDelete;
    std::optional<QString> lastQueued = state.meta ? state.meta->lastQueuedMutationId : std::nullopt;
    // The last row still in the outbox takes precedence over the id in the metadata, which remains
    // as the fallback when nothing is queued.
    if (!pending.empty()) {
        lastQueued = pending.back().clientMutationId;
    }
    metadata_.upsertMetadata(context, state.entityType, change.entityId, state.metaAccount(), change.rowVersion, dirty,
                             pendingDelete, lastQueued);
}

bool SyncPullConflictHandling::hasUnsafeLocalState(SqliteConnection& connection, const SyncPullChangeState& state)
{
    // The entity's own state is settled first from memory; the queries for dirty work below it run
    // just for a clean task or project. Other types have nothing below them to check here.
    if (state.dirty()) {
        return true;
    }
    if (state.entityType == SyncEntityType::conversation) {
        return SyncPullLocalStateRepository::conversationHasDirtyDialog(connection, state.change.entityId);
    }
    if (state.entityType == SyncEntityType::project) {
        return SyncPullLocalStateRepository::projectHasDirtyDescendant(connection, state.change.entityId);
    }
    return false;
}

bool SyncPullConflictHandling::forkDirtyEntity(WriteContext& context, const SyncPullChangeState& state) const
{
    const std::optional<SyncConflictForkPlan> plan =
        SyncConflictForkPlan::forRemoteChange(state.entityType, state.isTombstone());
    // No plan exists for this combination of type and tombstone, so nothing has been written at
    // this point.
    if (!plan) {
        return false;
    }
    const SyncPullChange& change = state.change;
    // The fork is given a non-empty source device even when the id is blank, with a fixed
    // placeholder standing in for it.
    const QString trimmedDevice = TextNormalizer::trim(state.deviceId);
    const std::optional<QString> copy = forks_.forkConflictedEntityInCurrentTransaction(
        context, {.accountId = state.accountId,
                  .cleanupScope = plan->scope,
                  .conflictKind = plan->reason,
                  .conflictReason = plan->reason,
                  .entityId = change.entityId,
                  .entityType = state.entityType,
                  .fallbackConversationId = SyncConflictForkPlan::remoteConversationId(change.snapshot),
                  .remoteCommitId = change.commitId,
                  .remoteRowVersion = change.rowVersion,
                  .sourceDeviceId = trimmedDevice.isEmpty() ? kUnknownDevice : trimmedDevice,
                  .sourceDeviceName = state.deviceDisplayName});
    // A plan alone does not mean success: the fork service can still return no copy, and the
    // caller must not overwrite the local work on that answer.
    return copy.has_value();
}

void SyncPullConflictHandling::stageConflict(WriteContext& context, const SyncPullChangeState& state,
                                             const QString& reason, ConflictKind kind) const
{
    const SyncPullChange& change = state.change;
    // Built from kind, type and entity id, without the row version, so a later conflict of the
    // same kind on the same entity gets the same id. The three values are filled in by one arg
    // call, so a percent sequence inside an entity id is not taken for a placeholder.
    const QString id = QStringLiteral("pull-%1:%2:%3").arg(enumName(kind), enumName(state.entityType), change.entityId);
    staging_.stageConflict(
        context, {.id = id,
                  .entityType = state.entityType,
                  .entityId = change.entityId,
                  .accountId = state.metaAccount(),
                  .conflictKind = kind,
                  .remoteRowVersion = change.rowVersion,
                  .remoteSnapshotJson = QString::fromStdString(change.snapshot.dump()),
                  .localSnapshotJson = PullConflictLocalSnapshot::build(context.connection(), state.entityType,
                                                                        change.entityId, state.meta, state.pending)});
    std::optional<QString> lastQueued = state.meta ? state.meta->lastQueuedMutationId : std::nullopt;
    // The metadata's id is preferred here and the outbox just fills a gap, the reverse of
    // reconcileOwnEcho.
    if (!lastQueued && !state.pending.empty()) {
        lastQueued = state.pending.back().clientMutationId;
    }
    // The last known row version is kept, not the change's, because the remote version has not
    // been taken. Writing change.rowVersion would make the metadata claim that the local row
    // already rests on it.
    std::optional<qint64> rowVersion = state.meta ? state.meta->lastKnownServerRowVersion : std::nullopt;
    metadata_.upsertMetadata(context, state.entityType, change.entityId, state.metaAccount(), rowVersion, state.dirty(),
                             state.meta && state.meta->pendingDelete, lastQueued, reason);
}

void SyncPullConflictHandling::dropPendingMutations(WriteContext& context, const SyncPullChangeState& state) const
{
    // The state's own pending list keeps the dropped rows, so state.dirty() can still answer true
    // afterwards.
    outbox_.deleteMutationsForEntityInCurrentTransaction(context, state.entityType, state.change.entityId);
}

void SyncPullConflictHandling::markRemoteVersion(WriteContext& context, const SyncPullChangeState& state,
                                                 bool pendingDelete) const
{
    // Clean is written without looking at the outbox, so rows still queued for the entity would
    // contradict it; dropPendingMutations deals with those. Unless the caller passes true, a
    // waiting delete mark is cleared as well.
    metadata_.upsertMetadata(context, state.entityType, state.change.entityId, state.metaAccount(),
                             state.change.rowVersion, false, pendingDelete);
}

} // namespace quillory
