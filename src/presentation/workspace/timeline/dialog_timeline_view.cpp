#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include "presentation/workspace/timeline/dialog_prompt_preview.h"

#include <QHelpEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace quillory {
namespace {

using Part = DialogTimelineDelegate::Part;
using Kind = DialogTimelineEntry::Kind;

constexpr qreal kClickSlop = 4;

bool isButton(Part part)
{
    switch (part) {
    case Part::statusBadge:
    case Part::expandButton:
    case Part::historyButton:
    case Part::deleteButton:
    case Part::reorderButton:
    case Part::copyButton:
    case Part::copyMenuButton:
        return true;
    default:
        return false;
    }
}

} // namespace

DialogTimelineView::DialogTimelineView(DialogTimelineModel& model, QWidget* parent)
    : QAbstractItemView(parent)
    , model_(model)
    , extents_(model, DialogTimelineLayoutMetrics(font()))
    , delegate_(new DialogTimelineDelegate(extents_, this))
    , measureTimer_(new QTimer(this))
{
    measureTimer_->setSingleShot(true);
    measureTimer_->setInterval(0);
    connect(measureTimer_, &QTimer::timeout, this, &DialogTimelineView::measureNextBatch);
    setObjectName(QStringLiteral("workspaceDialogTimelineLazy"));
    setAccessibleName(QStringLiteral("Prompt timeline"));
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
        connect(&model, signal, this, &DialogTimelineView::rowsChanged);
    }
    connect(&model, &QAbstractItemModel::rowsMoved, this, &DialogTimelineView::rowsChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, &DialogTimelineView::rowsChanged);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &DialogTimelineView::rowsChanged);
    connect(&model, &QAbstractItemModel::dataChanged, this, &DialogTimelineView::rowsChanged);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit userScrolled(); });
}

DialogTimelineView::~DialogTimelineView() = default;

void DialogTimelineView::setActiveDialogId(const std::optional<QString>& dialogId)
{
    delegate_->setActiveDialogId(dialogId);
    viewport()->update();
}

void DialogTimelineView::setConversationId(const QString& conversationId)
{
    delegate_->setConversationId(conversationId);
}

void DialogTimelineView::remeasure()
{
    extents_.invalidateMeasurements();
    rowsChanged();
}

void DialogTimelineView::rowsChanged()
{
    extents_.invalidate();
    if (hoveredRow_ >= model_.rowCount()) {
        hoveredRow_ = -1;
    }
    updateGeometries();
    viewport()->update();
}

const DialogTimelineEntry* DialogTimelineView::entryAt(int row) const
{
    return row >= 0 && row < model_.rowCount() ? &model_.at(row) : nullptr;
}

int DialogTimelineView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void DialogTimelineView::setScrollOffset(int offset)
{
    const int height = viewport()->height();
    if (offset >= maximumScrollOffset()) {
        // The last rows sit at the bottom whatever the heights above them.
        extents_.measureUpFrom(extents_.rowCount() - 1, height + DialogTimelineExtents::kPadding);
        updateScrollRange();
        verticalScrollBar()->setValue(maximumScrollOffset());
        return;
    }
    extents_.measureDownFrom(0, offset + height);
    updateScrollRange();
    verticalScrollBar()->setValue(offset);
}

int DialogTimelineView::maximumScrollOffset() const
{
    return verticalScrollBar()->maximum();
}

int DialogTimelineView::verticalOffset() const
{
    return scrollOffset();
}

QRect DialogTimelineView::entryRect(int row) const
{
    const int padding = DialogTimelineExtents::kPadding;
    return QRect(padding, padding + extents_.rowOffset(row) - scrollOffset(), extents_.rowWidth(),
                 extents_.entryExtent(row));
}

int DialogTimelineView::rowOfDialog(const QString& dialogId) const
{
    return model_.rowOf(QStringLiteral("dialog:") + dialogId);
}

std::optional<QRect> DialogTimelineView::globalCardRect(const QString& dialogId) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return std::nullopt;
    }
    const QRect rect = entryRect(row);
    if (!rect.intersects(viewport()->rect())) {
        return std::nullopt;
    }
    return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

std::optional<QRect> DialogTimelineView::globalPartRect(const QString& dialogId, Part part) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return std::nullopt;
    }
    const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(entryRect(row), model_.at(row));
    QRectF rect;
    switch (part) {
    case Part::reorderButton:
        rect = layout.reorderButton;
        break;
    case Part::copyButton:
        rect = layout.copyButton;
        break;
    case Part::copyMenuButton:
        rect = layout.copyMenuButton;
        break;
    case Part::statusBadge:
        rect = layout.statusBadge;
        break;
    case Part::expandButton:
        rect = layout.expandButton;
        break;
    case Part::deleteButton:
        rect = layout.deleteButton;
        break;
    case Part::historyButton:
        rect = layout.historyButton;
        break;
    case Part::text:
        rect = layout.text;
        break;
    default:
        rect = QRectF(layout.card);
        break;
    }
    const QRect local = rect.toAlignedRect();
    if (!local.intersects(viewport()->rect())) {
        return std::nullopt;
    }
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

