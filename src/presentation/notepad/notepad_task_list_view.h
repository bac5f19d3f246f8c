#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>

namespace quillory {

// The list view of notepad's left task bar. A task row pressed and moved by the drag distance is
// dragged as a notepad task. The view selects nothing (the model paints the selected task), and
// Qt's own drag start only drags the selection, so the view starts the drag from the pressed row
// itself; it says when the drag begins and when it is over, because the bar shows a group for
// every project in between.
class NotepadTaskListView final : public QListView {
    Q_OBJECT

public:
    explicit NotepadTaskListView(QWidget* parent = nullptr);

signals:
    // Before the drag runs, so that whatever the bar shows meanwhile is there for its first move.
    void taskDragStarted(const QString& conversationId);
    // After the drop (`accepted`: a row took the task, whose move is under way) or the cancel.
    void taskDragEnded(bool accepted);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPersistentModelIndex pressedIndex_;
    QPoint pressPosition_;
    // The release that ends a drag is the drag's, not a click on the row under it.
    bool swallowRelease_ = false;
};

} // namespace quillory
