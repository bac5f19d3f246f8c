/*
 * Changes the status, tags and order of stored prompts and inserts snippets into the composer.
 * Status changes write pending typing first, run through the derived-state run so the task's own
 * status follows, then refresh the search index and reload the open prompt if it was affected. Tag
 * changes replace the prompt's whole tag set in one write and hand the result to the session.
 * Coroutines that touch the open prompt carry its ticket across waits, so that a late result does
 * not land in another prompt. Reordering reads and renumbers the list inside a single write.
 */
#include "application/services/editor/editor_prompt_operations.h"

#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_autosave_writer.h"
#include "application/services/editor/prompt_loader.h"
#include "application/services/editor/prompt_session.h"
#include "core/dialog_status.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "infrastructure/repositories/tag_repository.h"

#include <algorithm>
#include <set>

namespace quillory {

namespace {

using Json = nlohmann::ordered_json;

// Keeps a missing task apart from any real status, so the status before and after a change can be
// compared even if the task is gone.
std::optional<QString> conversationStatus(const std::optional<Conversation>& conversation)
{
    return conversation ? std::optional<QString>(conversation->status) : std::nullopt;
}

} // namespace

// Everything but tools_ is bound by reference and must outlive this object.
EditorPromptOperations::EditorPromptOperations(const ConversationEditorCollaborators& collaborators,
                                               const EditorWriteTools& tools, PromptSession& session,
                                               EditorAutosave& autosave, CheckpointAndIndexRefreshScheduler& scheduler,
                                               const PromptLoader& loader)
    : database_(collaborators.database)
    , conversations_(collaborators.conversations)
    , dialogs_(collaborators.dialogs)
    , tags_(collaborators.tags)
    , snippets_(collaborators.snippets)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , autosave_(autosave)
    , scheduler_(scheduler)
    , loader_(loader)
{
}

// Brings a stored change into the open prompt. Loading replaces the session's text with the stored
// draft, so pending typing must have been written before the change, which
// writePendingTypingBeforeReload does for the callers.
QCoro::Task<> EditorPromptOperations::reloadIfStillOpen(PromptTicket ticket)
{
    QCoro::Task<std::optional<Dialog>> reread = dialogs_.getById(ticket.dialogId);
    std::optional<Dialog> written = co_await std::move(reread);
    // The user may have switched prompts, or the row may have gone, during the read. The ticket is
    // passed on to reopen as well, because loading suspends once more.
    if (!written || !session_.isCurrent(ticket)) {
        co_return;
    }
    QCoro::Task<LoadedPrompt> load = loader_.load(std::move(*written));
    const LoadedPrompt loaded = co_await std::move(load);
    session_.reopen(ticket, loaded);
}

// Writes a status inside the caller's write and returns the changed fields as JSON. Stamps keep
// their first value: with now at 500, a prompt without a completion time gets 500 when done, while
// one completed at 200 keeps 200 and changes only status and update time.
Json EditorPromptOperations::applyDialogStatusTransition(WriteContext& context, const Dialog& row,
                                                         const QString& status, qint64 now)
{
    // Every status other than done takes the reopening branch, which sets the reopening time if
    // there is none yet.
    const bool done = status == DialogStatus::done;
    const std::optional<qint64> completedAt =
        done ? std::optional<qint64>(row.completedAt.value_or(now)) : row.completedAt;
    const std::optional<qint64> reopenedAt =
        done ? row.reopenedAt : std::optional<qint64>(row.reopenedAt.value_or(now));

    // The JSON and the companion are filled side by side. A field added to one belongs in the
    // other too, since setAllDialogsStatus records this JSON for sync while the companion updates
    // the row.
    Json changed = Json::object();
    changed["status"] = status.toStdString();
    changed["updatedAt"] = now;
    DialogsCompanion values;
    values.status = status;
    values.updatedAt = now;
    // The two differ only when the stamp was empty and has just been set to now, so there is a
    // value to read. An unchanged stamp stays out of both the row update and the JSON.
    if (completedAt != row.completedAt) {
        changed["completedAt"] = *completedAt;
        values.completedAt = completedAt;
    }
    if (reopenedAt != row.reopenedAt) {
        changed["reopenedAt"] = *reopenedAt;
        values.reopenedAt = reopenedAt;
    }
    DialogRepository::updateById(context, row.id, values);
    return changed;
}

QCoro::Task<> EditorPromptOperations::setDialogStatus(DialogId promptId, QString status)
{
    const QString dialogId = promptId.value();
    // An unknown status is ignored before anything is flushed or read.
    if (!DialogStatus::isKnown(status)) {
        co_return;
    }
    // Comes before the read of the row. Only the open prompt can have typing that the reload at
    // the end would replace.
    if (session_.isOpen(dialogId)) {
        QCoro::Task<> pending = writePendingTypingBeforeReload();
        co_await std::move(pending);
    }
    QCoro::Task<std::optional<Dialog>> read = dialogs_.getById(dialogId);
    const std::optional<Dialog> row = co_await std::move(read);
    // Setting the status a prompt already has does nothing, so its update time does not move
    // either.
    if (!row || row->status == status) {
        co_return;
    }
    // Read before the write, because the run needs the task's earlier status to notice a
    // transition and move the task to the top.
    QCoro::Task<std::optional<Conversation>> conversationRead = conversations_.getById(row->conversationId);
    const std::optional<Conversation> conversation = co_await std::move(conversationRead);
    const qint64 now = clock_.nowMs();

    ConversationDerivedStateOptions options;
    options.deriveStatusFromDialogs = true;
    options.moveConversationToTopOnStatusTransitionFrom = conversationStatus(conversation);
    std::function<void(WriteContext&)> action = [mutations = tools_.dialogMutations, dialogId, status,
                                                 now](WriteContext& context) {
        // Read again inside the write: the row fetched above may have changed since, and the
        // stamps have to be worked out from its present values. A prompt deleted in between is
        // left alone.
        const std::optional<Dialog> current = DialogRepository::getById(context.connection(), dialogId);
        if (!current) {
            return;
        }
        applyDialogStatusTransition(context, *current, status, now);
        // The recorder is given the row as it stands after the update, not the one read before it.
        if (const std::optional<Dialog> written = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordIfNeeded(context, *written, false, true);
        }
    };
    QCoro::Task<> write = tools_.derivedState->run<void>(row->conversationId, std::move(action), options);
    co_await std::move(write);
    QCoro::Task<> index = scheduler_.refreshIndexNow(dialogId);
    co_await std::move(index);

    // The ticket is asked for only now, so a prompt that was opened during the write is reloaded
    // too. Otherwise listeners are just told to refresh.
    if (const std::optional<PromptTicket> open = session_.ticket(); open && open->dialogId == dialogId) {
        QCoro::Task<> reload = reloadIfStillOpen(*open);
        co_await std::move(reload);
        co_return;
    }
    session_.notifyChanged();
}

QCoro::Task<> EditorPromptOperations::setAllDialogsStatus(ConversationId taskId, QString status)
{
    const QString conversationId = taskId.value();
    if (!DialogStatus::isKnown(status)) {
        co_return;
    }
    // Any open prompt of this task may be among those changed, so its typing is written before the
    // list is read.
    if (session_.context() && session_.context()->conversationId == conversationId) {
        QCoro::Task<> pending = writePendingTypingBeforeReload();
        co_await std::move(pending);
    }
    QCoro::Task<std::vector<Dialog>> list = dialogs_.listDialogsForConversation(conversationId);
    const std::vector<Dialog> rows = co_await std::move(list);
    if (rows.empty()) {
        co_return;
    }
    QCoro::Task<std::optional<Conversation>> before = conversations_.getById(conversationId);
    const std::optional<QString> statusBefore = conversationStatus(co_await std::move(before));
    std::vector<Dialog> toChange;
    std::set<QString> changingIds;
    // Prompts that already have the status are left out and keep their update time: of three
    // prompts with one already done, marking all done changes two. The ids are kept to decide
    // about the reload at the end.
    for (const Dialog& row : rows) {
        if (row.status != status) {
            toChange.push_back(row);
            changingIds.insert(row.id);
        }
    }
    const qint64 now = clock_.nowMs();

    ConversationDerivedStateOptions options;
    options.deriveStatusFromDialogs = true;
    options.moveConversationToTopOnStatusTransitionFrom = statusBefore;
    // One action covers all prompts, so the task's status is derived once for the whole change
    // instead of once per prompt. The ids of the changed prompts come back for the index refresh.
    std::function<std::vector<QString>(WriteContext&)> action = [mutations = tools_.dialogMutations, toChange, status,
                                                                 now](WriteContext& context) {
        std::vector<QString> changed;
        for (const Dialog& row : toChange) {
            const Json fields = applyDialogStatusTransition(context, row, status, now);
            if (fields.empty()) {
                continue;
            }
            // Each prompt gets an update of its own, holding just the fields that changed.
            mutations->recorder().recordMutation(context, fields, row.id, SyncEntityType::dialog,
                                                 PendingMutationOperation::update);
            changed.push_back(row.id);
        }
        return changed;
    };
    QCoro::Task<std::vector<QString>> write =
        tools_.derivedState->run<std::vector<QString>>(conversationId, std::move(action), options);
    const std::vector<QString> changed = co_await std::move(write);
    // Done after the write has finished, so that the index is built from the new rows.
    for (const QString& id : changed) {
        QCoro::Task<> index = scheduler_.refreshIndexNow(id);
        co_await std::move(index);
    }

    QCoro::Task<std::optional<Conversation>> after = conversations_.getById(conversationId);
    const std::optional<QString> statusAfter = conversationStatus(co_await std::move(after));
    if (const std::optional<PromptTicket> open = session_.ticket(); open && changingIds.contains(open->dialogId)) {
        QCoro::Task<> reload = reloadIfStillOpen(*open);
        co_await std::move(reload);
        co_return;
    }
    // Deriving can change the task's status even when no prompt had to change, so that alone is
    // reason enough to notify.
    if (!changed.empty() || statusBefore != statusAfter) {
        session_.notifyChanged();
    }
}

// A status change reloads the open prompt, and loading takes the stored draft as what is saved:
// typing the autosave has not written yet would then never be written.
QCoro::Task<> EditorPromptOperations::writePendingTypingBeforeReload()
{
    QCoro::Task<> write = autosave_.flush();
    co_await std::move(write);
}

// Replaces the whole tag set, so callers must pass every tag that is to stay. The index is
// refreshed afterwards.
QCoro::Task<> EditorPromptOperations::replaceDialogTags(QString dialogId, QStringList tagNames)
{
    std::function<void(WriteContext&)> write = [&tags = tags_, dialogId, tagNames](WriteContext& context) {
        // Read before the replacement, after which the removed links can no longer be found. Going
        // from tags a and b to b and c passes a and b as candidates for pruning, and a goes if
        // nothing else uses it.
        const QSet<QString> previous = TagRepository::tagIdsForDialogIds(context.connection(), {dialogId});
        tags.replaceDialogTags(context, dialogId, tagNames);
        TagRepository::pruneOrphanedTags(context, QStringList(previous.begin(), previous.end()));
    };
    QCoro::Task<> replace = database_.write<void>(std::move(write));
    co_await std::move(replace);
    QCoro::Task<> index = scheduler_.refreshIndexNow(dialogId);
    co_await std::move(index);
}

QCoro::Task<> EditorPromptOperations::replaceCurrentTags(QStringList tagNames)
{
    // The ticket is held through all waits below, so that the names read back are offered to the
    // prompt that was open at the start.
    const std::optional<PromptTicket> open = session_.ticket();
    if (!open) {
        co_return;
    }
    // Names are stored in normalized form, and those that normalize to nothing are dropped.
    QStringList kept;
    for (const QString& name : tagNames) {
        const QString comparable = TextNormalizer::normalizeComparableText(name);
        if (!comparable.isEmpty()) {
            kept << comparable;
        }
    }
    // Clearing the tags of a draft that has no row yet stays in memory; going on would create a
    // row just to hold no tags.
    if (kept.isEmpty() && !session_.context()->isPersisted) {
        session_.setTags(*open, {});
        session_.notifyChanged();
        co_return;
    }
    // Tags are attached to a stored prompt, so a draft gets its row here first. Without a row
    // nothing is changed.
    QCoro::Task<std::optional<Dialog>> ensure = autosave_.writer().ensureDialogExists(true, true, std::nullopt, true);
    const std::optional<Dialog> row = co_await std::move(ensure);
    if (!row) {
        co_return;
    }
    QCoro::Task<> replace = replaceDialogTags(row->id, kept);
    co_await std::move(replace);
    // Read back so that the session shows the tags as the database holds them, not as they were
    // passed in.
    QCoro::Task<std::vector<Tag>> read = tags_.dialogTagsForDialog(row->id);
    const std::vector<Tag> stored = co_await std::move(read);
    QStringList names;
    for (const Tag& tag : stored) {
        names << tag.name;
    }
    // The prompt is marked as stored only when the session accepted the tags for this ticket.
    if (session_.setTags(*open, names)) {
        session_.markStored(*open);
    }
    session_.notifyChanged();
}

QCoro::Task<> EditorPromptOperations::removeTagFromDialog(DialogId promptId, QString tagName)
{
    const QString dialogId = promptId.value();
    // Compared in the same normalized form that replaceCurrentTags stores, so a difference
    // normalization removes does not prevent a match.
    const QString removed = TextNormalizer::normalizeComparableText(tagName);
    if (removed.isEmpty()) {
        co_return;
    }
    // Taken before the read, so the session is updated only if this prompt was open when the
    // removal began.
    const std::optional<PromptTicket> open = session_.ticket();
    QCoro::Task<std::vector<Tag>> read = tags_.dialogTagsForDialog(dialogId);
    const std::vector<Tag> stored = co_await std::move(read);
    QStringList kept;
    for (const Tag& tag : stored) {
        if (TextNormalizer::normalizeComparableText(tag.name) != removed) {
            kept << tag.name;
        }
    }
    // Equal sizes mean the tag was not on the prompt: three stored and three kept ends here,
    // without a write or a notification.
    if (stored.empty() || qsizetype(stored.size()) == kept.size()) {
        co_return;
    }
    QCoro::Task<> replace = replaceDialogTags(dialogId, kept);
    co_await std::move(replace);
    if (open && open->dialogId == dialogId) {
        session_.setTags(*open, kept);
    }
    session_.notifyChanged();
}

// Up is toward the start of the list, hence the negative offset.
QCoro::Task<> EditorPromptOperations::moveDialogUp(DialogId promptId)
{
    const QString dialogId = promptId.value();
    QCoro::Task<> move = moveDialogByOffset(std::move(dialogId), -1);
    co_await std::move(move);
}

QCoro::Task<> EditorPromptOperations::moveDialogDown(DialogId promptId)
{
    const QString dialogId = promptId.value();
    QCoro::Task<> move = moveDialogByOffset(std::move(dialogId), 1);
    co_await std::move(move);
}

// Moves a prompt past its visible neighbour while keeping hidden ones in the numbering. With A, h,
// B, C and h hidden, moving C up finds B as its neighbour and gives A, h, C, B; moving A down
// gives h, B, A, C. Counting in the full list instead could swap a prompt with a hidden one, and
// the user would see no change.
QCoro::Task<> EditorPromptOperations::moveDialogByOffset(QString dialogId, int offset)
{
    if (offset == 0) {
        co_return;
    }
    // Reading and renumbering happen in the same write, so the order that is changed is the order
    // that was read.
    std::function<void(WriteContext&)> write = [dialogId, offset](WriteContext& context) {
        const std::optional<Dialog> row = DialogRepository::getById(context.connection(), dialogId);
        if (!row) {
            return;
        }
        std::vector<Dialog> all =
            DialogRepository::listDialogsForConversation(context.connection(), row->conversationId);
        const std::vector<Dialog> visible =
            DialogRepository::listVisibleDialogsForConversation(context.connection(), row->conversationId);
        const auto isDialog = [&dialogId](const Dialog& dialog) { return dialog.id == dialogId; };
        const auto visiblePosition = std::find_if(visible.begin(), visible.end(), isDialog);
        if (visiblePosition == visible.end()) {
            return;
        }
        // Positions count visible prompts from 0. The first one moved up gives -1 and the last one
        // moved down gives the list's size; both leave the order as it is.
        const std::ptrdiff_t target = std::distance(visible.begin(), visiblePosition) + offset;
        if (target < 0 || target >= std::ptrdiff_t(visible.size())) {
            return;
        }
        const QString neighbourId = visible[std::size_t(target)].id;
        const auto moving = std::find_if(all.begin(), all.end(), isDialog);
        if (moving == all.end()) {
            return;
        }
        // Copied before the erase, which invalidates the iterator. The neighbour is searched for
        // only afterwards for the same reason.
        Dialog moved = *moving;
        all.erase(moving);
        auto neighbour =
            std::find_if(all.begin(), all.end(), [&neighbourId](const Dialog& d) { return d.id == neighbourId; });
        // Insertion places the prompt before the given position, so a move down has to step past
        // the neighbour first.
        if (offset > 0) {
            ++neighbour;
        }
        all.insert(neighbour, moved);
        // Numbers start at 1 without gaps, and only rows whose number differs are written. If A,
        // h, B, C held 1 to 4, moving C up writes 3 for C and 4 for B and leaves the others alone.
        for (std::size_t index = 0; index < all.size(); ++index) {
            const qint64 sortOrder = qint64(index) + 1;
            if (all[index].sortOrder != sortOrder) {
                DialogsCompanion values;
                values.sortOrder = sortOrder;
                DialogRepository::updateById(context, all[index].id, values);
            }
        }
    };
    QCoro::Task<> reorder = database_.write<void>(std::move(write));
    co_await std::move(reorder);
}

// --- Snippets ---

QCoro::Task<> EditorPromptOperations::insertSnippet(QString snippetId)
{
    QCoro::Task<std::optional<Snippet>> read = snippets_.getById(snippetId);
    const std::optional<Snippet> snippet = co_await std::move(read);
    if (!snippet) {
        co_return;
    }
    // Read after the snippet has arrived, so that typing done during the wait is part of the new
    // text.
    const QString current = session_.composer().text();
    // A blank line parts the snippet from existing text. If the composer holds only white space,
    // that is kept but no separator is added.
    const QString separator = TextNormalizer::trim(current).isEmpty() ? QString() : QStringLiteral("\n\n");
    const QString text = current + separator + snippet->content;
    // Through the composer's own change path: the insertion becomes one undo step and autosaves.
    session_.insertAsUndoStep(TextEditingValue::withCaret(text, int(text.size())));
    // Counted after the insertion, so a snippet that was not found does not count as used.
    QCoro::Task<void> usage = snippets_.incrementUsage(snippetId);
    co_await std::move(usage);
}

// Reports whether any snippet is marked for new prompts, and only when that answer changes. The
// caller owns the returned watch.
std::unique_ptr<QueryWatch<std::vector<Snippet>>>
EditorPromptOperations::watchHasInitialSnippets(std::function<void(bool)> onChange,
                                                std::function<void(std::exception_ptr)> onError)
{
    // A blank snippet counts: the flag says whether any is marked, not what a seed would hold.
    auto last = std::make_shared<std::optional<bool>>();
    // The last answer lives in a shared pointer, because it has to persist from one call of the
    // callback to the next after this method has returned.
    return snippets_.watchSnippetsIncludedInNewPrompts(
        [last, onChange = std::move(onChange)](const std::vector<Snippet>& included) {
            const bool hasAny = !included.empty();
            // An empty optional differs from both answers, so the first result is always reported.
            // Lists of 0, 0, 2, 3 and 0 snippets report false, true and false.
            if (*last != hasAny) {
                *last = hasAny;
                onChange(hasAny);
            }
        },
        std::move(onError));
}

} // namespace quillory
