/*
 * Runs the prompt editor around one shared PromptSession, which the autosave, the scheduler and
 * the operation objects all work on. Navigation first writes what is pending, then points the
 * session at the new task, loads a stored prompt or opens a fresh draft, and emits changed().
 * Leaving the foreground flushes the same pending work in the background, and shutdown() flushes
 * it before disposing. Text the library did not take goes to the unsaved-text store and comes back
 * through restoreUnsavedText(). Since the editor can be disposed while a coroutine waits, the
 * longer ones look at isDisposed_ again after an await.
 */
#include "application/services/editor/conversation_editor_service.h"

#include "application/services/editor/autosave_activity_reveal.h"
#include "application/services/editor/background_work_tracker.h"
#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/editor_save_failure_text.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/new_prompt_seed_builder.h"
#include "application/services/editor/open_prompt_outside_writes.h"
#include "application/services/editor/prompt_loader.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/foreground_auto_sync_dispatcher.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "domain/models/conversation_summary.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "infrastructure/repositories/tag_repository.h"
#include "infrastructure/storage/unsaved_text_store.h"

#include <QDir>

namespace quillory {

// The delay is stated in two classes; the build stops if they drift apart.
static_assert(ConversationEditorService::kAutosaveDelayMs == EditorAutosave::kDelayMs);

namespace {

EditorWriteTools makeWriteTools(const ConversationEditorCollaborators& collaborators)
{
    EditorWriteTools tools;
    auto mutations =
        std::make_shared<DialogSyncMutationRecorder>(collaborators.database, collaborators.ids, collaborators.clock);
    // The rule shares the recorder's outbox and metadata, so it has to be built before the
    // recorder is moved into the tools on the next line.
    tools.hardDeleteRule = std::make_shared<EntityHardDeleteRule>(mutations->outbox(), mutations->metadata());
    tools.dialogMutations = std::move(mutations);
    // Has to be owned by a shared pointer: its run() calls shared_from_this(), which throws for an
    // object held any other way.
    tools.derivedState =
        std::make_shared<ConversationDerivedStateRun>(collaborators.database, collaborators.conversations,
                                                      collaborators.dialogs, collaborators.ids, collaborators.clock);
    return tools;
}

// The name is captured by value, because the handler runs after this call has returned.
BackgroundWorkTracker::FailureHandler logUncaught(const QString& task)
{
    return [task](std::exception_ptr error) {
        // Nobody awaits timer-started work: its failure ends where uncaught failures end.
        AppLogger::instance().error(QStringLiteral("unhandled zone error"), QStringLiteral("app"),
                                    LogDetails{{"task", task.toStdString()}}, exceptionText(error));
    };
}

} // namespace

// The order of construction follows the references handed on: activity_ is built on the session,
// the autosave on both, the outside writes on the loader, and the prompt operations on autosave,
// scheduler and loader. A part moved ahead of one it uses would dereference an empty pointer.
ConversationEditorService::ConversationEditorService(const ConversationEditorCollaborators& collaborators,
                                                     QObject* parent)
    : QObject(parent)
    , collaborators_(collaborators)
    , tools_(makeWriteTools(collaborators))
    , backgroundWork_(std::make_unique<BackgroundWorkTracker>())
    , session_(std::make_unique<PromptSession>(collaborators.clock))
    , activity_(std::make_unique<AutosaveActivityReveal>(*session_))
{
    // Decided once, for the life of the editor. An address of nothing but blanks counts as empty.
    const bool checkpointsEnabled = !collaborators.syncPushAddress.trimmed().isEmpty() &&
                                    !DisabledForegroundAutoSyncDispatcher::isDisabled(collaborators.autoSyncDispatcher);
    scheduler_ = std::make_unique<CheckpointAndIndexRefreshScheduler>(
        *session_, collaborators.database, tools_.dialogMutations, collaborators.timers, *backgroundWork_,
        checkpointsEnabled, logUncaught(QStringLiteral("dialog_sync_upkeep")));
    // The composer shows a failed autosave and keeps the text; the failure is the editor's to log.
    autosave_ = std::make_unique<EditorAutosave>(collaborators, tools_, *session_, *activity_, *backgroundWork_,
                                                 [this](std::exception_ptr error) { logAutosaveFailure(error); });
    loader_ = std::make_unique<PromptLoader>(collaborators.versions, collaborators.tags, collaborators.attachments);
    // The service passes itself on as the navigation interface, so the parts built below that need
    // to change the selection do it through the same flushing paths as a view does.
    EditorNavigation& navigation = *this;
    outsideWrites_ = std::make_unique<OpenPromptOutsideWrites>(
        collaborators.dialogs, collaborators.conversations, *session_, *loader_, navigation, *backgroundWork_,
        logUncaught(QStringLiteral("open_prompt_outside_write")));
    prompts_ =
        std::make_unique<EditorPromptOperations>(collaborators, tools_, *session_, *autosave_, *scheduler_, *loader_);
    promptLifecycle_ = std::make_unique<EditorPromptLifecycleOperations>(collaborators, tools_, *session_, *autosave_,
                                                                         *scheduler_, navigation);
    attachments_ = std::make_unique<EditorAttachmentOperations>(collaborators, tools_, *session_, *autosave_);
    tasks_ = std::make_unique<EditorConversationOperations>(collaborators, tools_, *session_, navigation);
    projects_ = std::make_unique<EditorProjectOperations>(collaborators, tools_, *session_, navigation);

    // The session's changes go out as the service's own, so a listener needs to connect to the
    // service alone.
    connect(session_.get(), &PromptSession::changed, this, &ConversationEditorService::changed);
    connect(&collaborators.lifecycle, &AppLifecycleObserver::stateChanged, this,
            &ConversationEditorService::didChangeAppLifecycleState);
}

// Writes nothing, since a destructor cannot await a write. An owner that wants the text saved
// awaits shutdown() first; the dispose() here then finds its work done.
ConversationEditorService::~ConversationEditorService()
{
    dispose();
}

// --- Selection ---

QCoro::Task<> ConversationEditorService::initialize()
{
    // The flag is set at the very end, so a call that failed on the way does not count as done.
    if (isInitialized_) {
        co_return;
    }
    // Announced before the first await, so that a view can show the loading state while the reads
    // run.
    isInitializing_ = true;
    emit changed();
    QCoro::Task<void> prune = collaborators_.tags.pruneOrphanedTags();
    co_await std::move(prune);
    QCoro::Task<std::optional<QString>> resolve = resolvedInitialProjectId();
    const std::optional<QString> projectId = co_await std::move(resolve);
    QCoro::Task<bool> select = selectLatestConversationOf(projectId);
    // The answer is dropped: a library without tasks ends up initialized too, with nothing
    // selected.
    co_await std::move(select);
    isInitialized_ = true;
    isInitializing_ = false;
    emit changed();
}

QCoro::Task<std::optional<QString>> ConversationEditorService::resolvedInitialProjectId()
{
    // The filter may be older than the library's present content, so its project is looked up
    // before it is used to pick a task.
    const std::optional<QString> filter = session_->projectFilter();
    if (!filter) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<Project>> read = collaborators_.projects.getById(*filter);
    const std::optional<Project> project = co_await std::move(read);
    if (project) {
        co_return project->id;
    }
    // A filter naming a project that is gone shows all projects; no view is told yet.
    session_->clearProjectFilter();
    co_return std::nullopt;
}

QCoro::Task<bool> ConversationEditorService::selectLatestConversation()
{
    // Uses the filter as it is now, without checking that its project still exists; initialize()
    // does that check beforehand.
    QCoro::Task<bool> select = selectLatestConversationOf(session_->projectFilter());
    co_return co_await std::move(select);
}

// Answers whether a task was found. With none, the current selection is left as it was and nothing
// is flushed. The project id is taken by value, so the coroutine has its own copy while it waits.
QCoro::Task<bool> ConversationEditorService::selectLatestConversationOf(std::optional<QString> projectId)
{
    QCoro::Task<std::optional<Conversation>> read = collaborators_.conversations.latestConversation(projectId);
    const std::optional<Conversation> latest = co_await std::move(read);
    if (!latest) {
        co_return false;
    }
    QCoro::Task<> select = selectConversation(ConversationId(latest->id));
    co_await std::move(select);
    co_return true;
}

QCoro::Task<> ConversationEditorService::selectConversation(ConversationId taskId, std::optional<DialogId> promptId,
                                                            bool seedIncludedSnippets)
{
    // Plain copies of the ids, taken before the first await and used on both sides of it.
    const QString conversationId = taskId.value();
    const std::optional<QString> dialogId = promptId ? std::optional<QString>(promptId->value()) : std::nullopt;
    // Has to come before the session changes, because the flush writes whatever the session holds
    // at that moment. If it throws, the old prompt stays selected with its text.
    QCoro::Task<> writePending = flushBeforeNavigation();
    co_await std::move(writePending);
    session_->selectConversation(conversationId, dialogId);

    std::optional<Dialog> row;
    if (dialogId) {
        QCoro::Task<std::optional<Dialog>> read = collaborators_.dialogs.getById(*dialogId);
        row = co_await std::move(read);
    }
    // Reached when no prompt was named and also when the named one no longer exists: the task's
    // latest open prompt is used instead.
    if (!row) {
        QCoro::Task<std::optional<Dialog>> read = collaborators_.dialogs.latestOpenDialog(conversationId);
        row = co_await std::move(read);
    }
    if (row) {
        QCoro::Task<> open = openStoredPrompt(std::move(*row));
        co_await std::move(open);
    } else {
        // The task has no open prompt, so a draft with a new id is opened, empty unless the
        // included snippets are asked for.
        TextEditingValue value = TextEditingValue::withCaret(QString(), 0);
        if (seedIncludedSnippets) {
            QCoro::Task<InitialSnippetComposition> seed = loadInitialSnippetComposition();
            const InitialSnippetComposition composition = co_await std::move(seed);
            // The caret goes in front of the seed, so typing starts above the snippets.
            value = TextEditingValue::withCaret(composition.newTaskSeedText(), 0);
        }
        session_->openFreshDraft(conversationId, collaborators_.ids.newId(), value);
    }
    emit changed();
}

QCoro::Task<> ConversationEditorService::openDialogForEditing(DialogId promptId)
{
    const QString dialogId = promptId.value();
    QCoro::Task<std::optional<Dialog>> read = collaborators_.dialogs.getById(dialogId);
    const std::optional<Dialog> found = co_await std::move(read);
    // Checked before anything is flushed or deselected, so a request for a prompt that is gone
    // leaves the open one alone.
    if (!found) {
        co_return;
    }
    QCoro::Task<> writePending = flushBeforeNavigation();
    co_await std::move(writePending);
    // Read again: the write just made may have been this very prompt's.
    QCoro::Task<std::optional<Dialog>> reread = collaborators_.dialogs.getById(dialogId);
    std::optional<Dialog> row = co_await std::move(reread);
    // The prompt can also have gone while the flush was waiting.
    if (!row) {
        co_return;
    }
    // The task comes from the row just read, so a prompt of another task than the selected one
    // brings its own task along.
    session_->selectConversation(row->conversationId, dialogId);
    QCoro::Task<> open = openStoredPrompt(std::move(*row));
    co_await std::move(open);
    emit changed();
}

QCoro::Task<> ConversationEditorService::resetSelectedConversationView()
{
    QCoro::Task<> writePending = flushBeforeNavigation();
    co_await std::move(writePending);
    // The undo histories are kept, so a prompt that is opened again can still be undone.
    releaseSelection(false);
    emit changed();
}

QCoro::Task<InitialSnippetComposition> ConversationEditorService::loadInitialSnippetComposition()
{
    QCoro::Task<std::vector<Snippet>> read = collaborators_.snippets.listSnippetsIncludedInNewPrompts();
    const std::vector<Snippet> included = co_await std::move(read);
    QStringList contents;
    for (const Snippet& snippet : included) {
        contents << snippet.content;
    }
    // The contents are passed on in the order in which the repository lists the snippets.
    co_return NewPromptSeedBuilder::compose(contents);
}

QCoro::Task<> ConversationEditorService::openStoredPrompt(Dialog row)
{
    QCoro::Task<LoadedPrompt> load = loader_->load(std::move(row));
    // The session opens the prompt after the load has finished, so a load that throws does not
    // leave it with half a prompt.
    const LoadedPrompt loaded = co_await std::move(load);
    session_->open(loaded);
}

// Every path here that replaces the open prompt goes through this first. The text is written
// before the checkpoint and the index refresh, and a step that throws ends the navigation before
// the session is touched.
QCoro::Task<> ConversationEditorService::flushBeforeNavigation()
{
    // A revision not yet written counts too: the flag is cleared by a pass that typing overtook.
    const std::optional<EditorContext>& context = session_->context();
    // A pass already under way counts as well, so that navigation waits on flush() and does not
    // overtake it.
    const bool needed =
        autosave_->isFlushing() || (context && context->hasUnsavedChanges) || session_->hasUnwrittenText();
    // Stopped so that the timer cannot fire between the steps below, or later for a prompt that
    // has been left.
    autosave_->cancelTimer();
    if (needed) {
        QCoro::Task<> write = autosave_->flush();
        co_await std::move(write);
    }
    // Done even when there was no text to write, since an earlier save may have left a checkpoint
    // or an index refresh waiting.
    QCoro::Task<> checkpoint = scheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    QCoro::Task<> index = scheduler_->flushPendingIndexRefresh();
    co_await std::move(index);
}

// Closes the session without writing anything, so a caller that wants the text saved flushes
// beforehand, as resetSelectedConversationView() does.
void ConversationEditorService::releaseSelection(bool dropUndoHistory)
{
    session_->close(true, dropUndoHistory);
}

// --- Lifecycle ---

void ConversationEditorService::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (isDisposed_) {
        return;
    }
    // Coming back only wakes the sync. Any other state is taken as a boundary, and two such states
    // in a row each start a flush.
    if (state == AppLifecycleState::resumed) {
        runBestEffortLifecycleWork(QStringLiteral("foreground_auto_sync_resume"),
                                   [this] { return collaborators_.autoSyncDispatcher.flushNowIfNeeded(); });
        return;
    }
    runBestEffortLifecycleWork(QStringLiteral("flush_editor_state_for_lifecycle_boundary"),
                               [this] { return flushEditorStateForLifecycleBoundary(); });
}

