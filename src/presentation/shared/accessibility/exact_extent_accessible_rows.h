#pragma once

#include <QAccessible>
#include <QHash>

#include <utility>

namespace quillory {

class ExactExtentItemView;

// The interfaces a screen reader holds for the rows of an exact-extent view and their painted
// buttons, made when first asked for and kept while the rows keep their places: a row that comes,
// goes or moves drops them all, and the reader asks again. Owned by the view.
class ExactExtentAccessibleRows {
public:
    explicit ExactExtentAccessibleRows(ExactExtentItemView& view);
    ~ExactExtentAccessibleRows();
    ExactExtentAccessibleRows(const ExactExtentAccessibleRows&) = delete;
    ExactExtentAccessibleRows& operator=(const ExactExtentAccessibleRows&) = delete;

    QAccessibleInterface* row(int row);
    QAccessibleInterface* part(int row, int part);
    void clear();
    // Tells a screen reader that keyboard focus is on a row.
    void notifyFocus(int row);
    // The row became the chosen one.
    void notifySelection(int row);

private:
    void notify(int row, QAccessible::Event type);

    ExactExtentItemView& view_;
    QHash<int, QAccessible::Id> rows_;
    QHash<std::pair<int, int>, QAccessible::Id> parts_;
};

} // namespace quillory
