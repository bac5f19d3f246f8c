#include "application/services/editor/editor_prompt_lifecycle_operations.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/conversation_sync_run.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/dialog_sync_scheduler.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/recorded_entity_delete.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

namespace quillory {

namespace {

const QString kManualSaveVersionReason = QStringLiteral("MANUAL_SAVE_VERSION");

} // namespace

EditorPromptLifecycleOperations::EditorPromptLifecycleOperations(ConversationEditorService& editor)
    : editor_(editor)
{
}

// --- New prompt ---

QCoro::Task<> EditorPromptLifecycleOperations::startNewDialogInSelectedConversation()
{
    if (!editor_.selectedConversationId_) {
        co_return;
    }
    QCoro::Task<> write = editor_.flush();
    co_await std::move(write);
    QCoro::Task<> checkpoint = editor_.syncScheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    QCoro::Task<> index = editor_.syncScheduler_->flushPendingIndexSync();
    co_await std::move(index);
    // The selection may have gone while the writes ran.
    if (!editor_.selectedConversationId_) {
        co_return;
    }
    prepareFreshDraft(*editor_.selectedConversationId_);
    emit editor_.changed();
}

void EditorPromptLifecycleOperations::prepareFreshDraft(const QString& conversationId)
{
    if (const std::optional<EditorContext>& open = editor_.editorContext_) {
        editor_.syncScheduler_->clearPendingCheckpointFor(open->dialogId);
        // An abandoned draft that was never stored leaves nothing behind, its undo history included.
        if (!open->isPersisted) {
            editor_.editHistories_.erase(open->dialogId);
        }
    }
    editor_.selectedDialogId_.reset();
    editor_.openFreshDraft(conversationId, TextEditingValue::withCaret(QString(), 0));
}

// --- Versions ---

QCoro::Task<> EditorPromptLifecycleOperations::saveVersion()
{
    if (!editor_.editorContext_) {
        co_return;
    }
    const QString dialogId = editor_.editorContext_->dialogId;
    const bool wasStored = editor_.editorContext_->isPersisted;

    // A checkpoint still pending holds the prompt's create while the server has never seen it:
    // dropping it would turn every later change into an update the server cannot apply.
    QCoro::Task<> checkpoint = editor_.syncScheduler_->flushPendingCheckpoint();
    co_await std::move(checkpoint);
    QCoro::Task<> write = editor_.flush({.suppressDialogSyncCheckpoint = true, .syncActivityMutation = false});
    co_await std::move(write);
    if (!editor_.editorContext_ || editor_.editorContext_->dialogId != dialogId) {
        co_return;
    }
    const quint64 generation = editor_.contextGeneration_;

    const QString text = editor_.composer_->text();
    QCoro::Task<qint64> countRead = editor_.attachments_.countForDialog(dialogId);
    const qint64 attachmentCount = co_await std::move(countRead);
    if (!TextNormalizer::hasMeaningfulText(text) && attachmentCount == 0) {
        co_return;
    }
    const bool forceCreate = attachmentCount > 0 || !editor_.currentTagNames_.isEmpty();
    QCoro::Task<std::optional<Dialog>> ensure = editor_.ensureDialogExists(forceCreate, true, std::nullopt, false);
    const std::optional<Dialog> row = co_await std::move(ensure);
    if (!row || !editor_.isCurrentGeneration(generation)) {
        co_return;
    }
    if (!wasStored) {
        // The row was created by a write that schedules no checkpoint: its create is recorded as
        // the checkpoint would have recorded it.
        QCoro::Task<> create = editor_.syncScheduler_->recordCheckpointNow(dialogId);
        co_await std::move(create);
    }

    QCoro::Task<std::optional<DialogVersion>> latestRead = editor_.versions_.latestVersion(dialogId);
    const std::optional<DialogVersion> latest = co_await std::move(latestRead);
    const QString comparable = TextNormalizer::normalizeComparableText(text);
    if (latest && TextNormalizer::normalizeComparableText(latest->content) == comparable) {
        co_return;
    }

    const qint64 now = editor_.clock_.nowMs();
    const qint64 versionNumber = latest ? latest->versionNumber + 1 : 1;
    DialogVersionsCompanion version;
    version.id = editor_.ids_.newId();
    version.dialogId = dialogId;
    version.versionNumber = versionNumber;
    version.content = text;
    version.basedOnVersionNumber = latest ? std::optional<qint64>(latest->versionNumber) : std::nullopt;
    version.reason = kManualSaveVersionReason;
    version.createdAt = now;
    version.contentHash = std::optional<QString>(comparable);
    DialogsCompanion draft;
    draft.draftText = text;
    draft.updatedAt = now;
    draft.currentVersionNumber = versionNumber;
    // The stamps are never cleared: a status change that committed since the row was read keeps its.
    if (row->completedAt) {
        draft.completedAt = row->completedAt;
    }
    if (row->reopenedAt) {
        draft.reopenedAt = row->reopenedAt;
    }

    editor_.syncScheduler_->clearPendingIndexSyncFor(dialogId);
    std::function<void(WriteContext&)> save = [version, draft, dialogId](WriteContext& context) {
        DialogVersionRepository::insert(context, version);
        DialogRepository::updateById(context, dialogId, draft);
        SearchRepository::syncDialogIndex(context, dialogId);
    };
    ConversationSyncOptions upkeep;
    upkeep.activityTimestamp = now;
    upkeep.syncActivityMutation = false;
    upkeep.runActionInTransaction = false;
    QCoro::Task<> run = editor_.conversationSync_->run<void>(row->conversationId, std::move(save), upkeep);
    co_await std::move(run);

    if (!editor_.isCurrentGeneration(generation) || !editor_.editorContext_) {
        co_return;
    }
    editor_.baselineText_ = text;
    if (editor_.persistedDialogState_ && editor_.persistedDialogState_->id == dialogId) {
        editor_.persistedDialogState_ = editor_.persistedDialogState_->withCurrentVersionNumber(versionNumber);
    }
    editor_.editorContext_ =
        editor_.editorContext_->withHasUnsavedChanges(false).withIsPersisted(true).withOriginalVersionNumber(
            versionNumber);
    emit editor_.changed();
}

// --- Delete ---

QCoro::Task<> EditorPromptLifecycleOperations::deleteDialog(QString dialogId)
{
    QCoro::Task<std::optional<Dialog>> read = editor_.dialogs_.getById(dialogId);
    const std::optional<Dialog> row = co_await std::move(read);
    if (!row) {
        co_return;
    }
    const QString conversationId = row->conversationId;
    const bool wasOpen = editor_.editorContext_ && editor_.editorContext_->dialogId == dialogId;
    if (wasOpen) {
        editor_.discardPendingEditorState(false, true);
    }
    editor_.syncScheduler_->clearPendingCheckpointFor(dialogId);
    editor_.syncScheduler_->clearPendingIndexSyncFor(dialogId);

    // Decided in the transaction that acts on it, so that no sync pass can slip in between.
    const qint64 deletedAt = editor_.clock_.nowMs();
    std::function<bool(WriteContext&)> remove = [rule = editor_.hardDeleteRule_, mutations = editor_.dialogMutations_,
                                                 &purge = editor_.deletePurge_, dialogId,
                                                 deletedAt](WriteContext& context) {
        if (rule->canHardDeleteImmediately(context.connection(), SyncEntityType::dialog, dialogId)) {
            purge.purgeConfirmedDialogInCurrentTransaction(context, dialogId);
            return true;
        }
        RecordedEntityDelete::recordDeletedAt(context, *mutations, SyncEntityType::dialog, dialogId, deletedAt);
        // Hidden while the delete waits for the server, so a search does not find it either.
        SearchRepository::syncDialogIndex(context, dialogId);
        return false;
    };
    ConversationSyncOptions upkeep;
    upkeep.syncStatusFromDialogs = true;
    QCoro::Task<bool> run = editor_.conversationSync_->run<bool>(conversationId, std::move(remove), upkeep);
    const bool purged = co_await std::move(run);
    if (purged) {
        // Stored files are deleted only once the purge has committed.
        QCoro::Task<> files = editor_.deletePurge_.cleanupAttachmentFiles();
        co_await std::move(files);
    }
    editor_.editHistories_.erase(dialogId);

    if (wasOpen) {
        QCoro::Task<> select = editor_.selectConversation(conversationId);
        co_await std::move(select);
    } else if (editor_.selectedDialogId_ == dialogId) {
        editor_.selectedDialogId_.reset();
        emit editor_.changed();
    }
}

} // namespace quillory
