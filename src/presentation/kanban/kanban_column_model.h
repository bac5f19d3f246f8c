#pragma once

#include "application/board/conversation_kanban_column_rows.h"

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace quillory {

// The rows of one board column for its list view: headers, day separators and cards. Each row
// answers its stable key (KeyRole) by which tests and automation find what is painted:
// "conversationKanbanCard-" and the task id, "kanban-section-separator-" and the column and
// section ids joined by "-", "kanban-done-day-separator-" and the day key.
class KanbanColumnModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    explicit KanbanColumnModel(QString columnId, QObject* parent = nullptr);

    // The rows of a new build; equal rows change nothing.
    void setRows(std::vector<ConversationKanbanColumnRow> rows);
    // The rows of a column whose tasks changed in place: the rows held may point to tasks no
    // longer as they were, so they are not compared.
    void replaceRows(std::vector<ConversationKanbanColumnRow> rows);
    const ConversationKanbanColumnRow& row(int index) const { return rows_[std::size_t(index)]; }
    const std::vector<ConversationKanbanColumnRow>& rows() const { return rows_; }
    // While the model resets, the rows it held before (their tasks still kept by the column): what
    // a view may carry over from them; none at any other time.
    const std::vector<ConversationKanbanColumnRow>& replacedRows() const { return replaced_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QString keyOf(int index) const;

private:
    QString columnId_;
    std::vector<ConversationKanbanColumnRow> rows_;
    std::vector<ConversationKanbanColumnRow> replaced_;
};

} // namespace quillory
