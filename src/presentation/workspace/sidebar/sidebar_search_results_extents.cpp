#include "presentation/workspace/sidebar/sidebar_search_results_extents.h"

#include "application/search/sidebar_search_results_model.h"
#include "presentation/workspace/sidebar/sidebar_list_extents.h"
#include "presentation/workspace/sidebar/sidebar_search_result_tiles.h"
#include "presentation/workspace/sidebar/text_measurement.h"

#include <algorithm>

namespace quillory {

SidebarSearchResultsExtents::SidebarSearchResultsExtents(const SidebarSearchResultsModel& model)
    : model_(model)
{
    setFont(QFont());
}

void SidebarSearchResultsExtents::setFont(const QFont& base)
{
    tilePainter_.emplace(base);
    headerFont_ = base;
    headerFont_.setPixelSize(14);
    headerFont_.setWeight(QFont::Medium);
    dirty_ = true;
}

void SidebarSearchResultsExtents::setTileOptions(bool showProjectName, bool showPriorityBadges)
{
    if (showProjectName != showProjectName_ || showPriorityBadges != showPriorityBadges_) {
        showProjectName_ = showProjectName;
        showPriorityBadges_ = showPriorityBadges;
        dirty_ = true;
    }
}

void SidebarSearchResultsExtents::setRowWidth(int width)
{
    width = std::max(width, 0);
    if (width != rowWidth_) {
        rowWidth_ = width;
        dirty_ = true;
    }
}

int SidebarSearchResultsExtents::headerExtent() const
{
    return TextMeasurement::height(headerFont_, QStringLiteral(" "), 1);
}

int SidebarSearchResultsExtents::entryExtent(int row) const
{
    ensureComputed();
    return entryExtents_.at(std::size_t(row));
}

int SidebarSearchResultsExtents::rowCount() const
{
    return model_.rowCount();
}

int SidebarSearchResultsExtents::gapAfter(int row) const
{
    return model_.at(row).gapAfter;
}

int SidebarSearchResultsExtents::rowOffset(int row) const
{
    ensureComputed();
    return index_.offset(row);
}

int SidebarSearchResultsExtents::rowAt(int y) const
{
    ensureComputed();
    return index_.rowAt(y);
}

void SidebarSearchResultsExtents::ensureComputed() const
{
    if (!dirty_ && int(entryExtents_.size()) == model_.rowCount()) {
        return;
    }
    const int count = model_.rowCount();
    entryExtents_.resize(std::size_t(count));
    index_.reset(count);
    for (int row = 0; row < count; ++row) {
        entryExtents_[std::size_t(row)] = computeEntryExtent(row);
        index_.setExtent(row, entryExtents_[std::size_t(row)] + model_.at(row).gapAfter);
    }
    dirty_ = false;
}

int SidebarSearchResultsExtents::computeEntryExtent(int row) const
{
    const SidebarSearchResultsRow& listRow = model_.at(row);
    switch (listRow.kind) {
    case SidebarSearchResultsRow::Kind::tasksHeader:
    case SidebarSearchResultsRow::Kind::snippetsHeader:
        return headerExtent();
    case SidebarSearchResultsRow::Kind::snippet:
        // Highlights do not change a tile's height: its title has one line, its preview two.
        return tilePainter_->extent(SidebarSearchResultTiles::snippetTile(*model_.snippetAt(row)), rowWidth_);
    case SidebarSearchResultsRow::Kind::entry:
        break;
    }
    const WorkspaceSearchResultsEntry& entry = *model_.entryAt(row);
    switch (entry.kind) {
    case WorkspaceSearchResultsEntry::Kind::dialog:
        return tilePainter_->extent(
            SidebarSearchResultTiles::dialogTile(*entry.tile, showProjectName_, showPriorityBadges_), rowWidth_);
    case WorkspaceSearchResultsEntry::Kind::statusSeparator:
        return SidebarListExtents::statusSeparatorExtent(listRow.isFirstEntry ? 0 : 1);
    case WorkspaceSearchResultsEntry::Kind::prioritySeparator:
        return SidebarListExtents::prioritySeparatorExtent(listRow.isFirstEntry, listRow.followsStatusSeparator);
    case WorkspaceSearchResultsEntry::Kind::doneDaySeparator:
        return SidebarListExtents::kDoneDaySeparatorExtent;
    }
    return 0;
}

} // namespace quillory
