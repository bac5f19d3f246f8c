/*
 * Stores sync conflicts until they are resolved or their entity's entries are removed. Staging
 * validates the snapshots, looks up an earlier entry with the same id and then writes the whole
 * row; listing picks out the entries whose resolved_at is NULL, and resolving fills that column
 * without deleting the row. Writes report the table as changed through the WriteContext. The
 * task-returning overloads open a read or write on the database and hand over to the synchronous
 * ones.
 */
#include "infrastructure/repositories/sync/conflict_staging_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_sync_json_validator.h"

namespace quillory {

// Only references are stored; the database and the clock must live longer than the repository.
ConflictStagingRepository::ConflictStagingRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
{
}

// Validation comes first, so a malformed snapshot leaves an already staged entry untouched. The
// local snapshot is optional and is checked only when present; without one the column is written
// as NULL.
void ConflictStagingRepository::stageConflict(WriteContext& context, const StagedConflict& conflict) const
{
    validateJsonPayload(conflict.remoteSnapshotJson, QStringLiteral("conflict_staging.remote_snapshot_json"));
    if (conflict.localSnapshotJson) {
        validateJsonPayload(*conflict.localSnapshotJson, QStringLiteral("conflict_staging.local_snapshot_json"));
    }
    // Has to be read before the upsert, which overwrites detected_at. An entry first staged at
    // 1000 and staged again at 5000 keeps 1000, while an id without a row takes the clock's time.
    const std::optional<ConflictStagingEntry> stored = getById(context.connection(), conflict.id);
    TableOperations<ConflictStagingEntriesTable>(context.connection())
        .upsert({.id = conflict.id,
                 .entityType = conflict.entityType,
                 .entityId = conflict.entityId,
                 .accountId = Value<QString>(conflict.accountId),
                 .conflictKind = conflict.conflictKind,
                 .remoteRowVersion = Value<qint64>(conflict.remoteRowVersion),
                 .remoteSnapshotJson = conflict.remoteSnapshotJson,
                 .localSnapshotJson = Value<QString>(conflict.localSnapshotJson),
                 .detectedAt = stored ? stored->detectedAt : clock_.nowMs(),
                 .resolvedAt = Value<qint64>::null()});
    // Noted as an update whether the upsert inserted the row or overwrote it.
    context.noteChange(ConflictStagingEntriesTable::spec().sqlName(), TableChangeKind::update);
}

QCoro::Task<> ConflictStagingRepository::stageConflict(StagedConflict conflict)
{
    // The conflict is copied into the lambda, so the write does not depend on the caller's object.
    // The repository itself is captured by pointer and must outlive the task.
    return database_.write<void>([this, conflict](WriteContext& context) { stageConflict(context, conflict); });
}

std::vector<ConflictStagingEntry> ConflictStagingRepository::listUnresolvedConflicts(SqliteConnection& connection) const
{
    // Entries with the same detected_at have no further sort key, so their relative order is not
    // fixed.
    return TableOperations<ConflictStagingEntriesTable>(connection)
        .select(QStringLiteral("resolved_at IS NULL"), {}, QStringLiteral("detected_at DESC"));
}

QCoro::Task<std::vector<ConflictStagingEntry>> ConflictStagingRepository::listUnresolvedConflicts() const
{
    return database_.read<std::vector<ConflictStagingEntry>>(
        [this](SqliteConnection& connection) { return listUnresolvedConflicts(connection); });
}

std::optional<ConflictStagingEntry> ConflictStagingRepository::getById(SqliteConnection& connection,
                                                                       const QString& id) const
{
    return TableOperations<ConflictStagingEntriesTable>(connection).selectByKey({id});
}

QCoro::Task<std::optional<ConflictStagingEntry>> ConflictStagingRepository::getById(QString id) const
{
    return database_.read<std::optional<ConflictStagingEntry>>(
        [this, id](SqliteConnection& connection) { return getById(connection, id); });
}

// Matches on type and id together, so an entity of another type that shares the id keeps its
// entries. The type is compared by its enumName text. Runs in the caller's write context and has
// no task-returning overload.
int ConflictStagingRepository::deleteForEntityInCurrentTransaction(WriteContext& context, SyncEntityType entityType,
                                                                   const QString& entityId) const
{
    const int deleted =
        TableOperations<ConflictStagingEntriesTable>(context.connection())
            .deleteWhere(QStringLiteral("entity_type = ? AND entity_id = ?"), {enumName(entityType), entityId});
    if (deleted > 0) {
        context.noteChange(ConflictStagingEntriesTable::spec().sqlName(), TableChangeKind::deleted);
    }
    return deleted;
}

// The time comes from the caller, not from the clock. Resolving an entry twice overwrites the
// first time and still counts as one changed row. The entry leaves the unresolved list but can
// still be found by getById.
int ConflictStagingRepository::markResolved(WriteContext& context, const QString& id, qint64 resolvedAt) const
{
    const int changed = TableOperations<ConflictStagingEntriesTable>(context.connection())
                            .updateByKey({id}, {.resolvedAt = resolvedAt});
    if (changed > 0) {
        context.noteChange(ConflictStagingEntriesTable::spec().sqlName(), TableChangeKind::update);
    }
    return changed;
}

QCoro::Task<int> ConflictStagingRepository::markResolved(QString id, qint64 resolvedAt)
{
    return database_.write<int>(
        [this, id, resolvedAt](WriteContext& context) { return markResolved(context, id, resolvedAt); });
}

} // namespace quillory
