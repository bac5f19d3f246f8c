/*
 * Works out which parts of the texts on screen to highlight for the current full-text search. A
 * change of the search is taken in as a snapshot of its results, from which the entries of the
 * snippets and of the open task are built; a view then asks by entry id and text, and a text that
 * no entry answers is searched on the spot. The snapshot is the switch for all of this: without
 * it, lookups return nothing and composer edits are not followed. Changes of the pane and the
 * composer update the same entries between searches.
 */
#include "application/search/workspace_search_highlight_service.h"

#include "application/search/search_match_edit_carry.h"
#include "application/search/search_result_preview_window.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/search/workspace_search_service.h"
#include "core/utils/freed_memory.h"
#include "core/utils/least_recently_used.h"
#include "core/utils/search_text_edit_delta.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/workspace_search_matcher.h"

#include <utility>

namespace quillory {
namespace {

// A title and a preview for each hit the result list's preview window may hold.
constexpr int kHitEntryCapacity = 2 * SearchResultPreviewWindow::kCapacity;

} // namespace

// Either service may be null. The current query key is recorded here, so the first change signal
// is measured against it; no entries are built until such a signal arrives.
WorkspaceSearchHighlightService::WorkspaceSearchHighlightService(WorkspaceSearchService* search,
                                                                 WorkspaceQuickSearchService* quickSearch,
                                                                 QObject* parent)
    : QObject(parent)
    , search_(search)
    , quickSearch_(quickSearch)
{
    if (search_) {
        queryKey_ = currentQueryKey();
        connect(search_, &WorkspaceSearchService::changed, this, &WorkspaceSearchHighlightService::handleSearchChanged);
    }
    if (quickSearch_) {
        isQuickSearchVisible_ = quickSearch_->isVisible();
        connect(quickSearch_, &WorkspaceQuickSearchService::changed, this,
                &WorkspaceSearchHighlightService::handleQuickSearchChanged);
    }
}

QString WorkspaceSearchHighlightService::dialogResultTitleEntryId(const QString& resultStableKey)
{
    return QStringLiteral("workspace-search-dialog-title:") + resultStableKey;
}

// The preview and title prefixes are also used by entryMatches() to recognise a hit's entry, where
// an empty key yields the bare prefix.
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

// --- Following the search ---

WorkspaceSearchHighlightService::QueryKey WorkspaceSearchHighlightService::currentQueryKey() const
{
    // The query is compared in its normalized form, so an edit that normalizes to the same text
    // leaves the highlights standing. The callers make sure that search_ is not null.
    return {
        .query = TextNormalizer::normalizeSearchText(search_->queryText()),
        .isRegexMode = search_->isRegexMode(),
        .isCaseSensitive = search_->isCaseSensitive(),
        .isWholeWord = search_->isWholeWord(),
        .projectId = search_->projectId(),
    };
}

// A search still waiting for its debounce does not count as running: the results shown are
// still those of this query.
bool WorkspaceSearchHighlightService::canHighlight() const
{
    return search_->hasQuery() && !search_->isSearching() && !search_->errorText();
}

void WorkspaceSearchHighlightService::handleSearchChanged()
{
    if (!search_) {
        return;
    }
    const QueryKey key = currentQueryKey();
    if (key != queryKey_) {
        // The old query's highlights vanish at once, before the new search has run.
        queryKey_ = key;
        // Nothing is rebuilt in this pass. The new query's entries come with a later signal that
        // finds the key unchanged and the search finished.
        clearAllEntries();
        return;
    }
    // A running or failed search, or one without a query, leaves no results to highlight.
    if (!canHighlight()) {
        clearAllEntries();
        return;
    }
    Snapshot snapshot{search_->sharedDialogResults(), search_->snippetResults()};
    // The search also signals changes that leave its results as they were; those cost no rebuild
    // and no repaint.
    if (snapshot_ && *snapshot_ == snapshot) {
        return;
    }
    snapshot_ = std::move(snapshot);
    rebuildResultEntries();
    rebuildWorkspaceEntries();
    emit changed();
}

void WorkspaceSearchHighlightService::handleQuickSearchChanged()
{
    // Only a change of visibility matters here, because entryMatches() returns nothing while the
    // quick search is open. The entries stay, so closing it brings the highlights back without a
    // rebuild.
    if (!quickSearch_ || quickSearch_->isVisible() == isQuickSearchVisible_) {
        return;
    }
    isQuickSearchVisible_ = quickSearch_->isVisible();
    emit changed();
}

void WorkspaceSearchHighlightService::clearAllEntries()
{
    // Taken before the resets, so that clearing an empty service emits nothing. The hits' entries
    // need no test of their own: they are added only while a snapshot is held.
    const bool heldSomething =
        snapshot_ || !resultEntries_.isEmpty() || !workspaceEntries_.isEmpty() || !trackedComposerText_.isEmpty();
    snapshot_.reset();
    resultEntries_.clear();
    hitEntries_.clear();
    workspaceEntries_.clear();
    trackedComposerText_ = EditedText();
    if (heldSomething) {
        emit changed();
    }
}

// --- Entries ---

std::vector<WorkspaceSearchHighlightEntryMatch>
WorkspaceSearchHighlightService::buildEntryMatches(const QString& text) const
{
    if (text.isEmpty() || !search_) {
        return {};
    }
    // The options come from the stored key and not from the live search, so all entries belong to
    // the query they were built for.
    const WorkspaceSearchMatchOptions options{
        .regex = queryKey_.isRegexMode,
        .caseSensitive = queryKey_.isCaseSensitive,
        .wholeWord = queryKey_.isWholeWord,
    };
    std::vector<WorkspaceSearchHighlightEntryMatch> matches;
    for (const SearchTextRange& range : WorkspaceSearchMatcher::findAllMatches(text, options, queryKey_.query)) {
        // An empty range, such as 4 to 4, which a regular expression can match, has nothing to
        // draw.
        if (range.end > range.start) {
            matches.push_back({range.start, range.end, false});
        }
    }
    return matches;
}

// The entry stores the parsed text, because entryMatches() compares it with the text the view
// shows and the ranges are offsets into it.
WorkspaceSearchHighlightService::EntryState WorkspaceSearchHighlightService::markedEntry(const QString& marked) const
{
    // A preview from the full-text index carries the words it matched; those are highlighted
    // exactly. A preview without marks (a task hit, a literal scan) is matched like any text.
    const WorkspaceSearchMarkedText parsed = WorkspaceSearchMatcher::parseMarkedText(marked);
    if (parsed.ranges.isEmpty()) {
        return EntryState{parsed.text, buildEntryMatches(parsed.text)};
    }
    EntryState state{parsed.text, {}};
    for (const SearchTextRange& range : parsed.ranges) {
        if (range.end > range.start) {
            state.matches.push_back({range.start, range.end, false});
        }
    }
    return state;
}

// Needs a snapshot, which it reads without a check. The hits' entries must go even when the query
// is the same, since a key may now stand for a different text.
void WorkspaceSearchHighlightService::rebuildResultEntries()
{
    // The hits' entries are made when asked for; the snippets are a handful.
    hitEntries_.clear();
    Entries entries;
    for (const SnippetSearchResult& result : snapshot_->snippets) {
        entries.insert(snippetResultTitleEntryId(result.snippetId), {result.title, buildEntryMatches(result.title)});
        entries.insert(snippetResultPreviewEntryId(result.snippetId), markedEntry(result.preview));
    }
    resultEntries_ = std::move(entries);
}

// Builds the entries from the scope alone, so the scope has to be set first. Without a
// conversation id the entries end up empty, and without an included composer no composer text is
// tracked.
void WorkspaceSearchHighlightService::rebuildWorkspaceEntries()
{
    Entries entries;
    trackedComposerText_ = EditedText();
    if (workspaceScope_.conversationId) {
        const QString& id = *workspaceScope_.conversationId;
        const auto add = [&](const QString& entryId, const EditedText& text) {
            entries.insert(entryId, {text, buildEntryMatches(text.toString())});
        };
        add(WorkspaceQuickSearchService::conversationTitleEntryId(id), workspaceScope_.title);
        add(conversationNotesEntryId(id), workspaceScope_.taskNotes);
        for (const WorkspaceSearchHighlightDialogScope& dialog : workspaceScope_.dialogs) {
            add(WorkspaceQuickSearchService::dialogTextEntryId(dialog.dialogId), dialog.text);
        }
        if (workspaceScope_.includesComposer) {
            add(WorkspaceQuickSearchService::composerEntryId(id), workspaceScope_.composerText);
            // The tracked text starts out equal to the entry's text, which gives later edits a
            // base for carrying the matches on.
            trackedComposerText_ = workspaceScope_.composerText;
        }
    }
    workspaceEntries_ = std::move(entries);
}

// Tries the pane's entries, then the snippets', then the kept hits', and at last searches the text
// itself. It is const to its callers, yet it updates the draw order and adds to the kept hits.
std::vector<WorkspaceSearchHighlightEntryMatch>
WorkspaceSearchHighlightService::entryMatches(const QString& entryId, const EditedText& text) const
{
    if (isQuickSearchVisible_ || !snapshot_) {
        return {};
    }
    const auto lookUp = [&entryId](const Entries& entries) -> const EntryState* {
        const auto found = entries.constFind(entryId);
        return found == entries.constEnd() ? nullptr : &*found;
    };
    const EntryState* state = lookUp(workspaceEntries_);
    if (state == nullptr) {
        state = lookUp(resultEntries_);
    }
    if (state == nullptr) {
        if (const auto hit = hitEntries_.find(entryId); hit != hitEntries_.end()) {
            // Marks the entry as just drawn, which puts it last in line for removal by
            // keepHitEntry().
            hit->drawn = ++hitDrawCount_;
            state = &hit->entry;
        }
    }
    // Matches are offsets into one exact text, so an entry whose text differs from the one asked
    // about is passed over even though its id fits.
    if (state != nullptr && state->text == text) {
        return state->matches;
    }
    // A hit's preview read from the index is highlighted where the index marked it.
    static const QString previewPrefix = dialogResultPreviewEntryId(QString());
    if (previews_ != nullptr && entryId.startsWith(previewPrefix)) {
        // What follows the prefix is the hit's stable key, by which the previews are looked up.
        if (const QString* marked = previews_->markedPreviewOf(entryId.mid(previewPrefix.size()))) {
            EntryState entry = markedEntry(*marked);
            // The marks count only if the preview without them is the text being drawn; otherwise
            // the text is searched below.
            if (entry.text == text) {
                return keepHitEntry(entryId, std::move(entry));
            }
        }
    }
    // A text that changed since, or that no entry holds, is still highlighted; a hit's title is
    // kept for the next time its tile is drawn.
    std::vector<WorkspaceSearchHighlightEntryMatch> matches = buildEntryMatches(text.toString());
    static const QString titlePrefix = dialogResultTitleEntryId(QString());
    if (entryId.startsWith(titlePrefix)) {
        return keepHitEntry(entryId, {text, std::move(matches)});
    }
    // Other texts are not kept, so they are searched again at every call until an entry holds
    // them.
    return matches;
}

// Inserting replaces an entry already held under the id. The returned reference leads into
// hitEntries_ and lasts only until that is changed, so callers copy the matches at once.
const std::vector<WorkspaceSearchHighlightEntryMatch>&
WorkspaceSearchHighlightService::keepHitEntry(const QString& entryId, EntryState entry) const
{
    hitEntries_.insert(entryId, {std::move(entry), ++hitDrawCount_});
    for (const QString& drawnLongAgo :
         LeastRecentlyUsed::overflow(hitEntries_, kHitEntryCapacity, [](const HitEntry& hit) { return hit.drawn; })) {
        hitEntries_.remove(drawnLongAgo);
    }
    // Just drawn, it is the most recent and stays.
    return hitEntries_.constFind(entryId)->entry.matches;
}

// --- The pane ---

bool WorkspaceSearchHighlightService::isScopedConversation(const QString& conversationId) const
{
    return workspaceScope_.conversationId && *workspaceScope_.conversationId == conversationId;
}

void WorkspaceSearchHighlightService::updateWorkspaceScope(const WorkspaceSearchHighlightWorkspaceScope& scope)
{
    // Compared by what is shown, so a scope handed in again unchanged costs nothing and emits
    // nothing.
    if (scope.showsSameAs(workspaceScope_)) {
        return;
    }
    // Has to be asked before the next line replaces the old scope.
    const bool onlyComposer = workspaceScope_.differsOnlyByComposerFrom(scope);
    // The old scope is moved out rather than overwritten, so that this method decides where its
    // texts are freed.
    ReplacedScope replaced{std::exchange(workspaceScope_, scope), {}};
    // The composer entry follows edits by itself.
    const bool rebuilds = snapshot_ && !onlyComposer;
    if (rebuilds) {
        // The old entries hold the replaced texts too, so they are taken out along with the scope.
        // Left in place, they would be freed here by the rebuild.
        replaced.entries = std::exchange(workspaceEntries_, {});
        rebuildWorkspaceEntries();
    }
    // Every autosave of a long prompt hands the pane its row read anew, so the text it replaces
    // goes with the scope (and the entries) it was last held by: unmapping its block on the GUI
    // thread would cost every autosave the length of the prompt. A composer edit shares the
    // prompts' texts with the new scope, and letting it go frees none of them.
    if (replaced.scope.holdsMappedTextApartFrom(workspaceScope_)) {
        FreedMemory::releaseInBackground(std::make_shared<const ReplacedScope>(std::move(replaced)),
                                         FreedMemory::AfterRelease::keepPages);
    }
    // Emitted last, so that a listener asking for matches meets the new entries. Without a
    // snapshot there is nothing to draw and no signal.
    if (rebuilds) {
        emit changed();
    }
}

// Forgets the pane but keeps the search's snapshot and the results' entries. No signal is emitted.
void WorkspaceSearchHighlightService::clearWorkspaceScope()
{
    if (workspaceScope_.showsSameAs({}) && workspaceEntries_.isEmpty()) {
        return;
    }
    workspaceScope_ = {};
    workspaceEntries_.clear();
    trackedComposerText_ = EditedText();
}

void WorkspaceSearchHighlightService::trackComposerTextEdit(
    const EditedText& text, const QString& conversationId, const std::optional<std::vector<SearchTextEditDelta>>& edits)
{
    // An edit in a task other than the scoped one must not touch this task's entry.
    if (!snapshot_ || !isScopedConversation(conversationId)) {
        return;
    }
    const auto entry = workspaceEntries_.find(WorkspaceQuickSearchService::composerEntryId(conversationId));
    // With no matches there is nothing to carry. A short composer's entry keeps its old text on
    // purpose: the texts then differ in entryMatches(), which searches the new one when it is
    // drawn. For a long composer the entry takes the new text, so the lookup succeeds with no
    // matches and skips the search.
    if (entry == workspaceEntries_.end() || entry->matches.empty()) {
        trackedComposerText_ = text;
        if (entry != workspaceEntries_.end() && text.size() >= kComposerSearchedWhenDrawnUnits) {
            // A long composer without matches is not searched again on every keystroke.
            entry->text = text;
        }
        return;
    }
    // The edits are applied against the text tracked so far, which is why each path that takes in
    // a new text has to move trackedComposerText_ along.
    std::optional<std::vector<WorkspaceSearchHighlightEntryMatch>> carried =
        SearchMatchEditCarry::carryMatches(entry->matches, trackedComposerText_, text, edits);
    if (!carried) {
        trackedComposerText_ = text;
        return;
    }
    // Stored under the new text, the carried matches are found by the next lookup without a
    // search.
    replaceComposerEntry(text, conversationId, std::move(*carried));
    emit changed();
}

// A loaded text is no edit of the former one, so its matches come from a fresh search and none is
// flagged as modified.
void WorkspaceSearchHighlightService::appendComposerHighlightsForLoadedDialog(const QString& text,
                                                                              const QString& conversationId,
                                                                              bool includesComposer)
{
    if (!snapshot_ || !isScopedConversation(conversationId)) {
        return;
    }
    // The scope takes the composer as well, so a later updateWorkspaceScope() compares with what
    // is now shown.
    workspaceScope_ = workspaceScope_.copyWithComposer(text, includesComposer);
    replaceComposerEntry(text, conversationId, buildEntryMatches(text));
    emit changed();
}

// Sets the entry's text, its matches and the tracked text together. If one lagged behind, lookups
// would miss the entry or the next edit would shift the matches from a wrong base.
void WorkspaceSearchHighlightService::replaceComposerEntry(const EditedText& text, const QString& conversationId,
                                                           std::vector<WorkspaceSearchHighlightEntryMatch> matches)
{
    workspaceEntries_.insert(WorkspaceQuickSearchService::composerEntryId(conversationId), {text, std::move(matches)});
    trackedComposerText_ = text;
}

} // namespace quillory
