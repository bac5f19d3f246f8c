/*
 * Describes the record of task copies that sync makes when two devices disagree. The dedupe key is
 * the primary key, so a conflict met twice leads to the same row. A row can be written before its
 * copy exists, since the forked id is optional and the status starts as pending. The conversation
 * ids are plain text without references, so a row neither blocks the deletion of a task nor
 * disappears with it.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// One row per distinct conflict fork, so that meeting the same conflict again makes no second
// copy. conflict_kind is free text here, not a stored enumeration.
#define QUILLORY_CONFLICT_FORK_JOBS_COLUMNS(X)                                                                         \
    X(dedupeKey, QString, "dedupe_key", ColumnOptions())                                                               \
    X(accountId, QString, "account_id", ColumnOptions())                                                               \
    X(originalConversationId, QString, "original_conversation_id", ColumnOptions())                                    \
    X(forkedConversationId, std::optional<QString>, "forked_conversation_id", ColumnOptions())                         \
    X(sourceDeviceId, QString, "source_device_id", ColumnOptions())                                                    \
    X(sourceDeviceName, std::optional<QString>, "source_device_name", ColumnOptions())                                 \
    X(conflictKind, QString, "conflict_kind", ColumnOptions())                                                         \
    X(remoteRowVersion, std::optional<qint64>, "remote_row_version", ColumnOptions())                                  \
    X(remoteCommitId, std::optional<qint64>, "remote_commit_id", ColumnOptions())                                      \
    X(status, ConflictForkJobStatus, "status", ColumnOptions().defaultText("pending"))                                 \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

// Uniqueness rests on dedupe_key alone: two rows with the same account, task and versions are
// accepted if their keys differ, so whatever builds the key must give equal text for equal
// conflicts.
QUILLORY_DEFINE_TABLE(ConflictForkJob, ConflictForkJobsCompanion, ConflictForkJobsTable, "conflict_fork_jobs",
                      QUILLORY_CONFLICT_FORK_JOBS_COLUMNS, (QStringList{"dedupe_key"}), (QList<QStringList>{}))

} // namespace quillory
