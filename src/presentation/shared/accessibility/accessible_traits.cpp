/*
 * Stores accessibility facts as dynamic properties on the widget itself, so they live exactly as
 * long as it does and need no separate table. The getters for role, checked, expanded and selected
 * answer none until a value was set, which keeps "not checkable" apart from "unchecked". The
 * matching state setters also tell assistive technology about later changes, and coverOver() uses
 * the cover marks to find what hides a widget.
 */
#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/shared/accessibility/quillory_accessible_factory.h"

#include <QWidget>

namespace quillory {
namespace {

constexpr char kRole[] = "quilloryAccessibleRole";
constexpr char kChecked[] = "quilloryAccessibleChecked";
constexpr char kExpanded[] = "quilloryAccessibleExpanded";
constexpr char kSelected[] = "quilloryAccessibleSelected";
constexpr char kCover[] = "quilloryAccessibleCover";
constexpr char kDecoration[] = "quilloryAccessibleDecoration";

} // namespace

void AccessibleTraits::setRole(QWidget& widget, QAccessible::Role role)
{
    // The factory is installed along with the first role, cover or decoration mark, so a screen
    // needs no setup call of its own.
    QuilloryAccessibleFactory::install();
    widget.setProperty(kRole, int(role));
}

std::optional<QAccessible::Role> AccessibleTraits::role(const QWidget& widget)
{
    const QVariant value = widget.property(kRole);
    return value.isValid() ? std::optional(QAccessible::Role(value.toInt())) : std::nullopt;
}

void AccessibleTraits::setChecked(QWidget& widget, bool checked)
{
    const QVariant previous = widget.property(kChecked);
    widget.setProperty(kChecked, checked);
    // The first value is the widget's initial state and is not announced. Setting true on a fresh
    // widget is silent, a following false sends an event, and a second false sends none.
    if (previous.isValid() && previous.toBool() != checked && QAccessible::isActive()) {
        QAccessible::State changed;
        // The bits in this event name what changed, not the new value, so checked is set here even
        // when the row was just unchecked. The property is written first so that a reader asking
        // back sees the new value.
        changed.checked = true;
        QAccessibleStateChangeEvent event(&widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

std::optional<bool> AccessibleTraits::checked(const QWidget& widget)
{
    const QVariant value = widget.property(kChecked);
    return value.isValid() ? std::optional(value.toBool()) : std::nullopt;
}

void AccessibleTraits::setExpanded(QWidget& widget, bool expanded)
{
    const QVariant previous = widget.property(kExpanded);
    widget.setProperty(kExpanded, expanded);
    if (previous.isValid() && previous.toBool() != expanded && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.expanded = true;
        // Expanded and collapsed are opposite flags, so both flip with each toggle and both are
        // reported.
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(&widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

std::optional<bool> AccessibleTraits::expanded(const QWidget& widget)
{
    const QVariant value = widget.property(kExpanded);
    return value.isValid() ? std::optional(value.toBool()) : std::nullopt;
}

void AccessibleTraits::setSelected(QWidget& widget, bool selected)
{
    const QVariant previous = widget.property(kSelected);
    widget.setProperty(kSelected, selected);
    if (previous.isValid() && previous.toBool() != selected && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(&widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

std::optional<bool> AccessibleTraits::selected(const QWidget& widget)
{
    const QVariant value = widget.property(kSelected);
    return value.isValid() ? std::optional(value.toBool()) : std::nullopt;
}

void AccessibleTraits::markAsCover(QWidget& widget)
{
    QuilloryAccessibleFactory::install();
    widget.setProperty(kCover, true);
}

bool AccessibleTraits::isCover(const QWidget& widget)
{
    // An unmarked widget has no such property, and the invalid QVariant reads as false.
    return widget.property(kCover).toBool();
}

void AccessibleTraits::markAsDecoration(QWidget& widget)
{
    QuilloryAccessibleFactory::install();
    widget.setProperty(kDecoration, true);
}

bool AccessibleTraits::isDecoration(const QWidget& widget)
{
    return widget.property(kDecoration).toBool();
}

// Climbs from the widget to its window and looks at each level for a visible cover stacked above.
// With children editor, menu layer (a cover) and toast in that order, a button in the editor gets
// the menu layer, while widgets inside the menu layer or the toast get null. Only stacking order
// counts; geometry is not compared.
const QWidget* AccessibleTraits::coverOver(const QWidget& widget)
{
    for (const QWidget* below = &widget; below != nullptr && !below->isWindow(); below = below->parentWidget()) {
        const QWidget* parent = below->parentWidget();
        if (parent == nullptr) {
            break;
        }
        // Siblings later in the list are stacked above.
        const QObjectList& siblings = parent->children();
        // The const_cast is needed only because the child list holds non-const pointers; nothing
        // is modified.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(below)) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
            if (sibling != nullptr && sibling->isVisible() && isCover(*sibling)) {
                return sibling;
            }
        }
    }
    return nullptr;
}

} // namespace quillory
