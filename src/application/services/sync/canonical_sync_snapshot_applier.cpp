/*
 * Carries feed changes from the run on the database worker down to single row writes, passing each
 * through a series of checks that can end it early. The normal path goes from applyRun through
 * applyWithBarriers to applyChangeInCurrentTransaction, which reads the entity's metadata and
 * pending mutations once and hands that state to the snapshot or the tombstone branch. Projects
 * and snippets with unsent local work leave both branches through remoteWins, which two public
 * entry points for callers with a transaction of their own partly share. Warnings and owners
 * travel back through pointers in Call, so nothing is logged while a transaction is open.
 */
#include "application/services/sync/canonical_sync_snapshot_applier.h"

#include "application/services/sync/canonical_snapshot_writer.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/search_repository.h"

#include <memory>

namespace quillory {
namespace {

const QString kSyncCategory = QStringLiteral("sync");

// An empty optional equals none of these values, so a change without a recognised type is refused
// here. The later dereferences of change.entityType in applyChangeInCurrentTransaction rely on
// that.
bool isSupported(const std::optional<SyncEntityType>& type)
{
    return type == SyncEntityType::project || type == SyncEntityType::conversation || type == SyncEntityType::dialog ||
           type == SyncEntityType::snippet;
}

SyncPullWarning skippedWarning(const QString& message, const SyncPullChange& change)
{
    LogDetails details = SyncPullWarning::changeDetails(change);
    // Lets the log tell a skipped deletion from a skipped snapshot.
    details["isDeleted"] = change.deletedAt.has_value();
    return {message, details};
}

void deleteSnippet(WriteContext& context, const QString& snippetId)
{
    // A change is noted only when a row was really removed, so deleting a snippet that is already
    // gone reports nothing. The index is synced by id in both cases.
    if (TableOperations<SnippetsTable>(context.connection()).deleteByKey({snippetId}) > 0) {
        context.noteChange(SnippetsTable::spec().sqlName(), TableChangeKind::deleted);
    }
    SearchRepository::syncSnippetIndex(context, snippetId);
}

} // namespace

CanonicalSyncSnapshotApplier::CanonicalSyncSnapshotApplier(AppDatabase& database, IdGenerator& ids, const Clock& clock,
                                                           LocalDeletePurgeService& purge)
    : database_(database)
    , purge_(purge)
    , metadata_(database, clock)
    , outbox_(database, clock)
    , barriers_(database)
    , lifecycle_(database, clock, purge)
    , barrierDecisions_(database)
    , conflicts_(database, ids, clock)
{
}

QCoro::Task<WriteRunOutcome<SyncPullApplyDisposition>>
CanonicalSyncSnapshotApplier::applyRun(QString accountId, std::vector<SyncPullChange> changes, QString deviceId,
                                       QString deviceDisplayName, AlsoInTransaction alsoInTransaction,
                                       std::shared_ptr<DatabaseConnection::WriteRunChain> chain)
{
    // Taken before the vector is moved into the lambda. Arguments have no fixed evaluation order,
    // so calling size() inside the call could see an emptied vector.
    const std::size_t count = changes.size();
    // The lambda owns the list and its copies of the strings, but holds the applier only through
    // this.
    QCoro::Task<WriteRunOutcome<AppliedChange>> run = database_.connection().writeRun<AppliedChange>(
        count,
        [this, accountId, changes = std::move(changes), deviceId, deviceDisplayName,
         alsoInTransaction = std::move(alsoInTransaction)](WriteContext& context, std::size_t index) {
            const SyncPullChange& change = changes[index];
            AppliedChange applied = applyWithBarriers(context, change, accountId, deviceId, deviceDisplayName);
            // Runs for skipped and stale changes too, so the pull's cursor also advances past
            // changes that wrote nothing. An exception thrown here fails the change as well.
            if (alsoInTransaction) {
                alsoInTransaction(context, change);
            }
            return applied;
        },
        std::move(chain));
    WriteRunOutcome<AppliedChange> outcome = co_await std::move(run);
    // Holds only committed changes. If the third of five changes fails, values has two entries and
    // failure describes the third. The warnings of the failed change are lost with its
    // AppliedChange, which was never returned.
    WriteRunOutcome<SyncPullApplyDisposition> dispositions{.values = {}, .failure = outcome.failure};
    dispositions.values.reserve(outcome.values.size());
    for (const AppliedChange& applied : outcome.values) {
        for (const SyncPullWarning& warning : applied.warnings) {
            AppLogger::instance().warning(warning.message, kSyncCategory, warning.details);
        }
        dispositions.values.push_back(applied.disposition);
    }
    // Also reached after a failure, as long as an earlier change was committed. Files are deleted
    // only now because a rollback can restore rows but not files.
    if (!outcome.values.empty()) {
        QCoro::Task<void> cleanup = purge_.cleanupAttachmentFiles();
        co_await std::move(cleanup);
    }
    co_return dispositions;
}

CanonicalSyncSnapshotApplier::AppliedChange
CanonicalSyncSnapshotApplier::applyWithBarriers(WriteContext& context, const SyncPullChange& change,
                                                const QString& accountId, const QString& deviceId,
                                                const QString& deviceDisplayName) const
{
    AppliedChange applied;
    std::optional<QSet<QString>> owners;
    // The two pointers refer to locals of this method, which is enough because the call below ends
    // before they do. The barrier flag keeps its default of false, so tombstones of the pull are
    // finalised here and not merely acknowledged.
    const Call call{.accountId = accountId,
                    .deviceId = deviceId,
                    .deviceDisplayName = deviceDisplayName,
                    .onPurged = {},
                    .warnings = &applied.warnings,
                    .owners = &owners};
    applied.disposition = applyChangeInCurrentTransaction(context, change, call);
    // The pull's own writes in the transaction (its cursor) change no row of a task or project, so
    // a list that reads only other tasks' rows need not follow the change.
    if (owners) {
        // Skipped when the owners are unknown, as for a snippet, a deletion or a forked conflict.
        context.nameOwners(*owners);
    }
    if (change.deletedAt && change.entityType && SyncPullChangeState::isRootType(*change.entityType) &&
        change.entityId != AppSchema::defaultProjectId) {
        // Happens whatever the disposition, so a deletion skipped as stale still clears the
        // barriers of its root. The reserved project is left out because its tombstone is refused
        // earlier.
        barriers_.deleteForDeletionRootInCurrentTransaction(context, accountId, change.entityId, *change.entityType);
    }
    return applied;
}

SyncPullApplyDisposition CanonicalSyncSnapshotApplier::applyChangeInCurrentTransaction(WriteContext& context,
                                                                                       const SyncPullChange& change,
                                                                                       const Call& call) const
{
    if (!isSupported(change.entityType)) {
        warn(call, skippedWarning(QStringLiteral("sync pull skipped unsupported entity type"), change));
        return SyncPullApplyDisposition::skippedUnsupported;
    }
    if (change.entityType == SyncEntityType::project && change.entityId == AppSchema::defaultProjectId) {
        warn(call, skippedWarning(QStringLiteral("sync pull skipped reserved project"), change));
        return SyncPullApplyDisposition::skippedUnsupported;
    }
    SqliteConnection& connection = context.connection();
    // Read after the type checks, which guarantee that entityType holds a value, and reused by the
    // decisions that follow.
    const SyncPullChangeState state = readState(connection, change, *change.entityType, call);

    // Asked ahead of the version comparison, so a change caught here is skipped with a warning,
    // while one that is merely old is skipped silently below.
    if (std::optional<SyncPullWarning> superseded = barrierDecisions_.supersededByAcknowledgedDelete(context, state)) {
        warn(call, std::move(*superseded));
        return SyncPullApplyDisposition::skippedStale;
    }
    if (std::optional<SyncPullWarning> legacy =
            SyncPullDeleteBarrierDecisions::legacySameDeviceDialogSnapshot(connection, state)) {
        warn(call, std::move(*legacy));
        return SyncPullApplyDisposition::skippedStale;
    }
    // A remote delete of something already deleted here (or gone) confirms it, whatever its version.
    if (state.isTombstone() && SyncPullChangeState::isRootType(state.entityType) &&
        (state.pendingLocalDelete() ||
         !SyncPullDeleteBarrierDecisions::existsLocally(connection, state.entityType, change.entityId))) {
        // Both branches return before the version comparison and the conflict checks: a tombstone
        // at version 5 is accepted even if version 8 is known here.
        if (call.recordDeleteBarrierUntilPullTombstone) {
            acknowledgeRoot(context, state);
        } else {
            finalizeTombstone(context, state, call);
        }
        return SyncPullApplyDisposition::applied;
    }
    // Equal counts as stale, so a change delivered twice is written once: with 7 known, versions 6
    // and 7 are skipped and 8 goes on. Without metadata or a known version nothing can be
    // compared, and the change goes on.
    if (state.meta && state.meta->lastKnownServerRowVersion &&
        *state.meta->lastKnownServerRowVersion >= change.rowVersion) {
        return SyncPullApplyDisposition::skippedStale;
    }
    return state.isTombstone() ? applyTombstone(context, state, call) : applySnapshot(context, state, call);
}

SyncPullApplyDisposition CanonicalSyncSnapshotApplier::applySnapshot(WriteContext& context,
                                                                     const SyncPullChangeState& state,
                                                                     const Call& call) const
{
    const SyncPullChange& change = state.change;
    // Tested before the delete and dirty checks, so that this device's own accepted change is not
    // treated as a conflict with itself. The snapshot is not written in this case; only
    // reconcileOwnEcho runs.
    if (state.hasUnfailedPendingMutation() && state.fromThisDevice()) {
        conflicts_.reconcileOwnEcho(context, state);
        return SyncPullApplyDisposition::applied;
    }
    if (state.pendingLocalDelete()) {
        // The remote update is newer than what this device deleted: it wins over the delete.
        conflicts_.dropPendingMutations(context, state);
    } else if (state.dirty()) {
        if (state.entityType == SyncEntityType::project || state.entityType == SyncEntityType::snippet) {
            // remoteWins does its own writing and bookkeeping, so the steps at the end of this
            // method must not run again.
            return remoteWins(context, state, call);
        }
        // A successful fork falls through, and the snapshot then overwrites the original row. A
        // failed one stages the conflict and returns, leaving the row and its known version as
        // they were.
        if (!conflicts_.forkDirtyEntity(context, state)) {
            conflicts_.stageConflict(context, state, QStringLiteral("remote_change_while_local_dirty"),
                                     ConflictKind::staleWrite);
            return SyncPullApplyDisposition::stagedConflict;
        }
    }
    const std::optional<QSet<QString>> owners =
        CanonicalSnapshotWriter::write(context, state.entityType, change.entityId, change.snapshot);
    // Comes after the write, so a snapshot that throws never marks its version as known; the next
    // delivery would otherwise be skipped as stale.
    conflicts_.markRemoteVersion(context, state);
    // A fork or a dropped delete above changed more rows than the snapshot's.
    if (call.owners != nullptr && !state.pendingLocalDelete() && !state.dirty()) {
        *call.owners = owners;
    }
    return SyncPullApplyDisposition::applied;
}

SyncPullApplyDisposition CanonicalSyncSnapshotApplier::applyTombstone(WriteContext& context,
                                                                      const SyncPullChangeState& state,
                                                                      const Call& call) const
{
    // The check gets the connection besides the state, so it can look at the database and not only
    // at what readState collected. After a successful fork the deletion of the original goes ahead
    // below.
    if (SyncPullConflictHandling::hasUnsafeLocalState(context.connection(), state)) {
        if (state.entityType == SyncEntityType::project || state.entityType == SyncEntityType::snippet) {
            return remoteWins(context, state, call);
        }
        if (!conflicts_.forkDirtyEntity(context, state)) {
            conflicts_.stageConflict(context, state, QStringLiteral("remote_deleted_while_local_dirty"),
                                     ConflictKind::remoteDeleted);
            return SyncPullApplyDisposition::stagedConflict;
        }
    }
    // Returns before the version is marked: acknowledgeRoot already hands the row version to the
    // delete lifecycle.
    if (call.recordDeleteBarrierUntilPullTombstone) {
        acknowledgeRoot(context, state);
        return SyncPullApplyDisposition::applied;
    }
    finalizeTombstone(context, state, call);
    // A root's bookkeeping belongs to the delete lifecycle, so only other types are marked here.
    // The last argument says that the version is that of a deletion.
    if (!SyncPullChangeState::isRootType(state.entityType)) {
        conflicts_.markRemoteVersion(context, state, true);
    }
    return SyncPullApplyDisposition::applied;
}

SyncPullApplyDisposition CanonicalSyncSnapshotApplier::applyProjectSnippetRemoteWinsInCurrentTransaction(
    WriteContext& context, const SyncPullChange& change, const Call& call) const
{
    // Comes first because the next line dereferences entityType. From here the change goes
    // straight to remoteWins, so the reserved project, barrier and own echo decisions of
    // applyChangeInCurrentTransaction do not take part.
    requireProjectOrSnippet(change);
    return remoteWins(context, readState(context.connection(), change, *change.entityType, call), call);
}

void CanonicalSyncSnapshotApplier::applyProjectSnippetCanonicalSnapshotInCurrentTransaction(
    WriteContext& context, const SyncPullChange& change, const Call& call) const
{
    requireProjectOrSnippet(change);
    // Unlike the method above, this compares no versions and does not itself drop pending
    // mutations or mark the version after a snapshot; a caller that needs those steps has to take
    // them.
    writeProjectSnippet(context, readState(context.connection(), change, *change.entityType, call), call);
}

// Metadata and outbox are read through the caller's connection, so they include what its
// transaction has written so far. The state is not refreshed by later writes.
SyncPullChangeState CanonicalSyncSnapshotApplier::readState(SqliteConnection& connection, const SyncPullChange& change,
                                                            SyncEntityType type, const Call& call) const
{
    return {.change = change,
            .entityType = type,
            .accountId = call.accountId,
            .deviceId = call.deviceId,
            .deviceDisplayName = call.deviceDisplayName,
            .meta = metadata_.getByEntity(connection, type, change.entityId),
            .pending = outbox_.listForEntity(connection, type, change.entityId)};
}

SyncPullApplyDisposition CanonicalSyncSnapshotApplier::remoteWins(WriteContext& context,
                                                                  const SyncPullChangeState& state,
                                                                  const Call& call) const
{
    // Read again instead of using state.meta. For callers that enter through the public
    // remote-wins method this is the only version check.
    const std::optional<EntitySyncMeta> meta =
        metadata_.getByEntity(context.connection(), state.entityType, state.change.entityId);
    if (meta && meta->lastKnownServerRowVersion && *meta->lastKnownServerRowVersion >= state.change.rowVersion) {
        return SyncPullApplyDisposition::skippedStale;
    }
    writeProjectSnippet(context, state, call);
    // A project's delete leaves its rows and bookkeeping to the delete lifecycle.
    if (!state.isTombstone() || state.entityType == SyncEntityType::snippet) {
        // The local edits lost to the remote version, so their queued mutations must not be sent
        // afterwards.
        conflicts_.dropPendingMutations(context, state);
        // The last argument is true only for a snippet's tombstone, since a project's never gets
        // this far.
        conflicts_.markRemoteVersion(context, state, state.isTombstone());
    }
    return SyncPullApplyDisposition::applied;
}

void CanonicalSyncSnapshotApplier::writeProjectSnippet(WriteContext& context, const SyncPullChangeState& state,
                                                       const Call& call) const
{
    // The owners answered by the writer are dropped here, so a change that goes through remoteWins
    // leaves call.owners empty. In the branches below a snippet's tombstone is finalised even when
    // the call asks for barriers; only a project's is acknowledged.
    if (!state.isTombstone()) {
        CanonicalSnapshotWriter::write(context, state.entityType, state.change.entityId, state.change.snapshot);
    } else if (state.entityType == SyncEntityType::project && call.recordDeleteBarrierUntilPullTombstone) {
        acknowledgeRoot(context, state);
    } else {
        finalizeTombstone(context, state, call);
    }
}

void CanonicalSyncSnapshotApplier::acknowledgeRoot(WriteContext& context, const SyncPullChangeState& state) const
{
    // Passes on the commit time and row version of the change, which finalizeTombstone does not
    // need.
    lifecycle_.acknowledgeRootInCurrentTransaction(context, state.accountId, state.change.committedAt,
                                                   state.change.entityId, state.entityType, state.change.rowVersion);
}

void CanonicalSyncSnapshotApplier::finalizeTombstone(WriteContext& context, const SyncPullChangeState& state,
                                                     const Call& call) const
{
    // Stays empty for a snippet, whose deletion does not go through the lifecycle.
    LocalDeletePurgeResult result = LocalDeletePurgeResult::empty();
    if (state.entityType == SyncEntityType::snippet) {
        deleteSnippet(context, state.change.entityId);
    } else {
        result = lifecycle_.finalizeRootInCurrentTransaction(context, state.accountId, state.change.entityId,
                                                             state.entityType);
    }
    // Called for snippets as well, with the empty result, so a caller hears of every finalised
    // tombstone and not only of those that purged rows.
    if (call.onPurged) {
        call.onPurged(result);
    }
}

void CanonicalSyncSnapshotApplier::warn(const Call& call, SyncPullWarning warning)
{
    // Without a list the warning is dropped; the disposition is then the only trace of a skipped
    // change.
    if (call.warnings) {
        call.warnings->push_back(std::move(warning));
    }
}

void CanonicalSyncSnapshotApplier::requireProjectOrSnippet(const SyncPullChange& change)
{
    // A missing type differs from both values and throws too, so callers may dereference
    // entityType afterwards. The message uses the raw type text because the parsed one may be
    // absent.
    if (change.entityType != SyncEntityType::project && change.entityType != SyncEntityType::snippet) {
        throw ArgumentError(QStringLiteral("Invalid argument (change.entityType): Project/snippet remote-wins only "
                                           "supports project and snippet changes.: %1")
                                .arg(change.rawEntityType));
    }
}

} // namespace quillory
