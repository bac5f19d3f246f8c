#pragma once

#include "presentation/kanban/kanban_card_layout.h"
#include "presentation/shared/fitted_row_extents.h"
#include "presentation/shared/lazy_row_extents.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class KanbanColumnModel;

// The height of every row of a board column, from the row's data and the card layout, never by
// laying out a widget. A card's height takes its title's width, and shaping the titles of ten
// thousand cards would cost several times everything else the board's first frame does: so a
// card starts one line high and is measured when its column shows it or in the view's idle
// batches (LazyRowExtents). Headers are measured at once. Measured again when the width or the
// font changes; when the rows change, a card still showing the record it showed keeps its height
// (a task that changed comes as a record of its own), so a change of a few tasks measures their
// cards only.
class KanbanColumnExtents final : public LazyRowExtents, public FittedRowExtents {
public:
    KanbanColumnExtents(const KanbanColumnModel& model, std::shared_ptr<KanbanTitleWidths> titleWidths);

    void setFont(const QFont& font) override;
    void setRowWidth(int width) override;
    const KanbanCardLayout& layout() const { return *layout_; }
    // The rows changed (the model is resetting: the rows it replaced are still there to be
    // compared with).
    void remeasure();

    int rowCount() const override;
    int rowWidth() const override { return rowWidth_; }
    int gapAfter(int row) const override;

private:
    Start startRow(int row) const override;
    int measureRow(int row) const override;
    void beginRows() const override;
    void rowMeasured(int row, int extent) const override;
    // The row held before (in `held_`) that shows this record, if any.
    std::optional<std::size_t> heldRowOf(const ConversationSummary* record) const;

    const KanbanColumnModel& model_;
    std::shared_ptr<KanbanTitleWidths> titleWidths_;
    std::optional<KanbanCardLayout> layout_;
    int rowWidth_ = 0;
    // Each row's exact height, or -1 while it is estimated: what the rows that replace them may
    // carry over.
    mutable std::vector<int> exactHeights_;
    // While the rows start after a change of the rows: the rows replaced and their exact heights.
    struct Held {
        const std::vector<ConversationKanbanColumnRow>* rows = nullptr;
        std::vector<int> heights;
        // Where the next record is looked for, how many were not found near it, and past a few
        // such misses every held record's row.
        std::size_t next = 0;
        int misses = 0;
        QHash<const ConversationSummary*, std::size_t> rowsByRecord;
    };
    mutable Held held_;
};

} // namespace quillory
