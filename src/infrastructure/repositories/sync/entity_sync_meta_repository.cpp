/*
 * Reads, writes and removes the sync metadata row of an entity, keyed by entity type and id. Both
 * write paths build their values in one helper, so they store the same fields and take updated_at
 * from the clock. The upsert works whether or not a row exists; the rewrite tries an update first
 * and falls back to the upsert. Clearing a conflict code reads the row and sends it through the
 * rewrite with that one field emptied. Changes are reported through the caller's WriteContext.
 */
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

namespace quillory {
namespace {

// Every field of the row but its key.
EntitySyncMetasCompanion metadataValues(const std::optional<QString>& accountId,
                                        std::optional<qint64> lastKnownServerRowVersion, bool dirty, bool pendingDelete,
                                        const std::optional<QString>& lastQueuedMutationId,
                                        const std::optional<QString>& lastConflictCode, qint64 updatedAt)
{
    // The key fields stay unset here: the update names its row separately, and upsertMetadata adds
    // them itself. Every other field is assigned even when its argument is empty, so an old value
    // is overwritten with NULL instead of being left in place.
    EntitySyncMetasCompanion row;
    row.accountId = accountId;
    row.lastKnownServerRowVersion = lastKnownServerRowVersion;
    row.dirty = dirty;
    row.pendingDelete = pendingDelete;
    row.lastQueuedMutationId = lastQueuedMutationId;
    row.lastConflictCode = lastConflictCode;
    row.updatedAt = updatedAt;
    return row;
}

} // namespace

// The database and the clock are held by reference and must outlive the repository.
EntitySyncMetaRepository::EntitySyncMetaRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
{
}

std::optional<EntitySyncMeta> EntitySyncMetaRepository::getByEntity(SqliteConnection& connection,
                                                                    SyncEntityType entityType,
                                                                    const QString& entityId) const
{
    // The key has two parts, in the order type name, then entity id. The update and the delete
    // below pass them in the same order.
    return TableOperations<EntitySyncMetasTable>(connection).selectByKey({enumName(entityType), entityId});
}

QCoro::Task<std::optional<EntitySyncMeta>> EntitySyncMetaRepository::getByEntity(SyncEntityType entityType,
                                                                                 const QString& entityId) const
{
    // The lambda copies entityId while this call runs, so the caller's string need not live until
    // the read happens.
    return database_.read<std::optional<EntitySyncMeta>>([this, entityType, entityId](SqliteConnection& connection) {
        return getByEntity(connection, entityType, entityId);
    });
}

// Because nothing is merged, leaving out the defaulted arguments is itself a write: it sets dirty
// and pending_delete to false and clears the queued mutation id and the conflict code. A caller
// that wants to keep them must pass the stored values.
void EntitySyncMetaRepository::upsertMetadata(WriteContext& context, SyncEntityType entityType, const QString& entityId,
                                              const std::optional<QString>& accountId,
                                              std::optional<qint64> lastKnownServerRowVersion, bool dirty,
                                              bool pendingDelete, const std::optional<QString>& lastQueuedMutationId,
                                              const std::optional<QString>& lastConflictCode) const
{
    EntitySyncMetasCompanion row = metadataValues(accountId, lastKnownServerRowVersion, dirty, pendingDelete,
                                                  lastQueuedMutationId, lastConflictCode, clock_.nowMs());
    // An insert needs the key as part of the row, so it is added to the shared values here.
    row.entityType = entityType;
    row.entityId = entityId;
    TableOperations<EntitySyncMetasTable>(context.connection()).upsert(row);
    // The upsert does not tell an insert from an overwrite here, so both are noted as an update.
    context.noteChange(EntitySyncMetasTable::spec().sqlName(), TableChangeKind::update);
}

// The stored row serves only as a sign that an update is worth trying; its contents are not used.
// Fields to be kept must be passed as arguments, as clearConflictCode does.
void EntitySyncMetaRepository::rewriteMetadata(WriteContext& context, const std::optional<EntitySyncMeta>& stored,
                                               SyncEntityType entityType, const QString& entityId,
                                               const std::optional<QString>& accountId,
                                               std::optional<qint64> lastKnownServerRowVersion, bool dirty,
                                               bool pendingDelete, const std::optional<QString>& lastQueuedMutationId,
                                               const std::optional<QString>& lastConflictCode) const
{
    if (stored) {
        const EntitySyncMetasCompanion row = metadataValues(accountId, lastKnownServerRowVersion, dirty, pendingDelete,
                                                            lastQueuedMutationId, lastConflictCode, clock_.nowMs());
        // Zero changed rows means the row has gone since it was read, so control falls through to
        // the upsert. On success the early return prevents a second write and a second change
        // note.
        if (TableOperations<EntitySyncMetasTable>(context.connection())
                .updateByKey({enumName(entityType), entityId}, row) > 0) {
            context.noteChange(EntitySyncMetasTable::spec().sqlName(), TableChangeKind::update);
            return;
        }
    }
    upsertMetadata(context, entityType, entityId, accountId, lastKnownServerRowVersion, dirty, pendingDelete,
                   lastQueuedMutationId, lastConflictCode);
}

// A row with server version 12, dirty set and a conflict code is written back with 12 and dirty
// unchanged and the code NULL. updated_at moves to now, even if there was no code to clear. The
// read and the write use the same context, so the copied fields are those of the current row.
void EntitySyncMetaRepository::clearConflictCode(WriteContext& context, SyncEntityType entityType,
                                                 const QString& entityId) const
{
    const std::optional<EntitySyncMeta> stored = getByEntity(context.connection(), entityType, entityId);
    if (!stored) {
        return;
    }
    rewriteMetadata(context, stored, entityType, entityId, stored->accountId, stored->lastKnownServerRowVersion,
                    stored->dirty, stored->pendingDelete, stored->lastQueuedMutationId, std::nullopt);
}

// Deletes by the full key, so the result is 0 or 1. With no row to delete, no change is noted.
int EntitySyncMetaRepository::deleteForEntity(WriteContext& context, SyncEntityType entityType,
                                              const QString& entityId) const
{
    const int deleted =
        TableOperations<EntitySyncMetasTable>(context.connection()).deleteByKey({enumName(entityType), entityId});
    if (deleted > 0) {
        context.noteChange(EntitySyncMetasTable::spec().sqlName(), TableChangeKind::deleted);
    }
    return deleted;
}

} // namespace quillory
