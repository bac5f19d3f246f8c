#pragma once

#include "presentation/shared/row_extents.h"

#include <vector>

namespace quillory {

class NotepadTaskListModel;

// The heights of the left task bar's rows, from their kinds alone (a group header, a task, the
// snippets' header, a snippet, a state line), summed once per change of the rows, so that any
// row's place and the row under any height are arithmetic.
class NotepadTaskListExtents final : public RowExtents {
public:
    explicit NotepadTaskListExtents(const NotepadTaskListModel& model);

    // The rows changed.
    void remeasure();
    void setRowWidth(int width) { rowWidth_ = width; }

    int rowCount() const override { return int(offsets_.size()) - 1; }
    int rowWidth() const override { return rowWidth_; }
    int entryExtent(int row) const override;
    int gapAfter(int) const override { return 0; }
    int rowOffset(int row) const override;
    int rowAt(int y) const override;

private:
    const NotepadTaskListModel& model_;
    // The top of each row, and the sum of all after the last.
    std::vector<int> offsets_{0};
    int rowWidth_ = 0;
};

} // namespace quillory
