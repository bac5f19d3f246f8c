#pragma once

#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/editor_navigation.h"
#include "application/services/editor/editor_write_tools.h"
#include "application/services/editor/initial_snippet_composition.h"
#include "application/services/editor/unsaved_text_outcomes.h"
#include "application/services/lifecycle/app_lifecycle_state.h"
#include "domain/records/dialogs_table.h"

#include "core/entity_id.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class AutosaveActivityReveal;
class BackgroundWorkTracker;
class CheckpointAndIndexRefreshScheduler;
class EditorAttachmentOperations;
class EditorAutosave;
class EditorConversationOperations;
class EditorProjectOperations;
class EditorPromptLifecycleOperations;
class EditorPromptOperations;
class OpenPromptOutsideWrites;
class PromptLoader;
class PromptSession;

// The one editing interface of the library: which task is selected, which prompt is open in the
// composer, and the writes that follow typing. Typing is written 400 ms after the last
// keystroke; 2 s after a write the prompt's change is recorded for sync and its full-text row
// replaced. Every change of task or prompt first writes what the composer holds. Undo and redo
// keep one history per prompt for the service's life.
//
// A composition: the prompt session owns the open prompt's state; the autosave, the checkpoint
// and index refresh and the activity bump follow its signals; the commands (prompts(),
// promptLifecycle(), attachments(), tasks(), projects()) change it only through its guarded
// updates. The service itself is the navigation between tasks and prompts, and the lifecycle.
//
// One per workspace scope, used from the GUI thread; views listen to changed() and rebuild.
// Before the scope goes (and at application quit) the owner awaits shutdown(), which writes what
// is pending and waits for the editor's own running work; the editor must not be destroyed while
// any of its operations is still running.
class ConversationEditorService final : public QObject, private EditorNavigation {
    Q_OBJECT

public:
    static constexpr int kAutosaveDelayMs = 400;

    explicit ConversationEditorService(const ConversationEditorCollaborators& collaborators, QObject* parent = nullptr);
    ~ConversationEditorService() override;

    // --- Parts ---

    // The open prompt's state, the composer, undo and redo, the selection and the project filter.
    PromptSession& session() { return *session_; }
    const PromptSession& session() const { return *session_; }
    // flush() writes what the composer holds now.
    EditorAutosave& autosave() { return *autosave_; }
    // The workspace preference "workspace.bumpAutosaveActivity" and the reveal request it makes.
    AutosaveActivityReveal& autosaveActivity() { return *activity_; }
    const AutosaveActivityReveal& autosaveActivity() const { return *activity_; }
    // The sync checkpoint and the index refresh that follow writes.
    const CheckpointAndIndexRefreshScheduler& checkpointsAndIndexRefresh() const { return *scheduler_; }
    EditorPromptOperations& prompts() { return *prompts_; }
    EditorPromptLifecycleOperations& promptLifecycle() { return *promptLifecycle_; }
    EditorAttachmentOperations& attachments() { return *attachments_; }
    EditorConversationOperations& tasks() { return *tasks_; }
    EditorProjectOperations& projects() { return *projects_; }

    bool isInitialized() const { return isInitialized_; }
    bool isInitializing() const { return isInitializing_; }
    bool isDisposed() const { return isDisposed_; }

    // --- Selection ---

    // Selects the latest task (of the project filter when it still exists). Once only.
    QCoro::Task<> initialize();
    // Opens the given prompt (of any task) when it exists, else the task's latest open prompt,
    // else a new draft (seeded with the snippets marked for new prompts when asked).
    QCoro::Task<> selectConversation(ConversationId taskId, std::optional<DialogId> promptId = std::nullopt,
                                     bool seedIncludedSnippets = false) override;
    QCoro::Task<> openDialogForEditing(DialogId promptId);
    QCoro::Task<> resetSelectedConversationView() override;
    QCoro::Task<InitialSnippetComposition> loadInitialSnippetComposition();

    // --- Lifecycle ---

