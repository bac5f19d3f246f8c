#pragma once

#include "presentation/kanban/kanban_card_layout.h"
#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/fitted_row_extents.h"

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class KanbanColumnModel;

// The exact height of every row of a board column, from the row's data and the card layout:
// measured again when the rows, the width or the font change, never by laying out a widget.
class KanbanColumnExtents final : public FittedRowExtents {
public:
    KanbanColumnExtents(const KanbanColumnModel& model, std::shared_ptr<KanbanTitleWidths> titleWidths);

    void setFont(const QFont& font) override;
    void setRowWidth(int width) override;
    const KanbanCardLayout& layout() const { return *layout_; }
    // The rows changed. A card still showing the record it showed keeps its height (a task that
    // changed comes as a record of its own), so a change of a few tasks measures their cards only.
    void remeasure();

    int rowCount() const override { return index_.count(); }
    int rowWidth() const override { return rowWidth_; }
    int entryExtent(int row) const override { return entries_[std::size_t(row)]; }
    int gapAfter(int row) const override;
    int rowOffset(int row) const override { return index_.offset(row); }
    int rowAt(int y) const override { return index_.rowAt(y); }

private:
    // Every row measured, or carried over from `held` (the rows before, whose heights `entries_`
    // holds) where it shows the same record.
    void measure(const std::vector<ConversationKanbanColumnRow>& held);

    const KanbanColumnModel& model_;
    std::shared_ptr<KanbanTitleWidths> titleWidths_;
    std::optional<KanbanCardLayout> layout_;
    int rowWidth_ = 0;
    std::vector<int> entries_;
    ExactExtentIndex index_;
};

} // namespace quillory
