#include "presentation/kanban/kanban_column_extents.h"

#include "presentation/kanban/kanban_column_model.h"

#include <algorithm>

namespace quillory {

KanbanColumnExtents::KanbanColumnExtents(const KanbanColumnModel& model, std::shared_ptr<KanbanTitleWidths> titleWidths)
    : model_(model)
    , titleWidths_(std::move(titleWidths))
    , layout_(std::in_place, QFont(), titleWidths_)
{
}

void KanbanColumnExtents::setFont(const QFont& font)
{
    layout_.emplace(font, titleWidths_);
    exactHeights_.clear();
    invalidate();
}

void KanbanColumnExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        // No height of another width is carried over to new rows.
        exactHeights_.clear();
        invalidate();
    }
}

int KanbanColumnExtents::rowCount() const
{
    return model_.rowCount();
}

int KanbanColumnExtents::gapAfter(int row) const
{
    return model_.row(row).gapAfter;
}

void KanbanColumnExtents::remeasure()
{
    // The rows replaced are there only while the model resets.
    held_.rows = &model_.replacedRows();
    held_.heights = std::exchange(exactHeights_, {});
    startAgainNow();
    held_ = {};
}

void KanbanColumnExtents::beginRows() const
{
    exactHeights_.assign(std::size_t(model_.rowCount()), -1);
}

std::optional<std::size_t> KanbanColumnExtents::heldRowOf(const ConversationSummary* record) const
{
    // Records keep their order among the rows, so a card's record is looked for a little further
    // on among the rows held (past the rows of tasks that went). A record not found there came, or
    // is further off: past a few such misses every held record's row is looked up instead, which
    // costs one pass over them rather than a card measured for each record further off.
    constexpr std::size_t kLookAhead = 64;
    constexpr int kMissesBeforeLookup = 64;
    const std::vector<ConversationKanbanColumnRow>& rows = *held_.rows;
    const std::size_t end = std::min(rows.size(), held_.next + kLookAhead);
    for (std::size_t found = held_.next; found < end; ++found) {
        if (rows[found].summary == record) {
            return found;
        }
    }
    if (++held_.misses == kMissesBeforeLookup) {
        held_.rowsByRecord.reserve(qsizetype(rows.size()));
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].summary != nullptr) {
                held_.rowsByRecord.insert(rows[row].summary, row);
            }
        }
    }
    const auto found = held_.rowsByRecord.constFind(record);
    return found == held_.rowsByRecord.cend() ? std::nullopt : std::optional<std::size_t>(*found);
}

LazyRowExtents::Start KanbanColumnExtents::startRow(int row) const
{
    const ConversationKanbanColumnRow& entry = model_.row(row);
    if (entry.kind != ConversationKanbanColumnRow::Kind::card) {
        const int height = layout_->entryHeight(entry, rowWidth_);
        exactHeights_[std::size_t(row)] = height;
        return {.extent = height, .exact = true};
    }
    const bool comparable = held_.rows != nullptr && !held_.rows->empty() && held_.rows->size() == held_.heights.size();
    if (comparable) {
        if (const std::optional<std::size_t> found = heldRowOf(entry.summary)) {
            held_.next = std::max(held_.next, *found + 1);
            if (const int height = held_.heights[*found]; height >= 0) {
                exactHeights_[std::size_t(row)] = height;
                return {.extent = height, .exact = true};
            }
        }
    }
    exactHeights_[std::size_t(row)] = -1;
    return {.extent = layout_->oneLineCardHeight(), .exact = false};
}

int KanbanColumnExtents::measureRow(int row) const
{
    return layout_->entryHeight(model_.row(row), rowWidth_);
}

void KanbanColumnExtents::rowMeasured(int row, int extent) const
{
    exactHeights_[std::size_t(row)] = extent;
}

} // namespace quillory
