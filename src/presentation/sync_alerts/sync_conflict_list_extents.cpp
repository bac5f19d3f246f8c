/*
 * Lays out every card again when the font or the row width changes or remeasure() is called, and
 * turns the heights into row offsets.
 */
#include "presentation/sync_alerts/sync_conflict_list_extents.h"

#include "application/sync_alerts/sync_conflict_card_list_model.h"

namespace quillory {

SyncConflictListExtents::SyncConflictListExtents(const SyncConflictCardListModel& model)
    : model_(model)
{
}

void SyncConflictListExtents::setFont(const QFont& font)
{
    font_ = font;
    remeasure();
}

void SyncConflictListExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        remeasure();
    }
}

void SyncConflictListExtents::remeasure()
{
    const int count = model_.rowCount();
    layouts_.clear();
    layouts_.reserve(std::size_t(count));
    // Reset before the loop, because gapAfter() reads the count from index_ to give the last row
    // no gap.
    index_.reset(count);
    for (int row = 0; row < count; ++row) {
        layouts_.push_back(std::make_unique<SyncConflictCardLayout>(model_.at(row), font_, rowWidth_));
        index_.setExtent(row, layouts_.back()->height() + gapAfter(row));
    }
}

} // namespace quillory
