#include "application/search/workspace_search_highlight_service.h"

namespace quillory {

QString WorkspaceSearchHighlightService::dialogResultTitleEntryId(const QString& resultStableKey)
{
    return QStringLiteral("workspace-search-dialog-title:") + resultStableKey;
}

QString WorkspaceSearchHighlightService::dialogResultPreviewEntryId(const QString& resultStableKey)
{
    return QStringLiteral("workspace-search-dialog-preview:") + resultStableKey;
}

QString WorkspaceSearchHighlightService::snippetResultTitleEntryId(const QString& snippetId)
{
    return QStringLiteral("workspace-search-snippet-title:snippet:") + snippetId;
}

QString WorkspaceSearchHighlightService::snippetResultPreviewEntryId(const QString& snippetId)
{
    return QStringLiteral("workspace-search-snippet-preview:snippet:") + snippetId;
}

QString WorkspaceSearchHighlightService::conversationNotesEntryId(const QString& conversationId)
{
    return QStringLiteral("workspace-search-conversation-notes:") + conversationId;
}

std::vector<WorkspaceSearchHighlightEntryMatch> WorkspaceSearchHighlightService::entryMatches(const QString&,
                                                                                              const QString&) const
{
    return {};
}

} // namespace quillory
