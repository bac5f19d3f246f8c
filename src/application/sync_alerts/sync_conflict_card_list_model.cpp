/*
 * Answers Qt::DisplayRole with the card's title for an existing row and leaves other requests to
 * RecordListModel.
 */
#include "application/sync_alerts/sync_conflict_card_list_model.h"

namespace quillory {

QVariant SyncConflictCardListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.row() < rowCount() && role == Qt::DisplayRole) {
        return at(index.row()).title;
    }
    return RecordListModel::data(index, role);
}

} // namespace quillory
