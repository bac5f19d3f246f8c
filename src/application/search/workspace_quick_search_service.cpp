#include "application/search/workspace_quick_search_service.h"

namespace quillory {

QString WorkspaceQuickSearchService::conversationCardTitleEntryId(const QString& conversationId)
{
    return QStringLiteral("conversation-card-title:") + conversationId;
}

QString WorkspaceQuickSearchService::conversationCardPreviewEntryId(const QString& conversationId)
{
    return QStringLiteral("conversation-card-preview:") + conversationId;
}

QString WorkspaceQuickSearchService::conversationTitleEntryId(const QString& conversationId)
{
    return QStringLiteral("conversation-title:") + conversationId;
}

QString WorkspaceQuickSearchService::dialogTextEntryId(const QString& dialogId)
{
    return QStringLiteral("dialog-text:") + dialogId;
}

QString WorkspaceQuickSearchService::composerEntryId(const QString& conversationId)
{
    return QStringLiteral("composer:") + conversationId;
}

QString WorkspaceQuickSearchService::notepadProjectNameEntryId(const QString& projectId)
{
    return QStringLiteral("notepad-project-name:") + projectId;
}

QString WorkspaceQuickSearchService::notepadTaskTitleEntryId(const QString& conversationId)
{
    return QStringLiteral("notepad-task-title:") + conversationId;
}

bool WorkspaceQuickSearchService::hasQuery() const
{
    return false;
}

std::optional<WorkspaceQuickSearchMatch> WorkspaceQuickSearchService::currentMatch() const
{
    return std::nullopt;
}

std::vector<WorkspaceQuickSearchEntryMatch> WorkspaceQuickSearchService::entryMatches(const QString&) const
{
    return {};
}

void WorkspaceQuickSearchService::updateSidebarScope(const WorkspaceQuickSearchSidebarScope& scope)
{
    sidebarScope_ = scope;
}

void WorkspaceQuickSearchService::updateWorkspaceScope(const WorkspaceQuickSearchWorkspaceScope& scope)
{
    workspaceScope_ = scope;
}

void WorkspaceQuickSearchService::updateNotepadBarScope(const WorkspaceQuickSearchNotepadBarScope& scope)
{
    notepadBarScope_ = scope;
}

void WorkspaceQuickSearchService::clearSidebarScope(bool)
{
    sidebarScope_ = {};
}

void WorkspaceQuickSearchService::clearWorkspaceScope(bool)
{
    workspaceScope_ = {};
}

void WorkspaceQuickSearchService::clearNotepadBarScope(bool)
{
    notepadBarScope_ = {};
}

} // namespace quillory
