#pragma once

#include "presentation/shared/accessible_row_part.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

#include <optional>

namespace quillory {

class ExactExtentItemView;

// A button painted on a row of an exact-extent view as a screen reader sees it: its role, name
// and place, checked when it toggles, and pressed to do what a click on it does. Reads the row's
// parts afresh on every question.
class RowPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowPartAccessible(ExactExtentItemView& view, int row, int part);

    ExactExtentItemView* view() const { return view_; }
    int row() const { return row_; }
    int part() const { return part_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<AccessibleRowPart> current() const;

    QPointer<ExactExtentItemView> view_;
    int row_;
    int part_;
};

} // namespace quillory
