#include "application/search/workspace_search_highlight_workspace_scope.h"

#include "core/utils/freed_memory.h"

#include <algorithm>

namespace quillory {
namespace {

bool sameExceptComposer(const WorkspaceSearchHighlightWorkspaceScope& a,
                        const WorkspaceSearchHighlightWorkspaceScope& b)
{
    return a.conversationId.value_or(QString()) == b.conversationId.value_or(QString()) && a.title == b.title &&
           a.taskNotes == b.taskNotes && a.dialogs == b.dialogs;
}

bool sameComposer(const WorkspaceSearchHighlightWorkspaceScope& a, const WorkspaceSearchHighlightWorkspaceScope& b)
{
    return a.includesComposer == b.includesComposer && (!a.includesComposer || a.composerText == b.composerText);
}

} // namespace

bool WorkspaceSearchHighlightWorkspaceScope::showsSameAs(const WorkspaceSearchHighlightWorkspaceScope& other) const
{
    return sameComposer(*this, other) && sameExceptComposer(*this, other);
}

bool WorkspaceSearchHighlightWorkspaceScope::differsOnlyByComposerFrom(
    const WorkspaceSearchHighlightWorkspaceScope& other) const
{
    return sameExceptComposer(*this, other) && !sameComposer(*this, other);
}

WorkspaceSearchHighlightWorkspaceScope WorkspaceSearchHighlightWorkspaceScope::copyWithComposer(const EditedText& text,
                                                                                                bool includes) const
{
    WorkspaceSearchHighlightWorkspaceScope copy = *this;
    copy.composerText = text;
    copy.includesComposer = includes;
    return copy;
}

bool WorkspaceSearchHighlightWorkspaceScope::holdsMappedText() const
{
    return FreedMemory::isMappedOnItsOwn(title) || FreedMemory::isMappedOnItsOwn(taskNotes) ||
           std::ranges::any_of(dialogs, [](const WorkspaceSearchHighlightDialogScope& dialog) {
               return FreedMemory::isMappedOnItsOwn(dialog.text);
           });
}

} // namespace quillory
