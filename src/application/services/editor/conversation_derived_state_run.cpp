/*
 * Brings a task's own row up to date after an edit of its prompts, inside the transaction it is
 * given. The status is derived first when asked for, then the summary is refreshed, and last the
 * activity time is set at most once. A status that turned to one of the two active ones moves the
 * task to the top; otherwise a given timestamp is applied.
 */
#include "application/services/editor/conversation_derived_state_run.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "core/dialog_status.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

namespace quillory {

ConversationDerivedStateRun::ConversationDerivedStateRun(AppDatabase& database, ConversationRepository& conversations,
                                                         DialogRepository& dialogs, IdGenerator& ids,
                                                         const Clock& clock)
    : database_(database)
    , conversations_(conversations)
    , statusUpkeep_(database, conversations, dialogs, ids, clock)
    , clock_(clock)
{
}

// Lets run() answer nothing for an action without a result, which it wraps as one that returns
// true. An exception from the task still reaches the caller through the await.
QCoro::Task<void> ConversationDerivedStateRun::discardResult(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

void ConversationDerivedStateRun::refreshDerivedState(WriteContext& context, const QString& conversationId,
                                                      const ConversationDerivedStateOptions& options) const
{
    if (options.deriveStatusFromDialogs) {
        statusUpkeep_.refreshFromDialogs(context, conversationId);
    }
    ConversationSummaryUpkeep::refreshForConversation(context, conversationId);
    if (options.moveConversationToTopOnStatusTransitionFrom) {
        // Read on the transaction's own connection and after the derivation above, so the
        // comparison sees the status as it now stands.
        const std::optional<Conversation> conversation =
            ConversationRepository::getById(context.connection(), conversationId);
        if (conversation &&
            shouldMoveConversationToTop(options.moveConversationToTopOnStatusTransitionFrom, conversation->status)) {
            moveConversationToTop(context, conversationId, options.syncActivityMutation);
            return;
        }
    }
    // Also reached when a move was asked about but the status did not turn, or the task is gone.
    if (options.activityTimestamp) {
        conversations_.touchConversation(context, conversationId, options.syncActivityMutation,
                                         *options.activityTimestamp);
    }
}

bool ConversationDerivedStateRun::shouldMoveConversationToTop(const std::optional<QString>& previous,
                                                              const std::optional<QString>& next)
{
    // An unchanged status is no transition, so editing a task that is already open does not move
    // it.
    if (!next || next == previous) {
        return false;
    }
    return *next == DialogStatus::open || *next == DialogStatus::executing;
}

void ConversationDerivedStateRun::moveConversationToTop(WriteContext& context, const QString& conversationId,
                                                        bool syncActivityMutation) const
{
    const std::optional<Conversation> latest = ConversationRepository::latestConversation(context.connection());
    const qint64 latestActivity = latest ? latest->lastActivityAt : 0;
    const qint64 now = clock_.nowMs();
    // With now at 1000, a latest activity of 900 gives 1000, while 1000 gives 1001 and 1500 gives
    // 1501, so the task does not tie with the one on top.
    const qint64 activityAt = latestActivity < now ? now : latestActivity + 1;
    conversations_.touchConversation(context, conversationId, syncActivityMutation, activityAt);
}

} // namespace quillory
