#pragma once

#include <QAccessibleWidget>

namespace quillory {

// What the program's own interfaces of buttons and plain widgets share. The checked state a widget
// was given (AccessibleTraits) joins the state Qt reads, unless the widget checks by itself, and a
// widget under a shown cover reads as off screen. A pressable widget offers press, and toggle when
// it shows a check, ahead of Qt's own actions; both do what a click does.
class PressableWidgetAccessible : public QAccessibleWidget {
public:
    PressableWidgetAccessible(QWidget* widget, QAccessible::Role role);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    virtual bool isPressable() const = 0;
    // Runs only while the widget is enabled.
    virtual void press() = 0;
};

} // namespace quillory
