#include "presentation/kanban/kanban_column_extents.h"

#include "presentation/kanban/kanban_column_model.h"

#include <QHash>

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
    measure({});
}

void KanbanColumnExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        measure({});
    }
}

int KanbanColumnExtents::gapAfter(int row) const
{
    return model_.row(row).gapAfter;
}

void KanbanColumnExtents::remeasure()
{
    measure(model_.replacedRows());
}

void KanbanColumnExtents::measure(const std::vector<ConversationKanbanColumnRow>& held)
{
    const std::vector<int> heldEntries = std::exchange(entries_, {});
    const std::size_t heldCount = held.size() == heldEntries.size() ? held.size() : 0;
    const int count = model_.rowCount();
    entries_.resize(std::size_t(count));
    index_.reset(count);
    // Records keep their order among the rows, so a card's record is looked for a little further
    // on among the rows held (past the rows of tasks that went). A record not found there came, or
    // is further off: past a few such misses every held record's row is looked up instead, which
    // costs one pass over them rather than a card measured for each record further off.
    constexpr std::size_t kLookAhead = 64;
    constexpr int kMissesBeforeLookup = 64;
    std::size_t next = 0;
    int misses = 0;
    QHash<const ConversationSummary*, std::size_t> heldRows;
    const auto heldRowOf = [&](const ConversationSummary* record) -> std::optional<std::size_t> {
        const std::size_t end = std::min(heldCount, next + kLookAhead);
        for (std::size_t found = next; found < end; ++found) {
            if (held[found].summary == record) {
                return found;
            }
        }
        if (++misses == kMissesBeforeLookup) {
            heldRows.reserve(qsizetype(heldCount));
            for (std::size_t row = 0; row < heldCount; ++row) {
                if (held[row].summary != nullptr) {
                    heldRows.insert(held[row].summary, row);
                }
            }
        }
        const auto found = heldRows.constFind(record);
        return found == heldRows.cend() ? std::nullopt : std::optional<std::size_t>(*found);
    };
    for (int row = 0; row < count; ++row) {
        const ConversationKanbanColumnRow& entry = model_.row(row);
        int height = -1;
        if (entry.kind == ConversationKanbanColumnRow::Kind::card && heldCount > 0) {
            if (const std::optional<std::size_t> found = heldRowOf(entry.summary)) {
                height = heldEntries[*found];
                next = std::max(next, *found + 1);
            }
        }
        if (height < 0) {
            height = layout_->entryHeight(entry, rowWidth_);
        }
        entries_[std::size_t(row)] = height;
        index_.setExtent(row, height + entry.gapAfter);
    }
}

} // namespace quillory
