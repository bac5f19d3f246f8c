#pragma once

#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/fitted_row_extents.h"
#include "presentation/shared/row_extents.h"
#include "presentation/sync_alerts/sync_conflict_card_layout.h"

#include <QFont>

#include <memory>
#include <vector>

namespace quillory {

class SyncConflictCardListModel;

// The height of every card of the sync alerts list, from its layout: each card is laid out once per
// width and font, and the layouts are kept for the painter and the hit tests.
class SyncConflictListExtents final : public RowExtents, public FittedRowExtents {
public:
    static constexpr int kGap = 12;

    explicit SyncConflictListExtents(const SyncConflictCardListModel& model);

    void setFont(const QFont& font) override;
    void setRowWidth(int width) override;
    // The cards changed.
    void remeasure();
    const SyncConflictCardLayout& layout(int row) const { return *layouts_[std::size_t(row)]; }

    int rowCount() const override { return index_.count(); }
    int rowWidth() const override { return rowWidth_; }
    int entryExtent(int row) const override { return layouts_[std::size_t(row)]->height(); }
    int gapAfter(int row) const override { return row + 1 < rowCount() ? kGap : 0; }
    int rowOffset(int row) const override { return index_.offset(row); }
    int rowAt(int y) const override { return index_.rowAt(y); }

private:
    const SyncConflictCardListModel& model_;
    QFont font_;
    int rowWidth_ = 0;
    std::vector<std::unique_ptr<SyncConflictCardLayout>> layouts_;
    ExactExtentIndex index_;
};

} // namespace quillory
