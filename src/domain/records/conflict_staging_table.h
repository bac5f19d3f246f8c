/*
 * Describes the conflicts that are set aside with a snapshot of each side. The entity is named by
 * type and id without a reference, because one column cannot refer to a different table for each
 * type. The remote snapshot is required while the local one may be absent, and resolved_at has no
 * value as long as the conflict is open.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// Conflicts sync could not settle by itself, with both sides, until the user acknowledges them.
#define QUILLORY_CONFLICT_STAGING_COLUMNS(X)                                                                           \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(entityType, SyncEntityType, "entity_type", ColumnOptions())                                                      \
    X(entityId, QString, "entity_id", ColumnOptions())                                                                 \
    X(accountId, std::optional<QString>, "account_id", ColumnOptions())                                                \
    X(conflictKind, ConflictKind, "conflict_kind", ColumnOptions())                                                    \
    X(remoteRowVersion, std::optional<qint64>, "remote_row_version", ColumnOptions())                                  \
    X(remoteSnapshotJson, QString, "remote_snapshot_json", ColumnOptions())                                            \
    X(localSnapshotJson, std::optional<QString>, "local_snapshot_json", ColumnOptions())                               \
    X(detectedAt, qint64, "detected_at", ColumnOptions())                                                              \
    X(resolvedAt, std::optional<qint64>, "resolved_at", ColumnOptions())

// The key is the entry's own id, so the same entity can have several entries, for example an old
// resolved one and a new open one. The SQL name is given separately from the type names.
QUILLORY_DEFINE_TABLE(ConflictStagingEntry, ConflictStagingEntriesCompanion, ConflictStagingEntriesTable,
                      "conflict_staging", QUILLORY_CONFLICT_STAGING_COLUMNS, (QStringList{"id"}),
                      (QList<QStringList>{}))

} // namespace quillory
