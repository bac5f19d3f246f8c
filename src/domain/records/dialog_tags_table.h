#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Links between prompts and tags; a prompt carries a tag at most once.
#define QUILLORY_DIALOG_TAGS_COLUMNS(X)                                                                                \
    X(dialogId, QString, "dialog_id", ColumnOptions().extra("REFERENCES dialogs (id) ON DELETE CASCADE"))              \
    X(tagId, QString, "tag_id", ColumnOptions().extra("REFERENCES tags (id) ON DELETE CASCADE"))                       \
    X(createdAt, qint64, "created_at", ColumnOptions())

QUILLORY_DEFINE_TABLE(DialogTag, DialogTagsCompanion, DialogTagsTable, "dialog_tags", QUILLORY_DIALOG_TAGS_COLUMNS,
                      (QStringList{"dialog_id", "tag_id"}), (QList<QStringList>{}))

} // namespace quillory
