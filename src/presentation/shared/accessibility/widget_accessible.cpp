#include "presentation/shared/accessibility/widget_accessible.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include <QLabel>
#include <QMetaMethod>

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
    return AccessibleTraits::role(*widget()).value_or(QAccessible::Client);
}

QString WidgetAccessible::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    if (type != QAccessible::Name || !text.isEmpty() || !hasOwnRole()) {
        return text;
    }
    // A row or tile reads as the texts it shows.
    QStringList shown;
    for (const QLabel* label : widget()->findChildren<QLabel*>()) {
        if (!label->isHidden() && !label->text().trimmed().isEmpty()) {
            shown << label->text().trimmed();
        }
    }
    return shown.join(QStringLiteral(", "));
}

void WidgetAccessible::markCovered(const QWidget& widget, QAccessible::State& state)
{
    if (AccessibleTraits::coverOver(widget) != nullptr) {
        state.invisible = true;
        state.offscreen = true;
    }
}

QList<QWidget*> WidgetAccessible::readableChildren(const QWidget& widget)
{
    QList<QWidget*> children;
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
    if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
        return -1;
    }
    return int(readableChildren(*widget()).indexOf(static_cast<QWidget*>(child->object())));
}

bool WidgetAccessible::isPressable(const QWidget& widget)
{
    return widget.metaObject()->indexOfSignal("activated()") >= 0;
}

bool WidgetAccessible::isPressable() const
{
    return hasOwnRole() && isPressable(*widget());
}

void WidgetAccessible::press()
{
    QMetaObject::invokeMethod(widget(), "activated");
}

} // namespace quillory
