/*
 * Remembers, per dialog id, the last copied snapshot and the segment due next. Asking for the
 * segment changes nothing; the step advances only when a copy is recorded, so an unrecorded copy
 * is offered again.
 */
#include "application/services/prompt_copy/web_prompt_clipboard_cycle.h"

namespace quillory {

WebPromptClipboardCycle::Segment WebPromptClipboardCycle::segmentFor(const SavedDialogSnapshot& snapshot,
                                                                     bool reset) const
{
    // A reset overrides the answer only; the stored cursor stays until the next record or clear.
    if (snapshot.attachments.isEmpty() || reset) {
        return Segment::text;
    }
    const auto found = cursors_.constFind(snapshot.dialogId);
    if (found != cursors_.constEnd() && found->snapshot.text == snapshot.text &&
        found->snapshot.attachments == snapshot.attachments) {
        return found->next;
    }
    return Segment::text;
}

void WebPromptClipboardCycle::recordTextCopied(const SavedDialogSnapshot& snapshot)
{
    record(snapshot, Segment::attachments);
}

void WebPromptClipboardCycle::recordAttachmentsCopied(const SavedDialogSnapshot& snapshot)
{
    record(snapshot, Segment::text);
}

void WebPromptClipboardCycle::clear(const SavedDialogSnapshot& snapshot)
{
    cursors_.remove(snapshot.dialogId);
}

void WebPromptClipboardCycle::record(const SavedDialogSnapshot& snapshot, Segment next)
{
    // With no attachments there is no second step, so a cursor from earlier attachments is
    // dropped.
    if (snapshot.attachments.isEmpty()) {
        cursors_.remove(snapshot.dialogId);
        return;
    }
    cursors_.insert(snapshot.dialogId, Cursor{snapshot, next});
}

} // namespace quillory
