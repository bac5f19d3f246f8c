#include "application/services/editor/recorded_entity_delete.h"

#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <nlohmann/json.hpp>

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

void RecordedEntityDelete::recordDeletedAt(WriteContext& context, const DialogSyncMutationRecorder& mutations,
                                           SyncEntityType entityType, const QString& entityId, qint64 deletedAt)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["deletedAt"] = deletedAt;
    record(context.connection(), mutations.metadata(), entityType, entityId, [&] {
        mutations.recorder().recordMutation(context, fields, entityId, entityType,
                                            PendingMutationOperation::deleteEntity, Value<QString>(),
                                            /*pendingDelete=*/true);
    });
}

} // namespace quillory
