/*
 * Presents a Qt button to screen readers, deriving role, name and state from the live widget at
 * each query, so nothing is cached that could go stale. A role set through AccessibleTraits
 * overrides the one worked out from the button's class.
 */
#include "presentation/shared/accessibility/button_accessible.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace quillory {

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : PressableWidgetAccessible(button, QAccessible::Button)
{
}

QAbstractButton* ButtonAccessible::button() const
{
    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::Role ButtonAccessible::role() const
{
    if (const std::optional<QAccessible::Role> own = AccessibleTraits::role(*button())) {
        return *own;
    }
    if (qobject_cast<QRadioButton*>(button()) != nullptr) {
        return QAccessible::RadioButton;
    }
    if (qobject_cast<QCheckBox*>(button()) != nullptr) {
        return QAccessible::CheckBox;
    }
    const auto* tool = qobject_cast<QToolButton*>(button());
    const auto* push = qobject_cast<QPushButton*>(button());
    if ((tool != nullptr && tool->menu() != nullptr) || (push != nullptr && push->menu() != nullptr)) {
        return QAccessible::ButtonMenu;
    }
    return QAccessible::Button;
}

QString ButtonAccessible::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    if (type == QAccessible::Name && text.isEmpty()) {
        text = button()->text();
        // The mnemonic marker must not be read out: "&Save" becomes "Save". A button without text,
        // such as an icon button, falls back to its tooltip.
        text.remove(QLatin1Char('&'));
        if (text.isEmpty()) {
            text = button()->toolTip();
        }
    }
    return text;
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = PressableWidgetAccessible::state();
    state.pressed = button()->isDown();
    // A plain button keeps the checked state that the base class reported.
    if (button()->isCheckable()) {
        state.checkable = true;
        state.checked = button()->isChecked();
    }
    return state;
}

void ButtonAccessible::press()
{
    // click() runs the same signals as a user's click and does nothing on a disabled button.
    button()->click();
}

} // namespace quillory