QRect DialogTimelineView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return {};
    }
    return entryRect(index.row());
}

void DialogTimelineView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) {
        return;
    }
    const int padding = DialogTimelineExtents::kPadding;
    // The row's own height decides the target, and the rows above it in view are measured too
    // (at the top only those in the padding), or they would push it once painted.
    extents_.measure(index.row());
    extents_.measureUpFrom(index.row() - 1, hint == PositionAtTop ? padding : viewport()->height());
    updateScrollRange();
    const int top = padding + extents_.rowOffset(index.row());
    const int bottom = top + extents_.entryExtent(index.row());
    const int height = viewport()->height();
    int target = scrollOffset();
    switch (hint) {
    case PositionAtTop:
        target = top - padding;
        break;
    case PositionAtBottom:
        target = bottom + padding - height;
        break;
    case PositionAtCenter:
        target = (top + bottom - height) / 2;
        break;
    case EnsureVisible:
        if (top < target) {
            target = top - padding;
        } else if (bottom > target + height) {
            target = bottom + padding - height;
        }
        break;
    }
    verticalScrollBar()->setValue(target);
}

QModelIndex DialogTimelineView::indexAt(const QPoint& point) const
{
    const int padding = DialogTimelineExtents::kPadding;
    if (point.x() < padding || point.x() >= padding + extents_.rowWidth()) {
        return {};
    }
    const int row = extents_.rowAt(point.y() - padding + scrollOffset());
    if (row < 0 || !entryRect(row).contains(point)) {
        return {};
    }
    return model_.index(row);
}

void DialogTimelineView::updateGeometries()
{
    extents_.setViewportWidth(viewport()->width());
    measureRowsInView();
    updateScrollRange();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(24);
    QAbstractItemView::updateGeometries();
    scheduleMeasuring();
}

void DialogTimelineView::updateScrollRange()
{
    const int content = model_.rowCount() == 0 ? 0 : extents_.totalExtent() + 2 * DialogTimelineExtents::kPadding;
    verticalScrollBar()->setMaximum(std::max(0, content - viewport()->height()));
}

void DialogTimelineView::measureRowsInView()
{
    const int padding = DialogTimelineExtents::kPadding;
    const int top = scrollOffset() - padding;
    const int before = extents_.totalExtent();
    // The first row in view keeps its top (only rows above it decide it): measuring it and those
    // below moves nothing already on screen, only the end of the range.
    extents_.measureDownFrom(std::max(0, extents_.rowAt(std::max(0, top))), top + viewport()->height());
    if (extents_.totalExtent() != before) {
        updateScrollRange();
    }
}

void DialogTimelineView::scheduleMeasuring()
{
    if (extents_.estimatedCount() > 0 && !measureTimer_->isActive()) {
        measureTimer_->start();
    }
}

void DialogTimelineView::measureNextBatch()
{
    // The rows on screen first, so the row at the top is measured and stays put below.
    measureRowsInView();
    const int padding = DialogTimelineExtents::kPadding;
    const int offset = scrollOffset();
    const int anchor = extents_.rowAt(std::max(0, offset - padding));
    const int anchorShift = anchor < 0 ? 0 : offset - extents_.rowOffset(anchor);
    const int before = extents_.totalExtent();
    extents_.measureNext(kMeasureBatch);
    if (extents_.totalExtent() != before) {
        // Shrinking the range may clamp the offset on the way: that is no scroll either.
        anchoring_ = offset > 0 && anchor >= 0;
        updateScrollRange();
        if (anchoring_) {
            verticalScrollBar()->setValue(extents_.rowOffset(anchor) + anchorShift);
        }
        anchoring_ = false;
    }
    scheduleMeasuring();
}

