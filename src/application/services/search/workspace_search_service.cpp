/*
 * Turns changes of the query, its modes and its scope into one delayed search and publishes the
 * outcome as state plus changed(). scheduleSearch takes a new generation and restarts the timer;
 * the timer starts run with a copy of the pending search, and run hands its result to applyOutcome
 * if its generation is still current. A newer search, an emptied box or destruction moves the
 * shared counter on, which makes earlier runs drop their results. The status filter stands apart
 * and starts no search.
 */
#include "application/services/search/workspace_search_service.h"

#include "application/services/editor/background_work_tracker.h"
#include "core/utils/conversation_id_scope.h"
#include "core/utils/search_regex.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/timer_factory.h"
#include "domain/models/conversation_list_order_record.h"
#include "infrastructure/repositories/search_queries.h"

namespace quillory {

WorkspaceSearchService::WorkspaceSearchService(SearchQueries& queries, TimerFactory& timers, QObject* parent)
    : QObject(parent)
    , queries_(queries)
    , debounce_(timers.createSingleShot([this] { startPendingSearch(); }))
    , work_(std::make_unique<BackgroundWorkTracker>())
{
}

WorkspaceSearchService::~WorkspaceSearchService()
{
    debounce_->stop();
    // A scan still running on the worker stops at its next page; its outcome finds no service.
    advanceGeneration();
}

QCoro::Task<> WorkspaceSearchService::waitUntilIdle()
{
    return work_->waitUntilIdle();
}

const std::vector<DialogSearchResult>& WorkspaceSearchService::dialogResults() const
{
    static const std::vector<DialogSearchResult> none;
    return dialogResults_ ? *dialogResults_ : none;
}

QCoro::Task<std::vector<DialogSearchPreview>> WorkspaceSearchService::readDialogPreviews(std::vector<qint64> indexRows)
{
    // Uses the query stored with the results, not the one in the box: while hits for "foo" are
    // listed and the user types "food", the previews must still mark "foo".
    return queries_.searchDialogPreviews(resultsQuery_, resultsWholeWord_, std::move(indexRows));
}

bool WorkspaceSearchService::hasQuery() const
{
    // The same test as in scheduleSearch, so a text that normalizes to nothing counts as an empty
    // box everywhere.
    return !TextNormalizer::normalizeComparableText(queryText_).isEmpty();
}

bool WorkspaceSearchService::isSearchInProgress() const
{
    // Covers the delay as well as the search itself; otherwise the state would look settled
    // between an edit and its run.
    return isSearching_ || debounce_->isActive();
}

void WorkspaceSearchService::setQueryText(const QString& text)
{
    if (text == queryText_) {
        return;
    }
    queryText_ = text;
    // During a restore only the text is stored. Scheduling here would send out signals before
    // restoreState has set the modes.
    if (restoring_ || text == query_) {
        return;
    }
    query_ = text;
    scheduleSearch();
    // For an emptied box scheduleSearch has already sent the signal, so each edit announces itself
    // once.
    if (hasQuery()) {
        emit changed();
    }
}

quint64 WorkspaceSearchService::advanceGeneration()
{
    // fetch_add returns the old value, so one is added to name the generation just made: a counter
    // at 4 becomes 5 and 5 is returned.
    return generation_->fetch_add(1) + 1;
}

bool WorkspaceSearchService::isCurrent(quint64 generation) const
{
    return generation_->load() == generation;
}

void WorkspaceSearchService::resetToEmptyQuery()
{
    dialogResults_.reset();
    snippetResults_.clear();
    hasSearched_ = false;
    // Cleared here because a voided run never reaches applyOutcome, which would otherwise do it.
    isSearching_ = false;
    errorText_.reset();
    isRegexMode_ = false;
    isCaseSensitive_ = false;
    isWholeWord_ = false;
}

void WorkspaceSearchService::scheduleSearch()
{
    // Restarting the delay folds a burst of edits into one search: edits at 0, 100 and 200 ms
    // start it at about 380 ms.
    debounce_->stop();
    const QString fullTextQuery = TextNormalizer::normalizeComparableText(queryText_);
    if (fullTextQuery.isEmpty()) {
        advanceGeneration();
        resetToEmptyQuery();
        emit changed();
        return;
    }
    // The generation moves on now, not when the timer fires, so a search still running cannot
    // publish old hits during the delay.
    pending_ = {advanceGeneration(), fullTextQuery, TextNormalizer::normalizeSearchText(queryText_)};
    debounce_->start(kDebounceMs);
}

void WorkspaceSearchService::startPendingSearch()
{
    // The search is copied, so a later scheduleSearch that overwrites pending_ cannot change what
    // this run looks for.
    work_->start([self = QPointer<WorkspaceSearchService>(this), search = pending_] { return run(self, search); },
                 // run() turns every failure of a search into the service's state.
                 {});
}

void WorkspaceSearchService::applyOutcome(const PendingSearch& search, std::vector<DialogSearchResult> dialogs,
                                          std::vector<SnippetSearchResult> snippets, std::optional<QString> error)
{
    // No hits are stored as null, just like no search at all; hasSearched_ tells the two apart.
    dialogResults_ =
        dialogs.empty() ? nullptr : std::make_shared<const std::vector<DialogSearchResult>>(std::move(dialogs));
    resultsQuery_ = search.fullTextQuery;
    // The live flag equals the one the search ran with, since a change of mode advances the
    // generation and an outdated search does not get here.
    resultsWholeWord_ = isWholeWord_;
    snippetResults_ = std::move(snippets);
    errorText_ = std::move(error);
    hasSearched_ = true;
    isSearching_ = false;
    emit changed();
}

// Static, with the guarded pointer held by value in the coroutine, so the run can outlive the
// service and notice that after each suspension.
QCoro::Task<> WorkspaceSearchService::run(QPointer<WorkspaceSearchService> self, PendingSearch search)
{
    const quint64 generation = search.generation;
    const auto stillCurrent = [&self, generation] { return self && self->isCurrent(generation); };
    if (!stillCurrent()) {
        co_return;
    }
    self->isSearching_ = true;
    self->errorText_.reset();
    emit self->changed();
    // A slot connected to changed() may have edited the query or destroyed the service, so self is
    // tested again before use.
    if (!stillCurrent()) {
        co_return;
    }
    // The modes and the scope as they are now; any later change schedules a newer search.
    SearchQueries& queries = self->queries_;
    const SearchCancellation cancellation(self->generation_, generation);
    const bool caseSensitive = self->isCaseSensitive_;
    const bool wholeWord = self->isWholeWord_;
    const std::optional<QStringList> conversationIds = self->conversationIds_;
    const std::optional<QString> projectId = self->projectId_;
    // No list means all tasks, an empty list means none. The latter skips the prompt query and
    // gives no hits and no error, while snippets may still be searched.
    const bool noTasks = conversationIds && conversationIds->isEmpty();

    if (self->isRegexMode_) {
        const std::optional<QRegularExpression> expression = SearchRegex::compile(search.pattern, caseSensitive);
        if (!expression) {
            // A pattern that does not compile still ends as a completed search, with an error text
            // and no hits. Nothing has suspended since the last check, so no new one is needed.
            self->applyOutcome(search, {}, {}, invalidRegexText);
            co_return;
        }
        std::vector<DialogSearchResult> hits;
        bool failed = false;
        try {
            if (!noTasks) {
                QCoro::Task<std::vector<DialogSearchResult>> scan =
                    queries.searchDialogsByRegex(*expression, conversationIds, projectId, cancellation);
                hits = co_await std::move(scan);
            }
        } catch (...) {
            failed = true;
        }
        // The scan may have outlasted its generation or the service; its hits, or its failure, are
        // then dropped.
        if (stillCurrent()) {
            // Regular-expression mode never searches snippets.
            self->applyOutcome(search, std::move(hits), {},
                               failed ? std::optional<QString>(searchFailedText) : std::nullopt);
        }
        co_return;
    }

    std::vector<DialogSearchResult> dialogs;
    std::vector<SnippetSearchResult> snippets;
    std::optional<QString> error;
    try {
        if (!noTasks) {
            QCoro::Task<std::vector<DialogSearchResult>> prompts = queries.searchDialogs(
                search.fullTextQuery, caseSensitive, conversationIds, projectId, wholeWord, cancellation);
            dialogs = co_await std::move(prompts);
        }
        // Checked between the two queries because the next step reads through self, and an
        // outdated search should not start a second query.
        if (!stillCurrent()) {
            co_return;
        }
        // A task scope does not narrow snippets.
        if (self->includeSnippets_) {
            QCoro::Task<std::vector<SnippetSearchResult>> found =
                queries.searchSnippets(search.fullTextQuery, caseSensitive, wholeWord, cancellation);
            snippets = co_await std::move(found);
        }
    } catch (...) {
        // A failed snippet query also discards the prompt hits already found, so the outcome
        // carries either results or an error.
        dialogs.clear();
        snippets.clear();
        error = searchFailedText;
    }
    if (stillCurrent()) {
        self->applyOutcome(search, std::move(dialogs), std::move(snippets), std::move(error));
    }
}

void WorkspaceSearchService::toggleRegexMode()
{
    if (!hasQuery()) {
        return;
    }
    isRegexMode_ = !isRegexMode_;
    if (isRegexMode_) {
        // The two modes exclude each other; leaving regular-expression mode does not bring whole
        // word back.
        isWholeWord_ = false;
    }
    errorText_.reset();
    scheduleSearch();
    emit changed();
}

void WorkspaceSearchService::toggleCaseSensitiveMode()
{
    if (!hasQuery()) {
        return;
    }
    isCaseSensitive_ = !isCaseSensitive_;
    errorText_.reset();
    scheduleSearch();
    emit changed();
}

void WorkspaceSearchService::toggleWholeWordMode()
{
    if (!hasQuery() || isRegexMode_) {
        return;
    }
    isWholeWord_ = !isWholeWord_;
    errorText_.reset();
    scheduleSearch();
    emit changed();
}

void WorkspaceSearchService::setProjectFilter(const std::optional<QString>& projectId)
{
    if (projectId == projectId_) {
        return;
    }
    projectId_ = projectId;
    // With an empty box the filter is only stored; the next search picks it up, since run reads
    // the scope when it starts.
    if (hasQuery()) {
        scheduleSearch();
    }
    emit changed();
}

void WorkspaceSearchService::configureScope(const std::optional<QStringList>& conversationIds, bool includeSnippets)
{
    // Cleaned before the comparison, so a list that differs only in what cleaning removes does not
    // restart the search.
    const std::optional<QStringList> cleaned = ConversationIdScope::normalize(conversationIds);
    if (ConversationIdScope::sameScope(cleaned, conversationIds_) && includeSnippets == includeSnippets_) {
        return;
    }
    conversationIds_ = cleaned;
    includeSnippets_ = includeSnippets;
    if (!includeSnippets_) {
        // Old snippet hits go at once instead of staying until the next search lands, which with
        // an empty box would not come.
        snippetResults_.clear();
    }
    if (hasQuery()) {
        scheduleSearch();
    }
    emit changed();
}

void WorkspaceSearchService::setConversationStatusFilter(const ConversationStatusFilter& filter)
{
    if (filter == statusFilter_) {
        return;
    }
    statusFilter_ = filter;
    emit changed();
}

bool WorkspaceSearchService::matchesConversationStatusFilter(const QString& status) const
{
    return statusFilter_.isSelected(status);
}

std::vector<ConversationListOrderRecord> WorkspaceSearchService::filterConversationListOrderRecords(
    const std::vector<ConversationListOrderRecord>& records) const
{
    std::vector<ConversationListOrderRecord> kept;
    for (const ConversationListOrderRecord& record : records) {
        if (statusFilter_.isSelected(record.status)) {
            kept.push_back(record);
        }
    }
    return kept;
}

void WorkspaceSearchService::restoreState(const QString& query, bool isRegexMode, bool isCaseSensitive,
                                          bool isWholeWord)
{
    debounce_->stop();
    restoring_ = true;
    setQueryText(query);
    restoring_ = false;
    // Set here because setQueryText returned before doing so; the two texts must agree again for
    // later edits to be recognized.
    query_ = query;
    if (hasQuery()) {
        isRegexMode_ = isRegexMode;
        isCaseSensitive_ = isCaseSensitive;
        isWholeWord_ = isWholeWord && !isRegexMode;
        errorText_.reset();
        scheduleSearch();
    } else {
        // A search of the earlier query may still be running: it must not land on the empty box.
        advanceGeneration();
        resetToEmptyQuery();
    }
    emit changed();
}

void WorkspaceSearchService::clear()
{
    debounce_->stop();
    // If the box held a query, this already resets and signals. The steps below also cover a box
    // that was empty, and the last signal announces the status filter. The project and task scope
    // are kept.
    setQueryText(QString());
    advanceGeneration();
    resetToEmptyQuery();
    statusFilter_ = ConversationStatusFilter::all();
    emit changed();
}

} // namespace quillory
