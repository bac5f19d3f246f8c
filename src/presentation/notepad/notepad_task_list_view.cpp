/*
 * Turns pointer, drag and screen reader input on the task bar's rows into signals, and keeps the
 * delegate's look in step. Rows are read from the model by number through taskAt, whose pointer
 * leads into the model's own list. A press either acts on a pin at once or is kept in
 * pressedIndex_, from which a long enough move starts the drag; swallowRelease_ then keeps the
 * following release from counting as a click. Pin highlight and drag fading live in the delegate's
 * Look, which is copied, changed in one field and set back whole.
 */
#include "presentation/notepad/notepad_task_list_view.h"

#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_drag_card.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/widgets/overflow_text_hover_hint.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <memory>
#include <utility>

namespace quillory {

NotepadTaskListView::NotepadTaskListView(NotepadTaskListModel& model, QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = kPadding, .gapsBelongToRows = true, .revealMargin = 0}, parent)
    , model_(model)
    , extents_(model)
    , delegate_(new NotepadTaskListDelegate(this))
    , titleHint_(new OverflowTextHoverHint(*viewport(), OverflowTextHoverHint::Placement::above))
{
    setItemDelegate(delegate_);
    setModel(&model);
    followModel(model);
    extents_.remeasure();
}

// Replaces the whole look, so a caller that means to change one field starts from a copy of
// delegate().look(); otherwise it would drop the hovered pin or the drag source.
void NotepadTaskListView::setLook(const NotepadTaskListDelegate::Look& look)
{
    delegate_->setLook(look);
    viewport()->update();
}

// Null for a row that is not a task or does not exist. A task row must have its record set, as it
// is dereferenced unchecked. The pointer is good only until the model's rows are replaced.
const ConversationListOrderRecord* NotepadTaskListView::taskAt(int row) const
{
    const NotepadTaskBarRow* entry = model_.rowAt(row);
    return entry != nullptr && entry->kind == NotepadTaskBarRow::Kind::task ? &*entry->record : nullptr;
}

NotepadTaskListDelegate::TaskLayout NotepadTaskListView::taskLayout(int row) const
{
    const ConversationListOrderRecord* record = taskAt(row);
    if (record == nullptr) {
        return {};
    }
    return NotepadTaskListDelegate::taskLayout(rowRect(row), *record, font(), isAccessibleRowSelected(row),
                                               delegate_->look().showPriority);
}

// With priorities shown, a pinned task titled Plan with priority 2 reads as "Plan, pinned,
// priority 2, " followed by its subtitle. Other rows use the text the model gives them.
QString NotepadTaskListView::accessibleRowName(int row) const
{
    const ConversationListOrderRecord* record = taskAt(row);
    if (record == nullptr) {
        return model_.index(row).data(Qt::AccessibleTextRole).toString();
    }
    // The title, then what the row shows beside and below it.
    QStringList parts{record->derivedTitle};
    if (record->pinned) {
        parts << QStringLiteral("pinned");
    }
    if (delegate_->look().showPriority) {
        parts << QStringLiteral("priority ") + QString::number(record->priority);
    }
    parts << NotepadTaskListDelegate::subtitleOf(*record, QDateTime::currentMSecsSinceEpoch());
    return parts.join(QStringLiteral(", "));
}

bool NotepadTaskListView::isAccessibleRowSelected(int row) const
{
    return model_.index(row).data(NotepadTaskListModel::SelectedRole).toBool();
}

// The snippets header and the state row only inform, so they refuse activation and the false tells
// the caller that no signal went out. The remaining kinds, groups included, are passed on by row
// number.
bool NotepadTaskListView::activateRow(int row)
{
    const NotepadTaskBarRow* entry = model_.rowAt(row);
    if (entry == nullptr || entry->kind == NotepadTaskBarRow::Kind::snippetsHeader ||
        entry->kind == NotepadTaskBarRow::Kind::state) {
        return false;
    }
    emit rowActivated(row);
    return true;
}

