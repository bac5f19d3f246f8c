#include "application/services/editor/editor_autosave_writer.h"

#include "application/services/conversation_sync/conversation_summary_sync_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/conversation_sync_run.h"
#include "application/services/editor/dialog_sync_scheduler.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/dialog_status.h"
#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"

namespace quillory {

namespace {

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
struct EditorAutosaveWriter::NewDialogRow {
    std::optional<Dialog> row;
    bool created = false;
};

EditorAutosaveWriter::EditorAutosaveWriter(ConversationEditorService& editor)
    : editor_(editor)
{
}

QCoro::Task<bool> EditorAutosaveWriter::persistComposerState(EditorFlushOptions options)
{
    if (!editor_.editorContext_) {
        co_return false;
    }
    const EditorContext before = *editor_.editorContext_;
    const quint64 generation = editor_.contextGeneration_;
    const QString text = editor_.composer_->text();
    const bool hasMeaningfulText = TextNormalizer::hasMeaningfulText(text);
    const bool hasAttachments = editor_.currentAttachmentCount_ > 0;
    const bool hasTags = !editor_.currentTagNames_.isEmpty();
    const qint64 revision = editor_.composerRevision_;

    std::optional<PersistedDialogState> stored;
    if (before.isPersisted) {
        if (editor_.persistedDialogState_ && editor_.persistedDialogState_->id == before.dialogId) {
            stored = editor_.persistedDialogState_;
        } else {
            QCoro::Task<std::optional<Dialog>> read = editor_.dialogs_.getById(before.dialogId);
            const std::optional<Dialog> row = co_await std::move(read);
            if (row) {
                stored = PersistedDialogState::fromDialog(*row);
                if (editor_.isCurrentGeneration(generation)) {
                    editor_.persistedDialogState_ = stored;
                }
            }
        }
    }

    if (stored && revision == editor_.persistedComposerRevision_) {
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
        const qint64 now = editor_.clock_.nowMs();
        const std::optional<qint64> bump = prepareAutosaveActivityBump(stored->conversationId, now);
        QCoro::Task<EmptiedDialogOutcome> empty = dropOrClearEmptiedDialog(*stored, text, before.mode, now, bump);
        const EmptiedDialogOutcome outcome = co_await std::move(empty);
        if (outcome == EmptiedDialogOutcome::dropped) {
            if (editor_.isCurrentGeneration(generation)) {
                editor_.persistedDialogState_.reset();
            }
            finishPass(generation, revision, false);
            co_return visiblyChangedSince(before);
        }
        if (!options.suppressDialogSyncCheckpoint) {
            editor_.syncScheduler_->scheduleCheckpoint(stored->id);
        }
        editor_.syncScheduler_->scheduleIndexSync(stored->id);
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
                editor_.syncScheduler_->scheduleCheckpoint(created.row->id);
            }
            finishPass(generation, revision, true);
            co_return visiblyChangedSince(before);
        }
        // The row was there after all (written by another path): the text still has to reach it.
        stored = PersistedDialogState::fromDialog(*created.row);
    }

    const qint64 now = editor_.clock_.nowMs();
    const std::optional<qint64> bump = prepareAutosaveActivityBump(stored->conversationId, now);
    QCoro::Task<> update = updateExistingDialog(*stored, text, before.mode, now, bump, options);
    co_await std::move(update);
    if (!options.suppressDialogSyncCheckpoint) {
        editor_.syncScheduler_->scheduleCheckpoint(stored->id);
    }
    editor_.syncScheduler_->scheduleIndexSync(stored->id);
    finishPass(generation, revision, true);
    co_return visiblyChangedSince(before);
}

void EditorAutosaveWriter::finishPass(quint64 generation, qint64 revision, bool persisted)
{
    if (!editor_.isCurrentGeneration(generation) || !editor_.editorContext_) {
        return;
    }
    editor_.persistedComposerRevision_ = revision;
    // Typing that arrived while the pass wrote is still unsaved; its own autosave is under way.
    editor_.editorContext_ =
        editor_.editorContext_->withIsPersisted(persisted).withHasUnsavedChanges(editor_.composerRevision_ != revision);
}

bool EditorAutosaveWriter::visiblyChangedSince(const EditorContext& before) const
{
    return !editor_.editorContext_ || editor_.editorContext_->isVisiblyDifferentFrom(before);
}

std::optional<qint64> EditorAutosaveWriter::reopenedAtForWrite(const PersistedDialogState& stored, const QString& text,
                                                               EditorMode mode, qint64 now) const
{
    if (mode != EditorMode::editExistingDialog) {
        return stored.reopenedAt;
    }
    const bool unchanged =
        TextNormalizer::normalizeComparableText(text) == TextNormalizer::normalizeComparableText(editor_.baselineText_);
    return unchanged ? stored.reopenedAt : std::optional<qint64>(now);
}

