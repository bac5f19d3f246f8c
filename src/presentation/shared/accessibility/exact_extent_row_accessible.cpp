/*
 * Answers for a row by holding only a guarded view pointer and a row number, and asking the view
 * for everything else. Questions that need the row's content first check isValid(), since the view
 * may be gone or the model shorter than when the interface was made. Children come from the view's
 * shared cache, so a part reached from here is the same object as one reached elsewhere. Geometry
 * is worked out in viewport coordinates and mapped to the screen.
 */
#include "presentation/shared/accessibility/exact_extent_row_accessible.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/row_part_accessible.h"
#include "presentation/shared/accessibility/widget_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QWidget>

namespace quillory {

ExactExtentRowAccessible::ExactExtentRowAccessible(ExactExtentItemView& view, int row)
    : view_(&view)
    , row_(row)
{
}

bool ExactExtentRowAccessible::isValid() const
{
    // The guarded pointer turns null when the view is destroyed. In a model of 5 rows, row 4 is
    // valid and row 5 is not.
    return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount();
}

QWindow* ExactExtentRowAccessible::window() const
{
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ExactExtentRowAccessible::parent() const
{
    return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QAccessibleInterface* ExactExtentRowAccessible::child(int index) const
{
    return isValid() ? view_->accessibleRows().part(row_, index) : nullptr;
}

int ExactExtentRowAccessible::childCount() const
{
    return isValid() ? int(view_->accessibleRowParts(row_).size()) : 0;
}

int ExactExtentRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const RowPartAccessible*>(child);
    // A part counts only when both view and row match, because part numbers start at 0 again on
    // each row.
    return part != nullptr && part->view() == view_ && part->row() == row_ ? part->part() : -1;
}

QAccessibleInterface* ExactExtentRowAccessible::childAt(int x, int y) const
{
    if (!isValid()) {
        return nullptr;
    }
    // Part rectangles are in viewport coordinates, so the screen point is mapped there before the
    // test. Where parts overlap, the lower index wins; a point on the row but on no part gives
    // null.
    const QPoint point = view_->viewport()->mapFromGlobal(QPoint(x, y));
    const std::vector<AccessibleRowPart> parts = view_->accessibleRowParts(row_);
    for (int index = 0; index < int(parts.size()); ++index) {
        if (parts[std::size_t(index)].rect.contains(point)) {
            return child(index);
        }
    }
    return nullptr;
}

QString ExactExtentRowAccessible::text(QAccessible::Text type) const
{
    if (!isValid() || type != QAccessible::Name) {
        return {};
    }
    return view_->accessibleRowName(row_);
}

QRect ExactExtentRowAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect local = view_->visualRect(view_->model()->index(row_, 0));
    return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State ExactExtentRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = view_->isAccessibleRowSelected(row_);
    // The current row counts as focused only while the view itself has keyboard focus.
    state.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    const QRect local = view_->visualRect(view_->model()->index(row_, 0));
    // One visible pixel row is enough to count as on screen, since the test is intersection and
    // not containment.
    if (!view_->isVisible() || !local.intersects(view_->viewport()->rect())) {
        state.invisible = true;
        state.offscreen = true;
    }
    WidgetAccessible::markCovered(*view_, state);
    return state;
}

void* ExactExtentRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the action base matters: that base lies at another address than the object's
    // start, and the caller turns the void pointer straight back into the interface type.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList ExactExtentRowAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void ExactExtentRowAccessible::doAction(const QString& actionName)
{
    if (!isValid()) {
        return;
    }
    if (actionName == pressAction()) {
        view_->scrollTo(view_->model()->index(row_, 0));
        view_->activateRow(row_);
    } else if (actionName == setFocusAction()) {
        // Both steps are needed, as state() reports focus only when the view has it and this row
        // is current.
        view_->setFocus(Qt::OtherFocusReason);
        view_->setCurrentIndex(view_->model()->index(row_, 0));
    }
}

} // namespace quillory
