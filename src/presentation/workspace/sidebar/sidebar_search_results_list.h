#pragma once

#include "presentation/shared/exact_extent_item_view.h"
#include "presentation/workspace/sidebar/sidebar_search_results_extents.h"

namespace quillory {

class RowHoverFade;
class SidebarSearchResultsDelegate;
class SidebarSearchResultsModel;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// The list of the sidebar's search results: every row at the height its extents give, inside 8 px
// of padding, painted by the results delegate with nothing built per row, so tens of thousands
// of hits cost only the rows on screen: the rows in view are measured before they are painted and
// the rest in idle batches, as the timeline's are. After each paint it says which rows it showed,
// so that their previews are read. A click on a tile chooses its hit, a click on a separator
// toggles its group; a screen reader reads a hit as its task (or snippet) and the text that
// matched, and pressing it does what the click does.
class SidebarSearchResultsList final : public ExactExtentItemView {
    Q_OBJECT

public:
    SidebarSearchResultsList(SidebarSearchResultsModel& model, const WorkspaceQuickSearchService& quickSearch,
                             const WorkspaceSearchHighlightService& highlights, QWidget* parent = nullptr);
    ~SidebarSearchResultsList() override;

    SidebarSearchResultsExtents& extents() { return extents_; }
    const SidebarSearchResultsExtents& extents() const { return extents_; }
    SidebarSearchResultsDelegate& resultsDelegate() const { return *delegate_; }
    // The tiles' hover emphasis, eased in and out as the pointer moves over them.
    const RowHoverFade& hoverFade() const { return *hoverFade_; }
    // Whether task hits show their project and priority; the rows are measured again.
    void setTileOptions(bool showProjectName, bool showPriorityBadges);
    // Scrolls the tile with this reveal id into view; whether it is listed.
    bool revealTile(const QString& revealId);

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;

signals:
    // The rows painted last, first to last.
    void rowsShown(int first, int last);
    void rowActivated(int row);
    // A secondary press on a row's content, in viewport coordinates.
    void rowContextMenuRequested(int row, const QPoint& position);

protected:
    void updateGeometries() override;

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rowsChanged() override;
    void rowsDataChanged(int first, int last) override;
    // Whether a click on the row does something: a hit's tile or a separator that folds.
    bool isClickable(int row) const;
    bool isTile(int row) const;
    void setHoveredTile(int row);

    SidebarSearchResultsModel& model_;
    SidebarSearchResultsExtents extents_;
    SidebarSearchResultsDelegate* delegate_;
    RowHoverFade* hoverFade_;
    int pressedRow_ = -1;
};

} // namespace quillory
