#include "application/services/editor/editor_autosave_writer.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "application/services/editor/autosave_activity_reveal.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/editor_write_tools.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/dialog_status.h"
#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"

#include <memory>
#include <utility>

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

// Whether the prompt's row still holds the text the editor knows to be stored there. The text is
// taken out of the box its write's job was handed, so that it goes on the worker: once the write
// commits, the known text is the one written, and whoever holds the old one last frees it (40 MB
// for a prompt of 20 million characters). Taken out here, it goes on the worker wherever the
// job's closure ends (on the GUI thread when the library has closed under it).
bool stillHolds(WriteContext& context, const QString& dialogId, const std::shared_ptr<QString>& storedText)
{
    const QString known = std::exchange(*storedText, QString());
    return DialogRepository::matchDraftText(context.connection(), dialogId, known) == DraftTextMatch::holdsKnownText;
}

// Whether the text holds anything but white space, read in its pieces without putting it together.
bool holdsMeaningfulText(const EditedText& text)
{
    bool meaningful = false;
    text.forEachPiece(
        [&meaningful](QStringView piece) { meaningful = meaningful || TextNormalizer::hasMeaningfulText(piece); });
    return meaningful;
}

} // namespace

// What making sure of the open prompt's row found: the row, and whether this call created it.
struct EditorAutosaveWriter::NewDialogRow {
    std::optional<Dialog> row;
    bool created = false;
};

// What a draft write of a stored prompt put into its row, as the worker put it together.
struct EditorAutosaveWriter::WrittenDraft {
    QString text;
    std::optional<qint64> reopenedAt;
};

EditorAutosaveWriter::EditorAutosaveWriter(const ConversationEditorCollaborators& collaborators,
                                           const EditorWriteTools& tools, PromptSession& session,
                                           AutosaveActivityReveal& activity)
    : database_(collaborators.database)
    , conversations_(collaborators.conversations)
    , dialogs_(collaborators.dialogs)
    , deletePurge_(collaborators.deletePurge)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , activity_(activity)
{
}

