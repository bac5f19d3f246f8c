/*
 * Builds the pending mutation that carries an entity's delete to the server, and writes it through
 * the caller's WriteContext so that it stands or falls with the caller's other writes.
 */
#include "application/services/editor/recorded_entity_delete.h"

#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <nlohmann/json.hpp>

namespace quillory {

void RecordedEntityDelete::recordDeletedAt(WriteContext& context, const DialogSyncMutationRecorder& mutations,
                                           SyncEntityType entityType, const QString& entityId, qint64 deletedAt)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // The caller passes the time in and no clock is read here, so one deletion that covers several
    // entities can give them all the same value.
    fields["deletedAt"] = deletedAt;
    mutations.recorder().recordMutation(context, {.entityType = entityType,
                                                  .entityId = entityId,
                                                  .operation = PendingMutationOperation::deleteEntity,
                                                  .changedFields = fields,
                                                  .pendingDelete = true,
                                                  .keepDeleteOfNeverPushedEntity = true});
}

} // namespace quillory
