#include "application/services/editor/conversation_editor_service.h"

#include "application/services/conversation_sync/conversation_summary_sync_service.h"
#include "application/services/editor/conversation_sync_run.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/dialog_sync_scheduler.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/new_prompt_seed_builder.h"
#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/dialog_status.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/search_repository.h"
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

// The draft write of a stored prompt: draft text and update time always, the stamps as given.
void writeStoredDraft(WriteContext& context, const QString& dialogId, const QString& text,
                      const std::optional<qint64>& completedAt, const std::optional<qint64>& reopenedAt,
                      qint64 updatedAt)
{
    DialogsCompanion values;
    values.draftText = text;
    values.updatedAt = updatedAt;
    if (completedAt) {
        values.completedAt = completedAt;
    }
    if (reopenedAt) {
        values.reopenedAt = reopenedAt;
    }
    DialogRepository::updateById(context, dialogId, values);
}

} // namespace

// What making sure of the open prompt's row found: the row, and whether this call created it.
struct ConversationEditorService::NewDialogRow {
    std::optional<Dialog> row;
    bool created = false;
};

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
            QCoro::Task<bool> pass = persistComposerState(options);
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

QCoro::Task<bool> ConversationEditorService::persistComposerState(EditorFlushOptions options)
{
    if (!editorContext_) {
        co_return false;
    }
    const EditorContext before = *editorContext_;
    const quint64 generation = contextGeneration_;
    const QString text = composer_->text();
    const bool hasMeaningfulText = TextNormalizer::hasMeaningfulText(text);
    const bool hasAttachments = currentAttachmentCount_ > 0;
    const bool hasTags = !currentTagNames_.isEmpty();
    const qint64 revision = composerRevision_;

    std::optional<PersistedDialogState> stored;
    if (before.isPersisted) {
        if (persistedDialogState_ && persistedDialogState_->id == before.dialogId) {
            stored = persistedDialogState_;
        } else {
            QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(before.dialogId);
            const std::optional<Dialog> row = co_await std::move(read);
            if (row) {
                stored = PersistedDialogState::fromDialog(*row);
                if (isCurrentGeneration(generation)) {
                    persistedDialogState_ = stored;
                }
            }
        }
    }

    if (stored && revision == persistedComposerRevision_) {
        finishPass(generation, revision, true);
        co_return visiblyChangedSince(before);
    }

    const bool hasNoContent = !hasMeaningfulText && !hasAttachments;
    if (hasNoContent && !stored) {
        // An empty draft (tags alone do not make a prompt): nothing is written.
        finishPass(generation, revision, before.isPersisted);
        co_return visiblyChangedSince(before);
    }

    if (hasNoContent && !hasTags && stored->currentVersionNumber == 0) {
        const qint64 now = clock_.nowMs();
        const std::optional<qint64> bump = prepareAutosaveActivityBump(stored->conversationId, now);
        QCoro::Task<EmptiedDialogOutcome> empty = dropOrClearEmptiedDialog(*stored, text, before.mode, now, bump);
        const EmptiedDialogOutcome outcome = co_await std::move(empty);
        if (outcome == EmptiedDialogOutcome::dropped) {
            if (isCurrentGeneration(generation)) {
                persistedDialogState_.reset();
            }
            finishPass(generation, revision, false);
            co_return visiblyChangedSince(before);
        }
        if (!options.suppressDialogSyncCheckpoint) {
            syncScheduler_->scheduleCheckpoint(stored->id);
        }
        syncScheduler_->scheduleIndexSync(stored->id);
        finishPass(generation, revision, true);
        co_return visiblyChangedSince(before);
    }

    if (!stored) {
        const std::optional<qint64> bump = prepareAutosaveActivityBump(before.conversationId);
        QCoro::Task<NewDialogRow> create = ensureDialogRow(before, generation, text, hasAttachments || hasTags,
                                                           bump.has_value(), bump, options.syncActivityMutation);
        const NewDialogRow created = co_await std::move(create);
        if (!created.row) {
            co_return false;
        }
        if (created.created) {
            if (!options.suppressDialogSyncCheckpoint) {
                syncScheduler_->scheduleCheckpoint(created.row->id);
            }
            finishPass(generation, revision, true);
            co_return visiblyChangedSince(before);
        }
        // The row was there after all (written by another path): the text still has to reach it.
        stored = PersistedDialogState::fromDialog(*created.row);
    }

    const qint64 now = clock_.nowMs();
    const std::optional<qint64> bump = prepareAutosaveActivityBump(stored->conversationId, now);
    QCoro::Task<> update = updateExistingDialog(*stored, text, before.mode, now, bump, options);
    co_await std::move(update);
    if (!options.suppressDialogSyncCheckpoint) {
        syncScheduler_->scheduleCheckpoint(stored->id);
    }
    syncScheduler_->scheduleIndexSync(stored->id);
    finishPass(generation, revision, true);
    co_return visiblyChangedSince(before);
}