void DialogTimelineView::scrollContentsBy(int dx, int dy)
{
    if (anchoring_) {
        // The same rows at the same place: nothing to shift on screen.
        return;
    }
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void DialogTimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void DialogTimelineView::paintEvent(QPaintEvent* event)
{
    const int count = model_.rowCount();
    if (count == 0) {
        return;
    }
    // Read at every paint: the theme sets the palette after the view is built and when it changes.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    measureRowsInView();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int padding = DialogTimelineExtents::kPadding;
    const int first = std::max(0, extents_.rowAt(std::max(0, area.top() - padding + scrollOffset())));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;
    for (int row = first; row < count; ++row) {
        const QRect rect = entryRect(row);
        if (rect.top() > area.bottom()) {
            break;
        }
        if (rect.bottom() < area.top()) {
            continue;
        }
        option.rect = rect;
        option.state.setFlag(QStyle::State_MouseOver, row == hoveredRow_);
        delegate_->paint(&painter, option, model_.index(row));
    }
}

void DialogTimelineView::setHoveredRow(int row)
{
    if (row == hoveredRow_) {
        return;
    }
    const int previous = std::exchange(hoveredRow_, row);
    if (previous >= 0 && previous < model_.rowCount()) {
        viewport()->update(entryRect(previous));
    }
    if (row >= 0) {
        viewport()->update(entryRect(row));
    }
}

void DialogTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    setHoveredRow(entry != nullptr && entry->kind == Kind::dialog ? index.row() : -1);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (entry != nullptr && entry->kind == Kind::dialog) {
        const Part part = delegate_->partAt(entryRect(index.row()), *entry, point);
        cursor = part == Part::text ? Qt::IBeamCursor : isButton(part) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    } else if (entry != nullptr && entry->kind == Kind::notes) {
        cursor =
            delegate_->notesLinkAt(entryRect(index.row()), *entry, point) ? Qt::PointingHandCursor : Qt::IBeamCursor;
    }
    viewport()->setCursor(cursor);
}

void DialogTimelineView::leaveEvent(QEvent* event)
{
    setHoveredRow(-1);
    QAbstractItemView::leaveEvent(event);
}

void DialogTimelineView::wheelEvent(QWheelEvent* event)
{
    emit userScrolled();
    QAbstractItemView::wheelEvent(event);
}

void DialogTimelineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    event->accept();
    pressedRow_ = -1;
    pressedPart_ = Part::none;
    if (entry == nullptr) {
        return;
    }
    const bool primaryOnly = event->buttons() == Qt::LeftButton;
    if (entry->kind == Kind::notes) {
        if (notesDoubleClick_.press(qint64(event->timestamp()), event->position(), primaryOnly)) {
            emit notesDoubleClicked();
        }
    }
    const Part part = delegate_->partAt(entryRect(index.row()), *entry, point);
    if (entry->kind == Kind::dialog && part == Part::statusBadge && event->button() == Qt::RightButton) {
        emit statusMenuRequested(entry->item.dialog.id, event->globalPosition().toPoint());
        return;
    }
    if (!primaryOnly) {
        return;
    }
    pressedRow_ = index.row();
    pressedPart_ = part;
    pressPosition_ = point;
}

void DialogTimelineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click; the rows tell double presses apart themselves.
    mousePressEvent(event);
}

void DialogTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int pressedRow = std::exchange(pressedRow_, -1);
    const Part pressedPart = std::exchange(pressedPart_, Part::none);
    event->accept();
    if (event->button() != Qt::LeftButton || pressedRow < 0 || pressedRow >= model_.rowCount()) {
        return;
    }
    const DialogTimelineEntry& entry = model_.at(pressedRow);
    const QRect rect = entryRect(pressedRow);
    if (entry.kind == Kind::notes) {
        if (QLineF(pressPosition_, point).length() <= kClickSlop) {
            if (const std::optional<QUrl> url = delegate_->notesLinkAt(rect, entry, point)) {
                emit notesLinkActivated(*url);
            }
        }
        return;
    }
    if (entry.kind != Kind::dialog) {
        return;
    }
    const QString id = entry.item.dialog.id;
    const Part part = delegate_->partAt(rect, entry, point);
    if (isButton(pressedPart)) {
        if (part != pressedPart) {
            return;
        }
        const auto global = [&] { return globalPartRect(id, part).value_or(QRect()); };
        switch (part) {
        case Part::statusBadge:
            emit statusBadgeClicked(id);
            return;
        case Part::expandButton:
            emit expandClicked(id);
            return;
        case Part::historyButton:
            emit versionHistoryClicked(id);
            return;
        case Part::deleteButton:
            emit deleteClicked(id);
            return;
        case Part::reorderButton:
            emit reorderClicked(id, global());
            return;
        case Part::copyButton:
            emit copyClicked(id);
            return;
        case Part::copyMenuButton:
            emit copyMenuClicked(id, global());
            return;
        default:
            return;
        }
    }
    // Dragging to select is no click.
    if (QLineF(pressPosition_, point).length() > kClickSlop || part == Part::none || isButton(part)) {
        return;
    }
    std::optional<int> offset;
    if (part == Part::text) {
        const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(rect, entry);
        offset = delegate_->preview(entry, layout)->sourceTextOffsetAt(QPointF(point) - layout.text.topLeft());
    }
    emit cardClicked(id, offset);
}

QString DialogTimelineView::toolTipAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (entry == nullptr || entry->kind != Kind::dialog) {
        return {};
    }
    const QRect rect = entryRect(index.row());
    const Part part = delegate_->partAt(rect, *entry, point);
    const bool expanded = part == Part::expandButton && delegate_->cardLayout(rect, *entry).effectivelyExpanded;
    return DialogTimelineDelegate::toolTipFor(part, expanded);
}

bool DialogTimelineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

} // namespace quillory
