#include "presentation/kanban/kanban_column_extents.h"

#include "presentation/kanban/kanban_column_model.h"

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
    keepingExcept_.reset();
    remeasure();
}

void KanbanColumnExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        keepingExcept_.reset();
        remeasure();
    }
}

int KanbanColumnExtents::gapAfter(int row) const
{
    return model_.row(row).gapAfter;
}

void KanbanColumnExtents::keepHeightsOnNextChange(QSet<QString> changedIds)
{
    keepingExcept_ = std::move(changedIds);
}

void KanbanColumnExtents::remeasure()
{
    const std::optional<QSet<QString>> changed = std::exchange(keepingExcept_, std::nullopt);
    const std::vector<int> heldEntries = std::exchange(entries_, {});
    const std::vector<QString> heldIds = std::exchange(cardIds_, {});
    const int count = model_.rowCount();
    entries_.resize(std::size_t(count));
    cardIds_.resize(std::size_t(count));
    index_.reset(count);
    // The tasks that stay keep their order, so each one's card is found further on among the rows
    // held; one that is not there ends the search, and every row after it is measured.
    bool keeping = changed.has_value();
    std::size_t held = 0;
    for (int row = 0; row < count; ++row) {
        const ConversationKanbanColumnRow& entry = model_.row(row);
        int height = -1;
        if (entry.kind == ConversationKanbanColumnRow::Kind::card) {
            const QString& id = entry.summary->id;
            cardIds_[std::size_t(row)] = id;
            if (keeping && !changed->contains(id)) {
                while (held < heldIds.size() && heldIds[held] != id) {
                    ++held;
                }
                keeping = held < heldIds.size();
                if (keeping) {
                    height = heldEntries[held++];
                }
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
