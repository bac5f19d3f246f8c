#pragma once

#include "application/services/editor/edited_text.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// One prompt of the open task as the timeline shows it.
struct WorkspaceSearchHighlightDialogScope {
    QString dialogId;
    QString text;

    bool operator==(const WorkspaceSearchHighlightDialogScope&) const = default;
};

// What the task pane shows, for the highlights of a settled full-text search.
struct WorkspaceSearchHighlightWorkspaceScope {
    std::optional<QString> conversationId;
    QString title;
    QString taskNotes;
    std::vector<WorkspaceSearchHighlightDialogScope> dialogs;
    // The composer's text as it stands: a copy shares it and takes its edits at their own cost.
    EditedText composerText;
    bool includesComposer = false;

    // Whether the two scopes show the same: a hidden composer's text does not count, and no task
    // is the same as a task of empty id. Compared field by field, never by joining the texts.
    bool showsSameAs(const WorkspaceSearchHighlightWorkspaceScope& other) const;
    // Same task, title, notes and prompts; only the composer (its text or whether it is shown)
    // differs.
    bool differsOnlyByComposerFrom(const WorkspaceSearchHighlightWorkspaceScope& other) const;
    WorkspaceSearchHighlightWorkspaceScope copyWithComposer(const EditedText& text, bool includes) const;
    // Whether the title, the notes or a prompt's text is long enough to be mapped on its own
    // and is not shared with `kept`'s text in the same place, so that letting this scope go frees
    // it (the composer's text is the composer's to let go).
    bool holdsMappedTextApartFrom(const WorkspaceSearchHighlightWorkspaceScope& kept) const;

    bool operator==(const WorkspaceSearchHighlightWorkspaceScope&) const = default;
};

} // namespace quillory
