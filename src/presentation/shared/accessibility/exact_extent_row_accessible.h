#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

namespace quillory {

class ExactExtentItemView;

// One painted row of an exact-extent view as a screen reader sees it: a list item named with
// what the row shows, selected when it is the chosen one, focused with the view's current row,
// off screen when scrolled away, pressed to do what a click does; its painted buttons are its
// children. Reads the view afresh on every question.
class ExactExtentRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ExactExtentRowAccessible(ExactExtentItemView& view, int row);

    ExactExtentItemView* view() const { return view_; }
    int row() const { return row_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ExactExtentItemView> view_;
    int row_;
};

} // namespace quillory
