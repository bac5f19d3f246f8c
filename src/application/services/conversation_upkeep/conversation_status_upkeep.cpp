/*
 * Works out a task's lifecycle state, either by folding its visible dialogs together or from a
 * status handed in, and stores it. Both ways end in persistConversationState, which compares with
 * the stored row, writes it and then records the mutation for sync through the same WriteContext.
 * The overloads that take a WriteContext do the work inside a write that is already running; the
 * ones returning a task queue a database write and call them from it.
 */
#include "application/services/conversation_upkeep/conversation_status_upkeep.h"

#include "core/dialog_status.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_derived_state_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

#include <algorithm>

namespace quillory {

ConversationStatusUpkeep::ConversationStatusUpkeep(AppDatabase& database, ConversationRepository& conversations,
                                                   DialogRepository& dialogs, IdGenerator& ids, const Clock& clock)
    : database_(database)
    , conversations_(conversations)
    , dialogs_(dialogs)
    , recorder_(database, ids, clock)
{
}

// Returns the derived status whether or not anything was written, so the result does not tell a
// caller that the row changed. This overload opens no transaction itself, unlike setDirectStatus,
// so its reads and writes run in whatever scope the caller's context provides.
std::optional<QString> ConversationStatusUpkeep::refreshFromDialogs(WriteContext& context,
                                                                    const QString& conversationId) const
{
    const std::optional<Conversation> stored = conversations_.getById(context.connection(), conversationId);
    if (!stored) {
        return std::nullopt;
    }
    const std::vector<Dialog> visible =
        dialogs_.listVisibleDialogsForConversation(context.connection(), conversationId);
    // Without visible dialogs there is nothing to derive from, and the fold below would end with
    // an update time of 0, so the stored row is left as it is.
    if (visible.empty()) {
        return stored->status;
    }

    QStringList statuses;
    LifecycleState state;
    qint64 latestCompletion = 0;
    for (const Dialog& dialog : visible) {
        statuses << dialog.status;
        // The latest update wins whatever the dialog's status: updates at 100, 250 and 180 give
        // 250.
        state.updatedAt = std::max(state.updatedAt, dialog.updatedAt);
        if (dialog.status == DialogStatus::done) {
            // A finished dialog without a completion time counts with its update time. One
            // completed at 120 and another with no completion time but updated at 150 give 150.
            latestCompletion = std::max(latestCompletion, dialog.completedAt.value_or(dialog.updatedAt));
        }
    }
    state.status = DialogStatus::summarize(statuses);
    // The completion time gathered above is used only when the summary itself is done. Otherwise
    // completedAt stays empty, which also clears a completion time stored earlier.
    if (state.status == DialogStatus::done) {
        state.completedAt = latestCompletion;
    }
    persistConversationState(context, *stored, state);
    return state.status;
}

std::optional<QString> ConversationStatusUpkeep::setDirectStatus(WriteContext& context, const QString& conversationId,
                                                                 const QString& status, qint64 timestamp) const
{
    if (!DialogStatus::isKnown(status)) {
        return std::nullopt;
    }
    // The read, the comparison and the write share one transaction, so the row compared is the row
    // replaced.
    return context.connection().inTransaction([&]() -> std::optional<QString> {
        const std::optional<Conversation> stored = conversations_.getById(context.connection(), conversationId);
        if (!stored) {
            return std::nullopt;
        }
        LifecycleState state{status, timestamp, std::nullopt};
        if (status == DialogStatus::done) {
            state.completedAt = timestamp;
        }
        // The status was checked above, so false here means that the stored status and completion
        // time already matched.
        return persistConversationState(context, *stored, state) ? status : stored->status;
    });
}

bool ConversationStatusUpkeep::persistConversationState(WriteContext& context, const Conversation& stored,
                                                        const LifecycleState& state) const
{
    // setDirectStatus has checked its status by now, but a derived one arrives straight from
    // summarize, so this is the check that keeps an unknown value out of the row and the sync
    // record.
    if (!DialogStatus::isKnown(state.status)) {
        return false;
    }
    // The update time alone is no change: prompts move it with every edit.
    if (stored.status == state.status && stored.completedAt == state.completedAt) {
        return false;
    }
    // The update time is written only along with a status or completion change, and the fields
    // recorded below carry the same three values as the row.
    ConversationDerivedStateRepository::writeLifecycleState(context, stored.id, state.status, state.updatedAt,
                                                            state.completedAt);
    nlohmann::ordered_json fields;
    fields["status"] = state.status.toStdString();
    fields["updatedAt"] = state.updatedAt;
    // A missing completion time is sent as an explicit null, so the key is present in each
    // recorded change and reopening a task can be told from leaving the time out.
    fields["completedAt"] = state.completedAt ? nlohmann::ordered_json(*state.completedAt) : nullptr;
    recorder_.recordMutation(context, fields, stored.id, SyncEntityType::conversation,
                             PendingMutationOperation::setDirectConversationStatus);
    return true;
}

QCoro::Task<std::optional<QString>> ConversationStatusUpkeep::refreshFromDialogs(const QString& conversationId)
{
    // The lambda keeps its own copy of the id, because the job may run after the caller's
    // reference has gone. It also uses this object, which must therefore outlive the job.
    return database_.write<std::optional<QString>>(
        [this, conversationId](WriteContext& context) { return refreshFromDialogs(context, conversationId); });
}

QCoro::Task<std::optional<QString>> ConversationStatusUpkeep::setDirectStatus(QString conversationId, QString status,
                                                                              qint64 timestamp)
{
    if (!DialogStatus::isKnown(status)) {
        co_return std::nullopt;
    }
    auto write =
        database_.write<std::optional<QString>>([this, conversationId, status, timestamp](WriteContext& context) {
            return setDirectStatus(context, conversationId, status, timestamp);
        });
    co_return co_await std::move(write);
}

} // namespace quillory
