#pragma once

#include "application/search/workspace_quick_search_target.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// The texts of one task card in the sidebar.
struct WorkspaceQuickSearchConversationCardScope {
    QString conversationId;
    QString title;
    QString preview;

    QString signature() const;
    bool operator==(const WorkspaceQuickSearchConversationCardScope&) const = default;
};

// One text of a full-text search result tile.
struct WorkspaceQuickSearchSidebarResultEntryScope {
    QString entryId;
    QString sidebarResultRevealId;
    QString text;
    std::optional<QString> conversationId;
    WorkspaceQuickSearchTarget target = WorkspaceQuickSearchTarget::conversationCardTitle;

    // The target is left out: it follows from the entry id.
    QString signature() const;
    bool operator==(const WorkspaceQuickSearchSidebarResultEntryScope&) const = default;
};

// What the sidebar shows to find-in-view: its task cards in list order, or the texts of its
// search results. The signature is the change key; a scope is reported only when it changed.
struct WorkspaceQuickSearchSidebarScope {
    std::vector<WorkspaceQuickSearchConversationCardScope> conversationCards;
    std::vector<WorkspaceQuickSearchSidebarResultEntryScope> resultEntries;

    QString signature() const;
    bool operator==(const WorkspaceQuickSearchSidebarScope&) const = default;
};

} // namespace quillory
