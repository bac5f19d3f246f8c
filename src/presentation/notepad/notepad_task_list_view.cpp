#include "presentation/notepad/notepad_task_list_view.h"

#include "presentation/notepad/notepad_task_drag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <memory>
#include <utility>

namespace quillory {

NotepadTaskListView::NotepadTaskListView(QWidget* parent)
    : QListView(parent)
{
}

void NotepadTaskListView::mousePressEvent(QMouseEvent* event)
{
    pressedIndex_ = QPersistentModelIndex();
    swallowRelease_ = false;
    if (event->button() == Qt::LeftButton && model() != nullptr) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && model()->flags(index).testFlag(Qt::ItemIsDragEnabled)) {
            pressedIndex_ = index;
            pressPosition_ = event->position().toPoint();
        }
    }
    QListView::mousePressEvent(event);
}

void NotepadTaskListView::mouseMoveEvent(QMouseEvent* event)
{
    // While a task row is held the moves are the drag's, never the view's drag selection.
    if (pressedIndex_.isValid() && event->buttons().testFlag(Qt::LeftButton)) {
        if (dragEnabled() &&
            (event->position().toPoint() - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
            startDrag(model()->supportedDragActions());
        }
        return;
    }
    QListView::mouseMoveEvent(event);
}

void NotepadTaskListView::mouseReleaseEvent(QMouseEvent* event)
{
    pressedIndex_ = QPersistentModelIndex();
    if (std::exchange(swallowRelease_, false)) {
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void NotepadTaskListView::startDrag(Qt::DropActions supportedActions)
{
    const QPersistentModelIndex index = std::exchange(pressedIndex_, QPersistentModelIndex());
    if (!index.isValid() || !supportedActions.testFlag(Qt::MoveAction) ||
        !model()->flags(index).testFlag(Qt::ItemIsDragEnabled)) {
        return;
    }
    std::unique_ptr<QMimeData> data(model()->mimeData({index}));
    const std::optional<QString> conversationId = notepad_task_drag::conversationIdOf(data.get());
    if (!conversationId) {
        return;
    }
    swallowRelease_ = true;
    // The window is the drag's source, not the view: the drop is the model's (a move to the row's
    // project), never the view's own reordering of the rows it dragged.
    auto* drag = new QDrag(window());
    const QRect row = visualRect(index);
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(pressPosition_ - row.topLeft());
    drag->setMimeData(data.release());
    // The drag's start rebuilds the rows (a group for every project), so nothing of the pressed
    // row is read from here on.
    emit taskDragStarted(*conversationId);
    QPointer<NotepadTaskListView> self(this);
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    drag->deleteLater();
    if (!self.isNull()) {
        setState(NoState);
        emit taskDragEnded(result == Qt::MoveAction);
    }
}

} // namespace quillory
