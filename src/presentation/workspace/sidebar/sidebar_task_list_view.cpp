/*
 * Shows the task list with exact row heights and turns pointer and accessibility input into
 * signals, leaving the tasks themselves to the receivers. The model supplies the rows, the extents
 * their heights, and the delegate the rectangles of tile, title and pin against which clicks are
 * tested. Changed rows or a changed layout go through rowsChanged(), which renews the geometry
 * before the repaint. A mouse press only notes its row; the release decides whether it was a
 * click, and clickRow() then picks the signal, for activateRow() as well.
 */
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "core/dialog_status.h"
#include "core/utils/time_utils.h"
#include "presentation/widgets/overflow_text_hover_hint.h"
#include "presentation/workspace/sidebar/conversation_tile_delegate.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory {

using Kind = ConversationListEntry::Kind;

// The base class is built before the extents_ member it is handed, so its constructor may keep the
// reference but not use it.
SidebarTaskListView::SidebarTaskListView(SidebarEntryListModel& model, QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = SidebarListExtents::kListPadding, .gapsBelongToRows = true}, parent)
    , model_(model)
    , extents_(model)
    , delegate_(new ConversationTileDelegate(extents_, this))
    , titleHint_(new OverflowTextHoverHint(*viewport(), OverflowTextHoverHint::Placement::above))
{
    setObjectName(QStringLiteral("workspaceSidebarConversationList"));
    setAccessibleName(QStringLiteral("Tasks"));
    setItemDelegate(delegate_);
    setModel(&model);
    followModel(model);
}

SidebarTaskListView::~SidebarTaskListView() = default;

void SidebarTaskListView::setRowLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                                       const WorkspaceQuickSearchService* quickSearch)
{
    // The search service goes to both the extents and the delegate, so that the heights measured
    // and the text painted follow the same search. No model signal tells of such a change, hence
    // the explicit rowsChanged().
    extents_.setLayout(std::move(metrics), showDescriptions, showProjectRow, quickSearch);
    delegate_->setQuickSearch(quickSearch);
    rowsChanged();
}

void SidebarTaskListView::rowsChanged()
{
    // The extents follow the model's row signals themselves (connected before these), measuring
    // again only the tiles whose rows changed.
    clampHoveredRow();
    // The title under the pointer may have changed or moved; the next move of the pointer asks again.
    titleHint_->leave();
    // The scroll range must fit the new heights before anything is painted with them.
    updateGeometries();
    viewport()->update();
    // Once per turn of the event loop: a rebuild changes many rows one signal at a time.
    if (!chosenRowFollowPending_) {
        chosenRowFollowPending_ = true;
        // The chosen row is looked up when the call runs, not when it is queued, so it is the row
        // after the whole rebuild; -1 stands for no choice. With this view as context, the call is
        // discarded if the view is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Reset before following the row, so that a change of rows caused by that can
                // queue another call.
                chosenRowFollowPending_ = false;
                const std::optional<QString>& chosen = model_.selectedConversationId();
                followChosenRow(chosen ? model_.rowOfConversation(*chosen) : -1);
            },
            Qt::QueuedConnection);
    }
}

// Alignment 0 puts the row at the top of the viewport, 1 at the bottom. For a row top at 1000, a
// viewport of 400 and a row of 60 the slack is 340, giving offsets of 1000 for 0, 830 for 0.5 and
// 660 for 1. The clamp keeps rows near either end within the scroll range.
int SidebarTaskListView::revealOffset(int row, double alignment) const
{
    const int padding = SidebarListExtents::kListPadding;
    const int top = leadingExtent() + padding + extents_.rowOffset(row);
    const int slack = viewport()->height() - extents_.entryExtent(row);
    const int target = int(std::lround(top - alignment * slack));
    return std::clamp(target, 0, maximumScrollOffset());
}

bool SidebarTaskListView::isRowFullyVisible(int row) const
{
    // The row is in full view between the offsets that put it at the bottom and at the top, 660 to
    // 1000 in the example above. A row taller than the viewport has negative slack, which swaps
    // the two; hence min and max. The half pixel allows for rounding.
    const int first = revealOffset(row, 0);
    const int last = revealOffset(row, 1);
    const double offset = scrollOffset();
    return offset >= std::min(first, last) - 0.5 && offset <= std::max(first, last) + 0.5;
}

