/*
 * Keeps one registered interface per row and per painted part, found again by its QAccessible id,
 * so repeated questions about a place get the same object. Lookups check the index against the
 * view as it is now, then take the cached entry or create and register one. The caches are keyed
 * by position alone, so they have to be cleared whenever rows shift. Focus and selection events go
 * out on the view with the row as child index.
 */
#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"

#include "presentation/shared/accessibility/exact_extent_row_accessible.h"
#include "presentation/shared/accessibility/row_part_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

namespace quillory {

ExactExtentAccessibleRows::ExactExtentAccessibleRows(ExactExtentItemView& view)
    : view_(view)
{
}

ExactExtentAccessibleRows::~ExactExtentAccessibleRows()
{
    clear();
}

QAccessibleInterface* ExactExtentAccessibleRows::row(int row)
{
    if (row < 0 || view_.model() == nullptr || row >= view_.model()->rowCount()) {
        return nullptr;
    }
    // The hash holds ids, not pointers: Qt's registry owns the interface and resolves the id.
    const auto found = rows_.constFind(row);
    if (found != rows_.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* created = new ExactExtentRowAccessible(view_, row);
    rows_.insert(row, QAccessible::registerAccessibleInterface(created));
    return created;
}

QAccessibleInterface* ExactExtentAccessibleRows::part(int row, int part)
{
    // With two parts on the row, 0 and 1 pass and 2 gives null.
    if (part < 0 || part >= int(view_.accessibleRowParts(row).size())) {
        return nullptr;
    }
    const auto found = parts_.constFind({row, part});
    if (found != parts_.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* created = new RowPartAccessible(view_, row, part);
    parts_.insert({row, part}, QAccessible::registerAccessibleInterface(created));
    return created;
}

void ExactExtentAccessibleRows::clear()
{
    // Deleting through the registry destroys the interfaces; emptying the hashes alone would leave
    // them registered.
    for (const QAccessible::Id id : std::as_const(parts_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    for (const QAccessible::Id id : std::as_const(rows_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    parts_.clear();
    rows_.clear();
}

void ExactExtentAccessibleRows::notifyFocus(int row)
{
    notify(row, QAccessible::Focus);
}

void ExactExtentAccessibleRows::notifySelection(int row)
{
    notify(row, QAccessible::Selection);
}

void ExactExtentAccessibleRows::notify(int row, QAccessible::Event type)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // Qt resolves the child index by asking the view's interface for child(row).
    QAccessibleEvent event(&view_, type);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillory
