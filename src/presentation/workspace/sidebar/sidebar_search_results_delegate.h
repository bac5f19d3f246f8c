#pragma once

#include "presentation/workspace/sidebar/search_tile.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QStyledItemDelegate>

namespace quillory {

class RowHoverFade;
class SidebarSearchResultsExtents;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// Paints the rows of the sidebar's result list: the "Tasks" and "Snippets" headers with their
// counts, the hits' tiles with their matches (find-in-view's while it is open, else the settled
// search's) and the group separators, each at the height the extents give it.
class SidebarSearchResultsDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    SidebarSearchResultsDelegate(const SidebarSearchResultsExtents& extents,
                                 const WorkspaceQuickSearchService& quickSearch,
                                 const WorkspaceSearchHighlightService& highlights, QObject* parent = nullptr);

    void setColors(const SidebarColors& colors) { colors_ = colors; }
    // The tiles' hover emphasis; without one a tile is hovered or not.
    void setHoverFade(const RowHoverFade* fade) { hoverFade_ = fade; }

    // `option.rect` is the row's content box: the list's padding and the gap after it left out.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A tile's texts with their matches, as painted.
    SearchTile tileAt(const QModelIndex& index) const;

private:
    void paintHeader(QPainter& painter, const QRect& rect, const QString& title, const QString& count) const;

    const SidebarSearchResultsExtents& extents_;
    const WorkspaceQuickSearchService& quickSearch_;
    const WorkspaceSearchHighlightService& highlights_;
    SidebarColors colors_;
    const RowHoverFade* hoverFade_ = nullptr;
};

} // namespace quillory
