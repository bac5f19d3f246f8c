/*
 * Turns the model's signals into small edits of per-row stores and settles the heights lazily. A
 * handler shifts tileExtents_, index_ and stale_ along with the rows and marks the affected
 * neighbours; the next question runs ensureComputed, which works out the marked rows and writes
 * them to the index. A handler that finds a store out of step with the row count sets dirty_
 * instead, and the index is then rebuilt whole. The caches are mutable, so even the const
 * questions write to them.
 */
#include "presentation/workspace/sidebar/sidebar_list_extents.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"

#include <QFont>

#include <algorithm>
#include <stdexcept>

namespace quillory {

// metrics_ gets a value at once, because metrics() and measureTile dereference it unchecked;
// setLayout replaces it later.
SidebarListExtents::SidebarListExtents(const SidebarEntryListModel& model)
    : model_(model)
    , metrics_(ConversationTileMetrics(QFont(), true))
{
    followModel();
}

void SidebarListExtents::followModel()
{
    const QAbstractItemModel* model = &model_;
    // connections_ is the context object of each connection, so they end with it. As the last
    // member it is destroyed first, before the stores the lambdas write to.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &connections_,
                     [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &connections_,
                     [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &connections_,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                         rowsMoved(first, last, destination);
                     });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &connections_,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                         // A project's name is drawn in a row of fixed height: a pull that brings
                         // projects renames every tile's project and measures none again.
                         if (roles == QList<int>{SidebarEntryListModel::ProjectNameRole}) {
                             return;
                         }
                         // Only a list of exactly that one role is skipped. An empty list means in
                         // Qt that any role may have changed, so it measures again.
                         rowsChanged(topLeft.row(), bottomRight.row());
                     });
    // Neither of these signals tells which row went where, so no height kept per row can be
    // carried over.
    QObject::connect(model, &QAbstractItemModel::modelReset, &connections_, [this] { invalidate(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &connections_, [this] { invalidate(); });
}

// While dirty_ is set the handlers leave the index alone, since ensureComputed rebuilds it; they
// then only keep tileExtents_ in step.
bool SidebarListExtents::indexFollows(int rows) const
{
    return !dirty_ && index_.count() == rows && stale_.size() == std::size_t(rows);
}

void SidebarListExtents::markStale(int first, int last)
{
    // Callers pass neighbours such as first - 1 without checking the ends of the list. With 5
    // rows, -1 to 0 becomes 0 to 0, and 5 to 5 becomes 5 to 4, which marks nothing.
    first = std::max(first, 0);
    last = std::min(last, int(stale_.size()) - 1);
    if (first > last) {
        return;
    }
    std::fill(stale_.begin() + first, stale_.begin() + last + 1, char(1));
    // An empty range is replaced, not widened: widening 0 to -1 would make every scan start at row
    // 0.
    if (staleFirst_ > staleLast_) {
        staleFirst_ = first;
        staleLast_ = last;
    } else {
        staleFirst_ = std::min(staleFirst_, first);
        staleLast_ = std::max(staleLast_, last);
    }
}

void SidebarListExtents::rowsInserted(int first, int last)
{
    const int added = last - first + 1;
    // The signal comes after the model has changed, so the old count is worked back: 10 rows now
    // with 3 added were 7 before.
    const int before = rowCount() - added;
    if (tileExtents_.size() != std::size_t(before)) {
        tileExtents_.clear();
        dirty_ = true;
        return;
    }
    tileExtents_.insert(tileExtents_.begin() + first, std::size_t(added), kUnmeasured);
    if (!indexFollows(before)) {
        dirty_ = true;
        return;
    }
    index_.insertRows(first, added);
    // The new rows enter unmarked; markStale below marks them with their neighbours and so also
    // brings them into the stale range.
    stale_.insert(stale_.begin() + first, std::size_t(added), char(0));
    // Stale rows at or below the insertion move down with their flags. With 2 rows inserted at 4,
    // a range of 3 to 6 becomes 3 to 8, and 5 to 6 becomes 7 to 8.
    if (staleFirst_ <= staleLast_ && staleLast_ >= first) {
        staleLast_ += added;
        staleFirst_ = staleFirst_ >= first ? staleFirst_ + added : staleFirst_;
    }
    // The row above may gain a gap, and the row below may lose its place at the top or under a
    // status separator.
    markStale(first - 1, last + 1);
}

void SidebarListExtents::rowsRemoved(int first, int last)
{
    const int removed = last - first + 1;
    const int before = rowCount() + removed;
    if (tileExtents_.size() != std::size_t(before)) {
        tileExtents_.clear();
        dirty_ = true;
        return;
    }
    tileExtents_.erase(tileExtents_.begin() + first, tileExtents_.begin() + last + 1);
    if (!indexFollows(before)) {
        dirty_ = true;
        return;
    }
    index_.removeRows(first, removed);
    stale_.erase(stale_.begin() + first, stale_.begin() + last + 1);
    if (staleFirst_ <= staleLast_) {
        // The range keeps covering every stale row left; it may cover a few more.
        staleFirst_ = std::min(staleFirst_, first);
        // With rows 2 and 3 of 10 removed, a range of 5 to 8 becomes 2 to 6. Emptying the list
        // gives 0 to -1, the empty range.
        staleLast_ = std::min(std::max(staleLast_ - removed, first), int(stale_.size()) - 1);
    }
    // These two rows have just become neighbours: the upper one's gap may change, and the lower
    // one may now be at the top or under a status separator.
    markStale(first - 1, first);
}

void SidebarListExtents::rowsMoved(int first, int last, int destination)
{
    const int count = rowCount();
    if (tileExtents_.size() != std::size_t(count)) {
        tileExtents_.clear();
        dirty_ = true;
        return;
    }
    // The destination is the row the block lands in front of, counted before the move. Moving rows
    // 1 to 2 of A B C D E F to 5 gives A D E B C F, so the block then starts at 5 - 2 = 3.
    const auto rotateRows = [first, last, destination](auto& rows) {
        const auto begin = rows.begin();
        if (destination > last) {
            std::rotate(begin + first, begin + last + 1, begin + destination);
        } else {
            std::rotate(begin + destination, begin + first, begin + last + 1);
        }
    };
    rotateRows(tileExtents_);
    if (!indexFollows(count)) {
        dirty_ = true;
        return;
    }
    rotateRows(stale_);
    const int moved = last - first + 1;
    const int movedTo = destination > last ? destination - moved : destination;
    // The moved rows take their place in the index afresh; their tiles keep their heights.
    index_.removeRows(first, moved);
    index_.insertRows(movedTo, moved);
    // The rows the move passes keep their neighbours; only those on either side of the gap it
    // leaves and of the place it lands change their gaps and separators.
    if (movedTo < first) {
        markStale(last, last + 1);
    } else {
        markStale(first - 1, first);
    }
    // Together the two markStale calls stretch the range over the whole span the rotation touched,
    // so stale flags it carried along stay inside the range.
    markStale(movedTo - 1, movedTo + moved);
}

void SidebarListExtents::rowsChanged(int first, int last)
{
    if (tileExtents_.size() != std::size_t(rowCount())) {
        tileExtents_.clear();
        dirty_ = true;
        return;
    }
    // The heights are dropped even when the index is dirty: a rebuild keeps tileExtents_ if its
    // length fits and would otherwise reuse the old ones.
    std::fill(tileExtents_.begin() + first, tileExtents_.begin() + last + 1, kUnmeasured);
    if (!indexFollows(rowCount())) {
        dirty_ = true;
        return;
    }
    // A row that changed kind changes its neighbours' gaps and separators.
    markStale(first - 1, last + 1);
}

void SidebarListExtents::setLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                                   const WorkspaceQuickSearchService* quickSearch)
{
    metrics_ = std::move(metrics);
    showDescriptions_ = showDescriptions;
    showProjectRow_ = showProjectRow;
    // Held as a bare pointer and read at each later measurement, so the service must live until
    // another setLayout replaces it. Null measures without highlights.
    quickSearch_ = quickSearch;
    invalidate();
}

