/*
 * Extends Qt's widget interface with states read from AccessibleTraits and with a press that
 * subclasses supply. Subclasses decide through isPressable() whether the action is offered and
 * through press() what it does; state() also steers which actions are listed.
 */
#include "presentation/shared/accessibility/pressable_widget_accessible.h"

#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/shared/accessibility/widget_accessible.h"

#include <QWidget>

namespace quillory {

PressableWidgetAccessible::PressableWidgetAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QAccessible::State PressableWidgetAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (const std::optional<bool> checked = AccessibleTraits::checked(*widget()); checked && !state.checkable) {
        state.checkable = true;
        state.checked = *checked;
    }
    if (const std::optional<bool> expanded = AccessibleTraits::expanded(*widget())) {
        state.expandable = true;
        state.expanded = *expanded;
        // Exactly one of expanded and collapsed is set; a widget without the trait gets neither.
        state.collapsed = !*expanded;
    }
    if (const std::optional<bool> selected = AccessibleTraits::selected(*widget())) {
        state.selectable = true;
        state.selected = *selected;
    }
    WidgetAccessible::markCovered(*widget(), state);
    return state;
}

QStringList PressableWidgetAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (isPressable()) {
        names.prepend(pressAction());
        if (state().checkable) {
            // Index 1 is right behind press, so a Qt list of only set-focus becomes press, toggle,
            // set-focus.
            names.insert(1, toggleAction());
        }
    }
    return names;
}

void PressableWidgetAccessible::doAction(const QString& actionName)
{
    if ((actionName == pressAction() || actionName == toggleAction()) && isPressable()) {
        if (widget()->isEnabled()) {
            press();
        }
        // Returns even when the widget is disabled, so a refused press is not handed on to Qt's
        // own handling.
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

} // namespace quillory
