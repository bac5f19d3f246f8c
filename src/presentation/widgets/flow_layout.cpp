/*
 * Places items in rows, with arrange() serving both to measure and to place. heightForWidth() runs
 * it without moving anything and setGeometry() runs it with placement, so the height promised and
 * the rows drawn follow the same breaks. The layout owns the items in items_ until takeAt() gives
 * one away.
 */
#include "presentation/widgets/flow_layout.h"

#include <QWidget>

namespace quillory {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , horizontalSpacing_(horizontalSpacing)
    , verticalSpacing_(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize FlowLayout::minimumSize() const
{
    // Room for the largest single item, as each item can have a row to itself; the height needed
    // by more rows comes from heightForWidth().
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment)
{
    rowAlignment_ = alignment;
    invalidate();
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    std::size_t first = 0;
    while (first < items_.size()) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0;
        int rowHeight = 0;
        std::size_t end = first;
        for (; end < items_.size(); ++end) {
            const QSize hint = items_[end]->sizeHint();
            const int needed = end == first ? hint.width() : rowWidth + horizontalSpacing_ + hint.width();
            // The first item of a row is accepted even when too wide, otherwise end would stay at
            // first and the outer loop would never finish. With a width of 100, gaps of 8 and
            // items 40, 40 and 30 wide, the row reaches 88; the third would need 126 and starts
            // the next row.
            if (end > first && needed > area.width()) {
                break;
            }
            rowWidth = needed;
            rowHeight = std::max(rowHeight, hint.height());
        }
        if (apply) {
            // QRect::right() is the last pixel inside, hence the + 1: an area from 0 to 99 and a
            // row of 88 start at x = 12.
            int x = rowAlignment_.testFlag(Qt::AlignRight) ? area.right() + 1 - rowWidth : area.x();
            for (std::size_t index = first; index < end; ++index) {
                const QSize hint = items_[index]->sizeHint();
                const int top = rowAlignment_.testFlag(Qt::AlignVCenter) ? y + (rowHeight - hint.height()) / 2 : y;
                items_[index]->setGeometry(QRect(QPoint(x, top), hint));
                x += hint.width() + horizontalSpacing_;
            }
        }
        y += rowHeight;
        first = end;
        if (first < items_.size()) {
            y += verticalSpacing_;
        }
    }
    // y began below the top margin, so only the bottom one is missing. Without items the result is
    // the two margins.
    return y - rect.y() + contentsMargins().bottom();
}

} // namespace quillory
