#pragma once

#include "presentation/shared/accessibility/pressable_widget_accessible.h"

#include <QAccessibleValueInterface>

namespace quillory {

class AccessibleValue;

// The program's plain widgets as a screen reader sees them. A widget with a role of its own (see
// AccessibleTraits) reads as that role, named by its accessible name or else by the labels it
// shows, checked when it shows a check, and pressed to do what a click does. Any widget leaves out
// of its children its decorations and those lying under a shown cover, and says it is not showing when it lies under
// one itself, so an overlay is all a screen reader finds while it is up. A widget that is an
// AccessibleValue offers its value to be read and set.
class WidgetAccessible final : public PressableWidgetAccessible, public QAccessibleValueInterface {
public:
    explicit WidgetAccessible(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Whether `widget` can be pressed: it has an activated() signal.
    static bool isPressable(const QWidget& widget);
    // The children a screen reader finds: its widgets but decorations, those on top of the last shown cover, when there
    // is one.
    static QList<QWidget*> readableChildren(const QWidget& widget);
    // A widget under a shown cover is off screen and invisible to a screen reader.
    static void markCovered(const QWidget& widget, QAccessible::State& state);

protected:
    bool isPressable() const override;
    void press() override;

private:
    bool hasOwnRole() const;
    AccessibleValue* value() const;
};

} // namespace quillory