// Offers the pin under the same conditions as pinRowAt, so a screen reader can unpin exactly when
// the mouse can.
std::vector<AccessibleRowPart> NotepadTaskListView::accessibleRowParts(int row) const
{
    const ConversationListOrderRecord* record = taskAt(row);
    if (record == nullptr || !record->pinned || !canUnpin_) {
        return {};
    }
    // The id is copied into the press handler because the row number and the record may belong to
    // another task by the time the part is pressed.
    const QString id = record->id;
    auto* self = const_cast<NotepadTaskListView*>(this);
    return {{.role = QAccessible::Button,
             .name = QStringLiteral("Unpin conversation"),
             .rect = taskLayout(row).pin,
             .press = [self, id] { emit self->unpinRequested(id); }}};
}

void NotepadTaskListView::rowsChanged()
{
    // The heights are measured again first, since the geometry update below works from them.
    extents_.remeasure();
    clampHoveredRow();
    NotepadTaskListDelegate::Look look = delegate_->look();
    // The old number may now name a different task, so the pin highlight is dropped until the next
    // pointer move. The other fields stay, which keeps the dragged row faded when the start of a
    // drag rebuilds the rows.
    look.hoveredPinRow = -1;
    delegate_->setLook(look);
    titleHint_->leave();
    updateGeometries();
    viewport()->update();
}

void NotepadTaskListView::updateGeometries()
{
    // The row width has to be set before the base lays out its geometry, or that would use heights
    // measured for the old width. With a padding of 0 a viewport 240 wide gives rows 240 wide.
    extents_.setRowWidth(viewport()->width() - 2 * kPadding);
    ExactExtentItemView::updateGeometries();
}

void NotepadTaskListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    paintRowsIn(painter, event->rect());
}

int NotepadTaskListView::pinRowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const ConversationListOrderRecord* record = index.isValid() ? taskAt(index.row()) : nullptr;
    if (record == nullptr || !record->pinned || !canUnpin_) {
        return -1;
    }
    return taskLayout(index.row()).pin.contains(point) ? index.row() : -1;
}

// Brings hover row, pin highlight, cursor and title hint in line with the pointer. The delegate's
// look is set again only when the pin row changes, so moving within one pin causes no extra
// repaint from here.
void NotepadTaskListView::followPointer(const QPoint& point)
{
    const QModelIndex index = indexAt(point);
    setHoveredRow(index.isValid() ? index.row() : -1);
    NotepadTaskListDelegate::Look look = delegate_->look();
    const int pinRow = pinRowAt(point);
    if (pinRow != look.hoveredPinRow) {
        look.hoveredPinRow = pinRow;
        delegate_->setLook(look);
        viewport()->update();
    }
    viewport()->setCursor(pinRow >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const ConversationListOrderRecord* record = index.isValid() ? taskAt(index.row()) : nullptr;
    if (record == nullptr) {
        titleHint_->leave();
        return;
    }
    const NotepadTaskListDelegate::TaskLayout layout = taskLayout(index.row());
    // The hint reacts to the room of the title alone, not to the rest of the row.
    if (layout.titleRoom.contains(point)) {
        titleHint_->hover(layout.titleRoom, record->derivedTitle, layout.titleElided);
    } else {
        titleHint_->leave();
    }
}

void NotepadTaskListView::mousePressEvent(QMouseEvent* event)
{
    // Both are left over from the previous press if its release never arrived here, as can happen
    // after a drag.
    pressedIndex_ = QPersistentModelIndex();
    swallowRelease_ = false;
    titleHint_->leave();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A pin acts on the press itself and never reaches the base class, so no selection or drag
        // can begin from it.
        if (const int pinRow = pinRowAt(point); pinRow >= 0) {
            // The pin unpins; the row under it is not selected.
            swallowRelease_ = true;
            emit unpinRequested(taskAt(pinRow)->id);
            return;
        }
        const QModelIndex index = indexAt(point);
        // Only a row the model lets be dragged is remembered; for others the moves stay with the
        // base view. The index is persistent, so it follows the row when the model shifts it and
        // turns invalid when the row goes away.
        if (index.isValid() && model()->flags(index).testFlag(Qt::ItemIsDragEnabled)) {
            pressedIndex_ = index;
            pressPosition_ = point;
        }
    }
    ExactExtentItemView::mousePressEvent(event);
}

