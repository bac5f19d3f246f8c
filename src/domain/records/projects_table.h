/*
 * Lays out the projects table, keyed by id. An insert that leaves out is_default_no_project gets
 * 0, an ordinary project, so the reserved row has to set it explicitly.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// The user's projects. Tasks outside any project belong to the reserved default project, the only
// row whose is_default_no_project is 1.
#define QUILLORY_PROJECTS_COLUMNS(X)                                                                                   \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(name, QString, "name", ColumnOptions())                                                                          \
    X(normalizedName, QString, "normalized_name", ColumnOptions())                                                     \
    X(isDefaultNoProject, bool, "is_default_no_project", ColumnOptions().defaultBool(false))                           \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(archivedAt, std::optional<qint64>, "archived_at", ColumnOptions())

// Unlike in the tags table, normalized_name has no UNIQUE constraint here, so the database accepts
// two projects with the same normalized name. Code that needs distinct names has to check before
// it writes.
QUILLORY_DEFINE_TABLE(Project, ProjectsCompanion, ProjectsTable, "projects", QUILLORY_PROJECTS_COLUMNS,
                      (QStringList{"id"}), (QList<QStringList>{}))

} // namespace quillory
