#pragma once

#include "domain/models/dialog_list_item.h"

#include <QString>

#include <memory>
#include <vector>

namespace quillory {

// One row of a task's timeline: its notes, one of its prompts, or the hint under notes that no
// prompt follows yet. Rows are known by `key`, so a changed prompt list moves rows instead of
// rebuilding them.
struct DialogTimelineEntry {
    enum class Kind { notes, dialog, hint };

    static inline const QString hintText = QStringLiteral("Start typing below. Drafts persist automatically.");
    // The keys of the notes row and the hint row. A prompt row's key is its prompt's id, shared
    // rather than built (a key made for each of thousands of rows cost the opening of a long task
    // a text's allocation per row); a prompt id is a UUID and never starts with a colon.
    static inline const QString notesKey = QStringLiteral(":notes");
    static inline const QString hintKey = QStringLiteral(":hint");

    Kind kind = Kind::hint;
    QString key;
    // The trimmed notes of a notes row.
    QString notes;
    // The prompt of a dialog row, shared with the list it came in rather than copied from it
    // (thousands of prompts would cost a pass over every text before the first frame); none for
    // the other rows.
    std::shared_ptr<const DialogListItem> prompt;
    // A dialog row's place in the task, from 0.
    int index = 0;

    // The prompt of a dialog row; an empty one for the other rows.
    const DialogListItem& item() const;

    static DialogTimelineEntry forNotes(const QString& trimmedNotes);
    // The row of `(*prompts)[index]`, which keeps the list alive.
    static DialogTimelineEntry forDialog(const std::shared_ptr<const std::vector<DialogListItem>>& prompts,
                                         std::size_t index);
    static DialogTimelineEntry forHint();

    // Rows compare by what they show: two rows of one prompt from different lists are equal.
    bool operator==(const DialogTimelineEntry& other) const;
};

} // namespace quillory
