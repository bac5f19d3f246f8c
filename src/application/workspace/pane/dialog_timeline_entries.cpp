#include "application/workspace/pane/dialog_timeline_entries.h"

namespace quillory {

std::vector<DialogTimelineEntry> DialogTimelineEntries::build(const QString& notes, TaskNotesPlacement placement,
                                                              const std::vector<DialogListItem>& prompts)
{
    const QString trimmed = notes.trimmed();
    std::vector<DialogTimelineEntry> entries;
    entries.reserve(prompts.size() + 2);
    if (placement == TaskNotesPlacement::first && !trimmed.isEmpty()) {
        entries.push_back(DialogTimelineEntry::forNotes(trimmed));
    }
    for (std::size_t index = 0; index < prompts.size(); ++index) {
        entries.push_back(DialogTimelineEntry::forDialog(prompts[index], static_cast<int>(index)));
    }
    if (placement == TaskNotesPlacement::last && !trimmed.isEmpty()) {
        entries.push_back(DialogTimelineEntry::forNotes(trimmed));
    }
    if (prompts.empty() && !trimmed.isEmpty()) {
        entries.push_back(DialogTimelineEntry::forHint());
    }
    return entries;
}

} // namespace quillory
