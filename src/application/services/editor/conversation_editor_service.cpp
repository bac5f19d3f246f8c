#include "application/services/editor/conversation_editor_service.h"

#include "application/services/editor/conversation_sync_run.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/dialog_sync_scheduler.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/services/editor/editor_autosave_writer.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/new_prompt_seed_builder.h"
#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"
#include "core/dialog_status.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "infrastructure/repositories/tag_repository.h"

#include <algorithm>

namespace quillory {

namespace {

// Sets a flag for one synchronous step, failures included.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

// One flush loop; callers that arrive while it runs wait for it and share its outcome.
struct ConversationEditorService::FlushRun {
    std::shared_ptr<AsyncGate> done = AsyncGate::create();
    std::exception_ptr error;
};

ConversationEditorService::ConversationEditorService(const ConversationEditorCollaborators& collaborators,
                                                     QObject* parent)
    : QObject(parent)
    , database_(collaborators.database)
    , projects_(collaborators.projects)
    , conversations_(collaborators.conversations)
    , dialogs_(collaborators.dialogs)
    , versions_(collaborators.versions)
    , tags_(collaborators.tags)
    , snippets_(collaborators.snippets)
    , attachments_(collaborators.attachments)
    , attachmentStorage_(collaborators.attachmentStorage)
    , deletePurge_(collaborators.deletePurge)
    , ids_(collaborators.ids)
    , autoSyncDispatcher_(collaborators.autoSyncDispatcher)
    , lifecycle_(collaborators.lifecycle)
    , clock_(collaborators.clock)
    , dialogMutations_(
          std::make_shared<DialogSyncMutationRecorder>(collaborators.database, collaborators.ids, collaborators.clock))
    , hardDeleteRule_(std::make_shared<EntityHardDeleteRule>(dialogMutations_->outbox(), dialogMutations_->metadata()))
    , conversationSync_(std::make_shared<ConversationSyncRun>(collaborators.database, collaborators.conversations,
                                                              collaborators.dialogs, collaborators.ids,
                                                              collaborators.clock))
    , composer_(std::make_unique<ComposerTextController>())
    , promptOperations_(std::make_unique<EditorPromptOperations>(*this))
    , promptLifecycle_(std::make_unique<EditorPromptLifecycleOperations>(*this))
    , attachmentOperations_(std::make_unique<EditorAttachmentOperations>(*this))
    , conversationOperations_(std::make_unique<EditorConversationOperations>(*this))
    , projectOperations_(std::make_unique<EditorProjectOperations>(*this))
    , autosaveWriter_(std::make_unique<EditorAutosaveWriter>(*this))
{
    const bool checkpointsEnabled = !collaborators.syncPushAddress.trimmed().isEmpty() &&
                                    !DisabledForegroundAutoSyncDispatcher::isDisabled(autoSyncDispatcher_);
    const auto logUncaught = [](const QString& task) {
        return [task](std::exception_ptr error) {
            // Nobody awaits timer-started work: its failure ends where uncaught failures end.
            AppLogger::instance().error(QStringLiteral("unhandled zone error"), QStringLiteral("app"),
                                        LogDetails{{"task", task.toStdString()}}, exceptionText(error));
        };
    };
    syncScheduler_ =
        std::make_unique<DialogSyncScheduler>(database_, dialogMutations_, collaborators.timers, backgroundTasks_,
                                              checkpointsEnabled, logUncaught(QStringLiteral("dialog_sync_upkeep")));
    autosaveTimer_ = collaborators.timers.createSingleShot([this, logUncaught] {
        backgroundTasks_.start([this] { return flush(); }, logUncaught(QStringLiteral("autosave")));
    });
    connect(composer_.get(), &ComposerTextController::changed, this, &ConversationEditorService::onComposerChanged);
    connect(&lifecycle_, &AppLifecycleObserver::stateChanged, this,
            &ConversationEditorService::didChangeAppLifecycleState);
}

QCoro::Task<> ConversationEditorService::setDialogStatus(QString dialogId, QString status)
{
    return promptOperations_->setDialogStatus(std::move(dialogId), std::move(status));
}

QCoro::Task<> ConversationEditorService::setAllDialogsStatus(QString conversationId, QString status)
{
    return promptOperations_->setAllDialogsStatus(std::move(conversationId), std::move(status));
}

QCoro::Task<> ConversationEditorService::replaceCurrentTags(QStringList tagNames)
{
    return promptOperations_->replaceCurrentTags(std::move(tagNames));
}

QCoro::Task<> ConversationEditorService::removeTagFromDialog(QString dialogId, QString tagName)
{
    return promptOperations_->removeTagFromDialog(std::move(dialogId), std::move(tagName));
}

QCoro::Task<> ConversationEditorService::moveDialogUp(QString dialogId)
{
    return promptOperations_->moveDialogByOffset(std::move(dialogId), -1);
}

QCoro::Task<> ConversationEditorService::moveDialogDown(QString dialogId)
{
    return promptOperations_->moveDialogByOffset(std::move(dialogId), 1);
}

QCoro::Task<> ConversationEditorService::startNewDialogInSelectedConversation()
{
    return promptLifecycle_->startNewDialogInSelectedConversation();
}

QCoro::Task<> ConversationEditorService::saveVersion()
{
    return promptLifecycle_->saveVersion();
}

QCoro::Task<> ConversationEditorService::deleteDialog(QString dialogId)
{
    return promptLifecycle_->deleteDialog(std::move(dialogId));
}

QCoro::Task<> ConversationEditorService::insertSnippet(QString snippetId)
{
    return promptOperations_->insertSnippet(std::move(snippetId));
}

std::unique_ptr<QueryWatch<std::vector<Snippet>>>
ConversationEditorService::watchHasInitialSnippets(std::function<void(bool)> onChange,
                                                   std::function<void(std::exception_ptr)> onError)
{
    return promptOperations_->watchHasInitialSnippets(std::move(onChange), std::move(onError));
}

QCoro::Task<> ConversationEditorService::ensureActiveDialogExistsForAttachmentImport()
{
    return attachmentOperations_->ensureActiveDialogExistsForAttachmentImport();
}

QCoro::Task<> ConversationEditorService::attachSources(std::vector<AttachmentImportSource> sources)
{
    return attachmentOperations_->attachSources(std::move(sources));
}

QCoro::Task<> ConversationEditorService::attachPaths(QStringList paths)
{
    return attachmentOperations_->attachPaths(std::move(paths));
}

QCoro::Task<> ConversationEditorService::removeAttachment(QString attachmentId)
{
    return attachmentOperations_->removeAttachment(std::move(attachmentId));
}

QCoro::Task<bool> ConversationEditorService::cleanupMeaninglessDialog(QString dialogId)
{
    return attachmentOperations_->cleanupMeaninglessDialog(std::move(dialogId));
}

QCoro::Task<> ConversationEditorService::createConversation(qint64 priority)
{
    return conversationOperations_->createConversation(priority);
}

QCoro::Task<QString> ConversationEditorService::createConversationWithoutSelection(qint64 priority)
{
    return conversationOperations_->createConversationWithoutSelection(priority);
}

QCoro::Task<> ConversationEditorService::renameConversation(QString conversationId, QString title)
{
    return conversationOperations_->renameConversation(std::move(conversationId), std::move(title));
}

QCoro::Task<> ConversationEditorService::renameSelectedConversation(QString title)
{
    return conversationOperations_->renameSelectedConversation(std::move(title));
}

QCoro::Task<> ConversationEditorService::setConversationTaskNotes(QString conversationId, QString notes)
{
    return conversationOperations_->setConversationTaskNotes(std::move(conversationId), std::move(notes));
}

QCoro::Task<> ConversationEditorService::setConversationPriority(QString conversationId, qint64 priority)
{
    return conversationOperations_->setConversationPriority(std::move(conversationId), priority);
}

QCoro::Task<> ConversationEditorService::togglePinned(QString conversationId)
{
    return conversationOperations_->togglePinned(std::move(conversationId));
}

QCoro::Task<> ConversationEditorService::togglePinnedForConversation(QString conversationId)
{
    return conversationOperations_->togglePinnedForConversation(std::move(conversationId));
}

QCoro::Task<> ConversationEditorService::setConversationStatus(QString conversationId, QString status)
{
    return conversationOperations_->setConversationStatus(std::move(conversationId), std::move(status));
}

QCoro::Task<> ConversationEditorService::moveConversationToProject(QString conversationId, QString projectId,
                                                                   bool preserveActiveSelection)
{
    return conversationOperations_->moveConversationToProject(std::move(conversationId), std::move(projectId),
                                                              preserveActiveSelection);
}

QCoro::Task<> ConversationEditorService::deleteConversation(QString conversationId)
{
    return conversationOperations_->deleteConversation(std::move(conversationId));
}

QCoro::Task<std::optional<ProjectRenameResult>> ConversationEditorService::renameProject(QString projectId,
                                                                                         QString name)
{
    return projectOperations_->renameProject(std::move(projectId), std::move(name));
}

QCoro::Task<std::optional<ProjectDeletionResult>> ConversationEditorService::deleteProject(QString projectId)
{
    return projectOperations_->deleteProject(std::move(projectId));
}

ConversationEditorService::~ConversationEditorService()
{
    dispose();
}

bool ConversationEditorService::dialogSyncCheckpointsEnabled() const
{
    return syncScheduler_->checkpointsEnabled();
}

// --- Selection ---

QCoro::Task<> ConversationEditorService::initialize()
{
    if (isInitialized_) {
        co_return;
    }
    isInitializing_ = true;
    emit changed();
    QCoro::Task<void> prune = tags_.pruneOrphanedTags();
    co_await std::move(prune);
    QCoro::Task<std::optional<QString>> resolve = resolvedInitialProjectId();
    const std::optional<QString> projectId = co_await std::move(resolve);
    QCoro::Task<bool> select = selectLatestConversation(projectId);
    co_await std::move(select);
    isInitialized_ = true;
    isInitializing_ = false;
    emit changed();
}

QCoro::Task<std::optional<QString>> ConversationEditorService::resolvedInitialProjectId()
{
    if (!projectFilter_) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<Project>> read = projects_.getById(*projectFilter_);
    const std::optional<Project> project = co_await std::move(read);
    if (project) {
        co_return project->id;
    }
    projectFilter_.reset();
    co_return std::nullopt;
}

QCoro::Task<bool> ConversationEditorService::selectLatestConversation(std::optional<QString> projectId)
{
    QCoro::Task<std::optional<Conversation>> read = conversations_.latestConversation(projectId);
    const std::optional<Conversation> latest = co_await std::move(read);
    if (!latest) {
        co_return false;
    }
    QCoro::Task<> select = selectConversation(latest->id);
    co_await std::move(select);
    co_return true;
}

void ConversationEditorService::setProjectFilter(const std::optional<QString>& projectId)
{
    projectFilter_ = projectId;
    emit changed();
}

QCoro::Task<> ConversationEditorService::selectConversation(QString conversationId, std::optional<QString> dialogId,
                                                            bool seedIncludedSnippets)
{
    QCoro::Task<> writePending = flushPendingEditorStateBeforeNavigation();
    co_await std::move(writePending);
    selectedConversationId_ = conversationId;
    selectedDialogId_ = dialogId;
    autosaveActivityBump_.resetForSelection(conversationId);

    std::optional<Dialog> row;
    if (dialogId) {
        QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(*dialogId);
        row = co_await std::move(read);
    }
    if (!row) {
        QCoro::Task<std::optional<Dialog>> read = dialogs_.latestOpenDialog(conversationId);
        row = co_await std::move(read);
    }
    if (row) {
        QCoro::Task<> load = loadDialog(std::move(*row));
        co_await std::move(load);
    } else {
        TextEditingValue value = TextEditingValue::withCaret(QString(), 0);
        if (seedIncludedSnippets) {
            QCoro::Task<InitialSnippetComposition> seed = loadInitialSnippetComposition();
            const InitialSnippetComposition composition = co_await std::move(seed);
            value = TextEditingValue::withCaret(composition.newTaskSeedText(), 0);
        }
        openFreshDraft(conversationId, value);
    }
    emit changed();
}

QCoro::Task<> ConversationEditorService::openDialogForEditing(QString dialogId)
{
    QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(dialogId);
    const std::optional<Dialog> found = co_await std::move(read);
    if (!found) {
        co_return;
    }
    QCoro::Task<> writePending = flushPendingEditorStateBeforeNavigation();
    co_await std::move(writePending);
    // Read again: the write just made may have been this very prompt's.
    QCoro::Task<std::optional<Dialog>> reread = dialogs_.getById(dialogId);
    std::optional<Dialog> row = co_await std::move(reread);
    if (!row) {
        co_return;
    }
    selectedConversationId_ = row->conversationId;
    selectedDialogId_ = dialogId;
    autosaveActivityBump_.resetForSelection(row->conversationId);
    QCoro::Task<> load = loadDialog(std::move(*row));
    co_await std::move(load);
    emit changed();
}

QCoro::Task<> ConversationEditorService::resetSelectedConversationView()
{
    QCoro::Task<> writePending = flushPendingEditorStateBeforeNavigation();
    co_await std::move(writePending);
    discardPendingEditorState(true, false);
    emit changed();
}

QCoro::Task<InitialSnippetComposition> ConversationEditorService::loadInitialSnippetComposition()
{
    QCoro::Task<std::vector<Snippet>> read = snippets_.listSnippetsIncludedInNewPrompts();
    const std::vector<Snippet> included = co_await std::move(read);
    QStringList contents;
    for (const Snippet& snippet : included) {
        contents << snippet.content;
    }
    co_return NewPromptSeedBuilder::compose(contents);
}

QCoro::Task<> ConversationEditorService::loadDialog(Dialog row)
{
    // The three reads are issued together and taken in order.
    QCoro::Task<std::optional<DialogVersion>> versionRead = versions_.latestVersion(row.id);
    QCoro::Task<std::vector<Tag>> tagsRead = tags_.dialogTagsForDialog(row.id);
    QCoro::Task<qint64> countRead = attachments_.countForDialog(row.id);
    const std::optional<DialogVersion> latestVersion = co_await std::move(versionRead);
    const std::vector<Tag> dialogTags = co_await std::move(tagsRead);
    const qint64 attachmentCount = co_await std::move(countRead);

    currentAttachmentCount_ = attachmentCount;
    currentTagNames_.clear();
    for (const Tag& tag : dialogTags) {
        currentTagNames_ << tag.name;
    }
    baselineText_ = latestVersion ? latestVersion->content : row.draftText;
    persistedDialogState_ = PersistedDialogState::fromDialog(row);
    EditorContext context;
    context.conversationId = row.conversationId;
    context.dialogId = row.id;
    context.mode = row.status == DialogStatus::done ? EditorMode::editExistingDialog : EditorMode::newDraft;
    context.originalVersionNumber =
        row.currentVersionNumber != 0 ? std::optional<qint64>(row.currentVersionNumber) : std::nullopt;
    context.hasUnsavedChanges = false;
    context.isPersisted = true;
    setEditorContext(context);
    activateComposerSession(row.id, false, TextEditingValue::withCaret(row.draftText, int(row.draftText.size())));
    resetComposerPersistenceTracking(row.draftText);
}

QCoro::Task<> ConversationEditorService::flushPendingEditorStateBeforeNavigation()
{
    // A revision not yet written counts too: the flag is cleared by a pass that typing overtook.
    const bool needed = isFlushing_ || (editorContext_ && editorContext_->hasUnsavedChanges) ||
                        composerRevision_ != persistedComposerRevision_;
    autosaveTimer_->stop();
    if (needed) {
        QCoro::Task<> write = flush();
        co_await std::move(write);
    }
    QCoro::Task<> checkpoint = syncScheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    QCoro::Task<> index = syncScheduler_->flushPendingIndexSync();
    co_await std::move(index);
}

void ConversationEditorService::discardPendingEditorState(bool clearSelectedConversation, bool removeActiveUndoSession)
{
    autosaveTimer_->stop();
    syncScheduler_->cancelCheckpointTimer();
    const std::optional<QString> openDialogId =
        editorContext_ ? std::optional<QString>(editorContext_->dialogId) : std::nullopt;
    if (openDialogId) {
        syncScheduler_->clearPendingCheckpointFor(*openDialogId);
    }
    if (clearSelectedConversation) {
        selectedConversationId_.reset();
        autosaveActivityBump_.disarm();
    }
    selectedDialogId_.reset();
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedDialogState_.reset();
    baselineText_.clear();
    setEditorContext(std::nullopt);
    if (removeActiveUndoSession && openDialogId) {
        editHistories_.erase(*openDialogId);
    }
    setComposerValue(TextEditingValue::withCaret(QString(), 0));
    resetComposerPersistenceTracking(QString());
}

void ConversationEditorService::setEditorContext(std::optional<EditorContext> context)
{
    editorContext_ = std::move(context);
    ++contextGeneration_;
}

void ConversationEditorService::openFreshDraft(const QString& conversationId, const TextEditingValue& value)
{
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedDialogState_.reset();
    baselineText_.clear();
    const EditorContext draft = EditorContext::newDraft(conversationId, ids_.newId());
    setEditorContext(draft);
    activateComposerSession(draft.dialogId, true, value);
    resetComposerPersistenceTracking(composer_->text());
}

// --- Composer sessions ---

void ConversationEditorService::activateComposerSession(const QString& dialogId, bool freshDraft,
                                                        const TextEditingValue& value)
{
    auto history = editHistories_.find(dialogId);
    if (history == editHistories_.end()) {
        history = editHistories_.emplace(dialogId, DialogEditHistory(freshDraft, value)).first;
    }
    history->second.resetCoalescing();
    setComposerValue(history->second.lastValue());
}

void ConversationEditorService::setComposerValue(const TextEditingValue& value)
{
    FlagScope suppressed(suppressComposerListener_);
    composer_->setValue(value);
    lastObservedComposerText_ = composer_->text();
}

void ConversationEditorService::applyComposerHistoryValue(const TextEditingValue& value)
{
    FlagScope applying(isApplyingHistoryValue_);
    composer_->setValue(value);
}

void ConversationEditorService::resetComposerPersistenceTracking(const QString& text)
{
    lastObservedComposerText_ = text;
    composerRevision_ = 0;
    persistedComposerRevision_ = 0;
}

DialogEditHistory* ConversationEditorService::currentComposerEditHistory()
{
    if (!editorContext_) {
        return nullptr;
    }
    const auto history = editHistories_.find(editorContext_->dialogId);
    return history == editHistories_.end() ? nullptr : &history->second;
}

bool ConversationEditorService::consumeForcedComposerUndoBoundary()
{
    return std::exchange(forceNextUndoBoundary_, false);
}

void ConversationEditorService::undoComposer()
{
    DialogEditHistory* history = currentComposerEditHistory();
    if (!history) {
        return;
    }
    if (const std::optional<TextEditingValue> value = history->undo()) {
        applyComposerHistoryValue(*value);
    }
}

void ConversationEditorService::redoComposer()
{
    DialogEditHistory* history = currentComposerEditHistory();
    if (!history) {
        return;
    }
    if (const std::optional<TextEditingValue> value = history->redo()) {
        applyComposerHistoryValue(*value);
    }
}

void ConversationEditorService::moveComposerCaretTo(int offset)
{
    composer_->moveCaretTo(offset);
}

void ConversationEditorService::selectComposerTextRange(const TextRange& range)
{
    const int length = int(composer_->text().size());
    const int start = std::clamp(range.start, 0, length);
    const int end = std::clamp(range.end, 0, length);
    composer_->setValue(composer_->value().withSelection(TextSelection{start, end, TextAffinity::downstream, false}));
}

void ConversationEditorService::onComposerChanged()
{
    if (isDisposed_ || suppressComposerListener_ || !editorContext_) {
        return;
    }
    DialogEditHistory* history = currentComposerEditHistory();
    const TextEditingValue value = composer_->value();
    const bool changedValue = !history || history->hasTextOrComposingChange(value);
    if (history) {
        if (isApplyingHistoryValue_) {
            history->syncFromAppliedHistory(value);
        } else if (!changedValue) {
            history->syncSelection(value);
            return;
        } else {
            history->recordEdit(value, consumeForcedComposerUndoBoundary(), clock_.nowMs());
        }
    }
    if (value.text != lastObservedComposerText_) {
        lastObservedComposerText_ = value.text;
        ++composerRevision_;
        syncScheduler_->clearPendingIndexSyncFor(editorContext_->dialogId);
    }
    if (!editorContext_->hasUnsavedChanges) {
        editorContext_ = editorContext_->withHasUnsavedChanges(true);
    }
    autosaveTimer_->start(kAutosaveDelayMs);
}

void ConversationEditorService::setBumpAutosaveActivity(bool enabled)
{
    autosaveActivityBump_.setEnabled(enabled, selectedConversationId_);
}

// --- Autosave ---

QCoro::Task<> ConversationEditorService::flush(EditorFlushOptions options)
{
    if (isDisposed_) {
        co_return;
    }
    autosaveTimer_->stop();
    flushRequestedAgain_ = true;
    if (isFlushing_) {
        // The running loop makes one more pass for this call; wait for it so that a caller that
        // goes on to navigate or quit finds the text written.
        const std::shared_ptr<FlushRun> running = runningFlush_;
        co_await running->done->wait();
        if (running->error) {
            std::rethrow_exception(running->error);
        }
        co_return;
    }
    const auto run = std::make_shared<FlushRun>();
    runningFlush_ = run;
    isFlushing_ = true;
    bool visibleChange = false;
    std::exception_ptr failure;
    try {
        do {
            flushRequestedAgain_ = false;
            QCoro::Task<bool> pass = autosaveWriter_->persistComposerState(options);
            const bool passChanged = co_await std::move(pass);
            visibleChange = visibleChange || passChanged;
        } while (flushRequestedAgain_ && !isDisposed_);
    } catch (...) {
        failure = std::current_exception();
    }
    isFlushing_ = false;
    runningFlush_.reset();
    run->error = failure;
    run->done->open();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (visibleChange && !isDisposed_) {
        emit changed();
    }
}

QCoro::Task<std::optional<Dialog>>
ConversationEditorService::ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                              std::optional<qint64> activityTimestampOverride,
                                              bool syncActivityMutation)
{
    return autosaveWriter_->ensureDialogExists(forceCreate, useActivityTimestamp, activityTimestampOverride,
                                               syncActivityMutation);
}

// --- Lifecycle ---

void ConversationEditorService::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (isDisposed_) {
        return;
    }
    if (state == AppLifecycleState::resumed) {
        runBestEffortLifecycleTask(QStringLiteral("foreground_auto_sync_resume"),
                                   [this] { return autoSyncDispatcher_.flushNowIfNeeded(); });
        return;
    }
    runBestEffortLifecycleTask(QStringLiteral("flush_editor_state_for_lifecycle_boundary"),
                               [this] { return flushEditorStateForLifecycleBoundary(); });
}

