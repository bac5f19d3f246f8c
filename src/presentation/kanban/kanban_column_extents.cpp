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
    remeasure();
}

void KanbanColumnExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        remeasure();
    }
}

int KanbanColumnExtents::gapAfter(int row) const
{
    return model_.row(row).gapAfter;
}

void KanbanColumnExtents::remeasure()
{
    const int count = model_.rowCount();
    entries_.resize(std::size_t(count));
    index_.reset(count);
    for (int row = 0; row < count; ++row) {
        const ConversationKanbanColumnRow& entry = model_.row(row);
        entries_[std::size_t(row)] = layout_->entryHeight(entry, rowWidth_);
        index_.setExtent(row, entries_[std::size_t(row)] + entry.gapAfter);
    }
}

} // namespace quillory
