#include "presentation/workspace/sidebar/sidebar_search_results_list.h"

#include "application/search/sidebar_search_results_model.h"
#include "presentation/workspace/sidebar/sidebar_search_results_delegate.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace quillory {

SidebarSearchResultsList::SidebarSearchResultsList(SidebarSearchResultsModel& model,
                                                   const WorkspaceQuickSearchService& quickSearch,
                                                   const WorkspaceSearchHighlightService& highlights, QWidget* parent)
    : QListView(parent)
    , model_(model)
    , extents_(model)
    , delegate_(new SidebarSearchResultsDelegate(extents_, quickSearch, highlights, this))
{
    setObjectName(QStringLiteral("workspaceSidebarSearchResultsList"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    extents_.setFont(font());
    setItemDelegate(delegate_);
    setModel(&model_);
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        extents_.invalidate();
        doItemsLayout();
    });
}

void SidebarSearchResultsList::setTileOptions(bool showProjectName, bool showPriorityBadges)
{
    if (showProjectName == extents_.showProjectName() && showPriorityBadges == extents_.showPriorityBadges()) {
        return;
    }
    extents_.setTileOptions(showProjectName, showPriorityBadges);
    remeasure();
}

QRect SidebarSearchResultsList::contentRect(int row) const
{
    return delegate_->contentRect(visualRect(model_.index(row)), row);
}

bool SidebarSearchResultsList::revealTile(const QString& revealId)
{
    const int row = model_.rowOfRevealId(revealId);
    if (row < 0) {
        return false;
    }
    scrollTo(model_.index(row), EnsureVisible);
    return true;
}

void SidebarSearchResultsList::remeasure()
{
    extents_.invalidate();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void SidebarSearchResultsList::resizeEvent(QResizeEvent* event)
{
    extents_.setRowWidth(viewport()->width() - 2 * SidebarSearchResultsExtents::kListPadding);
    QListView::resizeEvent(event);
    remeasure();
}

void SidebarSearchResultsList::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        extents_.setFont(font());
        remeasure();
    }
}

void SidebarSearchResultsList::paintEvent(QPaintEvent* event)
{
    // The theme may have changed the palette since the last frame.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    QListView::paintEvent(event);
}

void SidebarSearchResultsList::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    if (event->button() != Qt::RightButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (index.isValid() && contentRect(index.row()).contains(point)) {
        emit rowContextMenuRequested(index.row(), point);
    }
}

void SidebarSearchResultsList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && contentRect(index.row()).contains(event->position().toPoint())) {
        emit rowActivated(index.row());
    }
}

} // namespace quillory