QCoro::Task<> ConversationEditorService::flushEditorStateForLifecycleBoundary()
{
    if (!isDisposed_) {
        QCoro::Task<> write = flush();
        co_await std::move(write);
    }
    if (isDisposed_) {
        co_return;
    }
    QCoro::Task<> checkpoint = syncScheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    if (isDisposed_) {
        co_return;
    }
    QCoro::Task<> index = syncScheduler_->flushPendingIndexSync();
    co_await std::move(index);
    if (isDisposed_) {
        co_return;
    }
    QCoro::Task<> wake = autoSyncDispatcher_.flushNowIfNeeded();
    co_await std::move(wake);
}

void ConversationEditorService::runBestEffortLifecycleTask(const QString& name, std::function<QCoro::Task<>()> work)
{
    backgroundTasks_.start(std::move(work),
                           [this, name](std::exception_ptr error) { logLifecycleTaskFailure(name, error); });
}

void ConversationEditorService::logLifecycleTaskFailure(const QString& name, std::exception_ptr error) const
{
    AppLogger::instance().warning(QStringLiteral("conversation editor lifecycle task failed"), QStringLiteral("sync"),
                                  LogDetails{{"task", name.toStdString()}, {"disposed", isDisposed_}},
                                  exceptionText(error));
}

QCoro::Task<> ConversationEditorService::shutdown()
{
    if (isDisposed_) {
        co_return;
    }
    if (!database_.connection().isClosed()) {
        QCoro::Task<> write = flushEditorStateForShutdown();
        co_await std::move(write);
    }
    dispose();
    // Work already under way (an autosave the timer started, a lifecycle flush) ends before the
    // owner tears down what it uses.
    QCoro::Task<> idle = backgroundTasks_.waitUntilIdle();
    co_await std::move(idle);
}

