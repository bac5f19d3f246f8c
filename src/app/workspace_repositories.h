#pragma once

#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "infrastructure/repositories/tag_repository.h"

namespace quillory {

// The content repositories of one open library, sharing its id source and clock. The workspace
// scope owns one; a library filled from a seed builds its own over a seeded id source.
struct WorkspaceRepositories {
    WorkspaceRepositories(AppDatabase& database, IdGenerator& ids, const Clock& clock);
    WorkspaceRepositories(const WorkspaceRepositories&) = delete;
    WorkspaceRepositories& operator=(const WorkspaceRepositories&) = delete;

    ProjectRepository projects;
    ConversationRepository conversations;
    DialogRepository dialogs;
    DialogVersionRepository versions;
    TagRepository tags;
    SearchRepository search;
    // Keeps the full-text rows of the prompts that use a snippet, so it comes after search.
    SnippetRepository snippets;
    AttachmentRepository attachments;
};

} // namespace quillory
