#pragma once

#include "presentation/notepad/notepad_task_list_delegate.h"
#include "presentation/notepad/notepad_task_list_extents.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QPersistentModelIndex>
#include <QPoint>

namespace quillory {

class NotepadTaskListModel;
class OverflowTextHoverHint;

// The list of notepad's left task bar: its rows painted at the heights their kinds give, nothing
// built per row. A task row pressed and moved by the drag distance is dragged as a notepad task
// (its floating card follows the pointer, the row faded meanwhile); the view says when the drag
// begins and when it is over, because the bar shows a group for every project in between. A
// pinned task's pin unpins it, and a cut title shows whole in a bubble above its row while
// hovered. A screen reader reads each row as its texts, presses it as a click does, and finds a
// pinned task's pin as a button of the row.
class NotepadTaskListView final : public ExactExtentItemView {
    Q_OBJECT

public:
    static constexpr int kPadding = 0;

    explicit NotepadTaskListView(NotepadTaskListModel& model, QWidget* parent = nullptr);

    NotepadTaskListDelegate& delegate() const { return *delegate_; }
    void setLook(const NotepadTaskListDelegate::Look& look);
    // Whether a pinned task's pin unpins it now (not while the screen is busy).
    void setCanUnpin(bool canUnpin) { canUnpin_ = canUnpin; }
    // A task row's first line, as the delegate lays it out.
    NotepadTaskListDelegate::TaskLayout taskLayout(int row) const;

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;
    std::vector<AccessibleRowPart> accessibleRowParts(int row) const override;

signals:
    // A click on the row (or a screen reader's press).
    void rowActivated(int row);
    void unpinRequested(const QString& conversationId);
    // Before the drag runs, so that whatever the bar shows meanwhile is there for its first move.
    void taskDragStarted(const QString& conversationId);
    // After the drop (`accepted`: a row took the task, whose move is under way) or the cancel.
    void taskDragEnded(bool accepted);

protected:
    void rowsChanged() override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    const ConversationListOrderRecord* taskAt(int row) const;
    // The task row whose pin lies under `point`, or -1.
    int pinRowAt(const QPoint& point) const;
    void followPointer(const QPoint& point);

    NotepadTaskListModel& model_;
    NotepadTaskListExtents extents_;
    NotepadTaskListDelegate* delegate_;
    OverflowTextHoverHint* titleHint_;
    QPersistentModelIndex pressedIndex_;
    QPoint pressPosition_;
    bool canUnpin_ = false;
    // The release that ends a drag, or a press on a pin, is not a click on the row under it.
    bool swallowRelease_ = false;
};

} // namespace quillory