QCoro::Task<> ConversationEditorService::waitForBackgroundWork()
{
    return backgroundTasks_.waitUntilIdle();
}

// Each step runs even when the one before failed: losing the checkpoint because the draft write
// failed would only lose more.
QCoro::Task<> ConversationEditorService::flushEditorStateForShutdown()
{
    static const QString task = QStringLiteral("flush_editor_state_for_shutdown");
    autosaveTimer_->stop();
    try {
        QCoro::Task<> write = flush();
        co_await std::move(write);
    } catch (...) {
        logLifecycleTaskFailure(task, std::current_exception());
    }
    try {
        QCoro::Task<> checkpoint = syncScheduler_->flushPendingCheckpoint();
        co_await std::move(checkpoint);
    } catch (...) {
        logLifecycleTaskFailure(task, std::current_exception());
    }
    try {
        QCoro::Task<> index = syncScheduler_->flushPendingIndexSync();
        co_await std::move(index);
    } catch (...) {
        logLifecycleTaskFailure(task, std::current_exception());
    }
}

void ConversationEditorService::dispose()
{
    if (isDisposed_) {
        return;
    }
    isDisposed_ = true;
    disconnect(&lifecycle_, nullptr, this, nullptr);
    autosaveTimer_->stop();
    syncScheduler_->cancelTimers();
    disconnect(composer_.get(), nullptr, this, nullptr);
    disconnect(this, &ConversationEditorService::changed, nullptr, nullptr);
}

} // namespace quillory