QCoro::Task<bool> EditorAutosaveWriter::persistComposerState(EditorFlushOptions options)
{
    const std::optional<PromptTicket> open = session_.ticket();
    if (!open) {
        co_return false;
    }
    const PromptTicket ticket = *open;
    const EditorContext before = *session_.context();
    // The composer's text without putting it together: the write's job does that on the worker.
    const EditedText text = session_.composer().editedText();
    const bool hasMeaningfulText = holdsMeaningfulText(text);
    const bool hasAttachments = session_.currentAttachmentCount() > 0;
    const bool hasTags = !session_.currentTagNames().isEmpty();
    const qint64 revision = session_.composerRevision();
    const PromptWriteFollowUp followUp = options.suppressDialogSyncCheckpoint
                                             ? PromptWriteFollowUp::indexRefreshOnly
                                             : PromptWriteFollowUp::checkpointAndIndexRefresh;

    std::optional<PersistedDialogState> stored;
    // The text the row is known to hold goes on to the write's job, and no copy of it stays here
    // (see stillHolds()).
    QString storedText;
    // What the editor knew of the row when the pass started: a write records what it put there
    // only while nothing replaced that meanwhile.
    KnownDraftText knownText = session_.knownStoredDraft()->snapshot();
    if (before.isPersisted) {
        const std::optional<PersistedDialogState>& known = session_.persistedState();
        if (known && known->id == before.dialogId && knownText.text) {
            stored = known;
            storedText = std::move(*knownText.text);
        } else {
            QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(before.dialogId);
            const std::optional<Dialog> row = co_await std::move(read);
            if (row) {
                stored = PersistedDialogState::fromDialog(*row);
                storedText = row->draftText;
                session_.cachePersistedState(ticket, *stored);
            }
        }
    }

    if (stored && revision == session_.writtenComposerRevision()) {
        session_.markWritten(ticket, revision, true);
        co_return visiblyChangedSince(before);
    }

    const bool hasNoContent = !hasMeaningfulText && !hasAttachments;
    if (hasNoContent && !stored) {
        // An empty draft (tags alone do not make a prompt): nothing is written.
        session_.markWritten(ticket, revision, before.isPersisted);
        co_return visiblyChangedSince(before);
    }

    if (hasNoContent && !hasTags && stored->currentVersionNumber == 0) {
        const qint64 now = clock_.nowMs();
        const std::optional<qint64> bump = activity_.consumeBump(stored->conversationId, now);
        // White space alone, short as a rule: put together here.
        const QString blank = text.toString();
        QCoro::Task<EmptiedDialogOutcome> empty = dropOrClearEmptiedDialog(
            ticket, *stored, std::move(storedText), knownText.serial, blank, before.mode, now, bump);
        const EmptiedDialogOutcome outcome = co_await std::move(empty);
        if (outcome == EmptiedDialogOutcome::writtenElsewhere) {
            session_.reportWrittenElsewhere(ticket);
            co_return visiblyChangedSince(before);
        }
        if (outcome == EmptiedDialogOutcome::dropped) {
            session_.markWritten(ticket, revision, false);
            co_return visiblyChangedSince(before);
        }
        session_.reportWritten(stored->id, followUp);
        session_.markWritten(ticket, revision, true, blank);
        co_return visiblyChangedSince(before);
    }

    if (!stored) {
        const std::optional<qint64> bump = activity_.consumeBump(before.conversationId, clock_.nowMs());
        QCoro::Task<NewDialogRow> create = ensureDialogRow(ticket, before, text, revision, hasAttachments || hasTags,
                                                           bump.has_value(), bump, options.syncActivityMutation);
        const NewDialogRow created = co_await std::move(create);
        if (!created.row) {
            co_return false;
        }
        if (created.created) {
            // The new row's full-text row was written with it.
            if (!options.suppressDialogSyncCheckpoint) {
                session_.reportWritten(created.row->id, PromptWriteFollowUp::checkpointOnly);
            }
            session_.markWritten(ticket, revision, true, created.row->draftText);
            co_return visiblyChangedSince(before);
        }
        // The row was there after all (written by another path): the text still has to reach it.
        stored = PersistedDialogState::fromDialog(*created.row);
        storedText = created.row->draftText;
    }

    const qint64 now = clock_.nowMs();
    const std::optional<qint64> bump = activity_.consumeBump(stored->conversationId, now);
    QCoro::Task<std::optional<QString>> update = updateExistingDialog(
        ticket, *stored, std::move(storedText), knownText.serial, text, before.mode, now, bump, options);
    const std::optional<QString> written = co_await std::move(update);
    if (!written) {
        session_.reportWrittenElsewhere(ticket);
        co_return visiblyChangedSince(before);
    }
    session_.reportWritten(stored->id, followUp);
    session_.markWritten(ticket, revision, true, written);
    co_return visiblyChangedSince(before);
}

bool EditorAutosaveWriter::visiblyChangedSince(const EditorContext& before) const
{
    return !session_.context() || session_.context()->isVisiblyDifferentFrom(before);
}

std::optional<qint64> EditorAutosaveWriter::reopenedAtForWrite(const PersistedDialogState& stored, const QString& text,
                                                               const QString& baseline, EditorMode mode, qint64 now)
{
    if (mode != EditorMode::editExistingDialog) {
        return stored.reopenedAt;
    }
    const bool unchanged =
        TextNormalizer::normalizeComparableText(text) == TextNormalizer::normalizeComparableText(baseline);
    return unchanged ? stored.reopenedAt : std::optional<qint64>(now);
}