bool SidebarTaskListView::isDoneDayBulkMenuTarget(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid()) {
        return false;
    }
    const int row = index.row();
    const auto kind = Kind(index.data(SidebarEntryListModel::KindRole).toInt());
    // A row includes the gap below it, while the entry is only the part that is drawn; telling
    // them apart decides which rule applies.
    const QRect entry = delegate_->entryRect(rowRect(row), row);
    if (entry.contains(viewportPoint)) {
        if (kind == Kind::doneDaySeparator) {
            return true;
        }
        return kind == Kind::statusSeparator &&
               index.data(SidebarEntryListModel::StatusRole).toString() == QLatin1String("DONE");
    }
    // The gap below the entry: between two tasks of the finished group.
    const QModelIndex next = model_.index(row + 1);
    // Pinned tasks do not count even when they are DONE. After the last row the next index is
    // invalid and fails the test, so the gap there is no target.
    const auto isDoneTask = [](const QModelIndex& i) {
        return i.isValid() && Kind(i.data(SidebarEntryListModel::KindRole).toInt()) == Kind::task &&
               i.data(SidebarEntryListModel::StatusRole).toString() == QLatin1String("DONE") &&
               !i.data(SidebarEntryListModel::PinnedRole).toBool();
    };
    return isDoneTask(index) && isDoneTask(next);
}

void SidebarTaskListView::updateGeometries()
{
    // The width comes first because the row heights may depend on it, and the base class derives
    // the scroll range from those heights.
    extents_.setRowWidth(viewport()->width() - 2 * SidebarListExtents::kListPadding);
    ExactExtentItemView::updateGeometries();
}

void SidebarTaskListView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void SidebarTaskListView::paintEvent(QPaintEvent* event)
{
    if (model_.rowCount() == 0) {
        return;
    }
    // Read at every paint: the theme sets the palette after the view is built and when it changes.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    // A scroll area's contents have to be painted on its viewport, not on the view itself.
    QPainter painter(viewport());
    paintRowsIn(painter, event->rect());
}

void SidebarTaskListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool isTask = index.isValid() && index.data(SidebarEntryListModel::KindRole).toInt() == int(Kind::task);
    // Only tasks take the hover state; over a separator or empty space it is cleared.
    setHoveredRow(isTask ? index.row() : -1);
    followTitleHint(index, event->position().toPoint());
    // Priority separators keep the arrow cursor because clickRow() does nothing for them.
    const bool clickable =
        index.isValid() && index.data(SidebarEntryListModel::KindRole).toInt() != int(Kind::prioritySeparator);
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SidebarTaskListView::leaveEvent(QEvent* event)
{
    titleHint_->leave();
    setHoveredRow(-1);
    QAbstractItemView::leaveEvent(event);
}

void SidebarTaskListView::mousePressEvent(QMouseEvent* event)
{
    // Holds only while the right button is the sole one down, and applies anywhere in the
    // viewport, empty space included. On a task's tile the menu signal below follows as well, so a
    // receiver of both has to expect two signals for one press.
    if (event->buttons() == Qt::RightButton) {
        emit secondaryPressed(event->position().toPoint(), event->globalPosition().toPoint());
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Stays -1 for other buttons and for empty space, which the release reads as no row pressed.
    pressedRow_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    // The base handler is not called, so Qt's own selection and dragging do not start from a
    // press.
    event->accept();
    if (event->button() == Qt::RightButton && index.isValid() &&
        Kind(index.data(SidebarEntryListModel::KindRole).toInt()) == Kind::task &&
        delegate_->entryRect(rowRect(index.row()), index.row()).contains(event->position().toPoint())) {
        emit conversationContextMenuRequested(index.data(SidebarEntryListModel::ConversationIdRole).toString(),
                                              event->position().toPoint());
    }
}

void SidebarTaskListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // Taken and reset in one step, whichever button was released, so an old press cannot pair with
    // a later release.
    const int pressed = std::exchange(pressedRow_, -1);
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool onEntry = index.isValid() && delegate_->entryRect(rowRect(index.row()), index.row()).contains(point);
    if (!onEntry) {
        // Pressed and released on empty space (or on the padding of one row), not dragged off a tile.
        if (pressed == -1 || (index.isValid() && index.row() == pressed)) {
            emit backgroundClicked();
        }
        return;
    }
    // Press and release must meet on the same row: pressing row 3 and releasing on the tile of row
    // 5 does nothing. The press may have been in the gap of that row, since only the release is
    // tested against the tile.
    if (index.row() == pressed) {
        clickRow(index.row(), point);
    }
}

// Takes a point in viewport coordinates, which matters only for tasks, where it separates the pin
// from the rest of the tile.
void SidebarTaskListView::clickRow(int row, const QPoint& point)
{
    const QModelIndex index = model_.index(row);
    switch (Kind(index.data(SidebarEntryListModel::KindRole).toInt())) {
    case Kind::task: {
        // The id is copied out and the index is not used after the signal, because a receiver may
        // rebuild the list.
        const QString id = index.data(SidebarEntryListModel::ConversationIdRole).toString();
        if (delegate_->pinRect(rowRect(row), index).contains(point)) {
            emit pinClicked(id);
        } else {
            emit conversationClicked(id);
        }
        return;
    }
    case Kind::statusSeparator:
        emit statusSeparatorClicked(index.data(SidebarEntryListModel::StatusRole).toString());
        return;
    case Kind::doneDaySeparator:
        emit doneDaySeparatorClicked(index.data(SidebarEntryListModel::DayKeyRole).toString());
        return;
    case Kind::prioritySeparator:
        return;
    }
}