void NotepadTaskListView::mouseMoveEvent(QMouseEvent* event)
{
    // While a task row is held the moves are the drag's, never the view's drag selection.
    if (pressedIndex_.isValid() && event->buttons().testFlag(Qt::LeftButton)) {
        // The distance adds both axes: with a start distance of 10, moving 6 across and 4 down
        // begins the drag.
        if (dragEnabled() &&
            (event->position().toPoint() - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
            startDrag(model()->supportedDragActions());
        }
        return;
    }
    // Hover follows the pointer only while no button is held.
    if (event->buttons() == Qt::NoButton) {
        followPointer(event->position().toPoint());
    }
    ExactExtentItemView::mouseMoveEvent(event);
}

void NotepadTaskListView::mouseReleaseEvent(QMouseEvent* event)
{
    pressedIndex_ = QPersistentModelIndex();
    // Reading and clearing in one step swallows a single release; the next one is an ordinary
    // click again.
    if (std::exchange(swallowRelease_, false)) {
        return;
    }
    ExactExtentItemView::mouseReleaseEvent(event);
}

void NotepadTaskListView::leaveEvent(QEvent* event)
{
    setHoveredRow(-1);
    titleHint_->leave();
    NotepadTaskListDelegate::Look look = delegate_->look();
    if (look.hoveredPinRow >= 0) {
        look.hoveredPinRow = -1;
        delegate_->setLook(look);
        viewport()->update();
    }
    ExactExtentItemView::leaveEvent(event);
}

bool NotepadTaskListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A cut title has its own hint with its own delay; Qt's tooltip shows nothing here.
        event->accept();
        return true;
    }
    return ExactExtentItemView::viewportEvent(event);
}

void NotepadTaskListView::scrollContentsBy(int dx, int dy)
{
    // The title under the pointer moved away with its row.
    titleHint_->leave();
    ExactExtentItemView::scrollContentsBy(dx, dy);
}

void NotepadTaskListView::startDrag(Qt::DropActions supportedActions)
{
    // Taking the index out of the member means further moves cannot start a second drag from the
    // same press.
    const QPersistentModelIndex index = std::exchange(pressedIndex_, QPersistentModelIndex());
    if (!index.isValid() || !supportedActions.testFlag(Qt::MoveAction) ||
        !model()->flags(index).testFlag(Qt::ItemIsDragEnabled)) {
        return;
    }
    // The data is owned here until the drag takes it, so the early return below frees it.
    std::unique_ptr<QMimeData> data(model()->mimeData({index}));
    const std::optional<QString> conversationId = notepad_task_drag::conversationIdOf(data.get());
    const ConversationListOrderRecord* record = taskAt(index.row());
    if (!conversationId || record == nullptr) {
        return;
    }
    // Set only once the drag is certain; a press that ends without a drag must still count as a
    // click.
    swallowRelease_ = true;
    titleHint_->leave();
    // The window is the drag's source, not the view: the drop is the model's (a move to the row's
    // project), never the view's own reordering of the rows it dragged.
    auto* drag = new QDrag(window());
    // The card is drawn before taskDragStarted goes out, because the record points into rows which
    // that signal may replace.
    const QPixmap card = NotepadTaskDragCard::render(*record, *this);
    drag->setPixmap(card);
    // The offset of the press within its row: a press at (30, 70) on a row whose corner is at (0,
    // 60) gives (30, 10).
    drag->setHotSpot(NotepadTaskDragCard::hotSpot(card, pressPosition_ - visualRect(index).topLeft()));
    drag->setMimeData(data.release());
    NotepadTaskListDelegate::Look look = delegate_->look();
    look.dragSourceId = *conversationId;
    setLook(look);
    // The drag's start rebuilds the rows (a group for every project), so nothing of the pressed
    // row is read from here on.
    emit taskDragStarted(*conversationId);
    // exec runs its own event loop until the drop or the cancel, and the view may be destroyed in
    // that time, so its members are touched afterwards only if it still exists.
    QPointer<NotepadTaskListView> self(this);
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    drag->deleteLater();
    if (!self.isNull()) {
        // The base view saw the press but not its release, so its interaction state is reset by
        // hand.
        setState(NoState);
        // Read anew, since rowsChanged may have altered the look during the drag and the earlier
        // copy would undo that.
        look = delegate_->look();
        look.dragSourceId.clear();
        setLook(look);
        emit taskDragEnded(result == Qt::MoveAction);
    }
}

} // namespace quillory
