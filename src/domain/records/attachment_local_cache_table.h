/*
 * Describes what this device knows about the local file of an attachment, apart from the
 * attachment row itself. The path, checksum, size and access time are optional, so a row can exist
 * before there is a file to describe. The availability default is given as stored text, which the
 * compiler does not check against the enumeration.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// The state of an attachment's file on this device; at most one row per attachment, removed with
// the attachment row.
#define QUILLORY_ATTACHMENT_LOCAL_CACHE_COLUMNS(X)                                                                     \
    X(attachmentId, QString, "attachment_id", ColumnOptions().extra("REFERENCES attachments (id) ON DELETE CASCADE"))  \
    X(localPath, std::optional<QString>, "local_path", ColumnOptions())                                                \
    X(checksum, std::optional<QString>, "checksum", ColumnOptions())                                                   \
    X(availabilityState, AttachmentAvailabilityState, "availability_state", ColumnOptions().defaultText("missing"))    \
    X(fileSizeBytes, std::optional<qint64>, "file_size_bytes", ColumnOptions())                                        \
    X(lastAccessedAt, std::optional<qint64>, "last_accessed_at", ColumnOptions())                                      \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

// attachment_id is both key and reference, so the attachment row must exist before its cache row.
// The cascade removes rows alone; the file at local_path is not touched by it.
QUILLORY_DEFINE_TABLE(AttachmentLocalCache, AttachmentLocalCachesCompanion, AttachmentLocalCachesTable,
                      "attachment_local_cache", QUILLORY_ATTACHMENT_LOCAL_CACHE_COLUMNS, (QStringList{"attachment_id"}),
                      (QList<QStringList>{}))

} // namespace quillory
