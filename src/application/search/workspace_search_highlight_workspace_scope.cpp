/*
 * Compares two states of the task pane and tells whether dropping one would give back sizeable
 * memory. Both comparisons rest on the same two helpers, one for the composer and one for
 * everything else, so they can't disagree about what counts as a change.
 */
#include "application/search/workspace_search_highlight_workspace_scope.h"

#include "core/utils/freed_memory.h"

#include <cstddef>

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
    // The text is compared only when both composers are shown: two hidden ones match whatever they
    // hold.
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
    // Equal scopes answer false too, so false alone doesn't mean that the title, notes or prompts
    // changed.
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

bool WorkspaceSearchHighlightWorkspaceScope::holdsMappedTextApartFrom(
    const WorkspaceSearchHighlightWorkspaceScope& kept) const
{
    const auto freedWithThis = [](const QString& text, const QString* keptText) {
        // A buffer that `kept` shares outlives this scope, so it doesn't count; equal text in a
        // separate buffer does.
        return FreedMemory::isMappedOnItsOwn(text) && !(keptText && text.isSharedWith(*keptText));
    };
    if (freedWithThis(title, &kept.title) || freedWithThis(taskNotes, &kept.taskNotes)) {
        return true;
    }
    // A composer edit keeps the prompts as they were, in their places.
    const bool samePlaces = dialogs.size() == kept.dialogs.size();
    // With 3 prompts against 2, places no longer correspond, so one mapped prompt is enough for
    // true, even if `kept` shares it.
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        if (freedWithThis(dialogs[i].text, samePlaces ? &kept.dialogs[i].text : nullptr)) {
            return true;
        }
    }
    return false;
}

} // namespace quillory
