/*
 * Builds the content repositories over one database, giving the id source and clock only to
 * projects, conversations, tags and snippets.
 */
#include "app/workspace_repositories.h"

namespace quillory {

WorkspaceRepositories::WorkspaceRepositories(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : projects(database, ids, clock)
    , conversations(database, ids, clock)
    , dialogs(database)
    , versions(database)
    , tags(database, ids, clock)
    , search(database)
    , snippets(database, ids, clock, search)
    , attachments(database)
{
}

} // namespace quillory
