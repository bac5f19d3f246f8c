#include "application/services/editor/recorded_entity_delete.h"

#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"

namespace quillory {

namespace {

bool isPendingDelete(SqliteConnection& connection, const EntitySyncMetaRepository& metadata, SyncEntityType entityType,
                     const QString& entityId)
{
    const std::optional<EntitySyncMeta> meta = metadata.getByEntity(connection, entityType, entityId);
    return meta && meta->pendingDelete;
}

} // namespace

void RecordedEntityDelete::record(SqliteConnection& connection, const EntitySyncMetaRepository& metadata,
                                  SyncEntityType entityType, const QString& entityId,
                                  const std::function<void()>& recordDelete)
{
    recordDelete();
    if (!isPendingDelete(connection, metadata, entityType, entityId)) {
        recordDelete();
    }
}

} // namespace quillory
