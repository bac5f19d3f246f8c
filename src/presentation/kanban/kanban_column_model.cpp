/*
 * Holds one column's rows and hands them to the view as a list model. New rows come in as a full
 * reset, during which the old ones stay readable through replacedRows().
 */
#include "presentation/kanban/kanban_column_model.h"

namespace quillory {

KanbanColumnModel::KanbanColumnModel(QString columnId, QObject* parent)
    : QAbstractListModel(parent)
    , columnId_(std::move(columnId))
{
}

void KanbanColumnModel::setRows(std::vector<ConversationKanbanColumnRow> rows)
{
    // Equal rows are swapped in without any signal, so the view keeps its measured heights, hover
    // and fades.
    if (rows == rows_) {
        // Nothing to show again; the new rows point to the tasks that stay.
        rows_ = std::move(rows);
        return;
    }
    replaceRows(std::move(rows));
}

void KanbanColumnModel::replaceRows(std::vector<ConversationKanbanColumnRow> rows)
{
    beginResetModel();
    // The old rows are kept across endResetModel(), whose signal is when a view compares them with
    // the new ones, and dropped right after, before their task pointers can go stale.
    replaced_ = std::exchange(rows_, std::move(rows));
    endResetModel();
    replaced_ = {};
}

QVariant KanbanColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == KeyRole) {
        return keyOf(index.row());
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const ConversationKanbanColumnRow& entry = row(index.row());
    return entry.kind == ConversationKanbanColumnRow::Kind::card ? entry.summary->explicitTitleOrFallback()
                                                                 : entry.label;
}

// The task with id "42" answers "conversationKanbanCard-42". The index is not checked here; data()
// does that before calling.
QString KanbanColumnModel::keyOf(int index) const
{
    const ConversationKanbanColumnRow& entry = row(index);
    switch (entry.kind) {
    case ConversationKanbanColumnRow::Kind::card:
        return QStringLiteral("conversationKanbanCard-") + entry.summary->id;
    case ConversationKanbanColumnRow::Kind::sectionHeader:
        return QStringLiteral("kanban-section-separator-") + columnId_ + QLatin1Char('-') + entry.groupId;
    case ConversationKanbanColumnRow::Kind::daySeparator:
        return QStringLiteral("kanban-done-day-separator-") + entry.groupId;
    }
    return {};
}

} // namespace quillory
