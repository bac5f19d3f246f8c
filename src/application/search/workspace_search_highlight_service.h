#pragma once

#include "application/search/workspace_search_highlight_entry_match.h"
#include "application/search/workspace_search_highlight_workspace_scope.h"
#include "core/utils/search_text_edit_delta.h"
#include "domain/models/dialog_search_result.h"
#include "domain/models/snippet_search_result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SearchResultPreviewWindow;
class WorkspaceQuickSearchService;
class WorkspaceSearchService;

// The matches of the settled full-text search in the texts on screen (the result tiles and the
// open task's title, notes, prompts and composer), by entry id; it steps aside while find-in-view
// is visible, whose matches the views then show.
//
// The matches are computed once per settled search and kept with the text they belong to, so
// drawing a tile does not search again; a text that changed since, or that no entry holds, is
// searched when it is asked for. A search may find tens of thousands of hits, so a hit's entries
// are made when a tile first asks for them, not for every hit at once; a preview read from the
// index is highlighted where the index marked it (its marks come from the result list's preview
// window). A new query, new modes or another project clear them at once, before the new search
// has run. Composer edits move its matches through the edit instead of searching again.
//
// The result entry ids take a search result's stable key ("dialog:<id>", "conversation:<id>",
// "snippet:<id>").
class WorkspaceSearchHighlightService final : public QObject {
    Q_OBJECT

public:
    // A composer text without matches shorter than this is searched again each time it is drawn
    // after an edit, so that typing the query into it highlights it; a longer one only follows
    // its edits until the next search.
    static constexpr int kComposerSearchedWhenDrawnUnits = 32'768;

    // Without a search service it never settles and answers no matches.
    WorkspaceSearchHighlightService(WorkspaceSearchService* search, WorkspaceQuickSearchService* quickSearch,
                                    QObject* parent = nullptr);

    static QString dialogResultTitleEntryId(const QString& resultStableKey);
    static QString dialogResultPreviewEntryId(const QString& resultStableKey);
    static QString snippetResultTitleEntryId(const QString& snippetId);
    static QString snippetResultPreviewEntryId(const QString& snippetId);
    static QString conversationNotesEntryId(const QString& conversationId);

    // The ranges to highlight in `text`, the text entry `entryId` shows now.
    std::vector<WorkspaceSearchHighlightEntryMatch> entryMatches(const QString& entryId, const EditedText& text) const;
    // Where the result list's previews read from the index are held, with their marks; must
    // outlive the service, or be set back to null before it goes.
    void setResultPreviews(const SearchResultPreviewWindow* previews) { previews_ = previews; }
    // Entries are built for the current query and results.
    bool isSettled() const { return snapshot_.has_value(); }
    // The hits' entries held (at most a title and a preview for each hit the result list's preview
    // window may hold, the most recently drawn). For tests: an entry let go is made again alike
    // when its tile is next drawn, so no answer shows the bound, only the count.
    int heldHitEntryCount() const { return int(hitEntries_.size()); }

    void updateWorkspaceScope(const WorkspaceSearchHighlightWorkspaceScope& scope);
    // The pane went away; nothing is announced.
    void clearWorkspaceScope();
    const WorkspaceSearchHighlightWorkspaceScope& workspaceScope() const { return workspaceScope_; }
    // Every edit of the composer of task `conversationId`, as it happens: its text afterwards, and
    // the edits that made it from the text last given, when the caller knows them (otherwise they
    // are found by comparing the two texts, which costs their length).
    void trackComposerTextEdit(const EditedText& text, const QString& conversationId,
                               const std::optional<std::vector<SearchTextEditDelta>>& edits = std::nullopt);
    // The composer of task `conversationId` loaded another of its prompts.
    void appendComposerHighlightsForLoadedDialog(const QString& text, const QString& conversationId,
                                                 bool includesComposer);

signals:
    void changed();

private:
    // What identifies a query: a change of any part clears the highlights at once.
    struct QueryKey {
        QString query;
        bool isRegexMode = false;
        bool isCaseSensitive = false;
        bool isWholeWord = false;
        std::optional<QString> projectId;

        bool operator==(const QueryKey&) const = default;
    };
    // The results the entries were built from: each search makes a new list of hits, so the
    // list is compared by identity; the snippets (a few) by value.
    struct Snapshot {
        std::shared_ptr<const std::vector<DialogSearchResult>> dialogs;
        std::vector<SnippetSearchResult> snippets;

        bool operator==(const Snapshot&) const = default;
    };
    struct EntryState {
        EditedText text;
        std::vector<WorkspaceSearchHighlightEntryMatch> matches;
    };
    using Entries = QHash<QString, EntryState>;
    // What a new scope replaced, let go of together.
    struct ReplacedScope {
        WorkspaceSearchHighlightWorkspaceScope scope;
        Entries entries;
    };
    struct HitEntry {
        EntryState entry;
        // When its tile last drew it; the least recent go first once there are too many.
        quint64 drawn = 0;
    };

    QueryKey currentQueryKey() const;
    bool canHighlight() const;
    void handleSearchChanged();
    void handleQuickSearchChanged();
    void clearAllEntries();
    std::vector<WorkspaceSearchHighlightEntryMatch> buildEntryMatches(const QString& text) const;
    // Keeps a hit's entry for the next time its tile is drawn; answers its matches.
    const std::vector<WorkspaceSearchHighlightEntryMatch>& keepHitEntry(const QString& entryId, EntryState entry) const;
    // A marked excerpt's text and the ranges its marks give (or, without marks, its matches).
    EntryState markedEntry(const QString& marked) const;
    void rebuildResultEntries();
    void rebuildWorkspaceEntries();
    void replaceComposerEntry(const EditedText& text, const QString& conversationId,
                              std::vector<WorkspaceSearchHighlightEntryMatch> matches);
    bool isScopedConversation(const QString& conversationId) const;

    QPointer<WorkspaceSearchService> search_;
    QPointer<WorkspaceQuickSearchService> quickSearch_;
    WorkspaceSearchHighlightWorkspaceScope workspaceScope_;
    Entries resultEntries_;
    // Hits' entries, made as tiles ask for them.
    mutable QHash<QString, HitEntry> hitEntries_;
    mutable quint64 hitDrawCount_ = 0;
    Entries workspaceEntries_;
    const SearchResultPreviewWindow* previews_ = nullptr;
    EditedText trackedComposerText_;
    QueryKey queryKey_;
    std::optional<Snapshot> snapshot_;
    bool isQuickSearchVisible_ = false;
};

} // namespace quillory
