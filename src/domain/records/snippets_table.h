/*
 * Lays out the snippets table, keyed by id, so titles and contents may repeat. A new row that
 * leaves out the defaulted columns is not included in new prompts and has a usage count of 0.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Reusable texts of the whole library; those included in new prompts seed them in include order.
#define QUILLORY_SNIPPETS_COLUMNS(X)                                                                                   \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(title, QString, "title", ColumnOptions())                                                                        \
    X(content, QString, "content", ColumnOptions())                                                                    \
    X(includeInNewPrompts, bool, "include_in_new_prompts", ColumnOptions().defaultBool(false))                         \
    X(includeOrder, std::optional<qint64>, "include_order", ColumnOptions())                                           \
    X(usageCount, qint64, "usage_count", ColumnOptions().defaultInteger(0))                                            \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(lastUsedAt, std::optional<qint64>, "last_used_at", ColumnOptions())                                              \
    X(archivedAt, std::optional<qint64>, "archived_at", ColumnOptions())

// No constraint ties include_order to include_in_new_prompts: an included snippet may have a NULL
// order, and several may share one number. SQLite sorts NULL before every number in ascending
// order, so a query by include_order has to allow for such rows.
QUILLORY_DEFINE_TABLE(Snippet, SnippetsCompanion, SnippetsTable, "snippets", QUILLORY_SNIPPETS_COLUMNS,
                      (QStringList{"id"}), (QList<QStringList>{}))

} // namespace quillory
