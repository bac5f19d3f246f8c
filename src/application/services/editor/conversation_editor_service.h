#pragma once

#include "application/services/editor/autosave_activity_bump_session.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_reveal_signal.h"
#include "application/services/editor/detached_task_tracker.h"
#include "application/services/editor/dialog_edit_history.h"
#include "application/services/editor/editor_context.h"
#include "application/services/editor/editor_flush_options.h"
#include "application/services/editor/initial_snippet_composition.h"
#include "application/services/editor/persisted_dialog_state.h"
#include "application/services/lifecycle/app_lifecycle_state.h"
#include "core/conversation_priority.h"
#include "domain/models/attachment_import_source.h"
#include "domain/models/project_deletion_result.h"
#include "domain/models/project_rename_result.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/query_watch.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class AppLifecycleObserver;
class AttachmentRepository;
class AttachmentStorageService;
class Clock;
class ConversationRepository;
class ConversationSyncRun;
class DialogRepository;
class DialogSyncMutationRecorder;
class DialogSyncScheduler;
class DialogVersionRepository;
class EditorAttachmentOperations;
class EditorAutosaveWriter;
class EditorConversationOperations;
class EditorProjectOperations;
class EditorPromptLifecycleOperations;
class EditorPromptOperations;
class EntityHardDeleteRule;
class ForegroundAutoSyncDispatcher;
class IdGenerator;
class LocalDeletePurgeService;
class ProjectRepository;
class SearchRepository;
class SingleShotTimer;
class SnippetRepository;
class TagRepository;
class TimerFactory;

// What the editor is built from; all owned by the workspace scope and outliving the editor.
struct ConversationEditorCollaborators {
    AppDatabase& database;
    ProjectRepository& projects;
    ConversationRepository& conversations;
    DialogRepository& dialogs;
    DialogVersionRepository& versions;
    TagRepository& tags;
    SnippetRepository& snippets;
    AttachmentRepository& attachments;
    SearchRepository& search;
    AttachmentStorageService& attachmentStorage;
    LocalDeletePurgeService& deletePurge;
    IdGenerator& ids;
    // Woken when the application returns to the foreground or has written its state at a
    // lifecycle boundary.
    ForegroundAutoSyncDispatcher& autoSyncDispatcher;
    AppLifecycleObserver& lifecycle;
    TimerFactory& timers;
    const Clock& clock;
    // The build's sync push address (QUILLORY_SYNC_PUSH_URL). Empty, or with the disabled
    // dispatcher, autosaves record no prompt mutations for sync; the search index is kept all
    // the same.
    QString syncPushAddress;
};