QCoro::Task<> EditorAutosaveWriter::updateExistingDialog(PersistedDialogState stored, QString text, EditorMode mode,
                                                         qint64 now, std::optional<qint64> bump,
                                                         EditorFlushOptions options)
{
    const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, text, mode, now);
    ConversationRepository& conversations = editor_.conversations_;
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
    QCoro::Task<void> job = editor_.database_.write<void>(std::move(write));
    co_await std::move(job);
    if (editor_.persistedDialogState_ && editor_.persistedDialogState_->id == stored.id) {
        editor_.persistedDialogState_ =
            editor_.persistedDialogState_->withCompletedAt(stored.completedAt).withReopenedAt(reopenedAt);
    }
}

QCoro::Task<EditorAutosaveWriter::EmptiedDialogOutcome>
EditorAutosaveWriter::dropOrClearEmptiedDialog(PersistedDialogState stored, QString text, EditorMode mode, qint64 now,
                                               std::optional<qint64> bump)
{
    const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, text, mode, now);
    editor_.syncScheduler_->clearPendingIndexSyncFor(stored.id);
    ConversationSyncOptions upkeep;
    upkeep.syncStatusFromDialogs = true;
    upkeep.activityTimestamp = bump;
    std::function<EmptiedDialogOutcome(WriteContext&)> write =
        [rule = editor_.hardDeleteRule_, &purge = editor_.deletePurge_, sync = editor_.conversationSync_,
         &conversations = editor_.conversations_, stored, text, reopenedAt, now, bump, upkeep](WriteContext& context) {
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
    QCoro::Task<EmptiedDialogOutcome> job = editor_.database_.write<EmptiedDialogOutcome>(std::move(write));
    const EmptiedDialogOutcome outcome = co_await std::move(job);
    if (outcome == EmptiedDialogOutcome::dropped) {
        editor_.syncScheduler_->clearPendingCheckpointFor(stored.id);
    } else if (editor_.persistedDialogState_ && editor_.persistedDialogState_->id == stored.id) {
        editor_.persistedDialogState_ = editor_.persistedDialogState_->withReopenedAt(reopenedAt);
    }
    co_return outcome;
}

QCoro::Task<std::optional<Dialog>>
EditorAutosaveWriter::ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                         std::optional<qint64> activityTimestampOverride, bool syncActivityMutation)
{
    if (!editor_.editorContext_) {
        co_return std::nullopt;
    }
    QCoro::Task<NewDialogRow> ensure =
        ensureDialogRow(*editor_.editorContext_, editor_.contextGeneration_, editor_.composer_->text(), forceCreate,
                        useActivityTimestamp, activityTimestampOverride, syncActivityMutation);
    NewDialogRow result = co_await std::move(ensure);
    co_return std::move(result.row);
}

// The row of a new draft is created with its task's upkeep and its index row in one transaction.
QCoro::Task<EditorAutosaveWriter::NewDialogRow>
EditorAutosaveWriter::ensureDialogRow(EditorContext context, quint64 generation, QString text, bool forceCreate,
                                      bool useActivityTimestamp, std::optional<qint64> activityTimestampOverride,
                                      bool syncActivityMutation)
{
    // The revision `text` belongs to (callers read both at once); typing that arrives while the
    // row is written is still unsaved afterwards.
    const qint64 revision = editor_.composerRevision_;
    const bool mayCreate = forceCreate || TextNormalizer::hasMeaningfulText(text);
    const qint64 timestamp = activityTimestampOverride.value_or(editor_.clock_.nowMs());
    const QString status = context.mode == EditorMode::editExistingDialog ? DialogStatus::done : DialogStatus::open;
    ConversationSyncOptions upkeep;
    upkeep.syncStatusFromDialogs = true;
    upkeep.syncActivityMutation = syncActivityMutation;
    if (useActivityTimestamp) {
        upkeep.activityTimestamp = timestamp;
    }
    editor_.syncScheduler_->clearPendingIndexSyncFor(context.dialogId);

    std::function<NewDialogRow(WriteContext&)> write = [sync = editor_.conversationSync_, context, text, mayCreate,
                                                        timestamp, status,
                                                        upkeep](WriteContext& transaction) -> NewDialogRow {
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
    QCoro::Task<NewDialogRow> job = editor_.database_.write<NewDialogRow>(std::move(write));
    NewDialogRow result = co_await std::move(job);
    if (!result.row) {
        co_return result;
    }
    if (editor_.isCurrentGeneration(generation) && editor_.editorContext_) {
        editor_.persistedDialogState_ = PersistedDialogState::fromDialog(*result.row);
        editor_.editorContext_ = editor_.editorContext_->withIsPersisted(true);
        if (result.created) {
            editor_.persistedComposerRevision_ = revision;
            editor_.editorContext_ =
                editor_.editorContext_->withHasUnsavedChanges(editor_.composerRevision_ != revision);
        }
    }
    co_return result;
}

std::optional<qint64> EditorAutosaveWriter::prepareAutosaveActivityBump(const QString& conversationId,
                                                                        std::optional<qint64> timestamp)
{
    if (!editor_.autosaveActivityBump_.consumeIfArmed(conversationId)) {
        return std::nullopt;
    }
    const qint64 t = timestamp.value_or(editor_.clock_.nowMs());
    ++editor_.revealSequence_;
    editor_.revealSignal_ = ConversationRevealSignal{editor_.revealSequence_, conversationId,
                                                     ConversationRevealReason::autosaveActivityBump, t + 1};
    return t + 1;
}

} // namespace quillory
