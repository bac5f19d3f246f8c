/*
 * Converts between a prompt row and the six columns the editor keeps of it. The draft text is not
 * among them, so a row turned into this state and back keeps its text only when the caller hands
 * it in again.
 */
#include "application/services/editor/persisted_dialog_state.h"

namespace quillory {

PersistedDialogState PersistedDialogState::fromDialog(const Dialog& row)
{
    return {row.id, row.conversationId, row.status, row.currentVersionNumber, row.completedAt, row.reopenedAt};
}

Dialog PersistedDialogState::toDialog(const QString& draftText) const
{
    Dialog row;
    row.id = id;
    row.conversationId = conversationId;
    row.status = status;
    row.currentVersionNumber = currentVersionNumber;
    row.draftText = draftText;
    row.plainTextSearchBody = QString();
    row.sortOrder = 0;
    row.createdAt = 0;
    row.updatedAt = 0;
    row.completedAt = completedAt;
    row.reopenedAt = reopenedAt;
    return row;
}

} // namespace quillory
