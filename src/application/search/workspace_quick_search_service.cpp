/*
 * Runs the stored scopes through one walk that fills two views of the same result: matches_, the
 * ordered list the user steps through, and entryMatches_, the same matches grouped by entry id. A
 * match's globalIndex is its position in matches_ and ties the two together, so both must change
 * together. Changes of query, mode or scope lead to recomputeMatches, which builds everything
 * aside and then swaps it in. Composer edits take a shorter path that replaces only the tail of
 * the list, which works because the composer is walked last. Readers check visibility, query and
 * error, since the lists outlive a close.
 */
#include "application/search/workspace_quick_search_service.h"

#include "application/search/search_match_edit_carry.h"
#include "core/utils/dialog_prompt_text_projection.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/text_query_matcher.h"

#include <algorithm>

namespace quillory {

// One recompute: the list and the per-entry lists it fills, and the ranges it found per text.
struct WorkspaceQuickSearchService::Walk {
    QString query;
    TextQueryMatchOptions options;
    std::vector<WorkspaceQuickSearchMatch> matches;
    QHash<QString, std::vector<WorkspaceQuickSearchEntryMatch>> entryMatches;
    QHash<QString, CachedRanges> cache;
    std::optional<QString> error;

    // Appends the ranges of one text to both lists, giving each the next position in the whole
    // list. With three matches already found, two new ranges get the indexes 3 and 4 in both.
    void add(const QString& entryId, WorkspaceQuickSearchTarget target, const QList<SearchTextRange>& ranges,
             const std::optional<QString>& conversationId, const std::optional<QString>& dialogId,
             const std::optional<QString>& revealId)
    {
        // Leaves before the lookup below, which would otherwise create an empty list for a text
        // without matches.
        if (ranges.isEmpty()) {
            return;
        }
        std::vector<WorkspaceQuickSearchEntryMatch>& entry = entryMatches[entryId];
        for (const SearchTextRange& range : ranges) {
            const int index = int(matches.size());
            matches.push_back({entryId, target, range.start, range.end, index, conversationId, dialogId, revealId});
            entry.push_back({range.start, range.end, index, false});
        }
    }
};

WorkspaceQuickSearchService::WorkspaceQuickSearchService(QObject* parent)
    : WorkspaceQuickSearchService(Matcher(&TextQueryMatcher::findMatches), parent)
{
}

WorkspaceQuickSearchService::WorkspaceQuickSearchService(Matcher matcher, QObject* parent)
    : QObject(parent)
    , matcher_(std::move(matcher))
{
}

// The prefix of each id keeps texts of the same task apart: "conversation-title:c1" and
// "composer:c1" are separate keys in the match lists and in the range cache.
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

// --- Reading ---

void WorkspaceQuickSearchService::setQueryText(const QString& text)
{
    queryText_ = text;
    // A field that writes back the text it already shows causes no recompute and no signal.
    if (text == query_) {
        return;
    }
    query_ = text;
    // While hidden the query is only stored; open() searches for it.
    if (isVisible_) {
        recomputeMatches();
    }
}

bool WorkspaceQuickSearchService::hasQuery() const
{
    // Judged on the normalized text, so a field that is not empty still counts as having no query
    // when its text normalizes to nothing.
    return !TextNormalizer::normalizeComparableText(queryText_).isEmpty();
}

std::optional<WorkspaceQuickSearchMatch> WorkspaceQuickSearchService::currentMatch() const
{
    // The index is checked against the list because an empty list keeps index 0, and because
    // restoreState sets an index before the matches for it are found.
    if (!isVisible_ || !hasQuery() || errorText_ || activeMatchListIndex_ < 0 ||
        activeMatchListIndex_ >= int(matches_.size())) {
        return std::nullopt;
    }
    return matches_[std::size_t(activeMatchListIndex_)];
}

std::vector<WorkspaceQuickSearchEntryMatch> WorkspaceQuickSearchService::entryMatches(const QString& entryId) const
{
    // The lists are kept through a close, so this check is what makes the highlights disappear
    // then. An entry id without matches gives an empty list.
    if (!isVisible_ || !hasQuery() || errorText_) {
        return {};
    }
    return entryMatches_.value(entryId);
}

QString WorkspaceQuickSearchService::statusText() const
{
    // The error comes first: recordError also empties the list, so the later test would report it
    // as "No matches".
    if (errorText_) {
        return *errorText_;
    }
    if (!hasQuery()) {
        return QStringLiteral("Type to search");
    }
    if (matches_.empty()) {
        return QStringLiteral("No matches");
    }
    return QString::number(activeMatchListIndex_ + 1) + QStringLiteral(" of ") + QString::number(matches_.size());
}

// --- Commands ---

void WorkspaceQuickSearchService::open()
{
    if (isVisible_) {
        return;
    }
    isVisible_ = true;
    // Scope changes made while hidden were stored without a search, so the kept matches may be out
    // of date. Texts that did not change take their ranges from the cache.
    if (hasQuery()) {
        recomputeMatches();
    } else {
        // Nothing to search for, but the visibility itself changed and views must hear of it.
        notifyMatchSetChanged();
    }
}

void WorkspaceQuickSearchService::close()
{
    if (!isVisible_) {
        return;
    }
    isVisible_ = false;
    notifyMatchSetChanged();
}

void WorkspaceQuickSearchService::nextMatch()
{
    const int count = int(matches_.size());
    if (count == 0) {
        return;
    }
    // Wraps from the last match to the first: with three matches, index 2 goes to 0. Only the
    // signal is sent, as the set of matches stays the same.
    activeMatchListIndex_ = (activeMatchListIndex_ + 1) % count;
    emit changed();
}

void WorkspaceQuickSearchService::previousMatch()
{
    const int count = int(matches_.size());
    if (count == 0) {
        return;
    }
    // Adding the count first keeps the left side of the remainder from going negative: with three
    // matches, index 0 gives (0 + 3 - 1) % 3 = 2.
    activeMatchListIndex_ = (activeMatchListIndex_ + count - 1) % count;
    emit changed();
}

void WorkspaceQuickSearchService::toggleRegexMode()
{
    if (!hasQuery()) {
        return;
    }
    isRegexMode_ = !isRegexMode_;
    // Regex and whole word exclude each other. Turning regex off again does not bring whole word
    // back.
    if (isRegexMode_) {
        isWholeWord_ = false;
    }
    // The changed options no longer equal cacheOptions_, so this recompute searches every text
    // again.
    recomputeMatches();
}

void WorkspaceQuickSearchService::toggleWholeWordMode()
{
    // Refused in regex mode, which keeps the two modes from being on together.
    if (!hasQuery() || isRegexMode_) {
        return;
    }
    isWholeWord_ = !isWholeWord_;
    recomputeMatches();
}

void WorkspaceQuickSearchService::toggleCaseSensitiveMode()
{
    if (!hasQuery()) {
        return;
    }
    isCaseSensitive_ = !isCaseSensitive_;
    recomputeMatches();
}

void WorkspaceQuickSearchService::restoreState(const WorkspaceQuickSearchViewState& state)
{
    // Written together so that the field's echo of the restored text is not taken for an edit.
    queryText_ = state.query;
    query_ = state.query;
    isVisible_ = state.isVisible;
    // Without a query the modes and index of the state are dropped, in line with the toggles,
    // which refuse to act then.
    if (!hasQuery()) {
        clearForEmptyQuery();
        notifyMatchSetChanged();
        return;
    }
    isRegexMode_ = state.isRegexMode;
    isCaseSensitive_ = state.isCaseSensitive;
    // Upholds the exclusion of the two modes even for a state that has both set.
    isWholeWord_ = state.isRegexMode ? false : state.isWholeWord;
    // An error here belongs to the earlier query, and the hidden path below runs no recompute that
    // would clear it.
    errorText_.reset();
    activeMatchListIndex_ = std::max(0, state.activeMatchListIndex);
    if (isVisible_) {
        recomputeMatches();
        return;
    }
    // Hidden: the index waits, unclamped, for the recompute of the next open.
    notifyMatchSetChanged();
}

WorkspaceQuickSearchViewState WorkspaceQuickSearchService::captureState() const
{
    // A plain snapshot: the matches are left out, since they follow from the query, the modes and
    // the scopes.
    return {
        .isVisible = isVisible_,
        .query = queryText_,
        .isRegexMode = isRegexMode_,
        .isCaseSensitive = isCaseSensitive_,
        .isWholeWord = isWholeWord_,
        .activeMatchListIndex = activeMatchListIndex_,
    };
}

// --- Scopes ---

void WorkspaceQuickSearchService::updateSidebarScope(const WorkspaceQuickSearchSidebarScope& scope)
{
    // Views may report as often as they like; a report with the same signature costs only this
    // comparison.
    if (scope.hasSameSignatureAs(sidebarScope_)) {
        return;
    }
    // Typing into the open task changes its card; the matches wait for the next real change.
    const bool defer = isVisible_ && hasQuery() && workspaceScope_.conversationId &&
                       sidebarScope_.differsOnlyByConversationCardTextFrom(scope, *workspaceScope_.conversationId);
    // Stored even when the recompute is deferred, so that the next one reads the current texts.
    // The test above has to come first, because it compares the old scope with the new.
    sidebarScope_ = scope;
    if (!defer) {
        refreshMatchesIfVisible();
    }
}

void WorkspaceQuickSearchService::updateWorkspaceScope(const WorkspaceQuickSearchWorkspaceScope& scope)
{
    if (scope.hasSameSignatureAs(workspaceScope_)) {
        return;
    }
    // Edits of the open task (a prompt saved, its title typed) leave the matches in place.
    const bool defer = isVisible_ && hasQuery() && workspaceScope_.conversationId &&
                       workspaceScope_.conversationId == scope.conversationId;
    // The deferral was decided against the old scope, so the assignment must follow it. Switching
    // to another task is not deferred and searches at once.
    workspaceScope_ = scope;
    if (!defer) {
        refreshMatchesIfVisible();
    }
}

void WorkspaceQuickSearchService::updateNotepadBarScope(const WorkspaceQuickSearchNotepadBarScope& scope)
{
    if (scope.hasSameSignatureAs(notepadBarScope_)) {
        return;
    }
    notepadBarScope_ = scope;
    // No deferral here: any change of the bar that alters its signature searches again.
    refreshMatchesIfVisible();
}

void WorkspaceQuickSearchService::clearSidebarScope(bool notify)
{
    if (sidebarScope_.hasSameSignatureAs({})) {
        return;
    }
    sidebarScope_ = {};
    // Without notify only the scope goes; matches found in it stay listed until something else
    // causes a recompute.
    if (notify) {
        refreshMatchesIfVisible();
    }
}

void WorkspaceQuickSearchService::clearWorkspaceScope(bool notify)
{
    if (workspaceScope_.hasSameSignatureAs({})) {
        return;
    }
    workspaceScope_ = {};
    if (notify) {
        refreshMatchesIfVisible();
    }
}

void WorkspaceQuickSearchService::clearNotepadBarScope(bool notify)
{
    if (notepadBarScope_.hasSameSignatureAs({})) {
        return;
    }
    notepadBarScope_ = {};
    if (notify) {
        refreshMatchesIfVisible();
    }
}

// --- Composer ---

bool WorkspaceQuickSearchService::isScopedConversation(const QString& conversationId) const
{
    // False when no task is open, which also guards the dereference.
    return workspaceScope_.conversationId && *workspaceScope_.conversationId == conversationId;
}

void WorkspaceQuickSearchService::trackComposerTextEdit(const EditedText& text, const QString& conversationId,
                                                        const std::optional<std::vector<SearchTextEditDelta>>& edits)
{
    // Edits of another task's composer are ignored, because the list holds matches of the scoped
    // task's composer only.
    if (!isVisible_ || !isScopedConversation(conversationId)) {
        return;
    }
    // In place: the pane's next report then carries the same composer text and changes nothing.
    workspaceScope_.composerText = text;
    const auto entry = entryMatches_.constFind(composerEntryId(conversationId));
    // With no composer matches to move, only the text is remembered. Nothing is searched here, so
    // the list stays as it is.
    if (!hasQuery() || errorText_ || entry == entryMatches_.constEnd() || entry->empty()) {
        trackedComposerText_ = text;
        return;
    }
    std::optional<std::vector<WorkspaceQuickSearchEntryMatch>> carried =
        SearchMatchEditCarry::carryMatches(*entry, trackedComposerText_, text, edits);
    // No carried result leaves the listed matches untouched. The remembered text still moves on,
    // since the next edits are given relative to the text last passed in.
    if (!carried) {
        trackedComposerText_ = text;
        return;
    }
    // The call removes this entry from entryMatches_, so the iterator above must not be used after
    // it; the carried list is a separate vector.
    replaceComposerEntryMatches(text, conversationId, std::move(*carried));
}

void WorkspaceQuickSearchService::appendComposerMatchesForLoadedDialog(const QString& text,
                                                                       const QString& conversationId,
                                                                       bool includesComposer)
{
    if (!isVisible_ || !hasQuery() || errorText_ || !isScopedConversation(conversationId)) {
        return;
    }
    workspaceScope_ = workspaceScope_.copyWithComposer(text, includesComposer);
    std::vector<WorkspaceQuickSearchEntryMatch> found;
    if (!text.isEmpty()) {
        // Uses the same normalized query and modes as a recompute, so both find the same ranges.
        // The range cache is bypassed, and its text comparison rejects the former composer text
        // later.
        const TextQueryMatchResult result = matcher_(text, options(), TextNormalizer::normalizeSearchText(queryText_));
        if (result.error) {
            // An error empties the whole list, not just the composer's part.
            recordError(*result.error);
            return;
        }
        for (const SearchTextRange& range : result.ranges) {
            // This index counts within the composer only; replaceComposerEntryMatches turns it
            // into a position in the whole list.
            found.push_back({range.start, range.end, int(found.size()), false});
        }
    }
    // Reached with an empty list too, which removes the composer's former matches.
    replaceComposerEntryMatches(text, conversationId, std::move(found));
}

void WorkspaceQuickSearchService::replaceComposerEntryMatches(const EditedText& text, const QString& conversationId,
                                                              std::vector<WorkspaceQuickSearchEntryMatch> entryMatches)
{
    // Read before the list changes: afterwards the same index may name another match or lie past
    // the end.
    const std::optional<WorkspaceQuickSearchMatch> current = currentMatch();
    const int currentIndex = activeMatchListIndex_;
    const QString entryId = composerEntryId(conversationId);

    // The composer is the last text of the walk, so its matches close the list and only they move:
    // an edit costs the composer's own matches, whatever else is on screen.
    while (!matches_.empty() && matches_.back().entryId == entryId) {
        matches_.pop_back();
    }
    entryMatches_.remove(entryId);
    // The position of the first composer match. If a list of five ends in two composer matches,
    // the base is 3, and three new ones get 3, 4 and 5.
    const int base = int(matches_.size());
    for (std::size_t i = 0; i < entryMatches.size(); ++i) {
        WorkspaceQuickSearchEntryMatch& match = entryMatches[i];
        match.globalIndex = base + int(i);
        matches_.push_back({entryId, WorkspaceQuickSearchTarget::composerText, match.start, match.end,
                            match.globalIndex, conversationId, std::nullopt, std::nullopt});
    }
    // A text without matches has no key in the map, as after a full walk. The vector is moved
    // from, so this has to follow the loop.
    if (!entryMatches.empty()) {
        entryMatches_.insert(entryId, std::move(entryMatches));
    }
    trackedComposerText_ = text;
    errorText_.reset();
    // Typing before the active match shifts its range, so its old place may not be found; the old
    // index then keeps the user on the match with the same number, clamped to the list.
    restoreActiveMatchIndex(currentIndex, false, current);
    // Sent without raising the generation, because only composer matches changed.
    emit changed();
}

// --- Recompute ---

void WorkspaceQuickSearchService::notifyMatchSetChanged()
{
    // Raised before the signal, so that a slot reading the generation already sees the new value.
    ++matchSetGeneration_;
    emit changed();
}

TextQueryMatchOptions WorkspaceQuickSearchService::options() const
{
    return {.regex = isRegexMode_, .caseSensitive = isCaseSensitive_, .wholeWord = isWholeWord_};
}

void WorkspaceQuickSearchService::refreshMatchesIfVisible()
{
    // Skipped while hidden, since open() recomputes when there is a query.
    if (isVisible_ && hasQuery()) {
        recomputeMatches();
    }
}

// Resets everything that depends on a query but sends no signal; callers follow it with
// notifyMatchSetChanged.
void WorkspaceQuickSearchService::clearForEmptyQuery()
{
    matches_.clear();
    entryMatches_.clear();
    rangeCache_.clear();
    trackedComposerText_ = EditedText();
    errorText_.reset();
    activeMatchListIndex_ = 0;
    // The toggles do nothing without a query, so a mode left on here could not be switched off
    // until one is typed.
    isRegexMode_ = false;
    isCaseSensitive_ = false;
    isWholeWord_ = false;
}

// One failing text fails the whole search: no matches from other texts remain beside the error,
// and the next recompute starts with an empty cache.
void WorkspaceQuickSearchService::recordError(const QString& error)
{
    matches_.clear();
    entryMatches_.clear();
    rangeCache_.clear();
    errorText_ = error;
    activeMatchListIndex_ = 0;
    notifyMatchSetChanged();
}

// Finds ranges in the text exactly as given. An empty list means no match, while no value means
// the matcher failed, which ends the walk.
std::optional<QList<SearchTextRange>> WorkspaceQuickSearchService::identityRanges(const QString& entryId,
                                                                                  const QString& text,
                                                                                  QHash<QString, CachedRanges>& cache,
                                                                                  Walk& walk)
{
    // The matcher is not called for empty text, so a pattern able to match nothing yields no match
    // here.
    if (text.isEmpty()) {
        return QList<SearchTextRange>();
    }
    const auto cached = cache.constFind(entryId);
    // The id alone is not enough, because a text can change under the same id.
    if (cached != cache.constEnd() && cached->text == text) {
        // Carried into the new cache, which ends up holding only texts met in this walk; entries
        // that left the scopes drop out.
        walk.cache.insert(entryId, *cached);
        return cached->ranges;
    }
    const TextQueryMatchResult result = matcher_(text, walk.options, walk.query);
    if (result.error) {
        walk.error = result.error;
        return std::nullopt;
    }
    walk.cache.insert(entryId, {text, result.ranges});
    return result.ranges;
}

std::optional<QList<SearchTextRange>> WorkspaceQuickSearchService::dialogRanges(const QString& entryId,
                                                                                const QString& text,
                                                                                QHash<QString, CachedRanges>& cache,
                                                                                Walk& walk)
{
    const auto cached = cache.constFind(entryId);
    if (cached != cache.constEnd() && cached->text == text) {
        walk.cache.insert(entryId, *cached);
        return cached->ranges;
    }
    // A collapsed prompt shows its text with white space collapsed; matches are found in what
    // is shown and kept in the source, where the card's highlights are drawn from.
    const DialogPromptTextProjection projection = DialogPromptTextProjection::collapsedSearchProjection(text);
    QList<SearchTextRange> ranges;
    // A prompt whose shown text is empty is not searched, but its empty result is still cached
    // below.
    if (!projection.text().isEmpty()) {
        const TextQueryMatchResult result = matcher_(projection.text(), walk.options, walk.query);
        if (result.error) {
            walk.error = result.error;
            return std::nullopt;
        }
        ranges.reserve(result.ranges.size());
        for (const SearchTextRange& range : result.ranges) {
            // Maps back to source offsets: "a", two spaces and "b" show as "a b", so a match at
            // [0, 3) there covers [0, 4) in the source.
            ranges.append(projection.sourceRangeForDisplayRange(range));
        }
    }
    // Keyed by the source text, not the shown one, so a later hit saves the projection as well as
    // the search.
    walk.cache.insert(entryId, {text, ranges});
    return ranges;
}

void WorkspaceQuickSearchService::recomputeMatches()
{
    const QString query = TextNormalizer::normalizeSearchText(queryText_);
    if (query.isEmpty()) {
        clearForEmptyQuery();
        notifyMatchSetChanged();
        return;
    }
    // Taken while the old list is still in place, to keep the user's position. Someone on [4, 7)
    // of a title stays there after a mode toggle if that range still matches.
    const std::optional<WorkspaceQuickSearchMatch> current = currentMatch();

    Walk walk{.query = query, .options = options()};
    // Ranges found for the same query and modes still hold for texts that did not change.
    QHash<QString, CachedRanges> cache;
    // Both must be equal: the same query under other modes gives other ranges. Otherwise the walk
    // starts with an empty cache.
    if (query == cacheQuery_ && walk.options == cacheOptions_) {
        cache = std::move(rangeCache_);
    }
    // Drops ranges that belong to another query, and puts the member into a known state after the
    // move above.
    rangeCache_.clear();
    // Searches one text and adds its matches. The result is false only on an error, so a text
    // without matches lets the walk go on.
    const auto identity = [&](const QString& entryId, WorkspaceQuickSearchTarget target, const QString& text,
                              const std::optional<QString>& conversationId,
                              const std::optional<QString>& revealId = std::nullopt) {
        const std::optional<QList<SearchTextRange>> ranges = identityRanges(entryId, text, cache, walk);
        if (ranges) {
            walk.add(entryId, target, *ranges, conversationId, std::nullopt, revealId);
        }
        return ranges.has_value();
    };
    // The order of these blocks is the order in which the user steps through matches. As a lambda,
    // the walk can be left early while the error check after it still runs.
    const auto walkAll = [&] {
        for (const WorkspaceQuickSearchConversationCardScope& card : sidebarScope_.conversationCards) {
            // The second search is skipped if the first fails, so the first error is the one kept.
            if (!identity(conversationCardTitleEntryId(card.conversationId),
                          WorkspaceQuickSearchTarget::conversationCardTitle, card.title, card.conversationId) ||
                !identity(conversationCardPreviewEntryId(card.conversationId),
                          WorkspaceQuickSearchTarget::conversationCardPreview, card.preview, card.conversationId)) {
                return;
            }
        }
        for (const WorkspaceQuickSearchSidebarResultEntryScope& entry : sidebarScope_.resultEntries) {
            if (!identity(entry.entryId, entry.target, entry.text, entry.conversationId, entry.sidebarResultRevealId)) {
                return;
            }
        }
        for (const WorkspaceQuickSearchNotepadBarEntryScope& entry : notepadBarScope_.entries) {
            if (!identity(entry.entryId(),
                          entry.isProject ? WorkspaceQuickSearchTarget::notepadProjectName
                                          : WorkspaceQuickSearchTarget::notepadTaskTitle,
                          entry.text, entry.isProject ? std::nullopt : std::optional<QString>(entry.id))) {
                return;
            }
        }
        // Not an error: matches from the sidebar and the bar stand without an open task.
        if (!workspaceScope_.conversationId) {
            return;
        }
        const QString& conversationId = *workspaceScope_.conversationId;
        if (!identity(conversationTitleEntryId(conversationId), WorkspaceQuickSearchTarget::conversationTitle,
                      workspaceScope_.title, conversationId)) {
            return;
        }
        for (const WorkspaceQuickSearchDialogScope& dialog : workspaceScope_.dialogs) {
            const QString entryId = dialogTextEntryId(dialog.dialogId);
            const std::optional<QList<SearchTextRange>> ranges = dialogRanges(entryId, dialog.text, cache, walk);
            if (!ranges) {
                return;
            }
            walk.add(entryId, WorkspaceQuickSearchTarget::dialogText, *ranges, conversationId, dialog.dialogId,
                     std::nullopt);
        }
        // Must stay the last step, because replaceComposerEntryMatches removes composer matches
        // from the end of the list. The result can be ignored, as nothing follows and the error is
        // checked outside.
        if (workspaceScope_.includesComposer) {
            identity(composerEntryId(conversationId), WorkspaceQuickSearchTarget::composerText,
                     workspaceScope_.composerText.toString(), conversationId);
        }
    };
    walkAll();

    // Checked before any member is replaced, so a partly filled walk never becomes the visible
    // list.
    if (walk.error) {
        recordError(*walk.error);
        return;
    }
    matches_ = std::move(walk.matches);
    entryMatches_ = std::move(walk.entryMatches);
    rangeCache_ = std::move(walk.cache);
    // Recorded together with the cache, so that the next recompute can tell whether its ranges
    // still apply.
    cacheQuery_ = query;
    cacheOptions_ = walk.options;
    // The text these matches were found in, from which the next composer edit is carried forward.
    trackedComposerText_ = workspaceScope_.includesComposer ? workspaceScope_.composerText : EditedText();
    errorText_.reset();
    // If the former place no longer matches, the user goes to the first match.
    restoreActiveMatchIndex(0, true, current);
    notifyMatchSetChanged();
}

void WorkspaceQuickSearchService::restoreActiveMatchIndex(int fallbackIndex, bool resetToFirst,
                                                          const std::optional<WorkspaceQuickSearchMatch>& previous)
{
    // Also keeps the clamp below valid, whose upper bound would be -1 for an empty list.
    if (matches_.empty()) {
        activeMatchListIndex_ = 0;
        return;
    }
    if (previous) {
        // The same place in the same text: its stable key, compared without building a key per match.
        const auto found = std::find_if(matches_.begin(), matches_.end(), [&](const WorkspaceQuickSearchMatch& match) {
            return match.start == previous->start && match.end == previous->end && match.entryId == previous->entryId;
        });
        if (found != matches_.end()) {
            // Usable directly as the list index, because globalIndex equals the position in the
            // list.
            activeMatchListIndex_ = found->globalIndex;
            return;
        }
    }
    // A fallback of 4 in a list shrunk to four matches becomes 3, the last one.
    activeMatchListIndex_ = resetToFirst ? 0 : std::clamp(fallbackIndex, 0, int(matches_.size()) - 1);
}

} // namespace quillory
