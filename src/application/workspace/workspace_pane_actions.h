#pragma once

#include "application/services/prompt_copy/prompt_copy_message.h"
#include "application/services/prompt_copy/saved_dialog_snapshot.h"
#include "core/prompt_target.h"
#include "domain/models/dialog_row_stamps.h"
#include "domain/records/dialogs_table.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillory {

class AppDatabase;
class AttachmentRepository;
class ConversationEditorService;
class PromptClipboardService;

// The task pane's copy actions: the composer's text, or the open prompt as stored, copied to a
// prompt target, with the target remembered first and an "OPEN" prompt moved to "EXECUTING"
// afterwards when the user asked for that. Each answers the one message to show, or none when
// there was nothing to copy: a prompt without text or attachments leaves the clipboard alone.
class WorkspacePaneActions {
public:
    struct Services {
        ConversationEditorService& editor;
        AppDatabase& database;
        AttachmentRepository& attachments;
        PromptClipboardService& clipboard;
        // The remembered target, and where a chosen one is remembered.
        std::function<PromptTarget()> promptTarget;
        std::function<void(PromptTarget)> recordPromptTarget;
        // "workspace.setExecutingOnCopyWhenOpen".
        std::function<bool()> setExecutingOnCopyWhenOpen;
    };

    explicit WorkspacePaneActions(Services services);

    // With the composer focused the composer's text, else the open prompt as listed, to the
    // remembered target; the Codex Web cycle is not restarted.
    QCoro::Task<std::optional<PromptCopyMessage>> copyPrimary(bool composerHasFocus);
    // The composer's text as it stands (stored or not) with the prompt's stored attachments.
    QCoro::Task<std::optional<PromptCopyMessage>> copyComposer(PromptTarget target, bool resetCopyCycle);
    // The open prompt's stored draft, or its latest saved version when the draft is empty.
    QCoro::Task<std::optional<PromptCopyMessage>> copyActivePrompt(PromptTarget target, bool resetCopyCycle);
    // A listed prompt (a card's copy), taken the same way as the open one.
    QCoro::Task<std::optional<PromptCopyMessage>> copyDialog(QString dialogId, PromptTarget target,
                                                             bool resetCopyCycle);

    // The open prompt's stored row's stamps (read without its texts, which may be long and which
    // every autosave changes); none for a draft never stored, or without an open prompt.
    QCoro::Task<std::optional<DialogRowStamps>> activeRowStamps();

    PromptTarget promptTarget() const { return normalizedTarget(services_.promptTarget()); }

private:
    // Records the target, copies, runs the status step, and chooses the message; none for an
    // empty snapshot. Never throws.
    QCoro::Task<std::optional<PromptCopyMessage>> copySnapshot(SavedDialogSnapshot snapshot, PromptTarget target,
                                                               bool resetCopyCycle,
                                                               std::optional<QString> statusBeforeCopy);
    QCoro::Task<QList<SavedDialogAttachment>> storedAttachments(QString dialogId);

    Services services_;
};

} // namespace quillory