// The steps depend on each other here, unlike at shutdown: the first one that throws ends the
// flush, and the failure is logged by the handler that runBestEffortLifecycleWork() installs. The
// disposed flag is read again between steps because shutdown() may run while one of them waits.
QCoro::Task<> ConversationEditorService::flushEditorStateForLifecycleBoundary()
{
    if (!isDisposed_) {
        QCoro::Task<> write = autosave_->flush();
        co_await std::move(write);
    }
    if (isDisposed_) {
        co_return;
    }
    QCoro::Task<> checkpoint = scheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    if (isDisposed_) {
        co_return;
    }
    QCoro::Task<> index = scheduler_->flushPendingIndexRefresh();
    co_await std::move(index);
    if (isDisposed_) {
        co_return;
    }
    // Comes last, so that the sync finds the text and its checkpoint already written.
    QCoro::Task<> wake = collaborators_.autoSyncDispatcher.flushNowIfNeeded();
    co_await std::move(wake);
}

// Starts the work without waiting for it. The tracker holds it until it ends, which is what lets
// shutdown() wait for it, and the handler's use of this relies on that wait.
void ConversationEditorService::runBestEffortLifecycleWork(const QString& name, std::function<QCoro::Task<>()> work)
{
    backgroundWork_->start(std::move(work),
                           [this, name](std::exception_ptr error) { logLifecycleWorkFailure(name, error); });
}

