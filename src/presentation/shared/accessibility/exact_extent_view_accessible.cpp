#include "presentation/shared/accessibility/exact_extent_view_accessible.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/exact_extent_row_accessible.h"
#include "presentation/shared/accessibility/widget_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

namespace quillory {

ExactExtentViewAccessible::ExactExtentViewAccessible(ExactExtentItemView* view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

ExactExtentItemView* ExactExtentViewAccessible::view() const
{
    return static_cast<ExactExtentItemView*>(widget());
}

int ExactExtentViewAccessible::childCount() const
{
    return view()->model() == nullptr ? 0 : view()->model()->rowCount();
}

QAccessibleInterface* ExactExtentViewAccessible::child(int index) const
{
    return view()->accessibleRows().row(index);
}

int ExactExtentViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const ExactExtentRowAccessible*>(child);
    return row != nullptr && row->view() == view() && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* ExactExtentViewAccessible::childAt(int x, int y) const
{
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(point);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* ExactExtentViewAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}

QAccessible::State ExactExtentViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    WidgetAccessible::markCovered(*view(), state);
    return state;
}

} // namespace quillory
