#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillory {

class ConversationEditorService;

// The editor's operations that begin or end a prompt, or freeze its text: a fresh draft in the
// selected task, a saved version, and the delete. They work on the service's own state and are
// reached only through its public operations.
class EditorPromptLifecycleOperations {
public:
    explicit EditorPromptLifecycleOperations(ConversationEditorService& editor);

    // Writes what is pending, then opens an empty, unseeded draft in the selected task.
    QCoro::Task<> startNewDialogInSelectedConversation();
    // Freezes the composer text as the prompt's next version unless it equals the latest one
    // (white-space runs ignored). A version records nothing for sync, but a create still waiting
    // for its checkpoint is recorded first, so that the prompt still reaches the server.
    QCoro::Task<> saveVersion();
    // Removes the prompt at once while nothing of it reached the server; otherwise records its
    // delete and hides it until the server confirms.
    QCoro::Task<> deleteDialog(QString dialogId);

    // Drops the open prompt's state and opens a fresh draft of `conversationId`.
    void prepareFreshDraft(const QString& conversationId);

private:
    ConversationEditorService& editor_;
};

} // namespace quillory