void ConversationEditorService::logLifecycleWorkFailure(const QString& name, std::exception_ptr error) const
{
    // The disposed field tells a failure during normal use from one that came while the editor was
    // being taken down.
    AppLogger::instance().warning(QStringLiteral("conversation editor lifecycle task failed"), QStringLiteral("sync"),
                                  LogDetails{{"task", name.toStdString()}, {"disposed", isDisposed_}},
                                  exceptionText(error));
}

// Writes what is pending, puts text the library did not take into the store, disposes, and then
// waits for running work. A second call returns at once.
QCoro::Task<> ConversationEditorService::shutdown()
{
    if (isDisposed_) {
        co_return;
    }
    // A closed connection takes no writes, so the flush and the decision about the kept text that
    // rests on it are both left out.
    if (!collaborators_.database.connection().isClosed()) {
        QCoro::Task<> write = flushEditorStateForShutdown();
        co_await std::move(write);
        // Relies on the flush just above: text that still counts as unwritten now is text the
        // library did not take.
        keepOrDiscardUnwrittenTextAtShutdown();
    }
    // Comes before the wait, so that no timer or lifecycle signal adds new work while the rest
    // runs out.
    dispose();
    // Work already under way (an autosave the timer started, a lifecycle flush) ends before the
    // owner tears down what it uses.
    QCoro::Task<> idle = backgroundWork_->waitUntilIdle();
    co_await std::move(idle);
}