    // Foreground: wakes the sync dispatcher. Any other state: writes the composer, the pending
    // checkpoint and index row, then wakes the dispatcher. Runs in the background; ignored after
    // dispose().
    void didChangeAppLifecycleState(AppLifecycleState state);
    // Writes the composer, then the pending checkpoint and index row, and waits for the editor's
    // own background work; then disposes. Text the library still refuses is kept for the next
    // start (UnsavedTextStore). Skips the writes when the database has been closed (a backup
    // import replaced it, or the library was written back, whose caller kept the text). Never
    // fails: a failed write is logged. At application quit the event loop has stopped, so the
    // caller runs this one to completion (QCoro::waitFor).
    QCoro::Task<> shutdown();
    // Before the window closes, while the user can still be asked: writes what the composer
    // holds, and keeps outside the library what the library refuses. Answers whether the text is
    // safe; when neither worked, the text and why, in the user's words. Never fails.
    QCoro::Task<UnwrittenTextSafety> secureUnwrittenText();
    // Keeps the composer's text that the library does not hold yet for the workspace that opens
    // the library next. Answers the failure, or null when the text is kept or nothing needed
    // keeping; logged either way.
    std::exception_ptr keepUnwrittenText(UnsavedTextOccasion occasion);
    // Text kept outside the library (at the last quit, or before the library was written back)
    // goes back into its prompt, or into a new task when its task is gone, and is written; the
    // kept copy is removed once it is in the library. A kept file that cannot be read is moved
    // aside and reported. Never fails: a failed write leaves the text kept and is logged.
    QCoro::Task<UnsavedTextRestore> restoreUnsavedText();
    // Completes once the work the editor started by itself (autosaves, checkpoints, index
    // upkeep, lifecycle flushes) has finished.
    QCoro::Task<> waitForBackgroundWork();
    // Stops timers and listeners. What was not written yet is dropped: use shutdown() first.
    void dispose();

signals:
    void changed();

private:
    // --- Navigation (for the task and project commands) ---
    QCoro::Task<> flushBeforeNavigation() override;
    void releaseSelection(bool dropUndoHistory) override;
    QCoro::Task<bool> selectLatestConversation() override;

    QCoro::Task<std::optional<QString>> resolvedInitialProjectId();
    QCoro::Task<bool> selectLatestConversationOf(std::optional<QString> projectId);
    QCoro::Task<> openStoredPrompt(Dialog row);

    QCoro::Task<> flushEditorStateForLifecycleBoundary();
    QCoro::Task<> flushEditorStateForShutdown();
    void runBestEffortLifecycleWork(const QString& name, std::function<QCoro::Task<>()> work);
    void logLifecycleWorkFailure(const QString& name, std::exception_ptr error) const;
    void logAutosaveFailure(std::exception_ptr error) const;
    // At shutdown: text still unwritten goes to the unsaved-text file, which is otherwise removed
    // once what it held is in the library.
    void keepOrDiscardUnwrittenTextAtShutdown();
    // Opens the prompt that kept text belongs to; true when it had to start a new task.
    QCoro::Task<bool> openPromptForUnsavedText(const QString& conversationId, const QString& dialogId);

    ConversationEditorCollaborators collaborators_;
    EditorWriteTools tools_;

    // Held apart so that this header stays free of coroutine headers, which moc cannot read.
    std::unique_ptr<BackgroundWorkTracker> backgroundWork_;
    std::unique_ptr<PromptSession> session_;
    std::unique_ptr<AutosaveActivityReveal> activity_;
    std::unique_ptr<CheckpointAndIndexRefreshScheduler> scheduler_;
    std::unique_ptr<EditorAutosave> autosave_;
    std::unique_ptr<PromptLoader> loader_;
    std::unique_ptr<OpenPromptOutsideWrites> outsideWrites_;
    std::unique_ptr<EditorPromptOperations> prompts_;
    std::unique_ptr<EditorPromptLifecycleOperations> promptLifecycle_;
    std::unique_ptr<EditorAttachmentOperations> attachments_;
    std::unique_ptr<EditorConversationOperations> tasks_;
    std::unique_ptr<EditorProjectOperations> projects_;

    bool isInitialized_ = false;
    bool isInitializing_ = false;
    bool isDisposed_ = false;
    // Set once restoreUnsavedText() has run: it runs once per editor.
    bool unsavedTextRestoreTried_ = false;
    // The kept file holds text that the composer now holds too (restored, or kept by this editor):
    // once the composer is written, the file has done its work. Until then shutdown never removes it.
    bool keptTextIsInComposer_ = false;
};

} // namespace quillory
