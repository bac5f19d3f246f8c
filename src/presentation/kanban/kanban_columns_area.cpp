/*
 * Shares the viewport's width out among the columns and places them by hand, without a Qt layout.
 * Both setColumns() and a resize end in placeColumns().
 */
#include "presentation/kanban/kanban_columns_area.h"

#include "presentation/kanban/kanban_column.h"

#include <QScrollBar>

#include <algorithm>

namespace quillory {

KanbanColumnsArea::KanbanColumnsArea(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("workspaceKanbanHorizontalScrollView"));
    setAccessibleName(QStringLiteral("Board columns"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeColumns() sizes the inner widget itself, which may have to be wider than the viewport.
    setWidgetResizable(false);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("workspaceKanbanColumns"));
    row->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidget(row);
}

// Four columns in 1200 pixels get (1200 - 42) / 4 = 289 each. In 1000 the share is 239, raised to
// 272, so rowWidth() answers 1130 and the area scrolls.
int KanbanColumnsArea::columnWidth(int availableWidth, int columnCount)
{
    if (columnCount <= 0) {
        return kMinColumnWidth;
    }
    return std::clamp((availableWidth - (columnCount - 1) * kGap) / columnCount, kMinColumnWidth, kMaxColumnWidth);
}

int KanbanColumnsArea::rowWidth(int availableWidth, int columnCount)
{
    const int needed = columnCount * columnWidth(availableWidth, columnCount) + std::max(0, columnCount - 1) * kGap;
    return std::max(availableWidth, needed);
}

void KanbanColumnsArea::setColumns(std::vector<KanbanColumn*> columns)
{
    // The old columns are deleted first, so the new list must not contain any of them.
    for (KanbanColumn* column : columns_) {
        delete column;
    }
    columns_ = std::move(columns);
    for (KanbanColumn* column : columns_) {
        column->setParent(widget());
        column->show();
    }
    placeColumns();
}

void KanbanColumnsArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeColumns();
}

void KanbanColumnsArea::placeColumns()
{
    const int available = viewport()->width();
    const int count = int(columns_.size());
    const int width = columnWidth(available, count);
    const int row = rowWidth(available, count);
    const int height = viewport()->height();
    widget()->resize(row, height);
    const int used = count * width + std::max(0, count - 1) * kGap;
    // Two columns in 1000 pixels stop at 336 each and use 686 with the gap, so the first starts at
    // 157.
    int x = (row - used) / 2;
    for (KanbanColumn* column : columns_) {
        column->setGeometry(x, 0, width, height);
        x += width + kGap;
    }
}

} // namespace quillory
