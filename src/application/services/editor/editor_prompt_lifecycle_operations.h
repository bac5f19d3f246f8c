#pragma once

#include "application/services/editor/editor_write_tools.h"

#include "core/entity_id.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillory {

class AttachmentRepository;
class Clock;
class DialogRepository;
class CheckpointAndIndexRefreshScheduler;
class DialogVersionRepository;
class EditorAutosave;
class EditorNavigation;
class IdGenerator;
class LocalDeletePurgeService;
class PromptSession;
struct ConversationEditorCollaborators;

// The editor's operations that begin or end a prompt, or freeze its text: a fresh draft in the
// selected task, a saved version, and the delete. They change the open prompt only through the
// session, and reselect a task only through the navigation.
class EditorPromptLifecycleOperations {
public:
    EditorPromptLifecycleOperations(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                                    PromptSession& session, EditorAutosave& autosave,
                                    CheckpointAndIndexRefreshScheduler& scheduler, EditorNavigation& navigation);

    // Writes what is pending, then opens an empty, unseeded draft in the selected task (none:
    // nothing).
    QCoro::Task<> startNewDialogInSelectedConversation();
    // Freezes the composer text as the prompt's next version unless it equals the latest one
    // (white-space runs ignored). A version records nothing for sync, but a prompt sync does not
    // know yet gets its create recorded first, so that the prompt still reaches the server.
    QCoro::Task<> saveVersion();
    // Removes the prompt at once while nothing of it reached the server; otherwise records its
    // delete and hides it until the server confirms.
    QCoro::Task<> deleteDialog(DialogId promptId);

private:
    // Drops the open prompt's state and opens a fresh draft of `conversationId`.
    void prepareFreshDraft(const QString& conversationId);

    DialogRepository& dialogs_;
    DialogVersionRepository& versions_;
    AttachmentRepository& attachments_;
    LocalDeletePurgeService& deletePurge_;
    IdGenerator& ids_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    EditorAutosave& autosave_;
    CheckpointAndIndexRefreshScheduler& scheduler_;
    EditorNavigation& navigation_;
};

} // namespace quillory
