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
    headerExtent_ = TextMeasurement::height(headerFont_, QStringLiteral(" "), 1);
    updateTypicalTileExtent();
    invalidate();
}

void SidebarSearchResultsExtents::setTileOptions(bool showProjectName, bool showPriorityBadges)
{
    if (showProjectName != showProjectName_ || showPriorityBadges != showPriorityBadges_) {
        showProjectName_ = showProjectName;
        showPriorityBadges_ = showPriorityBadges;
        updateTypicalTileExtent();
        invalidate();
    }
}

void SidebarSearchResultsExtents::setRowWidth(int width)
{
    width = std::max(width, 0);
    if (width != rowWidth_) {
        rowWidth_ = width;
        invalidate();
    }
}

void SidebarSearchResultsExtents::updateTypicalTileExtent()
{
    typicalTileExtent_ =
        tilePainter_->pendingExtent({.status = true, .trailingLabel = showProjectName_, .activity = true});
}

int SidebarSearchResultsExtents::headerExtent() const
{
    return headerExtent_;
}

int SidebarSearchResultsExtents::rowCount() const
{
    return model_.rowCount();
}

int SidebarSearchResultsExtents::gapAfter(int row) const
{
    return row >= 0 && row < model_.rowCount() ? model_.at(row).gapAfter : 0;
}

SearchTile SidebarSearchResultsExtents::hitTile(int row) const
{
    return hitTile(*model_.entryAt(row)->tile, model_.previewAt(row));
}

SearchTile SidebarSearchResultsExtents::hitTile(const WorkspaceSearchDialogTileData& data,
                                                const QString* markedPreview) const
{
    return SidebarSearchResultTiles::dialogTile(data, markedPreview, showProjectName_, showPriorityBadges_);
}

LazyRowExtents::Start SidebarSearchResultsExtents::startRow(int row) const
{
    const SidebarSearchResultsRow& listRow = model_.at(row);
    const WorkspaceSearchResultsEntry* entry =
        listRow.kind == SidebarSearchResultsRow::Kind::entry ? model_.entryAt(row) : nullptr;
    if (entry == nullptr || entry->kind != WorkspaceSearchResultsEntry::Kind::dialog) {
        return {.extent = measureRow(row), .exact = true};
    }
    // Tens of thousands of tiles start from one guess, without reading their hits: a tile with a
    // status, its activity, the project's name when shown and two preview lines.
    return {.extent = typicalTileExtent_, .exact = false};
}

int SidebarSearchResultsExtents::measureRow(int row) const
{
    const SidebarSearchResultsRow& listRow = model_.at(row);
    const WorkspaceSearchResultsEntry* entry =
        listRow.kind == SidebarSearchResultsRow::Kind::entry ? model_.entryAt(row) : nullptr;
    if (entry != nullptr && entry->kind == WorkspaceSearchResultsEntry::Kind::dialog) {
        // A tile waiting for its preview lays nothing out: its two preview lines are kept free.
        const QString* preview = model_.previewAt(row);
        if (preview == nullptr) {
            return tilePainter_->pendingExtent(SidebarSearchResultTiles::dialogTileRow(*entry->tile, showProjectName_));
        }
        return tilePainter_->extent(hitTile(*entry->tile, preview), rowWidth_);
    }
    switch (listRow.kind) {
    case SidebarSearchResultsRow::Kind::tasksHeader:
    case SidebarSearchResultsRow::Kind::snippetsHeader:
        return headerExtent_;
    case SidebarSearchResultsRow::Kind::snippet:
        // Highlights do not change a tile's height: its title has one line, its preview two.
        return tilePainter_->extent(SidebarSearchResultTiles::snippetTile(*model_.snippetAt(row)), rowWidth_);
    case SidebarSearchResultsRow::Kind::entry:
        break;
    }
    switch (entry->kind) {
    case WorkspaceSearchResultsEntry::Kind::dialog:
        break;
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
