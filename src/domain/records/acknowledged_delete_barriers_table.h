#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// Per account and entity: the server has acknowledged the deletion of the entity or of its
// deletion root, so older snapshots of that subtree must not bring it back.
#define QUILLORY_ACKNOWLEDGED_DELETE_BARRIERS_COLUMNS(X)                                                               \
    X(accountId, QString, "account_id", ColumnOptions())                                                               \
    X(entityType, SyncEntityType, "entity_type", ColumnOptions())                                                      \
    X(entityId, QString, "entity_id", ColumnOptions())                                                                 \
    X(deletionRootEntityType, SyncEntityType, "deletion_root_entity_type", ColumnOptions())                            \
    X(deletionRootEntityId, QString, "deletion_root_entity_id", ColumnOptions())                                       \
    X(resolvedRootRowVersion, std::optional<qint64>, "resolved_root_row_version", ColumnOptions())                     \
    X(acknowledgedAt, qint64, "acknowledged_at", ColumnOptions())

QUILLORY_DEFINE_TABLE(AcknowledgedDeleteBarrier, AcknowledgedDeleteBarriersCompanion, AcknowledgedDeleteBarriersTable,
                      "acknowledged_delete_barriers", QUILLORY_ACKNOWLEDGED_DELETE_BARRIERS_COLUMNS,
                      (QStringList{"account_id", "entity_type", "entity_id"}), (QList<QStringList>{}))

} // namespace quillory
