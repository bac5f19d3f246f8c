/*
 * Reads the previews of index hits in batches and holds the ones wanted most recently. An index is
 * marked in asked_ from want() on, passes from queued_ into a batch, and ends in held_, with
 * heldByKey_ as a second way in by stable key. want() starts a read when none is running and
 * accept() starts the next, so reads follow one another. setResults() steps the generation, by
 * which read() tells that its outcome belongs to an earlier list.
 */
#include "application/search/search_result_preview_window.h"

#include "application/services/search/workspace_search_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/least_recently_used.h"

#include <algorithm>

namespace quillory {
namespace {

// Hits asked for in one read: a screenful and the screens around it.
constexpr int kReadLimit = 256;

} // namespace

SearchResultPreviewWindow::SearchResultPreviewWindow(WorkspaceSearchService& search, QObject* parent)
    : QObject(parent)
    , search_(search)
{
}

SearchResultPreviewWindow::~SearchResultPreviewWindow() = default;

void SearchResultPreviewWindow::setResults(std::shared_ptr<const std::vector<DialogSearchResult>> results)
{
    // Pointers are compared, not contents: an equal list in another vector counts as new and drops
    // the previews.
    if (results == results_) {
        return;
    }
    results_ = std::move(results);
    held_.clear();
    heldByKey_.clear();
    queued_.clear();
    asked_.clear();
    // A read under way runs to its end but no longer matches the generation, so reading_ can be
    // cleared at once and the new list need not wait for it.
    ++generation_;
    reading_ = false;
}

const QString* SearchResultPreviewWindow::previewOf(int resultIndex) const
{
    if (!results_ || resultIndex < 0 || resultIndex >= int(results_->size())) {
        return nullptr;
    }
    const DialogSearchResult& hit = (*results_)[std::size_t(resultIndex)];
    if (!hit.previewFromIndex()) {
        return &hit.preview;
    }
    // The pointer returned leads into held_, so use it before the table changes again.
    const auto found = held_.constFind(resultIndex);
    return found == held_.constEnd() ? nullptr : &found->marked;
}

QString SearchResultPreviewWindow::markedPreview(int resultIndex) const
{
    const QString* preview = previewOf(resultIndex);
    return preview != nullptr ? *preview : QString();
}

const QString* SearchResultPreviewWindow::markedPreviewOf(const QString& stableKey) const
{
    const auto index = heldByKey_.constFind(stableKey);
    if (index == heldByKey_.constEnd()) {
        return nullptr;
    }
    const auto found = held_.constFind(*index);
    return found == held_.constEnd() ? nullptr : &found->marked;
}

void SearchResultPreviewWindow::want(const std::vector<int>& resultIndices)
{
    if (!results_) {
        return;
    }
    // One step per call: all hits of a call share a stamp, and a later call outranks them.
    ++wantCount_;
    for (const int index : resultIndices) {
        if (index < 0 || index >= int(results_->size()) || !(*results_)[std::size_t(index)].previewFromIndex()) {
            continue;
        }
        if (const auto held = held_.find(index); held != held_.end()) {
            held->wanted = wantCount_;
        } else if (!asked_.contains(index)) {
            asked_.insert(index, wantCount_);
            queued_.push_back(index);
        }
    }
    // During a read the queue just grows; accept() picks it up.
    if (!reading_) {
        readNext();
    }
}

void SearchResultPreviewWindow::readNext()
{
    if (queued_.empty() || !results_) {
        reading_ = false;
        return;
    }
    // The latest wishes first: what is in view now rather than what was when scrolling started.
    const std::size_t count = std::min<std::size_t>(queued_.size(), kReadLimit);
    // The batch is the tail of the queue: of 600 queued, the last 256 are read, 344 remain, and
    // the loop below drops the oldest 88 of them. Those also leave asked_, or want() could not
    // queue them again.
    std::vector<int> batch(queued_.end() - std::ptrdiff_t(count), queued_.end());
    queued_.resize(queued_.size() - count);
    // Wishes older than a read's worth of them were scrolled past.
    while (queued_.size() > std::size_t(kReadLimit)) {
        asked_.remove(queued_.front());
        queued_.erase(queued_.begin());
    }
    std::vector<qint64> rows;
    rows.reserve(batch.size());
    for (const int index : batch) {
        rows.push_back((*results_)[std::size_t(index)].indexRow);
    }
    // Set before the call, because the coroutine starts running at once; set afterwards, it could
    // overwrite what accept() has already cleared.
    reading_ = true;
    // Dropped unawaited: the coroutine's frame frees itself when it ends.
    read(QPointer<SearchResultPreviewWindow>(this), generation_, std::move(batch), std::move(rows));
}

QCoro::Task<> SearchResultPreviewWindow::read(QPointer<SearchResultPreviewWindow> self, quint64 generation,
                                              std::vector<int> batch, std::vector<qint64> rows)
{
    std::vector<DialogSearchPreview> previews;
    try {
        QCoro::Task<std::vector<DialogSearchPreview>> reading = self->search_.readDialogPreviews(std::move(rows));
        previews = co_await std::move(reading);
    } catch (...) {
        // After a failure previews stays empty and accept() still runs, so the batch leaves
        // asked_, its hits are held with an empty text, and reading goes on.
        AppLogger::instance().warning(QStringLiteral("search previews could not be read"), QStringLiteral("search"),
                                      LogDetails::object(), exceptionText(std::current_exception()));
    }
    // The window may have been destroyed during the wait, so it is reached only through the
    // guarded pointer.
    if (self && self->generation_ == generation) {
        self->accept(batch, previews);
    }
}

void SearchResultPreviewWindow::accept(const std::vector<int>& batch, const std::vector<DialogSearchPreview>& previews)
{
    // Matched by row rather than by position, so the answer may lack rows or come in another
    // order.
    QHash<qint64, const DialogSearchPreview*> byRow;
    for (const DialogSearchPreview& preview : previews) {
        byRow.insert(preview.indexRow, &preview);
    }
    for (const int index : batch) {
        // The entry keeps the stamp of the wish, not of the arrival, so a slow read does not make
        // an old wish look recent.
        const quint64 wanted = asked_.take(index);
        const DialogSearchResult& hit = (*results_)[std::size_t(index)];
        // A row that holds another prompt now, or none that matches, leaves the hit without a
        // preview rather than with someone else's; it is not asked for again.
        const DialogSearchPreview* preview = byRow.value(hit.indexRow, nullptr);
        const bool same = preview != nullptr && hit.dialogId && preview->dialogId == *hit.dialogId;
        held_.insert(index, {same ? preview->preview : QString(), wanted});
        heldByKey_.insert(hit.stableKey(), index);
    }
    keepWithinCapacity();
    reading_ = false;
    emit loaded(batch);
    // A slot of loaded() may have called want() and so started a read already; a second one must
    // not run beside it.
    if (!reading_) {
        readNext();
    }
}

void SearchResultPreviewWindow::keepWithinCapacity()
{
    for (const int index :
         LeastRecentlyUsed::overflow(held_, kCapacity, [](const Held& held) { return held.wanted; })) {
        // Both tables are trimmed together, so no key is left pointing at a dropped preview.
        held_.remove(index);
        heldByKey_.remove((*results_)[std::size_t(index)].stableKey());
    }
}

} // namespace quillory
