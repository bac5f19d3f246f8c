/*
 * Tries to settle a write the server refused as stale without asking the user. The snapshot that
 * came with the refusal is turned into a change as the pull would bring it, and the entity type
 * then picks the path. Projects and snippets take the server's version; tasks and prompts with
 * local work are first copied, so that this work survives beside the server's version. True means
 * the refusal is dealt with, false leaves it to the caller. The caller passes the same forkedTasks
 * set for the mutations of a pass, which keeps a task from being copied twice.
 */
#include "application/services/sync/sync_push_stale_conflicts.h"

#include "application/services/sync/sync_conflict_fork_plan.h"
#include "application/services/sync/sync_push_bookkeeping.h"
#include "core/quillory_error.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/network/sync/sync_wire_timestamp.h"

namespace quillory {
namespace {

// A missing member and one that is not an integer both give nothing, so remoteChange moves on to
// its next source.
std::optional<qint64> snapshotRowVersion(const nlohmann::ordered_json& snapshot)
{
    const nlohmann::ordered_json* value = sync_wire::member(snapshot, "rowVersion");
    return value ? sync_wire::integerValue(*value) : std::nullopt;
}

std::optional<qint64> nullableDeletedAt(const nlohmann::ordered_json& snapshot)
{
    const nlohmann::ordered_json* value = sync_wire::member(snapshot, "deletedAt");
    // Absent and null both mean that the entity is not deleted. A value that cannot be read must
    // throw instead: taken as absent, it would turn a remote delete into an update.
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (const std::optional<qint64> time = sync_wire::readTimestamp(*value)) {
        return time;
    }
    throw FormatError(SyncPushStaleConflicts::deletedAtMessage);
}

} // namespace

SyncPushStaleConflicts::SyncPushStaleConflicts(AppDatabase& database, IdGenerator& ids, const Clock& clock,
                                               LocalDeletePurgeService& purge, const SyncPushBookkeeping& bookkeeping)
    : clock_(clock)
    , bookkeeping_(bookkeeping)
    , outbox_(database, clock)
    , metadata_(database, clock)
    , applier_(database, ids, clock, purge)
    , forks_(database, ids, clock)
{
}

SyncPullChange SyncPushStaleConflicts::remoteChange(const PendingMutation& mutation,
                                                    const nlohmann::ordered_json& snapshot,
                                                    std::optional<qint64> resolvedRowVersion) const
{
    const std::optional<qint64> deletedAt = nullableDeletedAt(snapshot);
    // The push result is asked first, then the snapshot, then the mutation's base version, with 0
    // if none has one. With no resolved version, a snapshot at 12 and a base of 9, the change
    // carries 12.
    std::optional<qint64> rowVersion = resolvedRowVersion;
    if (!rowVersion) {
        rowVersion = snapshotRowVersion(snapshot);
    }
    if (!rowVersion) {
        rowVersion = mutation.baseRowVersion;
    }
    // Built from a push answer and not read from the feed, the change has no commit or origin
    // device of its own, so the commit id is 0 and the commit time is the local clock's.
    return {.commitId = 0,
            .entityType = mutation.entityType,
            .rawEntityType = enumName(mutation.entityType),
            .entityId = mutation.entityId,
            .operation = deletedAt ? QStringLiteral("delete") : QStringLiteral("update"),
            .rowVersion = rowVersion.value_or(0),
            .deletedAt = deletedAt,
            .snapshot = snapshot,
            .originClientDeviceId = std::nullopt,
            .committedAt = clock_.nowMs()};
}

bool SyncPushStaleConflicts::settleInCurrentTransaction(WriteContext& context, const PendingMutation& mutation,
                                                        const SyncPushMutationRequest& request,
                                                        const SyncPushMutationResult& result,
                                                        const QString& deviceDisplayName,
                                                        QSet<QString>& forkedTasks) const
{
    // Without a JSON object there is no server version to take, so the refusal goes back before
    // anything is written.
    if (!result.remoteSnapshot || !result.remoteSnapshot->is_object()) {
        return false;
    }
    SyncPullChange change;
    try {
        change = remoteChange(mutation, *result.remoteSnapshot, result.resolvedRowVersion);
    } catch (const FormatError&) {
        return false;
    }
    // A remote delete is held as acknowledged until the pull brings its tombstone, so that an
    // older snapshot still in the feed cannot bring the entity back meanwhile.
    const CanonicalSyncSnapshotApplier::Call call{.accountId = request.accountId,
                                                  .deviceId = request.deviceId,
                                                  .deviceDisplayName = deviceDisplayName,
                                                  .onPurged = {},
                                                  .recordDeleteBarrierUntilPullTombstone = true};
    switch (mutation.entityType) {
    case SyncEntityType::project:
    case SyncEntityType::snippet:
        // A create refused as stale names an entity this device did not know: nothing to settle.
        // The reserved project is this library's own home of unassigned tasks, never the server's
        // to change: taking a remote delete of it would hide every one of them.
        if (mutation.operation == PendingMutationOperation::create ||
            (mutation.entityType == SyncEntityType::project && mutation.entityId == AppSchema::defaultProjectId)) {
            return false;
        }
        return settleProjectOrSnippet(context, mutation, request.accountId, change, call);
    case SyncEntityType::conversation:
    case SyncEntityType::dialog:
        return settleTaskOrPrompt(context, mutation, request.accountId, change, call, forkedTasks);
    default:
        return false;
    }
}

bool SyncPushStaleConflicts::settleProjectOrSnippet(WriteContext& context, const PendingMutation& mutation,
                                                    const QString& accountId, const SyncPullChange& change,
                                                    const CanonicalSyncSnapshotApplier::Call& call) const
{
    SqliteConnection& connection = context.connection();
    if (mutation.entityType == SyncEntityType::project &&
        mutation.operation == PendingMutationOperation::deleteEntity) {
        // The local delete lost: the project is visible again with the server's version, while
        // its tasks and prompts keep their own pending work.
        try {
            connection.inTransaction([&] {
                // Discarding comes first: it removes the queued rows and clears the pending-delete
                // flag, so the server's version is applied to an entity that is marked clean.
                bookkeeping_.discardEntityWork(context, mutation, accountId);
                applier_.applyChangeInCurrentTransaction(context, change, call);
            });
        } catch (const FormatError&) {
            return false;
        }
        return true;
    }
    try {
        connection.inTransaction([&] {
            // The bookkeeping follows the applier, so the metadata ends with the server's row
            // version and deleted state. It completes just this mutation, and later edits that
            // depend on it are rebased on that version.
            applier_.applyProjectSnippetCanonicalSnapshotInCurrentTransaction(context, change, call);
            // A project's remote delete was acknowledged with its lineage, this mutation included.
            if (!(mutation.entityType == SyncEntityType::project && change.deletedAt)) {
                bookkeeping_.completeWithRemoteVersion(context, mutation, accountId, change.rowVersion,
                                                       change.deletedAt.has_value());
            }
        });
    } catch (const FormatError&) {
        // A snapshot the library cannot take: the user decides (the caller stages it).
        return false;
    }
    return true;
}

bool SyncPushStaleConflicts::settleTaskOrPrompt(WriteContext& context, const PendingMutation& mutation,
                                                const QString& accountId, const SyncPullChange& change,
                                                const CanonicalSyncSnapshotApplier::Call& call,
                                                QSet<QString>& forkedTasks) const
{
    SqliteConnection& connection = context.connection();
    // A snapshot the library cannot take is the user's to decide, like one of a project: thrown on,
    // it would leave the row to come back after its lease, be refused again and hold up the rows
    // claimed behind it for good.
    try {
        // Copying, cleaning up and applying belong together: a snapshot applied without the copy
        // would lose local work, and a copy without the snapshot would leave the conflict open.
        // The FormatError is caught outside, so it leaves the inner transaction as an exception
        // before it becomes false.
        return connection.inTransaction([&]() -> bool {
            return settleTaskOrPromptInCurrentTransaction(context, mutation, accountId, change, call, forkedTasks);
        });
    } catch (const FormatError&) {
        return false;
    }
}

bool SyncPushStaleConflicts::settleTaskOrPromptInCurrentTransaction(
    WriteContext& context, const PendingMutation& mutation, const QString& accountId, const SyncPullChange& change,
    const CanonicalSyncSnapshotApplier::Call& call, QSet<QString>& forkedTasks) const
{
    SqliteConnection& connection = context.connection();
    if (mutation.operation == PendingMutationOperation::deleteEntity) {
        // The local delete lost to a newer version on the server.
        bookkeeping_.discardEntityWork(context, mutation, accountId);
        applier_.applyChangeInCurrentTransaction(context, change, call);
        return true;
    }
    // The task the entity belongs to, looked up with the help of the conversation id the snapshot
    // names. It can be empty, so each use below checks it first.
    const std::optional<QString> originalTask =
        SyncConflictForkService::conversationIdOfEntity(connection, mutation.entityType, mutation.entityId,
                                                        SyncConflictForkPlan::remoteConversationId(change.snapshot));
    // The refused mutation is not set aside here: while its own row is still listed, it counts as
    // local work like any other.
    bool unsafe = hasUnsafeLocalWork(connection, mutation.entityType, mutation.entityId);
    // A conflict on a prompt is settled by copying its task, so pending work on the task also
    // rules out simply taking the server's version.
    if (!unsafe && mutation.entityType == SyncEntityType::dialog && originalTask) {
        unsafe = hasUnsafeLocalWork(connection, SyncEntityType::conversation, *originalTask);
    }
    if (!unsafe) {
        applier_.applyChangeInCurrentTransaction(context, change, call);
        return true;
    }

    // The plan is dereferenced unchecked, which relies on one existing for tasks and prompts,
    // deleted or not. The switch in settleInCurrentTransaction lets no other type through to here.
    const SyncConflictForkPlan plan =
        *SyncConflictForkPlan::forRemoteChange(mutation.entityType, change.deletedAt.has_value());
    const bool isPrompt = mutation.entityType == SyncEntityType::dialog;
    // If prompts p1 and p2 of task t1 are both refused, p1 makes the copy and records t1; p2 then
    // finds t1 here and needs only the cleanup.
    if (originalTask && forkedTasks.contains(*originalTask)) {
        // The task was copied earlier in this pass, with all of its local work: one copy is enough.
        const QStringList dialogIds = SyncConflictForkService::localDialogIdsForConversation(connection, *originalTask);
        const std::optional<QString> dialogId = isPrompt ? std::optional<QString>(mutation.entityId) : std::nullopt;
        // The original's pending work must go before the snapshot is applied. It lives on in the
        // copy, and left here it would be pushed against the server's version once more.
        forks_.cleanupOriginalPendingWorkInCurrentTransaction(context, accountId, plan.scope, dialogId, *originalTask,
                                                              dialogIds);
        applier_.applyChangeInCurrentTransaction(context, change, call);
        return true;
    }
    // The remote commit id stays empty because a push answer names none; the row version of the
    // change is what ties the copy to the server's state.
    const std::optional<QString> copy = forks_.forkConflictedEntityInCurrentTransaction(
        context, {.accountId = accountId,
                  .cleanupScope = plan.scope,
                  .conflictKind = plan.reason,
                  .conflictReason = plan.reason,
                  .entityId = mutation.entityId,
                  .entityType = mutation.entityType,
                  .fallbackConversationId = SyncConflictForkPlan::remoteConversationId(change.snapshot),
                  .remoteCommitId = std::nullopt,
                  .remoteRowVersion = change.rowVersion,
                  .sourceDeviceId = call.deviceId,
                  .sourceDeviceName = call.deviceDisplayName});
    // Without a copy the local work exists only in the original, so the server's version must not
    // be applied over it.
    if (!copy) {
        return false;
    }
    // Applied only now that the copy exists; the other way round, the copy would be taken from the
    // server's content and not from the user's.
    applier_.applyChangeInCurrentTransaction(context, change, call);
    if (originalTask) {
        // Recorded last, so that an applier that throws does not leave the task marked as copied,
        // which would make later mutations clean up its work without a copy.
        forkedTasks.insert(*originalTask);
    }
    return true;
}

bool SyncPushStaleConflicts::hasUnsafeLocalWork(SqliteConnection& connection, SyncEntityType entityType,
                                                const QString& entityId) const
{
    const std::optional<EntitySyncMeta> stored = metadata_.getByEntity(connection, entityType, entityId);
    // Either sign is enough: a dirty flag counts even with no row listed, and an entity without
    // metadata is judged by its outbox rows alone.
    if (stored && stored->dirty) {
        return true;
    }
    return !outbox_.listForEntity(connection, entityType, entityId).empty();
}

} // namespace quillory
