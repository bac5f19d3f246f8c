/*
 * Builds the change keys of the task pane and of notepad's task bar, and compares two pane states
 * without building their keys. Dialogs and bar entries each give a key of their own, which the
 * scope that holds them joins in list order. The pane's key and its comparison both disregard the
 * composer's text while the composer is not included, and must stay in step on that.
 */
#include "application/search/workspace_quick_search_workspace_scope.h"

#include "application/search/workspace_quick_search_signature_separators.h"

#include <QStringList>

namespace quillory {

QString WorkspaceQuickSearchDialogScope::signature() const
{
    return dialogId + kQuickSearchFieldSeparator + text;
}

QString WorkspaceQuickSearchWorkspaceScope::signature() const
{
    QStringList dialogSignatures;
    for (const WorkspaceQuickSearchDialogScope& dialog : dialogs) {
        dialogSignatures.append(dialog.signature());
    }
    // There are always five parts, so an empty one keeps its place. The flag tells an included but
    // empty composer from one left out: both give an empty text, but one is followed by "true" and
    // the other by "false".
    return QStringList{conversationId.value_or(QString()), title,
                       includesComposer ? composerText.toString() : QString(),
                       includesComposer ? QStringLiteral("true") : QStringLiteral("false"),
                       dialogSignatures.join(kQuickSearchItemSeparator)}
        .join(kQuickSearchPartSeparator);
}

bool WorkspaceQuickSearchWorkspaceScope::hasSameSignatureAs(const WorkspaceQuickSearchWorkspaceScope& other) const
{
    // While neither scope includes the composer, texts that differ still count as the same, as the
    // key leaves them out.
    return conversationId.value_or(QString()) == other.conversationId.value_or(QString()) && title == other.title &&
           includesComposer == other.includesComposer && (!includesComposer || composerText == other.composerText) &&
           dialogs == other.dialogs;
}

WorkspaceQuickSearchWorkspaceScope WorkspaceQuickSearchWorkspaceScope::copyWithComposer(const EditedText& text,
                                                                                        bool includes) const
{
    WorkspaceQuickSearchWorkspaceScope copy = *this;
    copy.composerText = text;
    copy.includesComposer = includes;
    return copy;
}

QString WorkspaceQuickSearchNotepadBarEntryScope::entryId() const
{
    // The prefix keeps a project and a task with the same id apart: id 7 gives
    // "notepad-project-name:7" or "notepad-task-title:7".
    return (isProject ? QStringLiteral("notepad-project-name:") : QStringLiteral("notepad-task-title:")) + id;
}

QString WorkspaceQuickSearchNotepadBarEntryScope::signature() const
{
    return entryId() + kQuickSearchFieldSeparator + text;
}

QString WorkspaceQuickSearchNotepadBarScope::signature() const
{
    QStringList signatures;
    for (const WorkspaceQuickSearchNotepadBarEntryScope& entry : entries) {
        signatures.append(entry.signature());
    }
    return signatures.join(kQuickSearchItemSeparator);
}

} // namespace quillory
