/*
 * Describes the queue that moves attachment files between this device and remote storage, one row
 * per job with its direction, progress and last error. A row that gives no other values starts as
 * queued, with no attempts and no finalizing needed. The jobs go with their attachment: deleting a
 * prompt cascades to its attachments and from there to these rows, whereas a cleanup job survives
 * the same deletion.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// Queued uploads and downloads of attachment files. Nothing in the program writes this table
// through a change set, so it has a row type only.
#define QUILLORY_ATTACHMENT_TRANSFER_JOBS_COLUMNS(X)                                                                   \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(attachmentId, QString, "attachment_id", ColumnOptions().extra("REFERENCES attachments (id) ON DELETE CASCADE"))  \
    X(direction, AttachmentTransferDirection, "direction", ColumnOptions())                                            \
    X(status, AttachmentTransferJobStatus, "status", ColumnOptions().defaultText("queued"))                            \
    X(localPath, std::optional<QString>, "local_path", ColumnOptions())                                                \
    X(remoteBlobKey, std::optional<QString>, "remote_blob_key", ColumnOptions())                                       \
    X(attemptCount, qint64, "attempt_count", ColumnOptions().defaultInteger(0))                                        \
    X(retryAfterAt, std::optional<qint64>, "retry_after_at", ColumnOptions())                                          \
    X(finalizeNeeded, bool, "finalize_needed", ColumnOptions().defaultBool(false))                                     \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(lastErrorCode, std::optional<QString>, "last_error_code", ColumnOptions())                                       \
    X(lastErrorMessage, std::optional<QString>, "last_error_message", ColumnOptions())

// The row-only form takes no companion name, unlike the other table definitions. The key is the
// job's own id and not the attachment, so one attachment can have several jobs, such as an upload
// and a later download; the table does not stop two jobs in the same direction.
QUILLORY_DEFINE_ROW_ONLY_TABLE(AttachmentTransferJob, AttachmentTransferJobsTable, "attachment_transfer_jobs",
                               QUILLORY_ATTACHMENT_TRANSFER_JOBS_COLUMNS, (QStringList{"id"}), (QList<QStringList>{}))

} // namespace quillory
