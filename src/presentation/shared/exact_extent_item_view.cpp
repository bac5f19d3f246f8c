#include "presentation/shared/exact_extent_item_view.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/quillory_accessible_factory.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quillory {

ExactExtentItemView::ExactExtentItemView(const RowExtents& extents, Geometry geometry, QWidget* parent)
    : ExactExtentItemView(extents, nullptr, nullptr, geometry, parent)
{
}

ExactExtentItemView::ExactExtentItemView(LazyRowExtents& extents, Geometry geometry, QWidget* parent)
    : ExactExtentItemView(extents, nullptr, &extents, geometry, parent)
{
}

ExactExtentItemView::ExactExtentItemView(const RowExtents& extents, FittedRowExtents* fitted, LazyRowExtents* lazy,
                                         Geometry geometry, QWidget* parent)
    : QAbstractItemView(parent)
    , extents_(extents)
    , fittedExtents_(fitted)
    , lazyExtents_(lazy)
    , geometry_(geometry)
    , accessibleRows_(new ExactExtentAccessibleRows(*this))
{
    if (lazyExtents_ != nullptr) {
        measureTimer_ = new QTimer(this);
        measureTimer_->setSingleShot(true);
        measureTimer_->setInterval(0);
        connect(measureTimer_, &QTimer::timeout, this, &ExactExtentItemView::measureNextBatch);
    }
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
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                rowsDataChanged(topLeft.row(), bottomRight.row());
            });
}

void ExactExtentItemView::rowsDataChanged(int, int)
{
    rowsChanged();
}

void ExactExtentItemView::restartRows(int first, int last)
{
    if (lazyExtents_ == nullptr || model() == nullptr) {
        return;
    }
    keepingTopRow([this, first, last] { lazyExtents_->restartRows(first, last); });
    measureRowsInView();
    scheduleMeasuring();
    viewport()->update();
}

void ExactExtentItemView::prepareReveal(int row, ScrollHint hint)
{
    if (lazyExtents_ == nullptr) {
        return;
    }
    lazyExtents_->measure(row);
    lazyExtents_->measureUpFrom(row - 1, hint == PositionAtTop ? geometry_.padding : viewport()->height());
}

void ExactExtentItemView::setScrollOffset(int offset)
{
    if (lazyExtents_ != nullptr && model() != nullptr) {
        const int height = viewport()->height();
        if (offset >= maximumScrollOffset()) {
            // The last rows sit at the bottom whatever the heights above them.
            lazyExtents_->measureUpFrom(lazyExtents_->rowCount() - 1, height + geometry_.padding);
            updateScrollRange();
            verticalScrollBar()->setValue(maximumScrollOffset());
            return;
        }
        lazyExtents_->measureDownFrom(0, offset - leadingExtent_ + height);
        updateScrollRange();
    }
    verticalScrollBar()->setValue(offset);
}

bool ExactExtentItemView::isViewportLaidOut() const
{
    // A view resized while hidden (or never shown) places its viewport when the resize reaches it,
    // before its first paint: until then the viewport has the size it was made with. Qt clears the
    // flag of a pending resize only once the resize has been handled.
    return handlingResize_ || !testAttribute(Qt::WA_PendingResizeEvent);
}

bool ExactExtentItemView::event(QEvent* event)
{
    if (event->type() != QEvent::Resize) {
        return QAbstractItemView::event(event);
    }
    const bool outer = std::exchange(handlingResize_, true);
    const bool handled = QAbstractItemView::event(event);
    handlingResize_ = outer;
    return handled;
}

void ExactExtentItemView::measureRowsInView()
{
    if (lazyExtents_ == nullptr || model() == nullptr || !isViewportLaidOut()) {
        // Rows measured before the viewport is laid out would be measured again at their width.
        return;
    }
    const int top = scrollOffset() - leadingExtent_ - geometry_.padding;
    const int before = lazyExtents_->totalExtent();
    // The first row in view keeps its top (only rows above it decide it): measuring it and those
    // below moves nothing already on screen, only the end of the range.
    lazyExtents_->measureDownFrom(std::max(0, lazyExtents_->rowAt(std::max(0, top))), top + viewport()->height());
    if (lazyExtents_->totalExtent() != before) {
        updateScrollRange();
    }
}

void ExactExtentItemView::scheduleMeasuring()
{
    if (lazyExtents_ != nullptr && lazyExtents_->estimatedCount() > 0 && !measureTimer_->isActive()) {
        measureTimer_->start();
    }
}

void ExactExtentItemView::measureNextBatch()
{
    if (model() == nullptr || !isViewportLaidOut()) {
        // The resize that lays the viewport out queues the batches again.
        return;
    }
    // The rows on screen first, so the row at the top is measured and stays put below.
    measureRowsInView();
    keepingTopRow([this] {
        // By time rather than by count: a row may cost a text's shaping or next to nothing.
        QElapsedTimer batch;
        batch.start();
        while (lazyExtents_->measureNext(8) > 0 && batch.elapsed() < kIdleMeasureMs) {
        }
    });
    scheduleMeasuring();
}

void ExactExtentItemView::keepingTopRow(const std::function<void()>& change)
{
    const int offset = scrollOffset();
    const int top = offset - leadingExtent_ - geometry_.padding;
    const int anchor = lazyExtents_->rowAt(std::max(0, top));
    const int anchorShift = anchor < 0 ? 0 : offset - lazyExtents_->rowOffset(anchor);
    const int before = lazyExtents_->totalExtent();
    change();
    if (lazyExtents_->totalExtent() != before ||
        (anchor >= 0 && lazyExtents_->rowOffset(anchor) + anchorShift != offset)) {
        // Shrinking the range may clamp the offset on the way: that is no scroll either.
        anchoring_ = offset > 0 && anchor >= 0;
        updateScrollRange();
        if (anchoring_) {
            verticalScrollBar()->setValue(lazyExtents_->rowOffset(anchor) + anchorShift);
        }
        anchoring_ = false;
    }
}

void ExactExtentItemView::scrollContentsBy(int dx, int dy)
{
    if (anchoring_) {
        // The same rows at the same place: nothing to shift on screen.
        return;
    }
    QAbstractItemView::scrollContentsBy(dx, dy);
}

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
    measureRowsInView();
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
    measureRowsInView();
    updateScrollRange();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(24);
    QAbstractItemView::updateGeometries();
    if (model() != nullptr) {
        scheduleMeasuring();
    }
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
