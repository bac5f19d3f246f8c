#pragma once

#include "application/services/prompt_copy/saved_dialog_snapshot.h"

#include <QHash>

namespace quillory {

// Which Codex Web step comes next for each prompt: presses of Copy on an unchanged prompt
// alternate text and attachments; any change of its text or attachments starts over at the text.
// Held in memory for the life of the clipboard service.
class WebPromptClipboardCycle {
public:
    enum class Segment { text, attachments };

    Segment segmentFor(const SavedDialogSnapshot& snapshot, bool reset) const;
    void recordTextCopied(const SavedDialogSnapshot& snapshot);
    void recordAttachmentsCopied(const SavedDialogSnapshot& snapshot);
    void clear(const SavedDialogSnapshot& snapshot);

private:
    struct Cursor {
        // The snapshot itself stands in for a signature: comparing text and attachments directly
        // cannot collide.
        SavedDialogSnapshot snapshot;
        Segment next = Segment::text;
    };
    void record(const SavedDialogSnapshot& snapshot, Segment next);

    QHash<QString, Cursor> cursors_;
};

} // namespace quillory