// The one editing interface of the library: which task is selected, which prompt is open in the
// composer, and the writes that follow typing. Typing is written 400 ms after the last
// keystroke; 2 s after a write the prompt's change is recorded for sync and its full-text row
// replaced. Every change of task or prompt first writes what the composer holds. Undo and redo
// keep one history per prompt for the service's life.
//
// One per workspace scope, used from the GUI thread; views listen to changed() and rebuild.
// Before the scope goes (and at application quit) the owner awaits shutdown(), which writes what
// is pending and waits for the editor's own running work; the editor must not be destroyed while
// any of its operations is still running.
class ConversationEditorService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kAutosaveDelayMs = 400;

    explicit ConversationEditorService(const ConversationEditorCollaborators& collaborators, QObject* parent = nullptr);
    ~ConversationEditorService() override;

    // --- State ---

    ComposerTextController& composer() { return *composer_; }
    const std::optional<EditorContext>& editorContext() const { return editorContext_; }
    const std::optional<QString>& selectedConversationId() const { return selectedConversationId_; }
    // The project whose tasks are shown; none for all projects.
    const std::optional<QString>& projectFilter() const { return projectFilter_; }
    // The prompt asked for at the last selection (existing or not) or opened for editing.
    const std::optional<QString>& selectedDialogId() const { return selectedDialogId_; }
    const QStringList& currentTagNames() const { return currentTagNames_; }
    qint64 currentAttachmentCount() const { return currentAttachmentCount_; }
    const std::optional<ConversationRevealSignal>& revealSignal() const { return revealSignal_; }
    bool isInitialized() const { return isInitialized_; }
    bool isInitializing() const { return isInitializing_; }
    bool isDisposed() const { return isDisposed_; }
    bool dialogSyncCheckpointsEnabled() const;

    // --- Selection ---

    // Selects the latest task (of the project filter when it still exists). Once only.
    QCoro::Task<> initialize();
    void setProjectFilter(const std::optional<QString>& projectId);
    // Opens the given prompt (of any task) when it exists, else the task's latest open prompt,
    // else a new draft (seeded with the snippets marked for new prompts when asked).
    QCoro::Task<> selectConversation(QString conversationId, std::optional<QString> dialogId = std::nullopt,
                                     bool seedIncludedSnippets = false);
    QCoro::Task<> openDialogForEditing(QString dialogId);
    QCoro::Task<> resetSelectedConversationView();
    QCoro::Task<InitialSnippetComposition> loadInitialSnippetComposition();

    // --- Composer ---

    void undoComposer();
    void redoComposer();
    void moveComposerCaretTo(int offset);
    // Both ends clamped into the text; an end before the start selects backwards.
    void selectComposerTextRange(const TextRange& range);

    // Writes what the composer holds now. A call while a flush runs waits for that flush, which
    // then makes one more pass (with its own options) so that the latest text is written.
    QCoro::Task<> flush(EditorFlushOptions options = {});
    // The workspace preference "workspace.bumpAutosaveActivity".
    void setBumpAutosaveActivity(bool enabled);

    // --- Prompt operations ---

    // A status outside the five codes, a missing prompt or its current status change nothing.
    QCoro::Task<> setDialogStatus(QString dialogId, QString status);
    QCoro::Task<> setAllDialogsStatus(QString conversationId, QString status);
    // Blank names are dropped; a prompt given a tag gets its row even while the composer is empty.
    QCoro::Task<> replaceCurrentTags(QStringList tagNames);
    QCoro::Task<> removeTagFromDialog(QString dialogId, QString tagName);
    QCoro::Task<> moveDialogUp(QString dialogId);
    QCoro::Task<> moveDialogDown(QString dialogId);
    // Writes what is pending, then opens an empty draft in the selected task (none: nothing).
    QCoro::Task<> startNewDialogInSelectedConversation();
    QCoro::Task<> saveVersion();
    QCoro::Task<> deleteDialog(QString dialogId);
    // Appends the snippet after a blank line (none when the composer holds only blanks) as an
    // undo step of its own, and counts the use. A missing snippet changes nothing.
    QCoro::Task<> insertSnippet(QString snippetId);
    // Whether any snippet is marked for new prompts, reported when it changes (and once at start).
    std::unique_ptr<QueryWatch<std::vector<Snippet>>>
    watchHasInitialSnippets(std::function<void(bool)> onChange, std::function<void(std::exception_ptr)> onError = {});

    // --- Attachment operations ---

    // Gives the open prompt its row (even while empty) before files are imported into it.
    QCoro::Task<> ensureActiveDialogExistsForAttachmentImport();
    // Copies the files into the library and attaches them to the open prompt, all or none: when a
    // copy or the write fails, the copies made are deleted again and the failure is rethrown.
    QCoro::Task<> attachSources(std::vector<AttachmentImportSource> sources);
    // Each non-empty path attached under its last segment ("/" or "\" separated), as dropped.
    QCoro::Task<> attachPaths(QStringList paths);
    // Deletes the row and its file; a never-versioned prompt left empty, untagged and without
    // attachments goes too (the open one becomes an unsaved draft of the same id).
    QCoro::Task<> removeAttachment(QString attachmentId);

    // --- Task operations ---

    // Creates a task in the filtered project and selects it on a new draft seeded with the snippets
    // for new prompts.
    QCoro::Task<> createConversation(qint64 priority = ConversationPriority::kDefault);
    // Answers the new task's id; the selection stays as it is.
    QCoro::Task<QString> createConversationWithoutSelection(qint64 priority);
    QCoro::Task<> renameConversation(QString conversationId, QString title);
    QCoro::Task<> renameSelectedConversation(QString title);
    QCoro::Task<> setConversationTaskNotes(QString conversationId, QString notes);
    QCoro::Task<> setConversationPriority(QString conversationId, qint64 priority);
    // Unpins the task and its visible conflict copies; never pins.
    QCoro::Task<> togglePinned(QString conversationId);
    QCoro::Task<> togglePinnedForConversation(QString conversationId);
    QCoro::Task<> setConversationStatus(QString conversationId, QString status);
    QCoro::Task<> moveConversationToProject(QString conversationId, QString projectId,
                                            bool preserveActiveSelection = false);
    QCoro::Task<> deleteConversation(QString conversationId);

    // --- Project operations ---

    QCoro::Task<std::optional<ProjectRenameResult>> renameProject(QString projectId, QString name);
    QCoro::Task<std::optional<ProjectDeletionResult>> deleteProject(QString projectId);

    // --- Lifecycle ---

    // Foreground: wakes the sync dispatcher. Any other state: writes the composer, the pending
    // checkpoint and index row, then wakes the dispatcher. Runs in the background; ignored after
    // dispose().
    void didChangeAppLifecycleState(AppLifecycleState state);
    // Writes the composer, then the pending checkpoint and index row, and waits for the editor's
    // own background work; then disposes. Skips the writes when the database has been closed
    // (a backup import replaced it). Never fails: a failed write is logged. At application quit
    // the event loop has stopped, so the caller runs this one to completion (QCoro::waitFor).
    QCoro::Task<> shutdown();
    // Completes once the work the editor started by itself (autosaves, checkpoints, index
    // upkeep, lifecycle flushes) has finished.
    QCoro::Task<> waitForBackgroundWork();
    // Stops timers and listeners. What was not written yet is dropped: use shutdown() first.
    void dispose();

signals:
    void changed();