// Unlike shutdown(), this writes nothing itself and leaves the editor in use.
QCoro::Task<> ConversationEditorService::waitForBackgroundWork()
{
    QCoro::Task<> idle = backgroundWork_->waitUntilIdle();
    co_await std::move(idle);
}

// Each step runs even when the one before failed: losing the checkpoint because the draft write
// failed would only lose more.
QCoro::Task<> ConversationEditorService::flushEditorStateForShutdown()
{
    static const QString task = QStringLiteral("flush_editor_state_for_shutdown");
    autosave_->cancelTimer();
    try {
        QCoro::Task<> write = autosave_->flush();
        co_await std::move(write);
    } catch (...) {
        // Logged and not passed on. The text still counts as unwritten, and shutdown() acts on
        // that afterwards.
        logLifecycleWorkFailure(task, std::current_exception());
    }
    try {
        QCoro::Task<> checkpoint = scheduler_->flushPendingCheckpoint();
        co_await std::move(checkpoint);
    } catch (...) {
        logLifecycleWorkFailure(task, std::current_exception());
    }
    try {
        QCoro::Task<> index = scheduler_->flushPendingIndexRefresh();
        co_await std::move(index);
    } catch (...) {
        logLifecycleWorkFailure(task, std::current_exception());
    }
}

