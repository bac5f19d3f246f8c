/*
 * Computes row heights, offsets and hit tests from the model's active row, which is read anew on
 * each call.
 */
#include "presentation/notepad/notepad_dialog_timeline_extents.h"

#include "presentation/notepad/notepad_dialog_timeline_model.h"

namespace quillory {

NotepadDialogTimelineExtents::NotepadDialogTimelineExtents(const NotepadDialogTimelineModel& model)
    : model_(model)
{
}

int NotepadDialogTimelineExtents::rowCount() const
{
    return model_.rowCount();
}

int NotepadDialogTimelineExtents::entryExtent(int row) const
{
    return row == model_.activeRow() ? activeExtent_ : kRowHeight;
}

int NotepadDialogTimelineExtents::rowOffset(int row) const
{
    const int active = model_.activeRow();
    if (active < 0 || row <= active) {
        return row * kRowHeight;
    }
    return active * kRowHeight + activeExtent_ + (row - active - 1) * kRowHeight;
}

int NotepadDialogTimelineExtents::rowAt(int y) const
{
    if (y < 0) {
        return -1;
    }
    const int active = model_.activeRow();
    int row = y / kRowHeight;
    // Below the active row's top the plain division is wrong. With row 2 active and 400 px high, y
    // 100 gives below = -334, so row 2; y 450 gives 16, so row 3.
    if (active >= 0 && row > active) {
        const int below = y - (active * kRowHeight + activeExtent_);
        row = below < 0 ? active : active + 1 + below / kRowHeight;
    }
    return row < rowCount() ? row : -1;
}

} // namespace quillory