private:
    friend class EditorPromptLifecycleOperations;
    friend class EditorPromptOperations;
    friend class EditorAttachmentOperations;
    friend class EditorConversationOperations;
    friend class EditorProjectOperations;
    friend class EditorAutosaveWriter;

    struct FlushRun;

    // --- Selection and loading ---
    QCoro::Task<std::optional<QString>> resolvedInitialProjectId();
    QCoro::Task<bool> selectLatestConversation(std::optional<QString> projectId);
    QCoro::Task<> loadDialog(Dialog row);
    QCoro::Task<> flushPendingEditorStateBeforeNavigation();
    void discardPendingEditorState(bool clearSelectedConversation, bool removeActiveUndoSession);
    void setEditorContext(std::optional<EditorContext> context);
    // A new draft of the task with `value` in the composer; the former prompt's state is dropped.
    void openFreshDraft(const QString& conversationId, const TextEditingValue& value);
    bool isCurrentGeneration(quint64 generation) const { return contextGeneration_ == generation; }

    // --- Attachments ---
    // Removes a never-versioned prompt left without text, attachment or tag (while nothing of it
    // reached the server); answers whether it did.
    QCoro::Task<bool> cleanupMeaninglessDialog(QString dialogId);

    // --- Composer sessions ---
    void activateComposerSession(const QString& dialogId, bool freshDraft, const TextEditingValue& value);
    void setComposerValue(const TextEditingValue& value);
    void applyComposerHistoryValue(const TextEditingValue& value);
    void resetComposerPersistenceTracking(const QString& text);
    DialogEditHistory* currentComposerEditHistory();
    bool consumeForcedComposerUndoBoundary();
    void onComposerChanged();

    // --- Autosave ---
    // The open prompt's row, created from the composer when allowed (meaningful text, or
    // `forceCreate`); none without a context or when creating is not allowed.
    QCoro::Task<std::optional<Dialog>> ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                                          std::optional<qint64> activityTimestampOverride,
                                                          bool syncActivityMutation);
    QCoro::Task<> flushEditorStateForLifecycleBoundary();
    QCoro::Task<> flushEditorStateForShutdown();
    void runBestEffortLifecycleTask(const QString& name, std::function<QCoro::Task<>()> work);
    void logLifecycleTaskFailure(const QString& name, std::exception_ptr error) const;

    AppDatabase& database_;
    ProjectRepository& projects_;
    ConversationRepository& conversations_;
    DialogRepository& dialogs_;
    DialogVersionRepository& versions_;
    TagRepository& tags_;
    SnippetRepository& snippets_;
    AttachmentRepository& attachments_;
    AttachmentStorageService& attachmentStorage_;
    LocalDeletePurgeService& deletePurge_;
    IdGenerator& ids_;
    ForegroundAutoSyncDispatcher& autoSyncDispatcher_;
    AppLifecycleObserver& lifecycle_;
    const Clock& clock_;

    // Shared with the jobs they run on the database worker.
    std::shared_ptr<const DialogSyncMutationRecorder> dialogMutations_;
    std::shared_ptr<const EntityHardDeleteRule> hardDeleteRule_;
    std::shared_ptr<ConversationSyncRun> conversationSync_;

    DetachedTaskTracker backgroundTasks_;
    std::unique_ptr<DialogSyncScheduler> syncScheduler_;
    std::unique_ptr<SingleShotTimer> autosaveTimer_;
    std::unique_ptr<ComposerTextController> composer_;
    std::unique_ptr<EditorPromptOperations> promptOperations_;
    std::unique_ptr<EditorPromptLifecycleOperations> promptLifecycle_;
    std::unique_ptr<EditorAttachmentOperations> attachmentOperations_;
    std::unique_ptr<EditorConversationOperations> conversationOperations_;
    std::unique_ptr<EditorProjectOperations> projectOperations_;
    std::unique_ptr<EditorAutosaveWriter> autosaveWriter_;

    std::optional<EditorContext> editorContext_;
    // Moves whenever the context is replaced by another prompt (or none), so that work started
    // for one prompt never writes its outcome into the context of the next.
    quint64 contextGeneration_ = 0;
    std::optional<QString> selectedConversationId_;
    std::optional<QString> projectFilter_;
    std::optional<QString> selectedDialogId_;
    QStringList currentTagNames_;
    qint64 currentAttachmentCount_ = 0;
    std::optional<PersistedDialogState> persistedDialogState_;
    QString baselineText_;
    std::map<QString, DialogEditHistory> editHistories_;
    std::optional<ConversationRevealSignal> revealSignal_;
    qint64 revealSequence_ = 0;
    AutosaveActivityBumpSession autosaveActivityBump_;

    bool isInitialized_ = false;
    bool isInitializing_ = false;
    bool isDisposed_ = false;
    bool suppressComposerListener_ = false;
    bool isApplyingHistoryValue_ = false;
    bool forceNextUndoBoundary_ = false;

    QString lastObservedComposerText_;
    qint64 composerRevision_ = 0;
    qint64 persistedComposerRevision_ = 0;

    bool isFlushing_ = false;
    bool flushRequestedAgain_ = false;
    std::shared_ptr<FlushRun> runningFlush_;
};

} // namespace quillory