void ConversationEditorService::logAutosaveFailure(std::exception_ptr error) const
{
    // The details hold ids and no text, so what the user wrote stays out of the log. Without an
    // open prompt the failure is logged with no ids.
    LogDetails details = LogDetails::object();
    if (const std::optional<EditorContext>& context = session_->context()) {
        details["conversationId"] = context->conversationId.toStdString();
        details["dialogId"] = context->dialogId.toStdString();
    }
    AppLogger::instance().error(QStringLiteral("autosave failed; the text stays in the composer"),
                                QStringLiteral("storage"), details, exceptionText(error));
}

// Tries the library first and the store second. The default answer means there is nothing to warn
// about; if the save fails but the store takes the text, that answer is given as well.
QCoro::Task<UnwrittenTextSafety> ConversationEditorService::secureUnwrittenText()
{
    if (isDisposed_ || !session_->context() || !session_->hasUnwrittenText()) {
        co_return UnwrittenTextSafety{};
    }
    std::exception_ptr saveFailure;
    if (!collaborators_.database.connection().isClosed()) {
        autosave_->cancelTimer();
        try {
            QCoro::Task<> write = autosave_->flush();
            co_await std::move(write);
        } catch (...) {
            saveFailure = std::current_exception();
        }
        // Looked at again after the wait, because the write may have taken the text or the prompt
        // may have been closed meanwhile.
        if (isDisposed_ || !session_->context() || !session_->hasUnwrittenText()) {
            co_return UnwrittenTextSafety{};
        }
    }
    std::exception_ptr keepFailure = keepUnwrittenText(UnsavedTextOccasion::quit);
    // Without a store, keepUnwrittenText() returns null because it had nothing to do, which would
    // read as success. The failure of the save takes its place.
    if (collaborators_.unsavedText == nullptr) {
        keepFailure = saveFailure;
    }
    if (!keepFailure) {
        co_return UnwrittenTextSafety{};
    }
    // The answer carries the whole text and the cause, so the caller can still show or hand over
    // what would be lost.
    co_return UnwrittenTextSafety{false, session_->composer().text(), EditorSaveFailureText::causeOf(keepFailure)};
}

