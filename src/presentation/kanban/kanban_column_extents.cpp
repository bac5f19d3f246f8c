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
    faces_.clear();
    remeasure();
}

void KanbanColumnExtents::setRowWidth(int width)
{
    if (width != rowWidth_) {
        rowWidth_ = width;
        faces_.clear();
        remeasure();
    }
}

int KanbanColumnExtents::gapAfter(int row) const
{
    return model_.row(row).gapAfter;
}

void KanbanColumnExtents::remeasure()
{
    const std::vector<int> heldEntries = std::exchange(entries_, {});
    const std::vector<CardFace> heldFaces = std::exchange(faces_, {});
    const int count = model_.rowCount();
    entries_.resize(std::size_t(count));
    faces_.resize(std::size_t(count));
    index_.reset(count);
    // Tasks keep their order among the rows, so a task's card is looked for a little further on
    // among the rows held (past the rows of tasks that went); a task not found there came, or is
    // too far off to look for, and its card is measured.
    constexpr std::size_t kLookAhead = 64;
    std::size_t held = 0;
    for (int row = 0; row < count; ++row) {
        const ConversationKanbanColumnRow& entry = model_.row(row);
        int height = -1;
        if (entry.kind == ConversationKanbanColumnRow::Kind::card) {
            const ConversationSummary& task = *entry.summary;
            CardFace& face = faces_[std::size_t(row)];
            face = {.id = task.id, .title = task.rawTitle, .pinned = task.pinned};
            const std::size_t end = std::min(heldFaces.size(), held + kLookAhead);
            std::size_t found = held;
            while (found < end && heldFaces[found].id != task.id) {
                ++found;
            }
            if (found < end) {
                const CardFace& was = heldFaces[found];
                if (was.title == face.title && was.pinned == face.pinned) {
                    height = heldEntries[found];
                }
                held = found + 1;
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
