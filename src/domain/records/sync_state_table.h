/*
 * Lays out the sync progress table with one row per account_id. A row can be created from
 * account_id, created_at and updated_at alone: the commit positions, generation and times then are
 * NULL and the bootstrap state is notStarted. NULL in a commit position means that no value is
 * recorded, which differs from a recorded 0.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// Per sync account: how far the change feed has been applied, the server generation the library
// belongs to and how far its first sync has come.
#define QUILLORY_SYNC_STATE_COLUMNS(X)                                                                                 \
    X(accountId, QString, "account_id", ColumnOptions())                                                               \
    X(lastAppliedCommitId, std::optional<qint64>, "last_applied_commit_id", ColumnOptions())                           \
    X(currentPullWatermarkCommitId, std::optional<qint64>, "current_pull_watermark_commit_id", ColumnOptions())        \
    X(syncGenerationId, std::optional<QString>, "sync_generation_id", ColumnOptions())                                 \
    X(lastSuccessfulPushAt, std::optional<qint64>, "last_successful_push_at", ColumnOptions())                         \
    X(lastSuccessfulPullAt, std::optional<qint64>, "last_successful_pull_at", ColumnOptions())                         \
    X(bootstrapState, SyncBootstrapState, "bootstrap_state", ColumnOptions().defaultText("notStarted"))                \
    X(backoffUntil, std::optional<qint64>, "backoff_until", ColumnOptions())                                           \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

// The default of bootstrap_state is written as DEFAULT 'notStarted' and must match a name of
// SyncBootstrapState exactly, since rows are read back by that name.
QUILLORY_DEFINE_TABLE(SyncState, SyncStatesCompanion, SyncStatesTable, "sync_state", QUILLORY_SYNC_STATE_COLUMNS,
                      (QStringList{"account_id"}), (QList<QStringList>{}))

} // namespace quillory
