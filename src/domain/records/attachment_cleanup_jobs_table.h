/*
 * Describes the queue of stored files waiting to be deleted, held by path rather than by
 * attachment. The column list is a macro that the definition at the end expands, so field, C++
 * type, SQL name and options of a column stay together on one line. A new job starts with no
 * attempts, and the optional columns stay empty until there is an attempt or an error to record.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Stored files whose deletion is pending. dialog_id carries no reference on purpose: a job
// outlives the prompt whose deletion scheduled it.
#define QUILLORY_ATTACHMENT_CLEANUP_JOBS_COLUMNS(X)                                                                    \
    X(storagePath, QString, "storage_path", ColumnOptions())                                                           \
    X(dialogId, QString, "dialog_id", ColumnOptions())                                                                 \
    X(attemptCount, qint64, "attempt_count", ColumnOptions().defaultInteger(0))                                        \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(lastAttemptAt, std::optional<qint64>, "last_attempt_at", ColumnOptions())                                        \
    X(lastErrorMessage, std::optional<QString>, "last_error_message", ColumnOptions())

// The path is the key, so a file has at most one job even when several prompts pointed at it;
// dialog_id can then name just one of them.
QUILLORY_DEFINE_TABLE(AttachmentCleanupJob, AttachmentCleanupJobsCompanion, AttachmentCleanupJobsTable,
                      "attachment_cleanup_jobs", QUILLORY_ATTACHMENT_CLEANUP_JOBS_COLUMNS,
                      (QStringList{"storage_path"}), (QList<QStringList>{}))

} // namespace quillory
