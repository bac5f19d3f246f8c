#pragma once

#include "presentation/shared/accessibility/pressable_widget_accessible.h"

class QAbstractButton;

namespace quillory {

// A button of the program as a screen reader sees it (checkable or not, or given a role of its
// own, as a menu's entry is). A screen reader's toggle clicks it, as the pointer would: the program listens to clicks,
// and Qt's own toggle only flips the state, so a switch or chip showed a toggle that changed
// nothing. Reads as the role it was given, else as a check box or radio button when it is one,
// else as a button whose state says it toggles.
class ButtonAccessible final : public PressableWidgetAccessible {
public:
    explicit ButtonAccessible(QAbstractButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

protected:
    bool isPressable() const override { return true; }
    void press() override;

private:
    QAbstractButton* button() const;
};

} // namespace quillory
