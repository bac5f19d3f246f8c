/*
 * Holds the bar's rows as a flat list and gives views their state, texts and drag and drop
 * behaviour. show replaces the rows as a whole, or only announces new data when the selection or
 * the insert permission changed. Dragging and dropping is decided by the callbacks in actions_,
 * and a missing callback means that the drag or drop is refused. The model never moves a task
 * itself, and a later call of show brings the new order.
 */
#include "presentation/notepad/notepad_task_list_model.h"

#include "presentation/notepad/notepad_task_drag.h"

#include <utility>

namespace quillory {

NotepadTaskListModel::NotepadTaskListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void NotepadTaskListModel::show(std::vector<NotepadTaskBarRow> rows, const std::optional<QString>& selectedId,
                                bool canInsertSnippets)
{
    // Equal rows avoid a reset, which would make views lose their current item and persistent
    // indexes.
    if (rows == rows_) {
        if (selectedId != selectedId_ || canInsertSnippets != canInsertSnippets_) {
            selectedId_ = selectedId;
            canInsertSnippets_ = canInsertSnippets;
            // Without rows there is no first or last index to announce.
            if (!rows_.empty()) {
                emit dataChanged(index(0), index(int(rows_.size()) - 1));
            }
        }
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    // The old number could point at an unrelated row among the new ones.
    dropTargetRow_ = -1;
    selectedId_ = selectedId;
    canInsertSnippets_ = canInsertSnippets;
    endResetModel();
}

const NotepadTaskBarRow* NotepadTaskListModel::rowAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}

void NotepadTaskListModel::setDropTargetRow(int row)
{
    if (row == dropTargetRow_) {
        return;
    }
    // The new row is stored before the signals, so a view that reads the role in response sees
    // both rows in their new state. A value of -1 has no row and is passed over.
    const int before = std::exchange(dropTargetRow_, row);
    for (const int changed : {before, row}) {
        if (rowAt(changed) != nullptr) {
            emit dataChanged(index(changed), index(changed), {DropTargetRole});
        }
    }
}

int NotepadTaskListModel::rowOfTask(const QString& conversationId) const
{
    for (size_t index = 0; index < rows_.size(); ++index) {
        // The kind is tested first because only a task's record may be read here.
        if (rows_[index].kind == NotepadTaskBarRow::Kind::task && rows_[index].record->id == conversationId) {
            return int(index);
        }
    }
    return -1;
}

int NotepadTaskListModel::rowCount(const QModelIndex& parent) const
{
    // A list's rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(rows_.size());
}

QString NotepadTaskListModel::accessibleText(const NotepadTaskBarRow& row) const
{
    switch (row.kind) {
    case NotepadTaskBarRow::Kind::group:
        return row.text + QStringLiteral(", ") + QString::number(row.count) +
               (row.count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks")) +
               (row.collapsed ? QStringLiteral(", collapsed") : QStringLiteral(", expanded"));
    case NotepadTaskBarRow::Kind::task:
        return row.record->derivedTitle;
    case NotepadTaskBarRow::Kind::snippetsHeader:
        return row.text + QStringLiteral(", ") + QString::number(row.count) + QStringLiteral(" found");
    case NotepadTaskBarRow::Kind::snippet:
        return QStringLiteral("Insert snippet ") + row.text;
    case NotepadTaskBarRow::Kind::state:
        return row.text;
    }
    return {};
}

QVariant NotepadTaskListModel::data(const QModelIndex& index, int role) const
{
    const NotepadTaskBarRow* row = rowAt(index.row());
    if (row == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return accessibleText(*row);
    case RowKindRole:
        return int(row->kind);
    case SelectedRole:
        // With nothing selected the optional is empty and equals no id, so no row reports itself
        // as selected.
        return row->kind == NotepadTaskBarRow::Kind::task && selectedId_ == row->record->id;
    case InsertEnabledRole:
        return canInsertSnippets_;
    case DropTargetRole:
        return index.row() == dropTargetRow_;
    default:
        return {};
    }
}

Qt::ItemFlags NotepadTaskListModel::flags(const QModelIndex& index) const
{
    const NotepadTaskBarRow* row = rowAt(index.row());
    if (row == nullptr) {
        return Qt::NoItemFlags;
    }
    // Headers and snippets are enabled but not selectable. A group still accepts drops, while a
    // drag can start only from a task that the callback allows.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (row->kind == NotepadTaskBarRow::Kind::task) {
        flags |= Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        if (actions_.draggable && actions_.draggable(row->record->id)) {
            flags |= Qt::ItemIsDragEnabled;
        }
    } else if (row->kind == NotepadTaskBarRow::Kind::group) {
        flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

QStringList NotepadTaskListModel::mimeTypes() const
{
    return {notepad_task_drag::kMimeType};
}

QMimeData* NotepadTaskListModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first task among the indexes is carried, and the caller owns the returned data.
    // Without a task the result is null and no drag starts.
    for (const QModelIndex& index : indexes) {
        const NotepadTaskBarRow* row = rowAt(index.row());
        if (row != nullptr && row->kind == NotepadTaskBarRow::Kind::task) {
            return notepad_task_drag::mimeDataFor(row->record->id);
        }
    }
    return nullptr;
}

bool NotepadTaskListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                           const QModelIndex& parent) const
{
    // A drop counts only onto a group or a task, never between rows.
    const NotepadTaskBarRow* target = rowAt(parent.row());
    // Empty for null data or a foreign type, which the condition below refuses. For a drop between
    // rows the parent is invalid, its row is -1 and target is null.
    const std::optional<QString> id = notepad_task_drag::conversationIdOf(data);
    return parent.isValid() && target != nullptr && id && actions_.canDrop &&
           (target->kind == NotepadTaskBarRow::Kind::group || target->kind == NotepadTaskBarRow::Kind::task) &&
           actions_.canDrop(*id, target->projectId);
}

bool NotepadTaskListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                        const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    // Copied, because the callback may lead to a call of show, which replaces the rows and would
    // leave a reference into them dangling.
    const NotepadTaskBarRow target = *rowAt(parent.row());
    if (actions_.drop) {
        // The id can be read without a test, since canDropMimeData has just refused data without
        // one.
        actions_.drop(*notepad_task_drag::conversationIdOf(data), target.projectId, target.text);
    }
    // The move is the screen's and the rows follow the task list; the model removes no row for
    // the drag's move (removeRows refuses).
    return true;
}

} // namespace quillory
