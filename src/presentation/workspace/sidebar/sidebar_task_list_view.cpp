#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "presentation/workspace/sidebar/conversation_tile_delegate.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillory {

using Kind = ConversationListEntry::Kind;

SidebarTaskListView::SidebarTaskListView(SidebarEntryListModel& model, QWidget* parent)
    : QAbstractItemView(parent)
    , model_(model)
    , extents_(model)
    , delegate_(new ConversationTileDelegate(extents_, this))
{
    setObjectName(QStringLiteral("workspaceSidebarConversationList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(delegate_);
    setModel(&model);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(&model, signal, this, &SidebarTaskListView::rowsChanged);
    }
    connect(&model, &QAbstractItemModel::rowsMoved, this, &SidebarTaskListView::rowsChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, &SidebarTaskListView::rowsChanged);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &SidebarTaskListView::rowsChanged);
    // A changed record may change its tile's height (a conflict copy, a title with a match).
    connect(&model, &QAbstractItemModel::dataChanged, this, &SidebarTaskListView::rowsChanged);
}

SidebarTaskListView::~SidebarTaskListView() = default;

void SidebarTaskListView::setRowLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                                       const WorkspaceQuickSearchService* quickSearch)
{
    extents_.setLayout(std::move(metrics), showDescriptions, showProjectRow, quickSearch);
    delegate_->setQuickSearch(quickSearch);
    rowsChanged();
}

void SidebarTaskListView::rowsChanged()
{
    // The extents follow the model's row signals themselves (connected before these), measuring
    // again only the tiles whose rows changed.
    if (hoveredRow_ >= model_.rowCount()) {
        hoveredRow_ = -1;
    }
    updateGeometries();
    viewport()->update();
}

int SidebarTaskListView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void SidebarTaskListView::setScrollOffset(int offset)
{
    verticalScrollBar()->setValue(offset);
}

int SidebarTaskListView::maximumScrollOffset() const
{
    return verticalScrollBar()->maximum();
}

int SidebarTaskListView::verticalOffset() const
{
    return scrollOffset();
}

QRect SidebarTaskListView::rowRect(int row) const
{
    const int padding = SidebarListExtents::kListPadding;
    return QRect(padding, padding + extents_.rowOffset(row) - scrollOffset(), extents_.rowWidth(),
                 extents_.rowHeight(row));
}

int SidebarTaskListView::revealOffset(int row, double alignment) const
{
    const int padding = SidebarListExtents::kListPadding;
    const int top = padding + extents_.rowOffset(row);
    const int slack = viewport()->height() - extents_.entryExtent(row);
    const int target = int(std::lround(top - alignment * slack));
    return std::clamp(target, 0, maximumScrollOffset());
}

bool SidebarTaskListView::isRowFullyVisible(int row) const
{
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
    const auto isDoneTask = [](const QModelIndex& i) {
        return i.isValid() && Kind(i.data(SidebarEntryListModel::KindRole).toInt()) == Kind::task &&
               i.data(SidebarEntryListModel::StatusRole).toString() == QLatin1String("DONE") &&
               !i.data(SidebarEntryListModel::PinnedRole).toBool();
    };
    return isDoneTask(index) && isDoneTask(next);
}

QRect SidebarTaskListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return {};
    }
    return rowRect(index.row());
}

void SidebarTaskListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) {
        return;
    }
    const int padding = SidebarListExtents::kListPadding;
    const int top = padding + extents_.rowOffset(index.row());
    const int bottom = top + extents_.entryExtent(index.row());
    const int height = viewport()->height();
    int target = scrollOffset();
    switch (hint) {
    case PositionAtTop:
        target = top;
        break;
    case PositionAtBottom:
        target = bottom - height;
        break;
    case PositionAtCenter:
        target = (top + bottom - height) / 2;
        break;
    case EnsureVisible:
        if (top < target) {
            target = top;
        } else if (bottom > target + height) {
            target = bottom - height;
        }
        break;
    }
    setScrollOffset(target);
}

QModelIndex SidebarTaskListView::indexAt(const QPoint& point) const
{
    const int padding = SidebarListExtents::kListPadding;
    if (point.x() < padding || point.x() >= padding + extents_.rowWidth()) {
        return {};
    }
    const int row = extents_.rowAt(point.y() - padding + scrollOffset());
    return row < 0 ? QModelIndex() : model_.index(row);
}

void SidebarTaskListView::updateGeometries()
{
    extents_.setRowWidth(viewport()->width() - 2 * SidebarListExtents::kListPadding);
    const int content = extents_.totalExtent() + 2 * SidebarListExtents::kListPadding;
    const int height = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, content - height));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(24);
    QAbstractItemView::updateGeometries();
}

void SidebarTaskListView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void SidebarTaskListView::paintEvent(QPaintEvent* event)
{
    const int count = model_.rowCount();
    if (count == 0) {
        return;
    }
    // Read at every paint: the theme sets the palette after the view is built and when it changes.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int padding = SidebarListExtents::kListPadding;
    const int first = std::max(0, extents_.rowAt(std::max(0, area.top() - padding + scrollOffset())));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;
    for (int row = first; row < count; ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > area.bottom()) {
            break;
        }
        option.rect = rect;
        option.state.setFlag(QStyle::State_MouseOver, row == hoveredRow_);
        delegate_->paint(&painter, option, model_.index(row));
    }
}

void SidebarTaskListView::setHoveredRow(int row)
{
    if (row == hoveredRow_) {
        return;
    }
    const int previous = std::exchange(hoveredRow_, row);
    if (previous >= 0 && previous < model_.rowCount()) {
        viewport()->update(rowRect(previous));
    }
    if (row >= 0) {
        viewport()->update(rowRect(row));
    }
}

void SidebarTaskListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool isTask = index.isValid() && index.data(SidebarEntryListModel::KindRole).toInt() == int(Kind::task);
    setHoveredRow(isTask ? index.row() : -1);
    const bool clickable =
        index.isValid() && index.data(SidebarEntryListModel::KindRole).toInt() != int(Kind::prioritySeparator);
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SidebarTaskListView::leaveEvent(QEvent* event)
{
    setHoveredRow(-1);
    QAbstractItemView::leaveEvent(event);
}

void SidebarTaskListView::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::RightButton) {
        emit secondaryPressed(event->position().toPoint(), event->globalPosition().toPoint());
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    pressedRow_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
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
    const int pressed = std::exchange(pressedRow_, -1);
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed) {
        return;
    }
    const QRect entry = delegate_->entryRect(rowRect(index.row()), index.row());
    if (!entry.contains(point)) {
        return;
    }
    switch (Kind(index.data(SidebarEntryListModel::KindRole).toInt())) {
    case Kind::task: {
        const QString id = index.data(SidebarEntryListModel::ConversationIdRole).toString();
        if (delegate_->pinRect(rowRect(index.row()), index).contains(point)) {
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

bool SidebarTaskListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A title cut short shows whole while the pointer rests on it; one that fits shows nothing.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QRect row = rowRect(index.row());
            if (delegate_->titleRect(row, index).contains(help->pos()) && delegate_->isTitleElided(row, index)) {
                // Escaped, so a title is shown as typed and never read as markup.
                QToolTip::showText(help->globalPos(),
                                   QStringLiteral("<qt>%1</qt>")
                                       .arg(index.data(SidebarEntryListModel::TitleRole).toString().toHtmlEscaped()),
                                   viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

} // namespace quillory
