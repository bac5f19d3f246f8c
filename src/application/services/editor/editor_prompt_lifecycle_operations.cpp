/*
 * Starts, freezes and deletes prompts by moving between the session's in-memory state and the
 * database. Opening a draft and saving a version first flush what is pending, because they replace
 * or build on what is stored. A delete closes an open prompt before its row goes and reselects the
 * task afterwards. Selection and open prompt can change while a coroutine is suspended, so saving
 * a version compares a ticket after its waits, and starting a draft reads the selection again. The
 * task's derived state is kept up by running the version and delete writes through the
 * derived-state run.
 */
#include "application/services/editor/editor_prompt_lifecycle_operations.h"

#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_autosave_writer.h"
#include "application/services/editor/editor_navigation.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/editor/recorded_entity_delete.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/id_generator.h"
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

// Goes into the stored version row, so changing the text leaves versions already saved with the
// old value.
const QString kManualSaveVersionReason = QStringLiteral("MANUAL_SAVE_VERSION");

} // namespace

// The repositories, services and session are bound by reference and must outlive this object; only
// tools_ is a copy.
EditorPromptLifecycleOperations::EditorPromptLifecycleOperations(const ConversationEditorCollaborators& collaborators,
                                                                 const EditorWriteTools& tools, PromptSession& session,
                                                                 EditorAutosave& autosave,
                                                                 CheckpointAndIndexRefreshScheduler& scheduler,
                                                                 EditorNavigation& navigation)
    : dialogs_(collaborators.dialogs)
    , versions_(collaborators.versions)
    , attachments_(collaborators.attachments)
    , deletePurge_(collaborators.deletePurge)
    , ids_(collaborators.ids)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , autosave_(autosave)
    , scheduler_(scheduler)
    , navigation_(navigation)
{
}

// --- New prompt ---

QCoro::Task<> EditorPromptLifecycleOperations::startNewDialogInSelectedConversation()
{
    if (!session_.selectedConversationId()) {
        co_return;
    }
    // Typing is written first, since that write may itself schedule a checkpoint, which the next
    // flush then carries out instead of leaving it behind for a prompt that is no longer open.
    QCoro::Task<> write = autosave_.flush();
    co_await std::move(write);
    QCoro::Task<> checkpoint = scheduler_.flushPendingCheckpoint();
    co_await std::move(checkpoint);
    QCoro::Task<> index = scheduler_.flushPendingIndexRefresh();
    co_await std::move(index);
    // The selection may have gone while the writes ran.
    if (!session_.selectedConversationId()) {
        co_return;
    }
    // The id is read again here, so a task selected during the writes is the one that gets the
    // draft.
    prepareFreshDraft(*session_.selectedConversationId());
    session_.notifyChanged();
}

// Changes memory only and writes nothing, so the caller has to flush typing, checkpoint and index
// refresh beforehand.
void EditorPromptLifecycleOperations::prepareFreshDraft(const QString& conversationId)
{
    if (const std::optional<EditorContext>& open = session_.context()) {
        scheduler_.clearPendingCheckpointFor(open->dialogId);
        // An abandoned draft that was never stored leaves nothing behind, its undo history included.
        if (!open->isPersisted) {
            session_.dropEditHistory(open->dialogId);
        }
    }
    session_.clearSelectedDialog();
    // The id is made before any row exists, so that undo history and pending work can be keyed by
    // it from the first keystroke.
    session_.openFreshDraft(conversationId, ids_.newId(), TextEditingValue::withCaret(QString(), 0));
}

// --- Versions ---

