/*
 * Builds the context of an unstored draft and compares two contexts by value, so that a flip of
 * hasUnsavedChanges alone is no visible change.
 */
#include "application/services/editor/editor_context.h"

namespace quillory {

EditorContext EditorContext::newDraft(const QString& conversationId, const QString& dialogId)
{
    return {conversationId, dialogId, EditorMode::newDraft, std::nullopt, false, false};
}

bool EditorContext::isVisiblyDifferentFrom(const EditorContext& other) const
{
    return conversationId != other.conversationId || dialogId != other.dialogId || mode != other.mode ||
           originalVersionNumber != other.originalVersionNumber || isPersisted != other.isPersisted;
}

} // namespace quillory
