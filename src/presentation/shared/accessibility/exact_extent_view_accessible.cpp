/*
 * Presents the view as a list whose child indexes are model row numbers, with the row objects
 * taken from the view's shared cache. Points and focus are turned into a model index first and
 * then into a child. The view's own QActions are addressed by their cleaned text: widgetAction()
 * finds the action for a name, and the calls about names, descriptions, shortcuts and triggering
 * use it before falling back to Qt's answers.
 */
#include "presentation/shared/accessibility/exact_extent_view_accessible.h"

#include "presentation/shared/accessibility/exact_extent_accessible_rows.h"
#include "presentation/shared/accessibility/exact_extent_row_accessible.h"
#include "presentation/shared/accessibility/widget_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QAction>

namespace quillory {
namespace {

// An action's text as it is read: without the mnemonic marks ("&&" reads as one "&").
QString nameOf(const QAction& action)
{
    QString name = action.text();
    // Searching on from at + 1 steps over the character that followed the removed mark, which
    // keeps the second of a doubled pair. "Save && &Quit" loses the mark at 5, then the one at 7,
    // and ends as "Save & Quit".
    for (qsizetype at = name.indexOf(QLatin1Char('&')); at >= 0; at = name.indexOf(QLatin1Char('&'), at + 1)) {
        name.remove(at, 1);
    }
    return name;
}

bool isOffered(const QAction& action)
{
    // An action without text is left out because the name is the only handle a reader has on it.
    return action.isEnabled() && action.isVisible() && !action.isSeparator() && !nameOf(action).isEmpty();
}

} // namespace

ExactExtentViewAccessible::ExactExtentViewAccessible(ExactExtentItemView* view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

ExactExtentItemView* ExactExtentViewAccessible::view() const
{
    // The cast holds because the constructor accepts only this view type.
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
    // A row interface from another view, or one whose row has since dropped off the model's end,
    // gives -1.
    return row != nullptr && row->view() == view() && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* ExactExtentViewAccessible::childAt(int x, int y) const
{
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(point);
    // A point below the last row or otherwise on no item has no valid index, and so no child.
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

QAction* ExactExtentViewAccessible::widgetAction(const QString& actionName) const
{
    for (QAction* action : view()->actions()) {
        // When two offered actions share a text, the first in the view's list answers for both,
        // which is why actionNames() lists a text once.
        if (isOffered(*action) && nameOf(*action) == actionName) {
            return action;
        }
    }
    return nullptr;
}

QStringList ExactExtentViewAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // A disabled view offers none of its own actions, matching the check in doAction().
    if (!view()->isEnabled()) {
        return names;
    }
    for (const QAction* action : view()->actions()) {
        if (isOffered(*action) && !names.contains(nameOf(*action))) {
            names << nameOf(*action);
        }
    }
    return names;
}

void ExactExtentViewAccessible::doAction(const QString& actionName)
{
    // The view's actions are tried before Qt's, so one whose text equals a Qt action name takes
    // precedence.
    if (QAction* action = widgetAction(actionName); action != nullptr && view()->isEnabled()) {
        action->trigger();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QString ExactExtentViewAccessible::localizedActionName(const QString& actionName) const
{
    // The action's own text is already what the user reads.
    return widgetAction(actionName) != nullptr ? actionName : QAccessibleWidget::localizedActionName(actionName);
}

QString ExactExtentViewAccessible::localizedActionDescription(const QString& actionName) const
{
    const QAction* action = widgetAction(actionName);
    return action != nullptr ? action->toolTip() : QAccessibleWidget::localizedActionDescription(actionName);
}

QStringList ExactExtentViewAccessible::keyBindingsForAction(const QString& actionName) const
{
    const QAction* action = widgetAction(actionName);
    if (action == nullptr) {
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
    QStringList keys;
    for (const QKeySequence& shortcut : action->shortcuts()) {
        // Native text gives the keys as the platform writes them.
        keys << shortcut.toString(QKeySequence::NativeText);
    }
    return keys;
}

} // namespace quillory
