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
}

void SidebarListExtents::setLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                                   const WorkspaceQuickSearchService* quickSearch)
{
    metrics_ = std::move(metrics);
    showDescriptions_ = showDescriptions;
    showProjectRow_ = showProjectRow;
    quickSearch_ = quickSearch;
    dirty_ = true;
}

void SidebarListExtents::invalidate()
{
    dirty_ = true;
}

void SidebarListExtents::setRowWidth(int width)
{
    width = std::max(width, 0);
    if (width != rowWidth_) {
        rowWidth_ = width;
        dirty_ = true;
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
        case ConversationListEntry::Kind::task:
            entryExtents_[std::size_t(row)] = computeEntryExtent(row);
            break;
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
