#include "presentation/workspace/sidebar/sidebar_list_extents.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"

#include <QFont>

#include <algorithm>
#include <stdexcept>

namespace quillory {

SidebarListExtents::SidebarListExtents(const SidebarEntryListModel& model)
    : model_(model)
    , metrics_(ConversationTileMetrics(QFont(), true))
{
    followModel();
}

void SidebarListExtents::followModel()
{
    const QAbstractItemModel* model = &model_;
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
                         rowsChanged(topLeft.row(), bottomRight.row());
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, &connections_, [this] { invalidate(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &connections_, [this] { invalidate(); });
}

void SidebarListExtents::rowsInserted(int first, int last)
{
    dirty_ = true;
    if (tileExtents_.size() + std::size_t(last - first + 1) != std::size_t(rowCount())) {
        tileExtents_.clear();
        return;
    }
    tileExtents_.insert(tileExtents_.begin() + first, std::size_t(last - first + 1), kUnmeasured);
}

void SidebarListExtents::rowsRemoved(int first, int last)
{
    dirty_ = true;
    if (tileExtents_.size() != std::size_t(rowCount() + last - first + 1)) {
        tileExtents_.clear();
        return;
    }
    tileExtents_.erase(tileExtents_.begin() + first, tileExtents_.begin() + last + 1);
}

void SidebarListExtents::rowsMoved(int first, int last, int destination)
{
    dirty_ = true;
    if (tileExtents_.size() != std::size_t(rowCount())) {
        tileExtents_.clear();
        return;
    }
    const auto begin = tileExtents_.begin();
    if (destination > last) {
        std::rotate(begin + first, begin + last + 1, begin + destination);
    } else {
        std::rotate(begin + destination, begin + first, begin + last + 1);
    }
}

void SidebarListExtents::rowsChanged(int first, int last)
{
    dirty_ = true;
    if (tileExtents_.size() != std::size_t(rowCount())) {
        tileExtents_.clear();
        return;
    }
    std::fill(tileExtents_.begin() + first, tileExtents_.begin() + last + 1, kUnmeasured);
}

void SidebarListExtents::setLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                                   const WorkspaceQuickSearchService* quickSearch)
{
    metrics_ = std::move(metrics);
    showDescriptions_ = showDescriptions;
    showProjectRow_ = showProjectRow;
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
    return entryExtents_.at(std::size_t(row));
}

int SidebarListExtents::gapAfter(int row) const
{
    ensureComputed();
    return gaps_.at(std::size_t(row));
}

int SidebarListExtents::rowOffset(int row) const
{
    ensureComputed();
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

int SidebarListExtents::prioritySeparatorExtent(const std::vector<const ConversationListEntry*>& entries, int row)
{
    return prioritySeparatorExtent(row == 0, row > 0 && entries[std::size_t(row - 1)]->kind ==
                                                            ConversationListEntry::Kind::statusSeparator);
}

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
    if (!dirty_) {
        return;
    }
    const int count = rowCount();
    std::vector<const ConversationListEntry*> entries;
    entries.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        entries.push_back(&model_.at(row).entry);
    }
    if (tileExtents_.size() != std::size_t(count)) {
        tileExtents_.assign(std::size_t(count), kUnmeasured);
    }
    entryExtents_.assign(std::size_t(count), 0);
    gaps_.assign(std::size_t(count), 0);
    index_.reset(count);
    for (int row = 0; row < count; ++row) {
        const ConversationListEntry& entry = *entries[std::size_t(row)];
        switch (entry.kind) {
        case ConversationListEntry::Kind::statusSeparator:
            entryExtents_[std::size_t(row)] = statusSeparatorExtent(row);
            break;
        case ConversationListEntry::Kind::prioritySeparator:
            entryExtents_[std::size_t(row)] = prioritySeparatorExtent(entries, row);
            break;
        case ConversationListEntry::Kind::doneDaySeparator:
            entryExtents_[std::size_t(row)] = kDoneDaySeparatorExtent;
            break;
        case ConversationListEntry::Kind::task: {
            int& tile = tileExtents_[std::size_t(row)];
            if (tile == kUnmeasured) {
                tile = computeEntryExtent(row);
            }
            entryExtents_[std::size_t(row)] = tile;
            break;
        }
        }
        if (row + 1 < count && !entry.isSeparator() && !entries[std::size_t(row + 1)]->isSeparator()) {
            gaps_[std::size_t(row)] = kGap;
        }
        index_.setExtent(row, entryExtents_[std::size_t(row)] + gaps_[std::size_t(row)]);
    }
    dirty_ = false;
}

int SidebarListExtents::computeEntryExtent(int row) const
{
    const SidebarListRow& listRow = model_.at(row);
    ++measuredTileCount_;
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
