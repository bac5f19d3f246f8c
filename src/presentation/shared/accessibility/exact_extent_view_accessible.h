#pragma once

#include <QAccessibleWidget>

class QAction;

namespace quillory {

class ExactExtentItemView;

// An exact-extent view as a screen reader sees it: a list whose items are its rows (not its
// viewport and scroll bar), the row under a point and the focused row found by arithmetic. What the
// view does through a gesture alone it offers as a QAction on itself (the narrow task list's
// "Sync now", the pull's twin): the list's enabled, visible actions follow Qt's own, each named by
// its text, and doing one triggers it.
class ExactExtentViewAccessible final : public QAccessibleWidget {
public:
    explicit ExactExtentViewAccessible(ExactExtentItemView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QString localizedActionName(const QString& actionName) const override;
    QString localizedActionDescription(const QString& actionName) const override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ExactExtentItemView* view() const;
    // The view's action a screen reader can do under that name, or null.
    QAction* widgetAction(const QString& actionName) const;
};

} // namespace quillory
