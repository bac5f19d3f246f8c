#pragma once

#include "presentation/shared/exact_extent_item_view.h"
#include "presentation/workspace/sidebar/sidebar_list_extents.h"

namespace quillory {

class ConversationTileDelegate;
class OverflowTextHoverHint;
class SidebarEntryListModel;
class WorkspaceQuickSearchService;

// The sidebar's task list: a view of the entry model whose every row has the exact height its
// extents give, inside 8 px of padding, so that the scroll range is the sum of the rows plus the
// padding and the offset of any row, the last of ten thousand included, is arithmetic. Rows are
// painted by the tile delegate; nothing is built per row. A screen reader reads a task as its
// tile shows it ("<title>, <status>, <project>, <age>, <open count>") and a separator as its label.
class SidebarTaskListView final : public ExactExtentItemView {
    Q_OBJECT

public:
    explicit SidebarTaskListView(SidebarEntryListModel& model, QWidget* parent = nullptr);
    ~SidebarTaskListView() override;

    const SidebarListExtents& extents() const { return extents_; }
    ConversationTileDelegate& tileDelegate() const { return *delegate_; }
    const OverflowTextHoverHint& titleHint() const { return *titleHint_; }
    // The layout the rows are measured and painted with; the rows are measured again.
    void setRowLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                      const WorkspaceQuickSearchService* quickSearch);

    // The rows' highlights changed, and with them the extents of tiles whose title wraps.
    void remeasure() { rowsChanged(); }

    // The scroll offset that puts the row's entry at `alignment` of the viewport (0 top, 1
    // bottom), clamped to the scroll range: arithmetic on the row extents, nothing laid out.
    int revealOffset(int row, double alignment) const;
    // The row's entry lies wholly inside the viewport, within half a pixel.
    bool isRowFullyVisible(int row) const;
    // A right click there may open the bulk menu of the finished days: on the "DONE" separator,
    // on a day separator, or in the gap between two finished tasks. Not on a tile (which has
    // its own menu), a priority separator or below the last row.
    bool isDoneDayBulkMenuTarget(const QPoint& viewportPoint) const;

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;
    std::vector<AccessibleRowPart> accessibleRowParts(int row) const override;

signals:
    void conversationClicked(const QString& conversationId);
    void pinClicked(const QString& conversationId);
    // A secondary press on a task's tile; the point in the viewport's coordinates.
    void conversationContextMenuRequested(const QString& conversationId, const QPoint& position);
    void statusSeparatorClicked(const QString& status);
    void doneDaySeparatorClicked(const QString& dayKey);
    // A press of the secondary button alone, in viewport and global coordinates.
    void secondaryPressed(const QPoint& viewportPoint, const QPoint& globalPoint);
    // A click on the list's empty space, below or between its entries.
    void backgroundClicked();

protected:
    void updateGeometries() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rowsChanged() override;
    // What a click on the entry of a row does at a point of it.
    void clickRow(int row, const QPoint& point);
    // The title hint follows the pointer: a cut-off title under it shows whole after a rest.
    void followTitleHint(const QModelIndex& index, const QPoint& point);

    SidebarEntryListModel& model_;
    SidebarListExtents extents_;
    ConversationTileDelegate* delegate_;
    OverflowTextHoverHint* titleHint_;
    int pressedRow_ = -1;
    bool chosenRowFollowPending_ = false;
};

} // namespace quillory
