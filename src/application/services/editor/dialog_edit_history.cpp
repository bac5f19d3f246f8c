#include "application/services/editor/dialog_edit_history.h"

namespace quillory {

DialogEditHistory::DialogEditHistory(bool protectsInitialEmptyState, const TextEditingValue& initialValue)
    : protectsInitialEmptyState_(protectsInitialEmptyState)
    , lastValue_(initialValue)
{
}

void DialogEditHistory::recordEdit(const TextEditingValue& value, bool forcedBoundary, qint64 nowMs)
{
    const std::optional<TextEditDelta> delta = TextEditDelta::between(lastValue_, value);
    if (!delta) {
        return;
    }
    const bool startsGroup = forcedBoundary || undoGroups_.isEmpty() || !lastEditAtMs_ ||
                             nowMs - *lastEditAtMs_ >= kGroupWindowMs || !groupStartedAtMs_ ||
                             nowMs - *groupStartedAtMs_ >= kGroupWindowMs;
    if (startsGroup) {
        TextEditGroup group;
        group.startedFromEmptyValue = lastValue_.text.isEmpty() && lastValue_.composing.isCollapsed();
        group.deltas.append(*delta);
        undoGroups_.append(std::move(group));
        if (undoGroups_.size() > kMaxUndoGroups) {
            undoGroups_.removeFirst();
        }
        groupStartedAtMs_ = nowMs;
    } else {
        undoGroups_.last().deltas.append(*delta);
    }
    lastValue_ = value;
    redoGroups_.clear();
    lastEditAtMs_ = nowMs;
}

void DialogEditHistory::syncSelection(const TextEditingValue& value)
{
    lastValue_ = value;
    if (!redoGroups_.isEmpty() || undoGroups_.isEmpty()) {
        return;
    }
    undoGroups_.last().syncTrailingState(value);
}

void DialogEditHistory::syncFromAppliedHistory(const TextEditingValue& value)
{
    lastValue_ = value;
    clearTimeStamps();
}

void DialogEditHistory::resetCoalescing()
{
    clearTimeStamps();
}

bool DialogEditHistory::hasTextOrComposingChange(const TextEditingValue& value) const
{
    return value.text != lastValue_.text || value.composing != lastValue_.composing;
}

bool DialogEditHistory::canUndo() const
{
    if (undoGroups_.isEmpty()) {
        return false;
    }
    if (!protectsInitialEmptyState_) {
        return true;
    }
    return !(undoGroups_.size() == 1 && undoGroups_.first().startedFromEmptyValue);
}

std::optional<TextEditingValue> DialogEditHistory::undo()
{
    if (!canUndo()) {
        return std::nullopt;
    }
    TextEditGroup group = undoGroups_.takeLast();
    TextEditingValue value = group.applyBackward(lastValue_);
    redoGroups_.append(std::move(group));
    lastValue_ = value;
    clearTimeStamps();
    return value;
}

std::optional<TextEditingValue> DialogEditHistory::redo()
{
    if (redoGroups_.isEmpty()) {
        return std::nullopt;
    }
    TextEditGroup group = redoGroups_.takeLast();
    TextEditingValue value = group.applyForward(lastValue_);
    undoGroups_.append(std::move(group));
    lastValue_ = value;
    clearTimeStamps();
    return value;
}

void DialogEditHistory::clearTimeStamps()
{
    lastEditAtMs_.reset();
    groupStartedAtMs_.reset();
}

} // namespace quillory
