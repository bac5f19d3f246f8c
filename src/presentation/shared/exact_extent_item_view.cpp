#include "presentation/shared/exact_extent_item_view.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/quillory_accessible_factory.h"
#include "presentation/shared/fitted_row_extents.h"

#include <QAccessible>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace quillory {

ExactExtentItemView::ExactExtentItemView(const RowExtents& extents, Geometry geometry, QWidget* parent)
    : ExactExtentItemView(extents, nullptr, geometry, parent)
{
}

ExactExtentItemView::ExactExtentItemView(FittedRowExtents& extents, Geometry geometry, QWidget* parent)
    : ExactExtentItemView(extents, &extents, geometry, parent)
{
}

ExactExtentItemView::ExactExtentItemView(const RowExtents& extents, FittedRowExtents* fitted, Geometry geometry,
                                         QWidget* parent)
    : QAbstractItemView(parent)
    , extents_(extents)
    , fittedExtents_(fitted)
    , geometry_(geometry)
    , accessibleRows_(new ExactExtentAccessibleRows(*this))
{
    QuilloryAccessibleFactory::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
}

ExactExtentItemView::~ExactExtentItemView()
{
    delete accessibleRows_;
}

void ExactExtentItemView::followModel(QAbstractItemModel& model)
{
    // Rows that come, go or move take their interfaces' places: screen readers ask afresh.
    const auto structureChanged = [this] {
        accessibleRows_->clear();
        rowsChanged();
    };
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(&model, signal, this, structureChanged);
    }
    connect(&model, &QAbstractItemModel::rowsMoved, this, structureChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, structureChanged);
    connect(&model, &QAbstractItemModel::layoutChanged, this, structureChanged);
    // A changed record may change its row's height (a conflict copy, a title with a match).
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { rowsChanged(); });
}

void ExactExtentItemView::prepareReveal(int, ScrollHint) {}

std::vector<AccessibleRowPart> ExactExtentItemView::accessibleRowParts(int) const
{
    return {};
}

int ExactExtentItemView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

int ExactExtentItemView::maximumScrollOffset() const
{
    return verticalScrollBar()->maximum();
}

void ExactExtentItemView::setLeadingExtent(int extent)
{
    extent = std::max(0, extent);
    if (extent == leadingExtent_) {
        return;
    }
    leadingExtent_ = extent;
    updateGeometries();
    viewport()->update();
}

int ExactExtentItemView::verticalOffset() const
{
    return scrollOffset();
}

QRect ExactExtentItemView::entryRect(int row) const
{
    const int padding = geometry_.padding;
    return QRect(padding, leadingExtent_ + padding + extents_.rowOffset(row) - scrollOffset(), extents_.rowWidth(),
                 extents_.entryExtent(row));
}

QRect ExactExtentItemView::rowRect(int row) const
{
    const int padding = geometry_.padding;
    return QRect(padding, leadingExtent_ + padding + extents_.rowOffset(row) - scrollOffset(), extents_.rowWidth(),
                 extents_.rowHeight(row));
}

QRect ExactExtentItemView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= extents_.rowCount()) {
        return {};
    }
    return geometry_.gapsBelongToRows ? rowRect(index.row()) : entryRect(index.row());
}

int ExactExtentItemView::rowAtViewportY(int y) const
{
    return extents_.rowAt(y - leadingExtent_ - geometry_.padding + scrollOffset());
}

QModelIndex ExactExtentItemView::indexAt(const QPoint& point) const
{
    // Qt asks while the view is being constructed, before the subclass has given its model: the
    // extents may not exist yet, and there are no rows to find.
    if (model() == nullptr || model()->rowCount() == 0) {
        return {};
    }
    const int padding = geometry_.padding;
    if (point.x() < padding || point.x() >= padding + extents_.rowWidth()) {
        return {};
    }
    const int row = rowAtViewportY(point.y());
    if (row < 0 || !visualRect(model()->index(row, 0)).contains(point)) {
        return {};
    }
    return model()->index(row, 0);
}

void ExactExtentItemView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) {
        return;
    }
    prepareReveal(index.row(), hint);
    updateScrollRange();
    const int top = leadingExtent_ + geometry_.padding + extents_.rowOffset(index.row());
    const int bottom = top + extents_.entryExtent(index.row());
    const int height = viewport()->height();
    const int margin = geometry_.revealMargin;
    int target = scrollOffset();
    switch (hint) {
    case PositionAtTop:
        target = top - margin;
        break;
    case PositionAtBottom:
        target = bottom + margin - height;
        break;
    case PositionAtCenter:
        target = (top + bottom - height) / 2;
        break;
    case EnsureVisible:
        if (top < target) {
            target = top - margin;
        } else if (bottom > target + height) {
            target = bottom + margin - height;
        }
        break;
    }
    verticalScrollBar()->setValue(target);
}

void ExactExtentItemView::paintRowsIn(QPainter& painter, const QRect& area)
{
    const int count = model() == nullptr ? 0 : extents_.rowCount();
    if (count == 0) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;
    const int first =
        std::max(0, rowAtViewportY(std::max(leadingExtent_ + geometry_.padding - scrollOffset(), area.top())));
    for (int row = first; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0);
        option.rect = visualRect(index);
        if (option.rect.top() > area.bottom()) {
            break;
        }
        option.state.setFlag(QStyle::State_MouseOver, row == hoveredRow_);
        itemDelegate()->paint(&painter, option, index);
    }
}

void ExactExtentItemView::updateScrollRange()
{
    if (model() == nullptr) {
        // Still being built: the extents may not exist yet.
        return;
    }
    const int content =
        leadingExtent_ + (extents_.rowCount() == 0 ? 0 : extents_.totalExtent() + 2 * geometry_.padding);
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void ExactExtentItemView::updateGeometries()
{
    // Before the subclass gives its model the extents may not exist yet.
    if (fittedExtents_ != nullptr && model() != nullptr) {
        fittedExtents_->setRowWidth(viewport()->width() - 2 * geometry_.padding);
    }
    updateScrollRange();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(24);
    QAbstractItemView::updateGeometries();
}

void ExactExtentItemView::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange && fittedExtents_ != nullptr && model() != nullptr) {
        fittedExtents_->setFont(font());
        updateGeometries();
    }
}

void ExactExtentItemView::setHoveredRow(int row)
{
    if (row == hoveredRow_) {
        return;
    }
    const int previous = std::exchange(hoveredRow_, row);
    if (previous >= 0 && previous < extents_.rowCount()) {
        viewport()->update(rowRect(previous));
    }
    if (row >= 0) {
        viewport()->update(rowRect(row));
    }
}

void ExactExtentItemView::clampHoveredRow()
{
    if (hoveredRow_ >= extents_.rowCount()) {
        hoveredRow_ = -1;
    }
}

void ExactExtentItemView::followChosenRow(int row)
{
    if (model() == nullptr || selectionModel() == nullptr) {
        return;
    }
    const QModelIndex chosen = row >= 0 && row < model()->rowCount() ? model()->index(row, 0) : QModelIndex();
    if (chosen == currentIndex()) {
        return;
    }
    // Qt scrolls to a new current row; the view's reveal rules decide the scrolling instead.
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScrolls);
    if (chosen.isValid()) {
        accessibleRows_->notifySelection(row);
    }
}

void ExactExtentItemView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid() && hasFocus()) {
        accessibleRows_->notifyFocus(current.row());
    }
}

void ExactExtentItemView::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    if (currentIndex().isValid()) {
        accessibleRows_->notifyFocus(currentIndex().row());
    }
}

} // namespace quillory
