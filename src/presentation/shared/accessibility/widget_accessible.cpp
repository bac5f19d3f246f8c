/*
 * Builds the reader's picture of a plain widget from AccessibleTraits, its labels, its signals and
 * an optional AccessibleValue base. The child methods share readableChildren(), so counts and
 * indexes agree with each other. The value methods are reached through interface_cast(), which
 * hands out the value interface only when the widget has that base. Pressing goes through the
 * widget's activated() signal, found by name because its concrete type is not known here.
 */
#include "presentation/shared/accessibility/widget_accessible.h"

#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/shared/accessibility/accessible_value.h"

#include <QLabel>
#include <QMetaMethod>

#include <algorithm>

namespace quillory {

WidgetAccessible::WidgetAccessible(QWidget* widget)
    : PressableWidgetAccessible(widget, AccessibleTraits::role(*widget).value_or(QAccessible::Client))
{
}

bool WidgetAccessible::hasOwnRole() const
{
    return AccessibleTraits::role(*widget()).has_value();
}

QAccessible::Role WidgetAccessible::role() const
{
    // Read again on each call, so a role given after construction still counts.
    return AccessibleTraits::role(*widget()).value_or(QAccessible::Client);
}

QString WidgetAccessible::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    // Labels step in only for a missing name on a widget with its own role; a plain container
    // stays unnamed.
    if (type != QAccessible::Name || !text.isEmpty() || !hasOwnRole()) {
        return text;
    }
    // A row or tile reads as the texts it shows.
    QStringList shown;
    for (const QLabel* label : widget()->findChildren<QLabel*>()) {
        // isHidden() is true for a label hidden itself, not for one whose parent is not shown yet.
        // Labels " Inbox " and "3" read as "Inbox, 3".
        if (!label->isHidden() && !label->text().trimmed().isEmpty()) {
            shown << label->text().trimmed();
        }
    }
    return shown.join(QStringLiteral(", "));
}

AccessibleValue* WidgetAccessible::value() const
{
    // A cross-cast: AccessibleValue is a separate base beside QWidget, so this is null for widgets
    // that lack it.
    return dynamic_cast<AccessibleValue*>(widget());
}

void* WidgetAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface && value() != nullptr) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return PressableWidgetAccessible::interface_cast(type);
}

QVariant WidgetAccessible::currentValue() const
{
    // Relies on interface_cast() having found a value; the pointer is not checked again here.
    return value()->accessibleValue();
}

void WidgetAccessible::setCurrentValue(const QVariant& newValue)
{
    bool isNumber = false;
    const double asked = newValue.toDouble(&isNumber);
    if (!isNumber || !widget()->isEnabled()) {
        return;
    }
    AccessibleValue& shown = *value();
    // Rounded first, then limited: with a range of 0 to 5, a request for 7.6 becomes 8 and then 5.
    // The minimum must not exceed the maximum, or std::clamp has no defined result.
    shown.setAccessibleValue(std::clamp(qRound(asked), shown.accessibleMinimum(), shown.accessibleMaximum()));
}

QVariant WidgetAccessible::maximumValue() const
{
    return value()->accessibleMaximum();
}

QVariant WidgetAccessible::minimumValue() const
{
    return value()->accessibleMinimum();
}

QVariant WidgetAccessible::minimumStepSize() const
{
    return 1;
}

void WidgetAccessible::markCovered(const QWidget& widget, QAccessible::State& state)
{
    // Flags are only added, never cleared, so callers run this after filling in the rest of the
    // state.
    if (AccessibleTraits::coverOver(widget) != nullptr) {
        state.invisible = true;
        state.offscreen = true;
    }
}

QList<QWidget*> WidgetAccessible::readableChildren(const QWidget& widget)
{
    QList<QWidget*> children;
    // Qt keeps child widgets in stacking order, the later ones on top. For list, shown cover,
    // toast, the list is dropped at the cover and the result is cover, toast.
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || AccessibleTraits::isDecoration(*child)) {
            continue;
        }
        if (child->isVisible() && AccessibleTraits::isCover(*child)) {
            // Everything under a shown cover is left out.
            children.clear();
        }
        children.append(child);
    }
    return children;
}

int WidgetAccessible::childCount() const
{
    return int(readableChildren(*widget()).size());
}

QAccessibleInterface* WidgetAccessible::child(int index) const
{
    const QList<QWidget*> children = readableChildren(*widget());
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index)) : nullptr;
}

int WidgetAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Interfaces without an object, such as painted rows, cannot be among the child widgets.
    if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
        return -1;
    }
    return int(readableChildren(*widget()).indexOf(static_cast<QWidget*>(child->object())));
}

bool WidgetAccessible::isPressable(const QWidget& widget)
{
    // The lookup covers inherited signals and needs this exact signature without arguments.
    return widget.metaObject()->indexOfSignal("activated()") >= 0;
}

bool WidgetAccessible::isPressable() const
{
    // The signal alone is not enough: without a role of its own the widget offers no press.
    return hasOwnRole() && isPressable(*widget());
}

void WidgetAccessible::press()
{
    QMetaObject::invokeMethod(widget(), "activated");
}

} // namespace quillory
