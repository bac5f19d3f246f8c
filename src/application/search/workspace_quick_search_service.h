#pragma once

#include "application/search/workspace_quick_search_match.h"
#include "application/search/workspace_quick_search_sidebar_scope.h"
#include "application/search/workspace_quick_search_workspace_scope.h"
#include "application/workspace/view_state/workspace_quick_search_view_state.h"
#include "core/utils/search_text_edit_delta.h"
#include "core/utils/text_query_match_records.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

// Find-in-view: matches a query against the texts on screen, which the views report as scopes,
// keeps every match in one ordered list (sidebar cards or results, notepad's bar, then the open
// task's title, prompts and composer) and lets the user step through them with wrap-around. Views
// ask it for the matches of each text they draw by entry id.
//
// Matches are recomputed only when what is shown really changed, and a text whose content and
// query are unchanged keeps the ranges it had, so a report that changes one card matches that
// card alone. Typing in the composer moves the composer's matches through the edit instead of
// searching again.
class WorkspaceQuickSearchService final : public QObject {
    Q_OBJECT

public:
    // Finds the query in one text; TextQueryMatcher::findMatches unless a test counts the calls.
    using Matcher =
        std::function<TextQueryMatchResult(const QString& text, const TextQueryMatchOptions&, const QString& query)>;

    explicit WorkspaceQuickSearchService(QObject* parent = nullptr);
    explicit WorkspaceQuickSearchService(Matcher matcher, QObject* parent = nullptr);

    static QString conversationCardTitleEntryId(const QString& conversationId);
    static QString conversationCardPreviewEntryId(const QString& conversationId);
    static QString conversationTitleEntryId(const QString& conversationId);
    static QString dialogTextEntryId(const QString& dialogId);
    static QString composerEntryId(const QString& conversationId);
    static QString notepadProjectNameEntryId(const QString& projectId);
    static QString notepadTaskTitleEntryId(const QString& conversationId);

    // The text of the quick search field; the field writes it on every edit.
    const QString& queryText() const { return queryText_; }
    void setQueryText(const QString& text);

    bool hasQuery() const;
    // The match the user is on: none while hidden, without a query, after an error or without matches.
    std::optional<WorkspaceQuickSearchMatch> currentMatch() const;
    // The matches of one text, in list order; none while hidden, without a query or after an error.
    std::vector<WorkspaceQuickSearchEntryMatch> entryMatches(const QString& entryId) const;
    const std::vector<WorkspaceQuickSearchMatch>& matches() const { return matches_; }
    bool isVisible() const { return isVisible_; }
    bool isRegexMode() const { return isRegexMode_; }
    bool isCaseSensitive() const { return isCaseSensitive_; }
    bool isWholeWord() const { return isWholeWord_; }
    int activeMatchListIndex() const { return activeMatchListIndex_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    // The field text last acted on.
    const QString& query() const { return query_; }
    // "2 of 3", "No matches", "Type to search" or the error: what the overlay's status chip reads.
    QString statusText() const;
    // Moves on whenever the matches outside the composer may have changed, or whether any are shown
    // at all (a recompute, an error, opening or closing). Stepping through the matches and
    // composer typing leave it: a view whose extents follow its highlights re-lays itself out only
    // when it moved, and otherwise just repaints the active match.
    int matchSetGeneration() const { return matchSetGeneration_; }

    void open();
    // The query, the modes and the matches survive a close.
    void close();
    void nextMatch();
    void previousMatch();
    // The modes live only while there is a query: each does nothing without one.
    void toggleRegexMode();
    void toggleWholeWordMode();
    void toggleCaseSensitiveMode();
    void restoreState(const WorkspaceQuickSearchViewState& state);
    WorkspaceQuickSearchViewState captureState() const;

    void updateSidebarScope(const WorkspaceQuickSearchSidebarScope& scope);
    void updateWorkspaceScope(const WorkspaceQuickSearchWorkspaceScope& scope);
    void updateNotepadBarScope(const WorkspaceQuickSearchNotepadBarScope& scope);
    void clearSidebarScope(bool notify = true);
    void clearWorkspaceScope(bool notify = true);
    void clearNotepadBarScope(bool notify = true);
    const WorkspaceQuickSearchSidebarScope& sidebarScope() const { return sidebarScope_; }
    const WorkspaceQuickSearchWorkspaceScope& workspaceScope() const { return workspaceScope_; }
    const WorkspaceQuickSearchNotepadBarScope& notepadBarScope() const { return notepadBarScope_; }

    // Every edit of the composer of task `conversationId`, as it happens: its text afterwards, and
    // the edits that made it from the text last given, when the caller knows them (otherwise they
    // are found by comparing the two texts, which costs their length).
    void trackComposerTextEdit(const EditedText& text, const QString& conversationId,
                               const std::optional<std::vector<SearchTextEditDelta>>& edits = std::nullopt);
    // The composer of task `conversationId` loaded another of its prompts.
    void appendComposerMatchesForLoadedDialog(const QString& text, const QString& conversationId,
                                              bool includesComposer);

signals:
    void changed();

private:
    // The ranges found in one text for the current query and modes, kept between recomputes.
    struct CachedRanges {
        QString text;
        QList<SearchTextRange> ranges;
    };
    struct Walk;

    TextQueryMatchOptions options() const;
    void notifyMatchSetChanged();
    void recomputeMatches();
    void refreshMatchesIfVisible();
    void clearForEmptyQuery();
    void recordError(const QString& error);
    std::optional<QList<SearchTextRange>> identityRanges(const QString& entryId, const QString& text,
                                                         QHash<QString, CachedRanges>& cache, Walk& walk);
    std::optional<QList<SearchTextRange>> dialogRanges(const QString& entryId, const QString& text,
                                                       QHash<QString, CachedRanges>& cache, Walk& walk);
    void replaceComposerEntryMatches(const EditedText& text, const QString& conversationId,
                                     std::vector<WorkspaceQuickSearchEntryMatch> entryMatches);
    // The match at the place of `previous` (its stable key), else the first match or the fallback.
    void restoreActiveMatchIndex(int fallbackIndex, bool resetToFirst,
                                 const std::optional<WorkspaceQuickSearchMatch>& previous);
    bool isScopedConversation(const QString& conversationId) const;

    Matcher matcher_;
    QString queryText_;
    WorkspaceQuickSearchSidebarScope sidebarScope_;
    WorkspaceQuickSearchNotepadBarScope notepadBarScope_;
    WorkspaceQuickSearchWorkspaceScope workspaceScope_;
    QHash<QString, std::vector<WorkspaceQuickSearchEntryMatch>> entryMatches_;
    std::vector<WorkspaceQuickSearchMatch> matches_;
    bool isVisible_ = false;
    bool isRegexMode_ = false;
    bool isCaseSensitive_ = false;
    bool isWholeWord_ = false;
    QString query_;
    EditedText trackedComposerText_;
    std::optional<QString> errorText_;
    int activeMatchListIndex_ = 0;
    int matchSetGeneration_ = 0;
    // Valid for `cacheQuery_` under `cacheOptions_` only; rebuilt by every recompute.
    QHash<QString, CachedRanges> rangeCache_;
    QString cacheQuery_;
    TextQueryMatchOptions cacheOptions_;
};

} // namespace quillory
