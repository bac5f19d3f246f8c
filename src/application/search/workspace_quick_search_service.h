#pragma once

#include "application/search/workspace_quick_search_match.h"
#include "application/search/workspace_quick_search_sidebar_scope.h"
#include "application/search/workspace_quick_search_workspace_scope.h"
#include "application/workspace/view_state/workspace_quick_search_view_state.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// Find-in-view: matches a query against the texts on screen, which the views report as scopes,
// and lets the user step through the matches. Views ask it for the matches of each text they draw
// by entry id.
//
// For now it never becomes visible and finds nothing: the views are wired to it and draw its
// (empty) matches, and the scopes they report are kept, so matching can be added behind this
// interface alone.
class WorkspaceQuickSearchService final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static QString conversationCardTitleEntryId(const QString& conversationId);
    static QString conversationCardPreviewEntryId(const QString& conversationId);
    static QString conversationTitleEntryId(const QString& conversationId);
    static QString dialogTextEntryId(const QString& dialogId);
    static QString composerEntryId(const QString& conversationId);
    static QString notepadProjectNameEntryId(const QString& projectId);
    static QString notepadTaskTitleEntryId(const QString& conversationId);

    bool hasQuery() const;
    std::optional<WorkspaceQuickSearchMatch> currentMatch() const;
    std::vector<WorkspaceQuickSearchEntryMatch> entryMatches(const QString& entryId) const;
    const std::vector<WorkspaceQuickSearchMatch>& matches() const { return matches_; }
    bool isVisible() const { return false; }
    bool isRegexMode() const { return false; }
    bool isCaseSensitive() const { return false; }
    bool isWholeWord() const { return false; }
    int activeMatchListIndex() const { return 0; }
    const std::optional<QString>& errorText() const { return errorText_; }
    const QString& query() const { return query_; }

    void open() {}
    void close() {}
    void nextMatch() {}
    void previousMatch() {}
    void toggleRegexMode() {}
    void toggleWholeWordMode() {}
    void toggleCaseSensitiveMode() {}
    void restoreState(const WorkspaceQuickSearchViewState&) {}

    void updateSidebarScope(const WorkspaceQuickSearchSidebarScope& scope);
    void updateWorkspaceScope(const WorkspaceQuickSearchWorkspaceScope& scope);
    void updateNotepadBarScope(const WorkspaceQuickSearchNotepadBarScope& scope);
    void clearSidebarScope(bool notify = true);
    void clearWorkspaceScope(bool notify = true);
    void clearNotepadBarScope(bool notify = true);
    const WorkspaceQuickSearchSidebarScope& sidebarScope() const { return sidebarScope_; }
    const WorkspaceQuickSearchWorkspaceScope& workspaceScope() const { return workspaceScope_; }
    const WorkspaceQuickSearchNotepadBarScope& notepadBarScope() const { return notepadBarScope_; }

    void trackComposerTextEdit(const QString&, const QString&) {}
    void appendComposerMatchesForLoadedDialog(const QString&, const QString&, bool) {}

signals:
    void changed();

private:
    WorkspaceQuickSearchSidebarScope sidebarScope_;
    WorkspaceQuickSearchWorkspaceScope workspaceScope_;
    WorkspaceQuickSearchNotepadBarScope notepadBarScope_;
    std::vector<WorkspaceQuickSearchMatch> matches_;
    std::optional<QString> errorText_;
    QString query_;
};

} // namespace quillory
