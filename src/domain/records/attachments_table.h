/*
 * Describes the files attached to prompts, each row tying one prompt to one stored file and its
 * metadata. Deleting a prompt deletes its rows here, and that in turn deletes their local cache
 * rows and transfer jobs. The stored file is outside the reach of these cascades, which is why its
 * removal is queued separately by path.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Files attached to prompts. storage_path is not unique: a conflict copy points at the same file.
#define QUILLORY_ATTACHMENTS_COLUMNS(X)                                                                                \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(dialogId, QString, "dialog_id", ColumnOptions().extra("REFERENCES dialogs (id) ON DELETE CASCADE"))              \
    X(originalFilename, QString, "original_filename", ColumnOptions())                                                 \
    X(mimeType, std::optional<QString>, "mime_type", ColumnOptions())                                                  \
    X(sourceType, std::optional<QString>, "source_type", ColumnOptions())                                              \
    X(fileSizeBytes, qint64, "file_size_bytes", ColumnOptions())                                                       \
    X(storagePath, QString, "storage_path", ColumnOptions())                                                           \
    X(checksum, std::optional<QString>, "checksum", ColumnOptions())                                                   \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

// The id alone is the key, so two rows may hold the same storage_path. The end of one row
// therefore does not show that its file is unused.
QUILLORY_DEFINE_TABLE(Attachment, AttachmentsCompanion, AttachmentsTable, "attachments", QUILLORY_ATTACHMENTS_COLUMNS,
                      (QStringList{"id"}), (QList<QStringList>{}))

} // namespace quillory
