/*
 * Identifies a painted button by view, row number and part number, and looks it up again through
 * current() for each question about its content. An empty result means the view, the model, the
 * row or the part is gone, and the methods then answer with an empty or neutral value. The parent
 * is fetched from the view's row cache. Pressing runs the callback that came with the freshly read
 * part.
 */
#include "presentation/shared/accessibility/row_part_accessible.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/widget_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QWidget>

namespace quillory {

RowPartAccessible::RowPartAccessible(ExactExtentItemView& view, int row, int part)
    : view_(&view)
    , row_(row)
    , part_(part)
{
}

std::optional<AccessibleRowPart> RowPartAccessible::current() const
{
    if (view_ == nullptr || view_->model() == nullptr || row_ >= view_->model()->rowCount()) {
        return std::nullopt;
    }
    // Indexes are compared with the list as it is now: if a row goes from three parts to two, part
    // 2 yields nothing while 0 and 1 go on, answering for whatever now stands at those places.
    std::vector<AccessibleRowPart> parts = view_->accessibleRowParts(row_);
    if (part_ >= int(parts.size())) {
        return std::nullopt;
    }
    // The vector is a local copy, so the entry can be moved out of it.
    return std::move(parts[std::size_t(part_)]);
}

bool RowPartAccessible::isValid() const
{
    return current().has_value();
}

QWindow* RowPartAccessible::window() const
{
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* RowPartAccessible::parent() const
{
    return view_ != nullptr ? view_->accessibleRows().row(row_) : nullptr;
}

QString RowPartAccessible::text(QAccessible::Text type) const
{
    const std::optional<AccessibleRowPart> part = current();
    return part.has_value() && type == QAccessible::Name ? part->name : QString();
}

QRect RowPartAccessible::rect() const
{
    const std::optional<AccessibleRowPart> part = current();
    if (!part.has_value()) {
        return {};
    }
    return QRect(view_->viewport()->mapToGlobal(part->rect.topLeft()), part->rect.size());
}

QAccessible::Role RowPartAccessible::role() const
{
    const std::optional<AccessibleRowPart> part = current();
    // A role has to be returned even for a part that is gone; state() is what marks it invalid.
    return part.has_value() ? part->role : QAccessible::Button;
}

QAccessible::State RowPartAccessible::state() const
{
    QAccessible::State state;
    const std::optional<AccessibleRowPart> part = current();
    if (!part.has_value()) {
        state.invalid = true;
        return state;
    }
    // Keyboard focus rests on rows, not on their parts.
    state.focusable = false;
    // An absent value means the part does not toggle, which differs from false, a toggle that is
    // off.
    if (part->checked.has_value()) {
        state.checkable = true;
        state.checked = *part->checked;
    }
    // The part is tested by its own rectangle, so it can be off screen while another piece of its
    // row still shows.
    if (!view_->isVisible() || !part->rect.intersects(view_->viewport()->rect())) {
        state.invisible = true;
        state.offscreen = true;
    }
    WidgetAccessible::markCovered(*view_, state);
    return state;
}

void* RowPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Needs the explicit cast, as the action base does not start where the object does.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList RowPartAccessible::actionNames() const
{
    const std::optional<AccessibleRowPart> part = current();
    // A part that only shows something (a busy spinner) does nothing when pressed.
    if (!part.has_value() || !part->press) {
        return {};
    }
    // Toggle leads for a part that has a check; both names run the same callback.
    return part->checked.has_value() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
}

void RowPartAccessible::doAction(const QString& actionName)
{
    const std::optional<AccessibleRowPart> part = current();
    if (part.has_value() && part->press && (actionName == pressAction() || actionName == toggleAction())) {
        // The row comes into view first, as it would under the pointer.
        view_->scrollTo(view_->model()->index(row_, 0));
        // The callback belongs to the local copy, so scrolling the view beforehand cannot replace
        // it.
        part->press();
    }
}

} // namespace quillory
