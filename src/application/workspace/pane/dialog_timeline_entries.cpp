/*
 * Assembles a timeline's rows in one pass over the prompts, with a null list counted as an empty
 * one.
 */
#include "application/workspace/pane/dialog_timeline_entries.h"

namespace quillory {

std::vector<DialogTimelineEntry>
DialogTimelineEntries::build(const QString& notes, TaskNotesPlacement placement,
                             const std::shared_ptr<const std::vector<DialogListItem>>& prompts, bool promptsComplete)
{
    const QString trimmed = notes.trimmed();
    const std::size_t count = prompts ? prompts->size() : 0;
    std::vector<DialogTimelineEntry> entries;
    entries.reserve(count + 2);
    if (placement == TaskNotesPlacement::first && !trimmed.isEmpty()) {
        entries.push_back(DialogTimelineEntry::forNotes(trimmed));
    }
    for (std::size_t index = 0; index < count; ++index) {
        entries.push_back(DialogTimelineEntry::forDialog(prompts, index));
    }
    // Notes in last place are held back while the list is partial: 64 delivered prompts of 200
    // give 64 rows, the complete list gives 201.
    if (placement == TaskNotesPlacement::last && !trimmed.isEmpty() && promptsComplete) {
        entries.push_back(DialogTimelineEntry::forNotes(trimmed));
    }
    // Null prompts with notes placed first give two rows, notes and hint, which is the most that
    // the extra 2 in the reserve has to hold.
    if (count == 0 && !trimmed.isEmpty()) {
        entries.push_back(DialogTimelineEntry::forHint());
    }
    return entries;
}

std::vector<DialogTimelineEntry> DialogTimelineEntries::build(const QString& notes, TaskNotesPlacement placement,
                                                              const std::vector<DialogListItem>& prompts)
{
    return build(notes, placement, std::make_shared<const std::vector<DialogListItem>>(prompts));
}

} // namespace quillory
