/*
 * Makes the three kinds of timeline row and compares them by content; a prompt row points into the
 * shared list.
 */
#include "application/workspace/pane/dialog_timeline_entry.h"

namespace quillory {

const DialogListItem& DialogTimelineEntry::item() const
{
    // Static because it is returned by reference and must outlive the call.
    static const DialogListItem none;
    return prompt ? *prompt : none;
}

DialogTimelineEntry DialogTimelineEntry::forNotes(const QString& trimmedNotes)
{
    DialogTimelineEntry entry;
    entry.kind = Kind::notes;
    entry.key = notesKey;
    entry.notes = trimmedNotes;
    return entry;
}

DialogTimelineEntry DialogTimelineEntry::forDialog(const std::shared_ptr<const std::vector<DialogListItem>>& prompts,
                                                   std::size_t index)
{
    DialogTimelineEntry entry;
    entry.kind = Kind::dialog;
    // This shared_ptr constructor shares ownership of the whole vector while pointing at one
    // element. The index is not checked, so it must be below the list's size.
    entry.prompt = std::shared_ptr<const DialogListItem>(prompts, &(*prompts)[index]);
    entry.key = entry.prompt->dialog.id;
    entry.index = static_cast<int>(index);
    return entry;
}

DialogTimelineEntry DialogTimelineEntry::forHint()
{
    DialogTimelineEntry entry;
    entry.kind = Kind::hint;
    entry.key = hintKey;
    return entry;
}

bool DialogTimelineEntry::operator==(const DialogTimelineEntry& other) const
{
    // Equal pointers settle the match without comparing the prompts' contents.
    return kind == other.kind && index == other.index && key == other.key && notes == other.notes &&
           (prompt == other.prompt || item() == other.item());
}

} // namespace quillory
