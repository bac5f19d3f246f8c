#pragma once

#include "domain/models/dialog_list_item.h"

#include <QString>

namespace quillory {

// One row of a task's timeline: its notes, one of its prompts, or the hint under notes that no
// prompt follows yet. Rows are known by `key`, so a changed prompt list moves rows instead of
// rebuilding them.
struct DialogTimelineEntry {
    enum class Kind { notes, dialog, hint };

    static inline const QString hintText = QStringLiteral("Start typing below. Drafts persist automatically.");

    Kind kind = Kind::hint;
    QString key;
    // The trimmed notes of a notes row.
    QString notes;
    // The prompt of a dialog row and its place in the task, from 0.
    DialogListItem item;
    int index = 0;

    static DialogTimelineEntry forNotes(const QString& trimmedNotes);
    static DialogTimelineEntry forDialog(const DialogListItem& item, int index);
    static DialogTimelineEntry forHint();

    bool operator==(const DialogTimelineEntry&) const = default;
};

} // namespace quillory
