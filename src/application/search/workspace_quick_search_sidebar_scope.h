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
    bool hasSameSignatureAs(const WorkspaceQuickSearchSidebarResultEntryScope& other) const;
    bool operator==(const WorkspaceQuickSearchSidebarResultEntryScope&) const = default;
};

// What the sidebar shows to find-in-view: its task cards in list order, or the texts of its
// search results. The signature is the change key; a scope is reported only when it changed.
struct WorkspaceQuickSearchSidebarScope {
    std::vector<WorkspaceQuickSearchConversationCardScope> conversationCards;
    std::vector<WorkspaceQuickSearchSidebarResultEntryScope> resultEntries;

    QString signature() const;
    // signature() == other.signature(), without building either text: scopes are compared on
    // every report, and a sidebar of results holds every hit's preview.
    bool hasSameSignatureAs(const WorkspaceQuickSearchSidebarScope& other) const;
    // Only the cards of task `conversationId` changed (the selected task's title or preview as the
    // user edits it); any other change, including a new card order, is a real change.
    bool differsOnlyByConversationCardTextFrom(const WorkspaceQuickSearchSidebarScope& other,
                                               const QString& conversationId) const;
    bool operator==(const WorkspaceQuickSearchSidebarScope&) const = default;
};

} // namespace quillory
