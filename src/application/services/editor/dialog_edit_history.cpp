/*
 * Turns a stream of edits into timed undo groups and hands whole groups between an undo and a redo
 * list. An edit joins the newest group only while both time stamps are set and less than 500 ms
 * old. Undo, redo and the two reset calls clear the stamps, so the edit after them opens a new
 * group.
 */
#include "application/services/editor/dialog_edit_history.h"

namespace quillory {

DialogEditHistory::DialogEditHistory(bool protectsInitialEmptyState, const TextEditingValue& initialValue)
    : protectsInitialEmptyState_(protectsInitialEmptyState)
    , parkedValue_(initialValue)
{
}

void DialogEditHistory::recordEdit(const TextEditDelta& delta, bool fromEmptyValue, bool forcedBoundary, qint64 nowMs)
{
    // Edits at 0, 300 and 450 ms share a group; one at 550 ms opens the next, although only 100 ms
    // passed since the last, because the group began 550 ms ago.
    const bool startsGroup = forcedBoundary || undoGroups_.isEmpty() || !lastEditAtMs_ ||
                             nowMs - *lastEditAtMs_ >= kGroupWindowMs || !groupStartedAtMs_ ||
                             nowMs - *groupStartedAtMs_ >= kGroupWindowMs;
    if (startsGroup) {
        TextEditGroup group;
        group.startedFromEmptyValue = fromEmptyValue;
        group.deltas.append(delta);
        undoGroups_.append(std::move(group));
        if (undoGroups_.size() > kMaxUndoGroups) {
            undoGroups_.removeFirst();
        }
        groupStartedAtMs_ = nowMs;
    } else {
        undoGroups_.last().deltas.append(delta);
    }
    redoGroups_.clear();
    lastEditAtMs_ = nowMs;
}

void DialogEditHistory::syncSelection(const TextSelection& selection, const TextRange& composing)
{
    // With a redo pending, the last undo group ends where the next redo starts, so its end state
    // stays as recorded.
    if (!redoGroups_.isEmpty() || undoGroups_.isEmpty()) {
        return;
    }
    undoGroups_.last().syncTrailingState(selection, composing);
}

void DialogEditHistory::syncFromAppliedHistory()
{
    clearTimeStamps();
}

void DialogEditHistory::resetCoalescing()
{
    clearTimeStamps();
}

bool DialogEditHistory::canUndo() const
{
    if (undoGroups_.isEmpty()) {
        return false;
    }
    if (!protectsInitialEmptyState_) {
        return true;
    }
    // Only a sole remaining group that began from an empty value is held back.
    return !(undoGroups_.size() == 1 && undoGroups_.first().startedFromEmptyValue);
}

std::optional<TextEditGroup> DialogEditHistory::undo()
{
    if (!canUndo()) {
        return std::nullopt;
    }
    TextEditGroup group = undoGroups_.takeLast();
    redoGroups_.append(group);
    clearTimeStamps();
    return group;
}

std::optional<TextEditGroup> DialogEditHistory::redo()
{
    if (redoGroups_.isEmpty()) {
        return std::nullopt;
    }
    TextEditGroup group = redoGroups_.takeLast();
    undoGroups_.append(group);
    clearTimeStamps();
    return group;
}

void DialogEditHistory::clearTimeStamps()
{
    lastEditAtMs_.reset();
    groupStartedAtMs_.reset();
}

} // namespace quillory