QCoro::Task<std::optional<QString>>
EditorAutosaveWriter::updateExistingDialog(PromptTicket ticket, PersistedDialogState stored, QString storedText,
                                           quint64 knownSerial, EditedText text, EditorMode mode, qint64 now,
                                           std::optional<qint64> bump, EditorFlushOptions options)
{
    ConversationRepository& conversations = conversations_;
    const bool recordActivity = bump.has_value() && options.syncActivityMutation;
    // The draft, the task's preview (and bumped activity) commit together.
    std::function<std::optional<WrittenDraft>(WriteContext&)> write =
        [locks = LocalLibraryOperationLockRepository(database_), &conversations, known = session_.knownStoredDraft(),
         knownSerial, stored, storedText = std::make_shared<QString>(std::move(storedText)), text,
         baseline = session_.baselineText(), mode, now, bump,
         recordActivity](WriteContext& context) -> std::optional<WrittenDraft> {
        // A draft is recorded for sync only at its checkpoint, so the refusal of local writes
        // while the library is locked (a restore/reset under way) is asked here, where it is typed.
        locks.assertLocalMutationsAllowedInCurrentTransaction(context.connection());
        if (!stillHolds(context, stored.id, storedText)) {
            return std::nullopt;
        }
        const QString& draft = text.toString();
        const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, draft, baseline, mode, now);
        writeStoredDraft(context, stored.id, draft, stored.completedAt, reopenedAt, now);
        ConversationSummaryUpkeep::refreshPreviewForAutosavedDialog(context, stored.conversationId, bump, stored.id,
                                                                    draft);
        if (recordActivity) {
            conversations.recordActivitySyncMutation(context, stored.conversationId, *bump);
        }
        // Known as the row's text only once it is: a commit that fails leaves the text known before.
        context.afterCommit([known, knownSerial, draft, id = stored.id, &connection = context.connection()] {
            known->replaceIfStill(knownSerial, draft, HeldDraftRow::of(id, connection));
        });
        return WrittenDraft{draft, reopenedAt};
    };
    QCoro::Task<std::optional<WrittenDraft>> job = database_.write<std::optional<WrittenDraft>>(std::move(write));
    const std::optional<WrittenDraft> written = co_await std::move(job);
    if (!written) {
        co_return std::nullopt;
    }
    const std::optional<qint64> reopenedAt = written->reopenedAt;
    session_.updatePersistedState(ticket, [&](const PersistedDialogState& known) {
        return known.withCompletedAt(stored.completedAt).withReopenedAt(reopenedAt);
    });
    co_return written->text;
}

QCoro::Task<EditorAutosaveWriter::EmptiedDialogOutcome>
EditorAutosaveWriter::dropOrClearEmptiedDialog(PromptTicket ticket, PersistedDialogState stored, QString storedText,
                                               quint64 knownSerial, QString text, EditorMode mode, qint64 now,
                                               std::optional<qint64> bump)
{
    const std::optional<qint64> reopenedAt = reopenedAtForWrite(stored, text, session_.baselineText(), mode, now);
    ConversationDerivedStateOptions upkeep;
    upkeep.deriveStatusFromDialogs = true;
    upkeep.activityTimestamp = bump;
    std::function<EmptiedDialogOutcome(WriteContext&)> write =
        [locks = LocalLibraryOperationLockRepository(database_), rule = tools_.hardDeleteRule, &purge = deletePurge_,
         sync = tools_.derivedState, &conversations = conversations_, known = session_.knownStoredDraft(), knownSerial,
         stored, storedText = std::make_shared<QString>(std::move(storedText)), text, reopenedAt, now, bump,
         upkeep](WriteContext& context) {
            locks.assertLocalMutationsAllowedInCurrentTransaction(context.connection());
            if (!stillHolds(context, stored.id, storedText)) {
                return EmptiedDialogOutcome::writtenElsewhere;
            }
            if (rule->canHardDeleteImmediately(context.connection(), SyncEntityType::dialog, stored.id)) {
                // Nothing of the prompt reached the server: it goes with everything sync kept of it,
                // so no queued create can resurrect it there.
                purge.purgeConfirmedDialogInCurrentTransaction(context, stored.id);
                sync->refreshDerivedState(context, stored.conversationId, upkeep);
                return EmptiedDialogOutcome::dropped;
            }
            // The server holds the prompt: it keeps its row, emptied, and the checkpoint sends that.
            writeStoredDraft(context, stored.id, text, stored.completedAt, reopenedAt, now);
            ConversationSummaryUpkeep::refreshPreviewForAutosavedDialog(context, stored.conversationId, bump, stored.id,
                                                                        text);
            if (bump) {
                conversations.recordActivitySyncMutation(context, stored.conversationId, *bump);
            }
            context.afterCommit([known, knownSerial, text, id = stored.id, &connection = context.connection()] {
                known->replaceIfStill(knownSerial, text, HeldDraftRow::of(id, connection));
            });
            return EmptiedDialogOutcome::kept;
        };
    QCoro::Task<EmptiedDialogOutcome> job = database_.write<EmptiedDialogOutcome>(std::move(write));
    const EmptiedDialogOutcome outcome = co_await std::move(job);
    if (outcome == EmptiedDialogOutcome::dropped) {
        session_.reportRemoved(stored.id);
    } else if (outcome == EmptiedDialogOutcome::kept) {
        session_.updatePersistedState(
            ticket, [&](const PersistedDialogState& known) { return known.withReopenedAt(reopenedAt); });
    }
    co_return outcome;
}

