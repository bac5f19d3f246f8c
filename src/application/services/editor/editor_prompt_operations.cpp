#include "application/services/editor/editor_prompt_operations.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/conversation_sync_run.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/dialog_sync_scheduler.h"
#include "core/dialog_status.h"
#include "core/utils/text_normalizer.h"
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

std::optional<QString> conversationStatus(const std::optional<Conversation>& conversation)
{
    return conversation ? std::optional<QString>(conversation->status) : std::nullopt;
}

} // namespace

EditorPromptOperations::EditorPromptOperations(ConversationEditorService& editor)
    : editor_(editor)
{
}

Json EditorPromptOperations::applyDialogStatusTransition(WriteContext& context, const Dialog& row,
                                                         const QString& status, qint64 now)
{
    const bool done = status == DialogStatus::done;
    const std::optional<qint64> completedAt =
        done ? std::optional<qint64>(row.completedAt.value_or(now)) : row.completedAt;
    const std::optional<qint64> reopenedAt =
        done ? row.reopenedAt : std::optional<qint64>(row.reopenedAt.value_or(now));

    Json changed = Json::object();
    changed["status"] = status.toStdString();
    changed["updatedAt"] = now;
    DialogsCompanion values;
    values.status = status;
    values.updatedAt = now;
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

QCoro::Task<> EditorPromptOperations::setDialogStatus(QString dialogId, QString status)
{
    if (!DialogStatus::isKnown(status)) {
        co_return;
    }
    if (editor_.editorContext_ && editor_.editorContext_->dialogId == dialogId) {
        QCoro::Task<> pending = writePendingTypingBeforeReload();
        co_await std::move(pending);
    }
    QCoro::Task<std::optional<Dialog>> read = editor_.dialogs_.getById(dialogId);
    const std::optional<Dialog> row = co_await std::move(read);
    if (!row || row->status == status) {
        co_return;
    }
    QCoro::Task<std::optional<Conversation>> conversationRead = editor_.conversations_.getById(row->conversationId);
    const std::optional<Conversation> conversation = co_await std::move(conversationRead);
    const qint64 now = editor_.clock_.nowMs();

    ConversationSyncOptions options;
    options.syncStatusFromDialogs = true;
    options.moveConversationToTopOnStatusTransitionFrom = conversationStatus(conversation);
    std::function<void(WriteContext&)> action = [mutations = editor_.dialogMutations_, dialogId, status,
                                                 now](WriteContext& context) {
        const std::optional<Dialog> current = DialogRepository::getById(context.connection(), dialogId);
        if (!current) {
            return;
        }
        applyDialogStatusTransition(context, *current, status, now);
        if (const std::optional<Dialog> written = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordIfNeeded(context, *written, false, true);
        }
    };
    QCoro::Task<> write = editor_.conversationSync_->run<void>(row->conversationId, std::move(action), options);
    co_await std::move(write);
    QCoro::Task<> index = editor_.syncScheduler_->syncIndexNow(dialogId);
    co_await std::move(index);

    if (editor_.editorContext_ && editor_.editorContext_->dialogId == dialogId) {
        QCoro::Task<std::optional<Dialog>> reread = editor_.dialogs_.getById(dialogId);
        std::optional<Dialog> written = co_await std::move(reread);
        if (written && editor_.editorContext_ && editor_.editorContext_->dialogId == dialogId) {
            QCoro::Task<> load = editor_.loadDialog(std::move(*written));
            co_await std::move(load);
        }
        co_return;
    }
    emit editor_.changed();
}

QCoro::Task<> EditorPromptOperations::setAllDialogsStatus(QString conversationId, QString status)
{
    if (!DialogStatus::isKnown(status)) {
        co_return;
    }
    if (editor_.editorContext_ && editor_.editorContext_->conversationId == conversationId) {
        QCoro::Task<> pending = writePendingTypingBeforeReload();
        co_await std::move(pending);
    }
    QCoro::Task<std::vector<Dialog>> list = editor_.dialogs_.listDialogsForConversation(conversationId);
    const std::vector<Dialog> rows = co_await std::move(list);
    if (rows.empty()) {
        co_return;
    }
    QCoro::Task<std::optional<Conversation>> before = editor_.conversations_.getById(conversationId);
    const std::optional<QString> statusBefore = conversationStatus(co_await std::move(before));
    std::vector<Dialog> toChange;
    std::set<QString> changingIds;
    for (const Dialog& row : rows) {
        if (row.status != status) {
            toChange.push_back(row);
            changingIds.insert(row.id);
        }
    }
    const qint64 now = editor_.clock_.nowMs();

    ConversationSyncOptions options;
    options.syncStatusFromDialogs = true;
    options.moveConversationToTopOnStatusTransitionFrom = statusBefore;
    std::function<std::vector<QString>(WriteContext&)> action = [mutations = editor_.dialogMutations_, toChange, status,
                                                                 now](WriteContext& context) {
        std::vector<QString> changed;
        for (const Dialog& row : toChange) {
            const Json fields = applyDialogStatusTransition(context, row, status, now);
            if (fields.empty()) {
                continue;
            }
            mutations->recorder().recordMutation(context, fields, row.id, SyncEntityType::dialog,
                                                 PendingMutationOperation::update);
            changed.push_back(row.id);
        }
        return changed;
    };
    QCoro::Task<std::vector<QString>> write =
        editor_.conversationSync_->run<std::vector<QString>>(conversationId, std::move(action), options);
    const std::vector<QString> changed = co_await std::move(write);
    for (const QString& id : changed) {
        QCoro::Task<> index = editor_.syncScheduler_->syncIndexNow(id);
        co_await std::move(index);
    }

    QCoro::Task<std::optional<Conversation>> after = editor_.conversations_.getById(conversationId);
    const std::optional<QString> statusAfter = conversationStatus(co_await std::move(after));
    if (editor_.editorContext_ && changingIds.contains(editor_.editorContext_->dialogId)) {
        const QString openId = editor_.editorContext_->dialogId;
        QCoro::Task<std::optional<Dialog>> reread = editor_.dialogs_.getById(openId);
        std::optional<Dialog> written = co_await std::move(reread);
        if (written && editor_.editorContext_ && editor_.editorContext_->dialogId == openId) {
            QCoro::Task<> load = editor_.loadDialog(std::move(*written));
            co_await std::move(load);
            co_return;
        }
    }
    if (!changed.empty() || statusBefore != statusAfter) {
        emit editor_.changed();
    }
}

// A status change reloads the open prompt, and loading takes the stored draft as what is saved:
// typing the autosave has not written yet would then never be written.
QCoro::Task<> EditorPromptOperations::writePendingTypingBeforeReload()
{
    QCoro::Task<> write = editor_.flush();
    co_await std::move(write);
}

QCoro::Task<> EditorPromptOperations::replaceDialogTags(QString dialogId, QStringList tagNames)
{
    std::function<void(WriteContext&)> write = [&tags = editor_.tags_, dialogId, tagNames](WriteContext& context) {
        const QSet<QString> previous = TagRepository::tagIdsForDialogIds(context.connection(), {dialogId});
        tags.replaceDialogTags(context, dialogId, tagNames);
        TagRepository::pruneOrphanedTags(context, QStringList(previous.begin(), previous.end()));
    };
    QCoro::Task<> replace = editor_.database_.write<void>(std::move(write));
    co_await std::move(replace);
    QCoro::Task<> index = editor_.syncScheduler_->syncIndexNow(dialogId);
    co_await std::move(index);
}

QCoro::Task<> EditorPromptOperations::replaceCurrentTags(QStringList tagNames)
{
    if (!editor_.editorContext_) {
        co_return;
    }
    QStringList kept;
    for (const QString& name : tagNames) {
        const QString comparable = TextNormalizer::normalizeComparableText(name);
        if (!comparable.isEmpty()) {
            kept << comparable;
        }
    }
    if (kept.isEmpty() && !editor_.editorContext_->isPersisted) {
        editor_.currentTagNames_.clear();
        emit editor_.changed();
        co_return;
    }
    QCoro::Task<std::optional<Dialog>> ensure = editor_.ensureDialogExists(true, true, std::nullopt, true);
    const std::optional<Dialog> row = co_await std::move(ensure);
    if (!row) {
        co_return;
    }
    QCoro::Task<> replace = replaceDialogTags(row->id, kept);
    co_await std::move(replace);
    QCoro::Task<std::vector<Tag>> read = editor_.tags_.dialogTagsForDialog(row->id);
    const std::vector<Tag> stored = co_await std::move(read);
    if (editor_.editorContext_ && editor_.editorContext_->dialogId == row->id) {
        editor_.currentTagNames_.clear();
        for (const Tag& tag : stored) {
            editor_.currentTagNames_ << tag.name;
        }
        editor_.editorContext_ = editor_.editorContext_->withIsPersisted(true);
    }
    emit editor_.changed();
}

QCoro::Task<> EditorPromptOperations::removeTagFromDialog(QString dialogId, QString tagName)
{
    const QString removed = TextNormalizer::normalizeComparableText(tagName);
    if (removed.isEmpty()) {
        co_return;
    }
    QCoro::Task<std::vector<Tag>> read = editor_.tags_.dialogTagsForDialog(dialogId);
    const std::vector<Tag> stored = co_await std::move(read);
    QStringList kept;
    for (const Tag& tag : stored) {
        if (TextNormalizer::normalizeComparableText(tag.name) != removed) {
            kept << tag.name;
        }
    }
    if (stored.empty() || qsizetype(stored.size()) == kept.size()) {
        co_return;
    }
    QCoro::Task<> replace = replaceDialogTags(dialogId, kept);
    co_await std::move(replace);
    if (editor_.editorContext_ && editor_.editorContext_->dialogId == dialogId) {
        editor_.currentTagNames_ = kept;
    }
    emit editor_.changed();
}

QCoro::Task<> EditorPromptOperations::moveDialogByOffset(QString dialogId, int offset)
{
    if (offset == 0) {
        co_return;
    }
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
        const std::ptrdiff_t target = std::distance(visible.begin(), visiblePosition) + offset;
        if (target < 0 || target >= std::ptrdiff_t(visible.size())) {
            return;
        }
        const QString neighbourId = visible[std::size_t(target)].id;
        const auto moving = std::find_if(all.begin(), all.end(), isDialog);
        if (moving == all.end()) {
            return;
        }
        Dialog moved = *moving;
        all.erase(moving);
        auto neighbour =
            std::find_if(all.begin(), all.end(), [&neighbourId](const Dialog& d) { return d.id == neighbourId; });
        if (offset > 0) {
            ++neighbour;
        }
        all.insert(neighbour, moved);
        for (std::size_t index = 0; index < all.size(); ++index) {
            const qint64 sortOrder = qint64(index) + 1;
            if (all[index].sortOrder != sortOrder) {
                DialogsCompanion values;
                values.sortOrder = sortOrder;
                DialogRepository::updateById(context, all[index].id, values);
            }
        }
    };
    QCoro::Task<> reorder = editor_.database_.write<void>(std::move(write));
    co_await std::move(reorder);
}

