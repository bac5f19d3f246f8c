#pragma once

#include "domain/models/dialog_search_result.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;

// The prompts linked to every one of a set of tags (extra tags do not matter), newest first.
class DialogTagSearch {
public:
    DialogTagSearch() = delete;

    static std::vector<DialogSearchResult> hits(SqliteConnection& connection, const QStringList& tagIds,
                                                const std::optional<QString>& projectId);
};

} // namespace quillory
