#pragma once

#include "core/utils/text_match_highlight.h"
#include "presentation/shared/cached_picture_painter.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QStyledItemDelegate>

#include <vector>

namespace quillory {

class SidebarListExtents;
class WorkspaceQuickSearchService;

// Paints the rows of the task list: task tiles (status dot, title, activity time, pin, priority,
// preview, conflict-copy chip, project row) and the status, priority and day separators, each at
// the exact height the list's extents give it. No widget per row: hover, pin and toggles are
// hit-tested on the painted layout (see the rectangles below).
class ConversationTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ConversationTileDelegate(const SidebarListExtents& extents, QObject* parent = nullptr);

    void setColors(const SidebarColors& colors) { colors_ = colors; }
    void setQuickSearch(const WorkspaceQuickSearchService* quickSearch) { quickSearch_ = quickSearch; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // How many rows were painted so far: only rows on screen are, however long the list.
    long long paintedRowCount() const { return paintedRowCount_; }

    // Where a row's entry is drawn within its row rectangle (the gap below it left out).
    QRect entryRect(const QRect& rowRect, int row) const;
    // The pin of a pinned tile, in view coordinates; empty when the tile has none.
    QRect pinRect(const QRect& rowRect, const QModelIndex& index) const;
    // The title's box and whether its text is cut there: hovering a cut title shows it whole.
    QRect titleRect(const QRect& rowRect, const QModelIndex& index) const;
    bool isTitleElided(const QRect& rowRect, const QModelIndex& index) const;

private:
    struct TileLayout;
    std::vector<TextMatchHighlight> titleHighlights(const QString& conversationId) const;
    TileLayout tileLayout(const QRect& rowRect, const QModelIndex& index) const;
    void paintTile(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintStatusSeparator(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    void paintPrioritySeparator(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    void paintDoneDaySeparator(QPainter& painter, const QRect& rect, const QModelIndex& index) const;

    const SidebarListExtents& extents_;
    SidebarColors colors_;
    const WorkspaceQuickSearchService* quickSearch_ = nullptr;
    mutable long long paintedRowCount_ = 0;
    // Tile surfaces by size and look: every delivery of a pull repaints the tiles in view, and
    // rasterising their antialiased outlines again cost more than the rest of a tile.
    mutable CachedPicturePainter surfaces_;
};

} // namespace quillory
