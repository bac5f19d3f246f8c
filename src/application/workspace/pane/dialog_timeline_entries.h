#pragma once

#include "application/workspace/pane/dialog_timeline_entry.h"
#include "application/workspace/workspace_drawer_preferences.h"

#include <memory>
#include <vector>

namespace quillory {

// The rows of a task's timeline in display order: the notes card first or last (only when the
// trimmed notes are not empty), one row per prompt in the task's order, and the hint when the
// task has notes but no prompt. No rows at all means the pane shows its empty state instead.
class DialogTimelineEntries {
public:
    DialogTimelineEntries() = delete;

    // The prompt rows share `prompts` (which may be null for none). While `prompts` holds only the
    // first of the task's prompts (`promptsComplete` false), notes placed after every prompt wait
    // for the last of them.
    static std::vector<DialogTimelineEntry> build(const QString& notes, TaskNotesPlacement placement,
                                                  const std::shared_ptr<const std::vector<DialogListItem>>& prompts,
                                                  bool promptsComplete = true);
    // As above, over a copy of `prompts`.
    static std::vector<DialogTimelineEntry> build(const QString& notes, TaskNotesPlacement placement,
                                                  const std::vector<DialogListItem>& prompts);
};

} // namespace quillory
