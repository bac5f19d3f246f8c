/*
 * Serves the alerts page from the staged conflicts. A flag in an entry's local snapshot decides
 * both whether a task or prompt conflict is listed at all and whether acknowledging it has any
 * effect. Opening looks the entity up by id first and hands it to the editor only if it still
 * exists, otherwise answering with a message.
 */
#include "application/services/sync/sync_conflict_service.h"

#include "application/services/editor/conversation_editor_service.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quillory {

SyncConflictService::SyncConflictService(ConversationEditorService& editor, ConversationRepository& conversations,
                                         AppDatabase& database, DialogRepository& dialogs, const Clock& clock)
    : editor_(editor)
    , conversations_(conversations)
    , database_(database)
    , dialogs_(dialogs)
    , clock_(clock)
    , staging_(database, clock)
    , syncMeta_(database, clock)
{
}

QCoro::Task<std::vector<ConflictStagingEntry>> SyncConflictService::listUnresolvedConflicts()
{
    // Awaited by name: GCC 12 destroys some temporaries of a co_await expression twice.
    QCoro::Task<std::vector<ConflictStagingEntry>> listing = staging_.listUnresolvedConflicts();
    std::vector<ConflictStagingEntry> entries = co_await std::move(listing);
    // Conflicts of tasks and prompts were kept as conflict copies; only a failed copy needs the user.
    std::erase_if(entries, [](const ConflictStagingEntry& entry) {
        const bool copied =
            entry.entityType == SyncEntityType::conversation || entry.entityType == SyncEntityType::dialog;
        // An ordinary staged entry of a task or prompt is dropped from the answer only; its row in
        // the staging table is not changed.
        return copied && !isAutoForkFallbackRepair(entry);
    });
    co_return entries;
}

bool SyncConflictService::isAutoForkFallbackRepair(const ConflictStagingEntry& entry)
{
    if (!entry.localSnapshotJson || entry.localSnapshotJson->trimmed().isEmpty()) {
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. Such
    // a value is not an object, so the next test turns it away together with arrays and plain
    // values.
    const nlohmann::ordered_json snapshot =
        nlohmann::ordered_json::parse(entry.localSnapshotJson->toStdString(), nullptr, false);
    if (!snapshot.is_object()) {
        return false;
    }
    const auto mark = snapshot.find("autoForkFallbackRepair");
    // Only a JSON true counts: the text "true" or the number 1 does not. The type test must come
    // before get, which throws on a value that is not a boolean.
    return mark != snapshot.end() && mark->is_boolean() && mark->get<bool>();
}

QCoro::Task<> SyncConflictService::acknowledgeConflict(ConflictStagingEntry entry)
{
    // Returns without writing and without an error, so the repair alert is still there when the
    // list is loaded again.
    if (isAutoForkFallbackRepair(entry)) {
        co_return;
    }
    const qint64 now = clock_.nowMs();
    // The entry and the time are captured by value, so the write works on its own copies and not
    // on this coroutine's variables.
    QCoro::Task<> write = database_.write<void>([this, entry, now](WriteContext& context) {
        staging_.markResolved(context, entry.id, now);
        syncMeta_.clearConflictCode(context, entry.entityType, entry.entityId);
    });
    co_await std::move(write);
}

QCoro::Task<SyncConflictOpenOutcome> SyncConflictService::openAffectedItem(ConflictStagingEntry entry)
{
    switch (entry.entityType) {
    case SyncEntityType::conversation: {
        QCoro::Task<std::optional<Conversation>> reading = conversations_.getById(entry.entityId);
        const std::optional<Conversation> conversation = co_await std::move(reading);
        // The entity may have been removed since the conflict was staged, so a missing row is an
        // expected answer and the editor is not called.
        if (!conversation) {
            co_return SyncConflictOpenOutcome::conversationMissing();
        }
        QCoro::Task<> select = editor_.selectConversation(ConversationId(conversation->id));
        co_await std::move(select);
        co_return SyncConflictOpenOutcome::openedItem();
    }
    case SyncEntityType::dialog: {
        QCoro::Task<std::optional<Dialog>> reading = dialogs_.getById(entry.entityId);
        const std::optional<Dialog> dialog = co_await std::move(reading);
        if (!dialog) {
            co_return SyncConflictOpenOutcome::dialogMissing();
        }
        QCoro::Task<> open = editor_.openDialogForEditing(DialogId(dialog->id));
        co_await std::move(open);
        co_return SyncConflictOpenOutcome::openedItem();
    }
    // The other types are named instead of using a default, so a compiler can warn when a new type
    // is added without a decision here.
    case SyncEntityType::project:
    case SyncEntityType::dialogVersion:
    case SyncEntityType::tag:
    case SyncEntityType::dialogTagLink:
    case SyncEntityType::snippet:
    case SyncEntityType::attachment:
        break;
    }
    co_return SyncConflictOpenOutcome::unsupportedType();
}

} // namespace quillory