void ConversationEditorService::finishPass(quint64 generation, qint64 revision, bool persisted)
{
    if (!isCurrentGeneration(generation) || !editorContext_) {
        return;
    }
    persistedComposerRevision_ = revision;
    // Typing that arrived while the pass wrote is still unsaved; its own autosave is under way.
    editorContext_ = editorContext_->withIsPersisted(persisted).withHasUnsavedChanges(composerRevision_ != revision);
}

bool ConversationEditorService::visiblyChangedSince(const EditorContext& before) const
{
    return !editorContext_ || editorContext_->isVisiblyDifferentFrom(before);
}

std::optional<qint64> ConversationEditorService::reopenedAtForWrite(const PersistedDialogState& stored,
                                                                    const QString& text, EditorMode mode,
                                                                    qint64 now) const
{
    if (mode != EditorMode::editExistingDialog) {
        return stored.reopenedAt;
    }
    const bool unchanged =
        TextNormalizer::normalizeComparableText(text) == TextNormalizer::normalizeComparableText(baselineText_);
    return unchanged ? stored.reopenedAt : std::optional<qint64>(now);
}

QCoro::Task<> ConversationEditorService::updateExistingDialog(PersistedDialogState stored, QString text,
                                                              EditorMode mode, qint64 now, std::optional<qint64> bump,
                                                              EditorFlushOptions options)
{
    const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, text, mode, now);
    ConversationRepository& conversations = conversations_;
    const bool recordActivity = bump.has_value() && options.syncActivityMutation;
    // The draft, the task's preview (and bumped activity) commit together.
    std::function<void(WriteContext&)> write = [&conversations, stored, text, reopenedAt, now, bump,
                                                recordActivity](WriteContext& context) {
        writeStoredDraft(context, stored.id, text, stored.completedAt, reopenedAt, now);
        ConversationSummarySyncService::syncPreviewForAutosavedDialog(context, stored.conversationId, bump, stored.id,
                                                                      text);
        if (recordActivity) {
            conversations.recordActivitySyncMutation(context, stored.conversationId, *bump);
        }
    };
    QCoro::Task<void> job = database_.write<void>(std::move(write));
    co_await std::move(job);
    if (persistedDialogState_ && persistedDialogState_->id == stored.id) {
        persistedDialogState_ = persistedDialogState_->withCompletedAt(stored.completedAt).withReopenedAt(reopenedAt);
    }
}

QCoro::Task<ConversationEditorService::EmptiedDialogOutcome>
ConversationEditorService::dropOrClearEmptiedDialog(PersistedDialogState stored, QString text, EditorMode mode,
                                                    qint64 now, std::optional<qint64> bump)
{
    const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, text, mode, now);
    syncScheduler_->clearPendingIndexSyncFor(stored.id);
    ConversationSyncOptions upkeep;
    upkeep.syncStatusFromDialogs = true;
    upkeep.activityTimestamp = bump;
    std::function<EmptiedDialogOutcome(WriteContext&)> write =
        [rule = hardDeleteRule_, &purge = deletePurge_, sync = conversationSync_, &conversations = conversations_,
         stored, text, reopenedAt, now, bump, upkeep](WriteContext& context) {
            if (rule->canHardDeleteImmediately(context.connection(), SyncEntityType::dialog, stored.id)) {
                // Nothing of the prompt reached the server: it goes with everything sync kept of it,
                // so no queued create can resurrect it there.
                purge.purgeConfirmedDialogInCurrentTransaction(context, stored.id);
                sync->postActionSync(context, stored.conversationId, upkeep);
                return EmptiedDialogOutcome::dropped;
            }
            // The server holds the prompt: it keeps its row, emptied, and the checkpoint sends that.
            writeStoredDraft(context, stored.id, text, stored.completedAt, reopenedAt, now);
            ConversationSummarySyncService::syncPreviewForAutosavedDialog(context, stored.conversationId, bump,
                                                                          stored.id, text);
            if (bump) {
                conversations.recordActivitySyncMutation(context, stored.conversationId, *bump);
            }
            return EmptiedDialogOutcome::kept;
        };
    QCoro::Task<EmptiedDialogOutcome> job = database_.write<EmptiedDialogOutcome>(std::move(write));
    const EmptiedDialogOutcome outcome = co_await std::move(job);
    if (outcome == EmptiedDialogOutcome::dropped) {
        syncScheduler_->clearPendingCheckpointFor(stored.id);
    } else if (persistedDialogState_ && persistedDialogState_->id == stored.id) {
        persistedDialogState_ = persistedDialogState_->withReopenedAt(reopenedAt);
    }
    co_return outcome;
}

