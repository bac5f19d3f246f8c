/*
 * Describes the prompts, which sit between a task and its versions, tags and attachments. Deleting
 * a prompt cascades to those three, but the reference to the task has no cascade, so a task's
 * prompts must be deleted before the task. The draft and the search text are separate stored
 * columns, and a change to one does not reach the other by itself.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// The prompts of a task, with their status, working text and place in the task's series.
#define QUILLORY_DIALOGS_COLUMNS(X)                                                                                    \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(conversationId, QString, "conversation_id", ColumnOptions().extra("REFERENCES conversations (id)"))              \
    X(status, QString, "status", ColumnOptions().defaultText("OPEN"))                                                  \
    X(currentVersionNumber, qint64, "current_version_number", ColumnOptions().defaultInteger(0))                       \
    X(draftText, QString, "draft_text", ColumnOptions().defaultText(""))                                               \
    X(plainTextSearchBody, QString, "plain_text_search_body", ColumnOptions().defaultText(""))                         \
    X(sortOrder, qint64, "sort_order", ColumnOptions().defaultInteger(0))                                              \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(completedAt, std::optional<qint64>, "completed_at", ColumnOptions())                                             \
    X(reopenedAt, std::optional<qint64>, "reopened_at", ColumnOptions())

// Nothing makes sort_order unique within a task, and it defaults to 0, so readers need a
// tie-breaker for a stable series.
QUILLORY_DEFINE_TABLE(Dialog, DialogsCompanion, DialogsTable, "dialogs", QUILLORY_DIALOGS_COLUMNS, (QStringList{"id"}),
                      (QList<QStringList>{}))

} // namespace quillory
