/*
 * Mirrors the timeline model as a vector of prompt ids and texts with one slot per model row, so
 * that the row numbers in the model's signals index the vector directly. Switching following on
 * connects the signals and reads every row; each signal then patches the vector and emits
 * changed(). dialogs() copies out the slots that belong to prompts.
 */
#include "application/workspace/pane/dialog_timeline_quick_find_texts.h"

#include "application/workspace/pane/dialog_body_text.h"

#include <algorithm>

namespace quillory {

DialogTimelineQuickFindTexts::DialogTimelineQuickFindTexts(const DialogTimelineModel& model, QObject* parent)
    : QObject(parent)
    , model_(model)
{
}

void DialogTimelineQuickFindTexts::setFollowing(bool following)
{
    // Connecting twice would apply each model change twice, so one inserted row would take two
    // slots and shift the rest.
    if (following == isFollowing()) {
        return;
    }
    if (!following) {
        for (const QMetaObject::Connection& connection : connections_) {
            disconnect(connection);
        }
        connections_.clear();
        rows_.clear();
        // clear() keeps the vector's capacity; this asks for that memory to be given back too.
        rows_.shrink_to_fit();
        return;
    }
    // Each handler calls this after patching rows_, so a listener that calls dialogs() gets the
    // new texts.
    const auto tell = [this] { emit changed(); };
    connections_ = {
        connect(&model_, &QAbstractItemModel::rowsInserted, this,
                [this, tell](const QModelIndex&, int first, int last) {
                    insertRows(first, last);
                    tell();
                }),
        connect(&model_, &QAbstractItemModel::rowsRemoved, this,
                [this, tell](const QModelIndex&, int first, int last) {
                    removeRows(first, last);
                    tell();
                }),
        connect(&model_, &QAbstractItemModel::rowsMoved, this,
                [this, tell](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                    moveRow(first, destination);
                    tell();
                }),
        connect(&model_, &QAbstractItemModel::dataChanged, this,
                [this, tell](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    rereadRows(topLeft.row(), bottomRight.row());
                    tell();
                }),
        connect(&model_, &QAbstractItemModel::modelReset, this,
                [this, tell] {
                    readAll();
                    tell();
                }),
        connect(&model_, &QAbstractItemModel::layoutChanged, this,
                [this, tell] {
                    readAll();
                    tell();
                }),
    };
    // This first read emits no changed(); that signal comes with later model changes.
    readAll();
}

std::vector<WorkspaceQuickSearchDialogScope> DialogTimelineQuickFindTexts::dialogs() const
{
    std::vector<WorkspaceQuickSearchDialogScope> dialogs;
    dialogs.reserve(rows_.size());
    for (const WorkspaceQuickSearchDialogScope& row : rows_) {
        // Notes and hint rows keep their slots in rows_ to hold the numbering and are left out
        // here.
        if (!row.dialogId.isEmpty()) {
            dialogs.push_back(row);
        }
    }
    return dialogs;
}

WorkspaceQuickSearchDialogScope DialogTimelineQuickFindTexts::textOf(int row) const
{
    const DialogTimelineEntry& entry = model_.at(row);
    if (entry.kind != DialogTimelineEntry::Kind::dialog) {
        return {};
    }
    return {entry.item().dialog.id, dialogBodyText(entry.item())};
}

void DialogTimelineQuickFindTexts::readAll()
{
    rows_.clear();
    rows_.reserve(std::size_t(model_.rowCount()));
    for (int row = 0; row < model_.rowCount(); ++row) {
        rows_.push_back(textOf(row));
    }
}

void DialogTimelineQuickFindTexts::insertRows(int first, int last)
{
    // The new slots are read first and inserted together, so the rows behind them shift once. Both
    // ends are inclusive: rows 2 to 4 make three slots.
    std::vector<WorkspaceQuickSearchDialogScope> inserted;
    inserted.reserve(std::size_t(last - first + 1));
    for (int row = first; row <= last; ++row) {
        inserted.push_back(textOf(row));
    }
    rows_.insert(rows_.begin() + first, std::make_move_iterator(inserted.begin()),
                 std::make_move_iterator(inserted.end()));
}

void DialogTimelineQuickFindTexts::removeRows(int first, int last)
{
    // The model's last row is inclusive while erase() wants the position after it: removing rows 2
    // to 4 erases from offset 2 up to 5.
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
}

void DialogTimelineQuickFindTexts::moveRow(int from, int destination)
{
    // Qt names the row before which the moved row lands, counted before the move.
    if (destination > from) {
        // Moving down, A B C D with from 0 and destination 3 rotates the first three slots and
        // gives B C A D: A lands before D.
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + destination);
    } else {
        // Moving up, A B C D with from 3 and destination 1 rotates the last three slots and gives
        // A D B C.
        std::rotate(rows_.begin() + destination, rows_.begin() + from, rows_.begin() + from + 1);
    }
}

void DialogTimelineQuickFindTexts::rereadRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        rows_[std::size_t(row)] = textOf(row);
    }
}

} // namespace quillory
