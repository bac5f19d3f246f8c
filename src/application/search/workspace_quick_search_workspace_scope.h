#pragma once

#include "application/services/editor/edited_text.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// One prompt of the open task's timeline, in its source text.
struct WorkspaceQuickSearchDialogScope {
    QString dialogId;
    QString text;

    QString signature() const;
    bool operator==(const WorkspaceQuickSearchDialogScope&) const = default;
};

// What the task pane (or notepad's editor) shows to find-in-view.
struct WorkspaceQuickSearchWorkspaceScope {
    std::optional<QString> conversationId;
    QString title;
    std::vector<WorkspaceQuickSearchDialogScope> dialogs;
    // The composer's text as it stands: a copy shares it and takes its edits at their own cost.
    EditedText composerText;
    bool includesComposer = false;

    QString signature() const;
    // signature() == other.signature(), without joining every prompt of the task into one text.
    bool hasSameSignatureAs(const WorkspaceQuickSearchWorkspaceScope& other) const;
    WorkspaceQuickSearchWorkspaceScope copyWithComposer(const EditedText& text, bool includes) const;
    bool operator==(const WorkspaceQuickSearchWorkspaceScope&) const = default;
};

// One tab or project group label of notepad's task bar.
struct WorkspaceQuickSearchNotepadBarEntryScope {
    QString id;
    bool isProject = false;
    QString text;

    QString entryId() const;
    QString signature() const;
    bool operator==(const WorkspaceQuickSearchNotepadBarEntryScope&) const = default;
};

// Notepad's task bar, in bar order.
struct WorkspaceQuickSearchNotepadBarScope {
    std::vector<WorkspaceQuickSearchNotepadBarEntryScope> entries;

    QString signature() const;
    bool hasSameSignatureAs(const WorkspaceQuickSearchNotepadBarScope& other) const { return entries == other.entries; }
    bool operator==(const WorkspaceQuickSearchNotepadBarScope&) const = default;
};

} // namespace quillory
