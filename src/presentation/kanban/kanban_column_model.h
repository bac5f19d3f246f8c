#pragma once

#include "application/board/conversation_kanban_column_rows.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory {

// The rows of one board column for its list view: headers, day separators and cards.
class KanbanColumnModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The rows of a new build; equal rows change nothing.
    void setRows(std::vector<ConversationKanbanColumnRow> rows);
    const ConversationKanbanColumnRow& row(int index) const { return rows_[std::size_t(index)]; }
    const std::vector<ConversationKanbanColumnRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ConversationKanbanColumnRow> rows_;
};

} // namespace quillory