// --- Snippets ---

QCoro::Task<> EditorPromptOperations::insertSnippet(QString snippetId)
{
    QCoro::Task<std::optional<Snippet>> read = editor_.snippets_.getById(snippetId);
    const std::optional<Snippet> snippet = co_await std::move(read);
    if (!snippet) {
        co_return;
    }
    const QString current = editor_.composer_->text();
    const QString separator = TextNormalizer::trim(current).isEmpty() ? QString() : QStringLiteral("\n\n");
    const QString text = current + separator + snippet->content;
    // Through the composer's own change path: the insertion becomes one undo step and autosaves.
    editor_.forceNextUndoBoundary_ = true;
    editor_.composer_->setValue(TextEditingValue::withCaret(text, int(text.size())));
    QCoro::Task<void> usage = editor_.snippets_.incrementUsage(snippetId);
    co_await std::move(usage);
}

std::unique_ptr<QueryWatch<std::vector<Snippet>>>
EditorPromptOperations::watchHasInitialSnippets(std::function<void(bool)> onChange,
                                                std::function<void(std::exception_ptr)> onError)
{
    // A blank snippet counts: the flag says whether any is marked, not what a seed would hold.
    auto last = std::make_shared<std::optional<bool>>();
    return editor_.snippets_.watchSnippetsIncludedInNewPrompts(
        [last, onChange = std::move(onChange)](const std::vector<Snippet>& included) {
            const bool hasAny = !included.empty();
            if (*last != hasAny) {
                *last = hasAny;
                onChange(hasAny);
            }
        },
        std::move(onError));
}

} // namespace quillory
