#pragma once

#include "presentation/kanban/kanban_card_layout.h"
#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/fitted_row_extents.h"

#include <QSet>
#include <QString>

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
    // The rows changed.
    void remeasure();
    // The next change of the rows follows the column's tasks in place: the cards of tasks other
    // than `changedIds` keep the heights they had, so a change costs what changed rather than a
    // measurement of every card.
    void keepHeightsOnNextChange(QSet<QString> changedIds);

    int rowCount() const override { return index_.count(); }
    int rowWidth() const override { return rowWidth_; }
    int entryExtent(int row) const override { return entries_[std::size_t(row)]; }
    int gapAfter(int row) const override;
    int rowOffset(int row) const override { return index_.offset(row); }
    int rowAt(int y) const override { return index_.rowAt(y); }

private:
    const KanbanColumnModel& model_;
    std::shared_ptr<KanbanTitleWidths> titleWidths_;
    std::optional<KanbanCardLayout> layout_;
    int rowWidth_ = 0;
    std::vector<int> entries_;
    // Per row, the task of a card (none for the other rows).
    std::vector<QString> cardIds_;
    std::optional<QSet<QString>> keepingExcept_;
    ExactExtentIndex index_;
};

} // namespace quillory