// Returns the failure instead of throwing it, so that both callers can go on. Null also comes back
// when there was no store or no unwritten text, so it does not prove that something was stored.
std::exception_ptr ConversationEditorService::keepUnwrittenText(UnsavedTextOccasion occasion)
{
    const UnsavedTextStore* store = collaborators_.unsavedText;
    const std::optional<EditorContext>& context = session_->context();
    if (store == nullptr || !context || !session_->hasUnwrittenText()) {
        return nullptr;
    }
    LogDetails details = LogDetails::object();
    details["path"] = store->filePath().toStdString();
    details["conversationId"] = context->conversationId.toStdString();
    details["dialogId"] = context->dialogId.toStdString();
    try {
        store->keep(UnsavedText{context->conversationId, context->dialogId, session_->composer().text(),
                                collaborators_.clock.nowMs(), occasion});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        AppLogger::instance().error(QStringLiteral("text that could not be saved could not be kept either"),
                                    QStringLiteral("storage"), details, exceptionText(failure));
        return failure;
    }
    // What the store holds is now the composer's own text, so a shutdown that finds everything
    // written may discard it.
    keptTextIsInComposer_ = true;
    AppLogger::instance().warning(occasion == UnsavedTextOccasion::quit
                                      ? QStringLiteral("text that could not be saved is kept for the next start")
                                      : QStringLiteral("text that could not be saved is kept while the library is "
                                                       "written back"),
                                  QStringLiteral("storage"), details);
    return nullptr;
}

void ConversationEditorService::keepOrDiscardUnwrittenTextAtShutdown()
{
    const UnsavedTextStore* store = collaborators_.unsavedText;
    if (store == nullptr) {
        return;
    }
    if (session_->context() && session_->hasUnwrittenText()) {
        // The result can be dropped, as a failure has been logged inside already.
        keepUnwrittenText(UnsavedTextOccasion::quit);
        return;
    }
    // Everything typed is in the library, a restored text included; text kept at an earlier quit
    // that never reached the composer stays until a start has put it back.
    if (keptTextIsInComposer_) {
        store->discard();
    }
}

// Puts the kept text back into its prompt, or into a new task, and saves it. The stored copy is
// discarded at the very end, after the library has the text, so an exit before that leaves it for
// a later start.
QCoro::Task<UnsavedTextRestore> ConversationEditorService::restoreUnsavedText()
{
    UnsavedTextRestore outcome;
    const UnsavedTextStore* store = collaborators_.unsavedText;
    if (store == nullptr || isDisposed_ || unsavedTextRestoreTried_) {
        co_return outcome;
    }
    // Set before the read, so that this editor makes one attempt even if it fails; otherwise a
    // second call could insert the text again.
    unsavedTextRestoreTried_ = true;
    LogDetails details = LogDetails::object();
    details["path"] = store->filePath().toStdString();
    std::optional<UnsavedText> kept;
    try {
        kept = store->read();
    } catch (const UnreadableUnsavedTextError& error) {
        outcome.result = UnsavedTextRestore::Result::unreadable;
        // Names the path the error gives, or the store's usual path when it gives none, in the
        // platform's notation for showing to the user.
        outcome.unreadableFilePath =
            QDir::toNativeSeparators(error.keptAsPath().isEmpty() ? store->filePath() : error.keptAsPath());
        details["keptAs"] = error.keptAsPath().toStdString();
        AppLogger::instance().warning(QStringLiteral("kept text could not be read"), QStringLiteral("storage"), details,
                                      error.message());
        co_return outcome;
    }
    if (!kept) {
        co_return outcome;
    }
    // Filled in before the risky steps, so that an attempt that fails further down still reports
    // when the text was kept.
    outcome.occasion = kept->occasion;
    details["dialogId"] = kept->dialogId.toStdString();
    bool intoNewTask = false;
    try {
        QCoro::Task<bool> open = openPromptForUnsavedText(kept->conversationId, kept->dialogId);
        intoNewTask = co_await std::move(open);
        // Opening the prompt waited on the library, and the editor may have been disposed or the
        // prompt closed by then.
        if (isDisposed_ || !session_->context()) {
            co_return outcome;
        }
        // Put in as typing is, so that undo takes it out again and the autosave writes it.
        session_->insertAsUndoStep(TextEditingValue::withCaret(kept->text, static_cast<int>(kept->text.size())));
        // Set before the write. If that write fails but a later autosave succeeds, shutdown() can
        // discard the stored copy.
        keptTextIsInComposer_ = true;
        // Written at once and not left to the timer, because the stored copy may go only when the
        // library has the text.
        QCoro::Task<> write = autosave_->flush();
        co_await std::move(write);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("text kept at the last quit could not be restored yet"),
                                      QStringLiteral("storage"), details, exceptionText(std::current_exception()));
        co_return outcome;
    }
    // Text can still be unwritten after the flush, for example when typing overtook it. The stored
    // copy then stays, and shutdown() decides about it.
    if (isDisposed_ || session_->hasUnwrittenText()) {
        co_return outcome;
    }
    store->discard();
    outcome.result =
        intoNewTask ? UnsavedTextRestore::Result::savedIntoNewTask : UnsavedTextRestore::Result::backInItsPrompt;
    if (intoNewTask) {
        const std::optional<QString> taskId = session_->selectedConversationId();
        std::optional<Conversation> task;
        if (taskId) {
            // The task is read after the write, so a title it has gained by then is the one
            // reported.
            QCoro::Task<std::optional<Conversation>> reading = collaborators_.conversations.getById(*taskId);
            task = co_await std::move(reading);
        }
        outcome.newTaskTitle = ConversationSummary::titleOrFallback(task ? task->title : std::nullopt);
        details["newTaskId"] = taskId.value_or(QString()).toStdString();
    }
    AppLogger::instance().info(QStringLiteral("text kept at the last quit was restored"), QStringLiteral("storage"),
                               details);
    co_return outcome;
}

