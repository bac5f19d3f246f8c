#include "presentation/kanban/kanban_column_model.h"

namespace quillory {

void KanbanColumnModel::setRows(std::vector<ConversationKanbanColumnRow> rows)
{
    if (rows == rows_) {
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant KanbanColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    const ConversationKanbanColumnRow& entry = row(index.row());
    return entry.kind == ConversationKanbanColumnRow::Kind::card ? entry.summary.explicitTitleOrFallback()
                                                                 : entry.label;
}

} // namespace quillory
