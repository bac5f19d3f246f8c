/*
 * Lays out the tags table, keyed by id. The writer must supply normalized_name along with name,
 * because the column definition does not derive one from the other.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// One row per distinct tag; normalized_name is the matching key and is unique.
#define QUILLORY_TAGS_COLUMNS(X)                                                                                       \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(name, QString, "name", ColumnOptions())                                                                          \
    X(normalizedName, QString, "normalized_name", ColumnOptions().extra("UNIQUE"))                                     \
    X(color, std::optional<QString>, "color", ColumnOptions())                                                         \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

// Two tags whose names differ but normalize to the same text cannot both be stored. UNIQUE
// compares the stored text, by default case-sensitively in SQLite, so normalizing has to happen
// before the write.
QUILLORY_DEFINE_TABLE(Tag, TagsCompanion, TagsTable, "tags", QUILLORY_TAGS_COLUMNS, (QStringList{"id"}),
                      (QList<QStringList>{}))

} // namespace quillory
