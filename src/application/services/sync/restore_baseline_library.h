#pragma once

#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"

#include <vector>

namespace quillory {

class SqliteConnection;

// The part of the library that a restore/reset hands to the cloud: projects other than the
// reserved one, tasks and snippets that are not archived, and the prompts of those tasks. Each
// list is in the order the baseline is uploaded (creation order; prompts by task, then position).
struct RestoreBaselineLibrary {
    std::vector<Project> projects;
    std::vector<Conversation> conversations;
    std::vector<Dialog> dialogs;
    std::vector<Snippet> snippets;

    static RestoreBaselineLibrary read(SqliteConnection& connection);
};

} // namespace quillory
