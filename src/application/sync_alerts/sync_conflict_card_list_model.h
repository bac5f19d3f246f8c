#pragma once

#include "application/lists/record_list_model.h"
#include "application/sync_alerts/sync_conflict_card_content.h"

namespace quillory {

// The cards of the sync alerts page, one per alert in the list's order, keyed by the alert's id.
// Qt::DisplayRole reads a card's title; the view paints the rest from at().
class SyncConflictCardListModel final : public RecordListModel<SyncConflictCardContent> {
public:
    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace quillory