QCoro::Task<std::optional<Dialog>>
EditorAutosaveWriter::ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                         std::optional<qint64> activityTimestampOverride, bool syncActivityMutation)
{
    const std::optional<PromptTicket> open = session_.ticket();
    if (!open) {
        co_return std::nullopt;
    }
    QCoro::Task<NewDialogRow> ensure =
        ensureDialogRow(*open, *session_.context(), session_.composer().editedText(), session_.composerRevision(),
                        forceCreate, useActivityTimestamp, activityTimestampOverride, syncActivityMutation);
    const NewDialogRow result = co_await std::move(ensure);
    co_return result.row;
}

QCoro::Task<EditorAutosaveWriter::NewDialogRow>
EditorAutosaveWriter::ensureDialogRow(PromptTicket ticket, EditorContext context, EditedText text, qint64 revision,
                                      bool forceCreate, bool useActivityTimestamp,
                                      std::optional<qint64> activityTimestampOverride, bool syncActivityMutation)
{
    const bool mayCreate = forceCreate || holdsMeaningfulText(text);
    const qint64 timestamp = activityTimestampOverride.value_or(clock_.nowMs());
    const QString status = context.mode == EditorMode::editExistingDialog ? DialogStatus::done : DialogStatus::open;
    ConversationDerivedStateOptions upkeep;
    upkeep.deriveStatusFromDialogs = true;
    upkeep.syncActivityMutation = syncActivityMutation;
    if (useActivityTimestamp) {
        upkeep.activityTimestamp = timestamp;
    }

    std::function<NewDialogRow(WriteContext&)> write = [locks = LocalLibraryOperationLockRepository(database_),
                                                        sync = tools_.derivedState, context, text, mayCreate, timestamp,
                                                        status, upkeep](WriteContext& transaction) -> NewDialogRow {
        locks.assertLocalMutationsAllowedInCurrentTransaction(transaction.connection());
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
        values.draftText = text.toString();
        values.sortOrder = DialogRepository::nextSortOrder(transaction.connection(), context.conversationId);
        values.createdAt = timestamp;
        values.updatedAt = timestamp;
        DialogRepository::upsert(transaction, values);
        sync->refreshDerivedState(transaction, context.conversationId, upkeep);
        SearchRepository::syncDialogIndex(transaction, context.dialogId);
        return {DialogRepository::getById(transaction.connection(), context.dialogId), true};
    };
    QCoro::Task<NewDialogRow> job = database_.write<NewDialogRow>(std::move(write));
    NewDialogRow result = co_await std::move(job);
    if (!result.row) {
        co_return result;
    }
    if (result.created) {
        session_.adoptCreatedRow(ticket, *result.row, revision);
    } else {
        session_.adoptStoredRow(ticket, *result.row);
    }
    co_return result;
}

} // namespace quillory
