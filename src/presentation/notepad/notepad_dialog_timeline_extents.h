#pragma once

#include "presentation/shared/row_extents.h"

namespace quillory {

class NotepadDialogTimelineModel;

// The heights of notepad's timeline: 17 px for every collapsed row, the view's height for the
// active one, no gaps; so any row's offset and the row at any height are arithmetic.
class NotepadDialogTimelineExtents final : public RowExtents {
public:
    static constexpr int kRowHeight = 17;

    explicit NotepadDialogTimelineExtents(const NotepadDialogTimelineModel& model);

    // The active block's height: the view's height.
    void setActiveExtent(int extent) { activeExtent_ = extent; }
    int activeExtent() const { return activeExtent_; }
    void setRowWidth(int width) { rowWidth_ = width; }

    int rowCount() const override;
    int rowWidth() const override { return rowWidth_; }
    int entryExtent(int row) const override;
    int gapAfter(int) const override { return 0; }
    int rowOffset(int row) const override;
    int rowAt(int y) const override;

private:
    const NotepadDialogTimelineModel& model_;
    int activeExtent_ = 0;
    int rowWidth_ = 0;
};

} // namespace quillory
