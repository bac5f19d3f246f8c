#include "application/services/editor/editor_context.h"

namespace quillory {

EditorContext EditorContext::newDraft(const QString& conversationId, const QString& dialogId)
{
    return {conversationId, dialogId, EditorMode::newDraft, std::nullopt, false, false};
}

EditorContext EditorContext::withHasUnsavedChanges(bool value) const
{
    EditorContext copy = *this;
    copy.hasUnsavedChanges = value;
    return copy;
}

EditorContext EditorContext::withIsPersisted(bool value) const
{
    EditorContext copy = *this;
    copy.isPersisted = value;
    return copy;
}

EditorContext EditorContext::withOriginalVersionNumber(std::optional<qint64> value) const
{
    EditorContext copy = *this;
    copy.originalVersionNumber = value;
    return copy;
}

bool EditorContext::isVisiblyDifferentFrom(const EditorContext& other) const
{
    return conversationId != other.conversationId || dialogId != other.dialogId || mode != other.mode ||
           originalVersionNumber != other.originalVersionNumber || isPersisted != other.isPersisted;
}

} // namespace quillory