// Opens a place for the kept text and answers whether that had to be a new task. The prompt is
// opened if it still exists in its task; if only the task exists, a fresh draft is opened there.
QCoro::Task<bool> ConversationEditorService::openPromptForUnsavedText(const QString& conversationId,
                                                                      const QString& dialogId)
{
    QCoro::Task<std::optional<Conversation>> readTask = collaborators_.conversations.getById(conversationId);
    const std::optional<Conversation> task = co_await std::move(readTask);
    if (!task) {
        // The task went (deleted on another device, say): the text starts a task of its own.
        QCoro::Task<> create = tasks_->createConversation();
        co_await std::move(create);
        co_return true;
    }
    QCoro::Task<std::optional<Dialog>> readPrompt = collaborators_.dialogs.getById(dialogId);
    const std::optional<Dialog> prompt = co_await std::move(readPrompt);
    // A prompt that now sits in another task is not opened, as the text was written for this one.
    if (prompt && prompt->conversationId == conversationId) {
        QCoro::Task<> select = selectConversation(ConversationId(conversationId), DialogId(dialogId));
        co_await std::move(select);
        co_return false;
    }
    // A draft that never reached the library: it is made under its own id, as typing would have.
    QCoro::Task<> writePending = flushBeforeNavigation();
    co_await std::move(writePending);
    // The old id is free only if no prompt has it. If prompt "p1" has moved to another task, the
    // draft gets a new id, so that saving it cannot overwrite "p1".
    const QString draftId = prompt ? collaborators_.ids.newId() : dialogId;
    session_->selectConversation(conversationId, draftId);
    // Opened empty, because restoreUnsavedText() inserts the text as a step of its own and undo
    // then leads back to the empty prompt.
    session_->openFreshDraft(conversationId, draftId, TextEditingValue::withCaret(QString(), 0));
    emit changed();
    co_return false;
}

// Stops the editor without writing; shutdown() has flushed by the time it calls this. It may run
// twice, from shutdown() and from the destructor, and the flag makes the second run do nothing.
void ConversationEditorService::dispose()
{
    if (isDisposed_) {
        return;
    }
    // Raised first, so that a coroutine resumed during or after the steps below sees it and stops.
    isDisposed_ = true;
    disconnect(&collaborators_.lifecycle, nullptr, this, nullptr);
    outsideWrites_->dispose();
    autosave_->dispose();
    scheduler_->cancelTimers();
    // The session goes after the outside writes, the autosave and the scheduler's timers, since
    // those work on it.
    session_->dispose();
    // Cuts the path from the session to this service and then the one to its listeners, so that
    // work still running out no longer reaches a view.
    disconnect(session_.get(), &PromptSession::changed, nullptr, nullptr);
    disconnect(this, &ConversationEditorService::changed, nullptr, nullptr);
}

} // namespace quillory
