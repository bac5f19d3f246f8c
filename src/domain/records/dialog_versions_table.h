/*
 * Describes the saved versions of prompts, which are deleted with their prompt. The version a
 * snapshot was based on is recorded as a plain number, so nothing in the table checks that such a
 * version exists; it is optional for snapshots that have no base.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Immutable saved snapshots of a prompt's text, numbered per prompt. The text lives in the column
// "text" but its field is `content`.
#define QUILLORY_DIALOG_VERSIONS_COLUMNS(X)                                                                            \
    X(id, QString, "id", ColumnOptions())                                                                              \
    X(dialogId, QString, "dialog_id", ColumnOptions().extra("REFERENCES dialogs (id) ON DELETE CASCADE"))              \
    X(versionNumber, qint64, "version_number", ColumnOptions())                                                        \
    X(content, QString, "text", ColumnOptions())                                                                       \
    X(basedOnVersionNumber, std::optional<qint64>, "based_on_version_number", ColumnOptions())                         \
    X(reason, QString, "reason", ColumnOptions())                                                                      \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(contentHash, std::optional<QString>, "content_hash", ColumnOptions())

// The last list makes the pair unique: prompts A and B can both have a version 1, but A cannot
// have two. Its parentheses are needed, since braces do not keep the preprocessor from splitting a
// macro argument at the comma.
QUILLORY_DEFINE_TABLE(DialogVersion, DialogVersionsCompanion, DialogVersionsTable, "dialog_versions",
                      QUILLORY_DIALOG_VERSIONS_COLUMNS, (QStringList{"id"}),
                      (QList<QStringList>{{"dialog_id", "version_number"}}))

} // namespace quillory