QCoro::Task<> EditorPromptLifecycleOperations::saveVersion()
{
    if (!session_.context()) {
        co_return;
    }
    // Copied because the context can change during the flushes; the comparison below uses it to
    // stop when another prompt has been opened meanwhile.
    const QString dialogId = session_.context()->dialogId;

    // A checkpoint still pending holds the prompt's create while the server has never seen it:
    // dropping it would turn every later change into an update the server cannot apply.
    QCoro::Task<> checkpoint = scheduler_.flushPendingCheckpoint();
    co_await std::move(checkpoint);
    // Stores the typing but leaves no trace for sync: neither a checkpoint for the prompt nor an
    // activity change for the task, in keeping with a version being local.
    QCoro::Task<> write = autosave_.flush({.suppressDialogSyncCheckpoint = true, .syncActivityMutation = false});
    co_await std::move(write);
    // Taken only after the flushes. From here on the ticket, not the id alone, tells whether this
    // prompt is still the open one.
    const std::optional<PromptTicket> open = session_.ticket();
    if (!open || open->dialogId != dialogId) {
        co_return;
    }
    const PromptTicket ticket = *open;

    // The text is fixed here. The comparison, the version, the draft and the final report to the
    // session use this copy, even if the user types on during the waits below.
    const QString text = session_.composer().text();
    QCoro::Task<qint64> countRead = attachments_.countForDialog(dialogId);
    const qint64 attachmentCount = co_await std::move(countRead);
    // Blank text is still worth a version when something is attached; with neither text nor
    // attachment nothing is saved.
    if (!TextNormalizer::hasMeaningfulText(text) && attachmentCount == 0) {
        co_return;
    }
    const bool forceCreate = attachmentCount > 0 || !session_.currentTagNames().isEmpty();
    QCoro::Task<std::optional<Dialog>> ensure =
        autosave_.writer().ensureDialogExists(forceCreate, true, std::nullopt, false);
    const std::optional<Dialog> row = co_await std::move(ensure);
    if (!row || !session_.isCurrent(ticket)) {
        co_return;
    }
    // The row may have been made by a write that schedules no checkpoint (this save's own, a tag's,
    // an attachment's): sync must know the prompt before its versions make it look known.
    QCoro::Task<> create = scheduler_.recordCreateNowIfUnknown(dialogId);
    co_await std::move(create);

    QCoro::Task<std::optional<DialogVersion>> latestRead = versions_.latestVersion(dialogId);
    const std::optional<DialogVersion> latest = co_await std::move(latestRead);
    const QString comparable = TextNormalizer::normalizeComparableText(text);
    // Compared in normalized form: "a  b" after a stored "a b" makes no new version. The flush
    // above has already stored the draft as typed.
    if (latest && TextNormalizer::normalizeComparableText(latest->content) == comparable) {
        co_return;
    }

    const qint64 now = clock_.nowMs();
    // Numbers run on from the latest version: after version 3 comes 4, based on 3. The first
    // version is 1 and has no base.
    const qint64 versionNumber = latest ? latest->versionNumber + 1 : 1;
    DialogVersionsCompanion version;
    version.id = ids_.newId();
    version.dialogId = dialogId;
    version.versionNumber = versionNumber;
    version.content = text;
    version.basedOnVersionNumber = latest ? std::optional<qint64>(latest->versionNumber) : std::nullopt;
    version.reason = kManualSaveVersionReason;
    version.createdAt = now;
    // This is the normalized text that was compared above, while the content field keeps the text
    // exactly as typed.
    version.contentHash = std::optional<QString>(comparable);
    // The prompt row gets the same text and number as the version, so that the two agree once both
    // are written.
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

    // The save below rewrites the index entry itself, so a refresh still waiting would only repeat
    // the work.
    scheduler_.clearPendingIndexRefreshFor(dialogId);
    std::function<void(WriteContext&)> save = [version, draft, dialogId](WriteContext& context) {
        DialogVersionRepository::insert(context, version);
        DialogRepository::updateById(context, dialogId, draft);
        SearchRepository::syncDialogIndex(context, dialogId);
    };
    // The task's activity gets the same time as the version's creation, and that change is not
    // recorded for sync either.
    ConversationDerivedStateOptions upkeep;
    upkeep.activityTimestamp = now;
    upkeep.syncActivityMutation = false;
    upkeep.runActionInTransaction = false;
    QCoro::Task<> run = tools_.derivedState->run<void>(row->conversationId, std::move(save), upkeep);
    co_await std::move(run);

    // Listeners are told only when the session accepts the ticket; a prompt opened during the
    // write is not marked with this version.
    if (session_.markVersionSaved(ticket, text, versionNumber)) {
        session_.notifyChanged();
    }
}

// --- Delete ---

QCoro::Task<> EditorPromptLifecycleOperations::deleteDialog(DialogId promptId)
{
    const QString dialogId = promptId.value();
    QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(dialogId);
    const std::optional<Dialog> row = co_await std::move(read);
    if (!row) {
        co_return;
    }
    const QString conversationId = row->conversationId;
    // Remembered before the close, because the session can no longer tell afterwards and the last
    // step depends on it.
    const bool wasOpen = session_.isOpen(dialogId);
    if (wasOpen) {
        session_.close(false, true);
    }
    session_.reportRemoved(dialogId);

    // Decided in the transaction that acts on it, so that no sync pass can slip in between.
    const qint64 deletedAt = clock_.nowMs();
    // Answers true when the prompt was purged at once and false when its delete was only recorded;
    // the file cleanup below depends on this. The ids and time are held as copies, the purge
    // service by reference.
    std::function<bool(WriteContext&)> remove = [rule = tools_.hardDeleteRule, mutations = tools_.dialogMutations,
                                                 &purge = deletePurge_, dialogId, deletedAt](WriteContext& context) {
        if (rule->canHardDeleteImmediately(context.connection(), SyncEntityType::dialog, dialogId)) {
            purge.purgeConfirmedDialogInCurrentTransaction(context, dialogId);
            return true;
        }
        RecordedEntityDelete::recordDeletedAt(context, *mutations, SyncEntityType::dialog, dialogId, deletedAt);
        // Hidden while the delete waits for the server, so a search does not find it either.
        SearchRepository::syncDialogIndex(context, dialogId);
        return false;
    };
    ConversationDerivedStateOptions upkeep;
    // The task's status follows from its prompts, so taking one away can change it.
    upkeep.deriveStatusFromDialogs = true;
    QCoro::Task<bool> run = tools_.derivedState->run<bool>(conversationId, std::move(remove), upkeep);
    const bool purged = co_await std::move(run);
    if (purged) {
        // Stored files are deleted only once the purge has committed.
        QCoro::Task<> files = deletePurge_.cleanupAttachmentFiles();
        co_await std::move(files);
    }
    // Reached after either kind of delete, but not when the run throws, so a failed delete keeps
    // the undo history.
    session_.dropEditHistory(dialogId);

    // An open prompt leaves its task selected with no prompt in it. One that was merely selected
    // is forgotten, and listeners hear of it only if it was indeed the selected one.
    if (wasOpen) {
        QCoro::Task<> select = navigation_.selectConversation(ConversationId(conversationId), std::nullopt, false);
        co_await std::move(select);
    } else if (session_.forgetSelectedDialog(dialogId)) {
        session_.notifyChanged();
    }
}

} // namespace quillory