void SidebarListExtents::invalidate()
{
    tileExtents_.clear();
    dirty_ = true;
}

void SidebarListExtents::setRowWidth(int width)
{
    width = std::max(width, 0);
    if (width != rowWidth_) {
        rowWidth_ = width;
        invalidate();
    }
}

int SidebarListExtents::rowCount() const
{
    return model_.rowCount();
}

int SidebarListExtents::entryExtent(int row) const
{
    ensureComputed();
    if (row < 0 || row >= index_.count()) {
        throw std::out_of_range("SidebarListExtents::entryExtent");
    }
    // The index holds height and gap as one sum, so the entry's share is worked out again; for a
    // task that is the cached tile height.
    return computeEntryExtent(row);
}

int SidebarListExtents::gapAfter(int row) const
{
    ensureComputed();
    if (row < 0 || row >= index_.count()) {
        throw std::out_of_range("SidebarListExtents::gapAfter");
    }
    return computeGapAfter(row);
}

int SidebarListExtents::rowOffset(int row) const
{
    ensureComputed();
    // Unlike the other two questions, this one accepts a row equal to the count, the position
    // after the last row.
    if (row < 0 || row > index_.count()) {
        throw std::out_of_range("SidebarListExtents::rowOffset");
    }
    return index_.offset(row);
}

