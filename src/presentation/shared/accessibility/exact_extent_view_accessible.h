#pragma once

#include <QAccessibleWidget>

namespace quillory {

class ExactExtentItemView;

// An exact-extent view as a screen reader sees it: a list whose items are its rows (not its
// viewport and scroll bar), the row under a point and the focused row found by arithmetic.
class ExactExtentViewAccessible final : public QAccessibleWidget {
public:
    explicit ExactExtentViewAccessible(ExactExtentItemView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;

private:
    ExactExtentItemView* view() const;
};

} // namespace quillory