QCoro::Task<std::optional<Dialog>>
ConversationEditorService::ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                              std::optional<qint64> activityTimestampOverride,
                                              bool syncActivityMutation)
{
    if (!editorContext_) {
        co_return std::nullopt;
    }
    QCoro::Task<NewDialogRow> ensure =
        ensureDialogRow(*editorContext_, contextGeneration_, composer_->text(), forceCreate, useActivityTimestamp,
                        activityTimestampOverride, syncActivityMutation);
    NewDialogRow result = co_await std::move(ensure);
    co_return std::move(result.row);
}

// The row of a new draft is created with its task's upkeep and its index row in one transaction.
QCoro::Task<ConversationEditorService::NewDialogRow>
ConversationEditorService::ensureDialogRow(EditorContext context, quint64 generation, QString text, bool forceCreate,
                                           bool useActivityTimestamp, std::optional<qint64> activityTimestampOverride,
                                           bool syncActivityMutation)
{
    const bool mayCreate = forceCreate || TextNormalizer::hasMeaningfulText(text);
    const qint64 timestamp = activityTimestampOverride.value_or(clock_.nowMs());
    const QString status = context.mode == EditorMode::editExistingDialog ? DialogStatus::done : DialogStatus::open;
    ConversationSyncOptions upkeep;
    upkeep.syncStatusFromDialogs = true;
    upkeep.syncActivityMutation = syncActivityMutation;
    if (useActivityTimestamp) {
        upkeep.activityTimestamp = timestamp;
    }
    syncScheduler_->clearPendingIndexSyncFor(context.dialogId);

    std::function<NewDialogRow(WriteContext&)> write = [sync = conversationSync_, context, text, mayCreate, timestamp,
                                                        status, upkeep](WriteContext& transaction) -> NewDialogRow {
        if (std::optional<Dialog> existing = DialogRepository::getById(transaction.connection(), context.dialogId)) {
            return {std::move(existing), false};
        }
        if (!mayCreate) {
            return {};
        }
        DialogsCompanion values;
        values.id = context.dialogId;
        values.conversationId = context.conversationId;
        values.status = status;
        values.draftText = text;
        values.sortOrder = DialogRepository::nextSortOrder(transaction.connection(), context.conversationId);
        values.createdAt = timestamp;
        values.updatedAt = timestamp;
        DialogRepository::upsert(transaction, values);
        sync->postActionSync(transaction, context.conversationId, upkeep);
        SearchRepository::syncDialogIndex(transaction, context.dialogId);
        return {DialogRepository::getById(transaction.connection(), context.dialogId), true};
    };
    QCoro::Task<NewDialogRow> job = database_.write<NewDialogRow>(std::move(write));
    NewDialogRow result = co_await std::move(job);
    if (!result.row) {
        co_return result;
    }
    if (isCurrentGeneration(generation) && editorContext_) {
        persistedDialogState_ = PersistedDialogState::fromDialog(*result.row);
        editorContext_ = editorContext_->withIsPersisted(true);
        if (result.created) {
            persistedComposerRevision_ = composerRevision_;
            editorContext_ = editorContext_->withHasUnsavedChanges(false);
        }
    }
    co_return result;
}

std::optional<qint64> ConversationEditorService::prepareAutosaveActivityBump(const QString& conversationId,
                                                                             std::optional<qint64> timestamp)
{
    if (!autosaveActivityBump_.consumeIfArmed(conversationId)) {
        return std::nullopt;
    }
    const qint64 t = timestamp.value_or(clock_.nowMs());
    ++revealSequence_;
    revealSignal_ = ConversationRevealSignal{revealSequence_, conversationId,
                                             ConversationRevealReason::autosaveActivityBump, t + 1};
    return t + 1;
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