int SidebarListExtents::rowAt(int y) const
{
    ensureComputed();
    return index_.rowAt(y);
}

int SidebarListExtents::statusSeparatorExtent(int row)
{
    // 22 high, 10 above (none at the top of the list) and 6 below.
    return 22 + 6 + (row == 0 ? 0 : 10);
}

// Gives 32 at the top of the list, 36 right under a status separator and 42 elsewhere.
int SidebarListExtents::prioritySeparatorExtent(bool isFirst, bool followsStatusSeparator)
{
    // 26 high and 6 below; above, 4 right under a status separator, else 10 (none at the top).
    int above = 10;
    if (isFirst) {
        above = 0;
    } else if (followsStatusSeparator) {
        above = 4;
    }
    return 26 + 6 + above;
}

void SidebarListExtents::ensureComputed() const
{
    if (!dirty_ && index_.count() != rowCount()) {
        // Rows changed without a signal the extents follow.
        dirty_ = true;
    }
    if (dirty_) {
        const int count = rowCount();
        // Tile heights that still match the row count survive the rebuild, so only the offsets are
        // worked out again for them.
        if (tileExtents_.size() != std::size_t(count)) {
            tileExtents_.assign(std::size_t(count), kUnmeasured);
        }
        index_.reset(count);
        stale_.assign(std::size_t(count), char(1));
        staleFirst_ = 0;
        staleLast_ = count - 1;
        dirty_ = false;
    }
    // The range may include rows that are not stale, hence the flag check. For an empty list it
    // runs from 0 to -1 and the loop does nothing.
    for (int row = staleFirst_; row <= staleLast_; ++row) {
        if (stale_[std::size_t(row)] != 0) {
            stale_[std::size_t(row)] = 0;
            index_.setExtent(row, computeEntryExtent(row) + computeGapAfter(row));
        }
    }
    staleFirst_ = 0;
    staleLast_ = -1;
}

int SidebarListExtents::computeEntryExtent(int row) const
{
    const ConversationListEntry& entry = model_.at(row).entry;
    switch (entry.kind) {
    case ConversationListEntry::Kind::statusSeparator:
        return statusSeparatorExtent(row);
    case ConversationListEntry::Kind::prioritySeparator:
        return prioritySeparatorExtent(row == 0, row > 0 && model_.at(row - 1).entry.kind ==
                                                                ConversationListEntry::Kind::statusSeparator);
    case ConversationListEntry::Kind::doneDaySeparator:
        return kDoneDaySeparatorExtent;
    case ConversationListEntry::Kind::task:
        break;
    }
    // A reference into the cache, so the assignment below keeps the height for later questions.
    // Separators have returned by now and leave their slot unmeasured.
    int& tile = tileExtents_[std::size_t(row)];
    if (tile == kUnmeasured) {
        tile = measureTile(row);
    }
    return tile;
}

int SidebarListExtents::computeGapAfter(int row) const
{
    // The bounds check comes first, so the last row never asks the model for a row past the end.
    return row + 1 < rowCount() && !model_.at(row).entry.isSeparator() && !model_.at(row + 1).entry.isSeparator() ? kGap
                                                                                                                  : 0;
}

int SidebarListExtents::measureTile(int row) const
{
    const SidebarListRow& listRow = model_.at(row);
    ++measuredTileCount_;
    // A task row without a record takes no height; the 0 is cached like a measured one until the
    // row changes.
    if (!listRow.record) {
        return 0;
    }
    std::vector<TextMatchHighlight> highlights;
    if (quickSearch_) {
        highlights = WorkspaceEntryHighlights::quickSearch(
            *quickSearch_, WorkspaceQuickSearchService::conversationCardTitleEntryId(listRow.record->id));
    }
    return metrics_->tileExtent(*listRow.record, highlights, showDescriptions_, showProjectRow_, rowWidth_);
}

} // namespace quillory
