#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// Sync metadata of one synced entity, keyed by its type and id; no reference to the entity's row.
// A row with pending_delete = 1 hides its entity and everything under it from the lists.
#define QUILLORY_ENTITY_SYNC_META_COLUMNS(X)                                                                           \
    X(entityType, SyncEntityType, "entity_type", ColumnOptions())                                                      \
    X(entityId, QString, "entity_id", ColumnOptions())                                                                 \
    X(accountId, std::optional<QString>, "account_id", ColumnOptions())                                                \
    X(lastKnownServerRowVersion, std::optional<qint64>, "last_known_server_row_version", ColumnOptions())              \
    X(dirty, bool, "dirty", ColumnOptions().defaultBool(false))                                                        \
    X(pendingDelete, bool, "pending_delete", ColumnOptions().defaultBool(false))                                       \
    X(lastQueuedMutationId, std::optional<QString>, "last_queued_mutation_id", ColumnOptions())                        \
    X(lastConflictCode, std::optional<QString>, "last_conflict_code", ColumnOptions())                                 \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

QUILLORY_DEFINE_TABLE(EntitySyncMeta, EntitySyncMetasCompanion, EntitySyncMetasTable, "entity_sync_meta",
                      QUILLORY_ENTITY_SYNC_META_COLUMNS, (QStringList{"entity_type", "entity_id"}),
                      (QList<QStringList>{}))

} // namespace quillory
