#pragma once

#include "presentation/workspace/sidebar/sidebar_search_results_extents.h"

#include <QListView>

namespace quillory {

class SidebarSearchResultsDelegate;
class SidebarSearchResultsModel;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// The list of the sidebar's search results: every row at the exact height its extents give,
// scrolled by pixel, painted by the results delegate with nothing built per row. A click on a
// tile chooses its hit, a click on a separator toggles its group.
class SidebarSearchResultsList final : public QListView {
    Q_OBJECT

public:
    SidebarSearchResultsList(SidebarSearchResultsModel& model, const WorkspaceQuickSearchService& quickSearch,
                             const WorkspaceSearchHighlightService& highlights, QWidget* parent = nullptr);

    SidebarSearchResultsExtents& extents() { return extents_; }
    SidebarSearchResultsDelegate& resultsDelegate() const { return *delegate_; }
    // Whether task hits show their project and priority; the rows are measured again.
    void setTileOptions(bool showProjectName, bool showPriorityBadges);
    // The row's content box in viewport coordinates.
    QRect contentRect(int row) const;
    // Scrolls the tile with this reveal id into view; whether it is listed.
    bool revealTile(const QString& revealId);

signals:
    void rowActivated(int row);
    // A secondary press on a row's content, in viewport coordinates.
    void rowContextMenuRequested(int row, const QPoint& position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void remeasure();

    SidebarSearchResultsModel& model_;
    SidebarSearchResultsExtents extents_;
    SidebarSearchResultsDelegate* delegate_;
};

} // namespace quillory
