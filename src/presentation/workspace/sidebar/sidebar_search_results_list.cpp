#include "presentation/workspace/sidebar/sidebar_search_results_list.h"

#include "application/search/sidebar_search_results_model.h"
#include "presentation/shared/row_hover_fade.h"
#include "presentation/workspace/sidebar/search_tile_painter.h"
#include "presentation/workspace/sidebar/sidebar_search_results_delegate.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillory {

using RowKind = SidebarSearchResultsRow::Kind;
using EntryKind = WorkspaceSearchResultsEntry::Kind;

SidebarSearchResultsList::SidebarSearchResultsList(SidebarSearchResultsModel& model,
                                                   const WorkspaceQuickSearchService& quickSearch,
                                                   const WorkspaceSearchHighlightService& highlights, QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = SidebarSearchResultsExtents::kListPadding}, parent)
    , model_(model)
    , extents_(model)
    , delegate_(new SidebarSearchResultsDelegate(extents_, quickSearch, highlights, this))
    , hoverFade_(new RowHoverFade(this))
{
    setObjectName(QStringLiteral("workspaceSidebarSearchResultsList"));
    setAccessibleName(QStringLiteral("Search results"));
    setFocusPolicy(Qt::NoFocus);
    extents_.setFont(font());
    delegate_->setHoverFade(hoverFade_);
    // A tile's shadow reaches past its row.
    connect(hoverFade_, &RowHoverFade::changed, this, [this](int row) {
        if (row < model_.rowCount()) {
            const int reach = SearchTilePainter::kShadowReach;
            viewport()->update(rowRect(row).adjusted(-reach, -reach, reach, reach));
        }
    });
    setItemDelegate(delegate_);
    setModel(&model_);
    followModel(model_);
}

SidebarSearchResultsList::~SidebarSearchResultsList() = default;

void SidebarSearchResultsList::setTileOptions(bool showProjectName, bool showPriorityBadges)
{
    if (showProjectName == extents_.showProjectName() && showPriorityBadges == extents_.showPriorityBadges()) {
        return;
    }
    extents_.setTileOptions(showProjectName, showPriorityBadges);
    rowsChanged();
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

void SidebarSearchResultsList::rowsChanged()
{
    extents_.invalidate();
    hoverFade_->reset();
    clampHoveredRow();
    updateGeometries();
    viewport()->update();
}

void SidebarSearchResultsList::rowsDataChanged(int first, int last)
{
    // A hit's preview arrived: only its row is measured again.
    restartRows(first, last);
}

void SidebarSearchResultsList::updateGeometries()
{
    extents_.setRowWidth(viewport()->width() - 2 * SidebarSearchResultsExtents::kListPadding);
    ExactExtentItemView::updateGeometries();
}

void SidebarSearchResultsList::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void SidebarSearchResultsList::changeEvent(QEvent* event)
{
    ExactExtentItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        extents_.setFont(font());
        rowsChanged();
    }
}

void SidebarSearchResultsList::paintEvent(QPaintEvent* event)
{
    if (model_.rowCount() == 0) {
        return;
    }
    // Read at every paint: the theme may have changed the palette since the last frame.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    QPainter painter(viewport());
    paintRowsIn(painter, event->rect());
    const int first = std::max(0, rowAtViewportY(0));
    int last = rowAtViewportY(viewport()->height() - 1);
    if (last < 0) {
        last = model_.rowCount() - 1;
    }
    emit rowsShown(first, last);
}

bool SidebarSearchResultsList::isTile(int row) const
{
    if (row < 0 || row >= model_.rowCount()) {
        return false;
    }
    const WorkspaceSearchResultsEntry* entry = model_.entryAt(row);
    return model_.snippetAt(row) != nullptr || (entry != nullptr && entry->kind == EntryKind::dialog);
}

bool SidebarSearchResultsList::isClickable(int row) const
{
    if (isTile(row)) {
        return true;
    }
    const WorkspaceSearchResultsEntry* entry = row >= 0 && row < model_.rowCount() ? model_.entryAt(row) : nullptr;
    return entry != nullptr &&
           (entry->kind == EntryKind::statusSeparator || entry->kind == EntryKind::doneDaySeparator);
}

void SidebarSearchResultsList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    setHoveredTile(isTile(row) ? row : -1);
    viewport()->setCursor(isClickable(row) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SidebarSearchResultsList::setHoveredTile(int row)
{
    setHoveredRow(row);
    hoverFade_->setHoveredRow(row);
}

void SidebarSearchResultsList::leaveEvent(QEvent* event)
{
    setHoveredTile(-1);
    ExactExtentItemView::leaveEvent(event);
}

void SidebarSearchResultsList::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    pressedRow_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    event->accept();
    if (event->button() == Qt::RightButton && index.isValid()) {
        emit rowContextMenuRequested(index.row(), point);
    }
}

void SidebarSearchResultsList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int pressed = std::exchange(pressedRow_, -1);
    event->accept();
    if (event->button() == Qt::LeftButton && index.isValid() && index.row() == pressed) {
        emit rowActivated(index.row());
    }
}

QString SidebarSearchResultsList::accessibleRowName(int row) const
{
    return model_.index(row).data(Qt::AccessibleTextRole).toString();
}

bool SidebarSearchResultsList::isAccessibleRowSelected(int) const
{
    // A hit opens its task; the list itself keeps no chosen row.
    return false;
}

bool SidebarSearchResultsList::activateRow(int row)
{
    if (!isClickable(row)) {
        return false;
    }
    emit rowActivated(row);
    return true;
}

} // namespace quillory
