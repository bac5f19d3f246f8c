#include "application/workspace/pane/dialog_timeline_entry.h"

namespace quillory {

DialogTimelineEntry DialogTimelineEntry::forNotes(const QString& trimmedNotes)
{
    DialogTimelineEntry entry;
    entry.kind = Kind::notes;
    entry.key = QStringLiteral("notes");
    entry.notes = trimmedNotes;
    return entry;
}

DialogTimelineEntry DialogTimelineEntry::forDialog(const DialogListItem& item, int index)
{
    DialogTimelineEntry entry;
    entry.kind = Kind::dialog;
    entry.key = QStringLiteral("dialog:") + item.dialog.id;
    entry.item = item;
    entry.index = index;
    return entry;
}

DialogTimelineEntry DialogTimelineEntry::forHint()
{
    DialogTimelineEntry entry;
    entry.kind = Kind::hint;
    entry.key = QStringLiteral("hint");
    return entry;
}

} // namespace quillory
