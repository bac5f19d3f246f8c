/*
 * Bundles the repositories a test needs over one database, so that it builds them in a single step
 * and reaches each as a public member.
 */
#pragma once

#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "infrastructure/repositories/tag_repository.h"

namespace quillory::testing {

// The content repositories of one open library, sharing its id source and clock.
struct LibraryRepositories {
    LibraryRepositories(AppDatabase& database, IdGenerator& ids, const Clock& clock)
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

    // Members are built in the order declared here, whatever the initializer list says. search
    // must stay above snippets, whose constructor takes it; moved below, it would be handed over
    // before it was built.
    ProjectRepository projects;
    ConversationRepository conversations;
    DialogRepository dialogs;
    DialogVersionRepository versions;
    TagRepository tags;
    SearchRepository search;
    SnippetRepository snippets;
    AttachmentRepository attachments;
};

} // namespace quillory::testing
