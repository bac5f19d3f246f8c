/*
 * Turns the kinds of the model's rows into running offsets and answers position queries from them.
 * After the rows change, remeasure has to run before the next query, or the answers describe the
 * old rows.
 */
#include "presentation/notepad/notepad_task_list_extents.h"

#include "presentation/notepad/notepad_task_list_delegate.h"
#include "presentation/notepad/notepad_task_list_model.h"

#include <algorithm>

namespace quillory {

NotepadTaskListExtents::NotepadTaskListExtents(const NotepadTaskListModel& model)
    : model_(model)
{
}

void NotepadTaskListExtents::remeasure()
{
    const std::vector<NotepadTaskBarRow>& rows = model_.rows();
    // The leading 0 keeps back() valid without rows. A group and a task give 0, 30, 72.
    offsets_.assign(1, 0);
    offsets_.reserve(rows.size() + 1);
    for (const NotepadTaskBarRow& row : rows) {
        offsets_.push_back(offsets_.back() + NotepadTaskListDelegate::heightOf(row.kind));
    }
}

int NotepadTaskListExtents::entryExtent(int row) const
{
    return row >= 0 && row < rowCount() ? offsets_[size_t(row) + 1] - offsets_[size_t(row)] : 0;
}

int NotepadTaskListExtents::rowOffset(int row) const
{
    // A row past the end gives the total height.
    return offsets_[size_t(std::clamp(row, 0, rowCount()))];
}

int NotepadTaskListExtents::rowAt(int y) const
{
    if (y < 0 || y >= offsets_.back()) {
        return -1;
    }
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), y);
    // With offsets 0, 30, 72, y = 30 finds 72 at position 2 and so row 1.
    return int(after - offsets_.begin()) - 1;
}

} // namespace quillory
