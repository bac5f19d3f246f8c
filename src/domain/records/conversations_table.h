/*
 * Describes the tasks, the parents of the prompts. A project cannot be deleted while tasks still
 * refer to it, where foreign keys are enforced, because the reference names no cascade. The
 * summary columns are stored values with defaults for a task without prompts (OPEN, empty preview,
 * zero counts); the table does not recompute them, so code that changes prompts must also update
 * them. Priority accepts 1 to 5 inclusive and starts at 3, so 0 and 6 are refused.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// The tasks. Beside the user's own fields a row carries the summary derived from its prompts
// (status, preview, counts) and, on a conflict copy made by sync, the conflict_ columns.
#define QUILLORY_CONVERSATIONS_COLUMNS(X)                                                                              \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(projectId, QString, "project_id", ColumnOptions().extra("REFERENCES projects (id)"))                             \
    X(title, std::optional<QString>, "title", ColumnOptions())                                                         \
    X(taskNotes, std::optional<QString>, "task_notes", ColumnOptions())                                                \
    X(status, QString, "status", ColumnOptions().defaultText("OPEN"))                                                  \
    X(derivedTitle, QString, "derived_title", ColumnOptions().defaultText("Untitled conversation"))                    \
    X(previewText, QString, "preview_text", ColumnOptions().defaultText(""))                                           \
    X(dialogCount, qint64, "dialog_count", ColumnOptions().defaultInteger(0))                                          \
    X(openDialogCount, qint64, "open_dialog_count", ColumnOptions().defaultInteger(0))                                 \
    X(pinned, bool, "pinned", ColumnOptions().defaultBool(false))                                                      \
    X(priority, qint64, "priority", ColumnOptions().defaultInteger(3).check("\"priority\" BETWEEN 1 AND 5"))           \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(lastActivityAt, qint64, "last_activity_at", ColumnOptions())                                                     \
    X(completedAt, std::optional<qint64>, "completed_at", ColumnOptions())                                             \
    X(archivedAt, std::optional<qint64>, "archived_at", ColumnOptions())                                               \
    X(conflictGroupId, std::optional<QString>, "conflict_group_id", ColumnOptions())                                   \
    X(conflictOriginConversationId, std::optional<QString>, "conflict_origin_conversation_id", ColumnOptions())        \
    X(conflictSourceDeviceId, std::optional<QString>, "conflict_source_device_id", ColumnOptions())                    \
    X(conflictSourceDeviceName, std::optional<QString>, "conflict_source_device_name", ColumnOptions())                \
    X(conflictCreatedAt, std::optional<qint64>, "conflict_created_at", ColumnOptions())                                \
    X(conflictReason, std::optional<QString>, "conflict_reason", ColumnOptions())

// The pack helpers read id, createdAt, conflictGroupId, conflictOriginConversationId and
// conflictCreatedAt by field name, so renaming one here stops them from compiling for this row
// type. A copy whose conflict_group_id is "a" is listed in the same pack as the task with id "a".
// No reference guards the conflict columns, so a copy can outlive its original.
QUILLORY_DEFINE_TABLE(Conversation, ConversationsCompanion, ConversationsTable, "conversations",
                      QUILLORY_CONVERSATIONS_COLUMNS, (QStringList{"id"}), (QList<QStringList>{}))

} // namespace quillory