QString SidebarTaskListView::accessibleRowName(int row) const
{
    const QModelIndex index = model_.index(row);
    const auto data = [&](int role) { return index.data(role); };
    // Parts are gathered first and joined at the end, for example "Done, 4, collapsed" for a
    // folded status group with four tasks.
    QStringList parts;
    switch (Kind(data(SidebarEntryListModel::KindRole).toInt())) {
    case Kind::task: {
        // A conflict copy is told from its original, as its tile's label tells it.
        parts << data(SidebarEntryListModel::TitleRole).toString()
              << data(SidebarEntryListModel::ConflictCopyLabelRole).toString()
              << DialogStatus::displayLabel(data(SidebarEntryListModel::StatusRole).toString())
              << data(SidebarEntryListModel::ProjectNameRole).toString()
              << time_utils::formatRelativeTime(data(SidebarEntryListModel::LastActivityAtRole).toLongLong());
        const qint64 open = data(SidebarEntryListModel::OpenDialogCountRole).toLongLong();
        // An open count of zero is not mentioned, so that the spoken name stays short.
        if (open > 0) {
            parts << QString::number(open) + QStringLiteral(" open");
        }
        if (data(SidebarEntryListModel::PinnedRole).toBool()) {
            parts << QStringLiteral("pinned");
        }
        break;
    }
    case Kind::statusSeparator:
        parts << DialogStatus::displayLabel(data(SidebarEntryListModel::StatusRole).toString())
              << QString::number(data(SidebarEntryListModel::CountRole).toInt());
        break;
    case Kind::prioritySeparator:
        parts << QStringLiteral("Priority ") + QString::number(data(SidebarEntryListModel::PriorityRole).toLongLong());
        break;
    case Kind::doneDaySeparator:
        parts << data(Qt::DisplayRole).toString();
        break;
    }
    if (data(SidebarEntryListModel::CollapsedRole).toBool()) {
        parts << QStringLiteral("collapsed");
    }
    // A task may lack a conflict label or a project name; dropping the empty parts avoids doubled
    // commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

bool SidebarTaskListView::isAccessibleRowSelected(int row) const
{
    // The selection lives in the model's role, not in Qt's selection model, so this agrees with
    // the chosen row that rowsChanged() follows.
    return model_.index(row).data(SidebarEntryListModel::SelectedRole).toBool();
}

bool SidebarTaskListView::activateRow(int row)
{
    // The range is tested before the row is read. False tells the caller that nothing was
    // activated, as for a priority separator, which has no action.
    if (row < 0 || row >= model_.rowCount() ||
        Kind(model_.index(row).data(SidebarEntryListModel::KindRole).toInt()) == Kind::prioritySeparator) {
        return false;
    }
    // The middle of the row's title: a click on the tile itself, never on its pin.
    clickRow(row, delegate_->entryRect(rowRect(row), row).topLeft() + QPoint(1, 1));
    return true;
}

std::vector<AccessibleRowPart> SidebarTaskListView::accessibleRowParts(int row) const
{
    const QModelIndex index = model_.index(row);
    const QRect pin = delegate_->pinRect(rowRect(row), index);
    // Without a pin the rectangle is empty and the row offers no part of its own to press.
    if (pin.isEmpty()) {
        return {};
    }
    const QString id = index.data(SidebarEntryListModel::ConversationIdRole).toString();
    // The action keeps the conversation's id rather than its row, since the rows may have moved by
    // the time it is pressed. The cast is needed because this method is const while emitting the
    // signal is not.
    return {
        {.role = QAccessible::Button, .name = QStringLiteral("Unpin conversation"), .rect = pin, .press = [this, id] {
             emit const_cast<SidebarTaskListView*>(this)->pinClicked(id);
         }}};
}

bool SidebarTaskListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A cut-off title has its own hint with its own delay; Qt's tooltip shows nothing here.
        event->accept();
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

void SidebarTaskListView::scrollContentsBy(int dx, int dy)
{
    // The title under the pointer moved away with its row.
    titleHint_->leave();
    ExactExtentItemView::scrollContentsBy(dx, dy);
}

void SidebarTaskListView::followTitleHint(const QModelIndex& index, const QPoint& point)
{
    // Separators have no title to complete, so moving onto one ends the hint, as does empty space.
    if (!index.isValid() || Kind(index.data(SidebarEntryListModel::KindRole).toInt()) != Kind::task) {
        titleHint_->leave();
        return;
    }
    const QRect row = rowRect(index.row());
    const QRect title = delegate_->titleRect(row, index);
    if (!title.contains(point)) {
        titleHint_->leave();
        return;
    }
    // The delegate's verdict on whether the title is cut off goes along with the full text, so the
    // hint can tell a shortened title from one already readable.
    titleHint_->hover(title, index.data(SidebarEntryListModel::TitleRole).toString(),
                      delegate_->isTitleElided(row, index));
}

} // namespace quillory
