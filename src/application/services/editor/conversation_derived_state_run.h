#pragma once

#include "application/services/conversation_upkeep/conversation_status_upkeep.h"
#include "application/services/editor/conversation_derived_state_options.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quillory {

class ConversationRepository;
class DialogRepository;
class WriteContext;

// The wrapper every prompt edit of the editor runs in: the edit, then the upkeep of its task
// (derived status, summary, activity time and the move to the top of recent activity), so that
// they commit together.
//
// Held through a shared pointer: the jobs it issues keep it alive on the database worker.
class ConversationDerivedStateRun : public std::enable_shared_from_this<ConversationDerivedStateRun> {
public:
    ConversationDerivedStateRun(AppDatabase& database, ConversationRepository& conversations, DialogRepository& dialogs,
                                IdGenerator& ids, const Clock& clock);

    // Runs `action` and the task's upkeep; answers the action's result.
    template <class T>
    QCoro::Task<T> run(const QString& conversationId, std::function<T(WriteContext&)> action,
                       const ConversationDerivedStateOptions& options = {});

    // The upkeep alone, inside the caller's transaction.
    void refreshDerivedState(WriteContext& context, const QString& conversationId,
                             const ConversationDerivedStateOptions& options) const;

    // A task moves up when its status turns to "OPEN" or "EXECUTING", never when it turns to
    // "DRAFT", "DONE" or "REJECTED".
    static bool shouldMoveConversationToTop(const std::optional<QString>& previous, const std::optional<QString>& next);

    // Gives the task an activity time after every other task's: now, or one past the latest
    // activity when that lies in the future.
    void moveConversationToTop(WriteContext& context, const QString& conversationId, bool syncActivityMutation) const;

private:
    template <class T>
    static QCoro::Task<T> runActionThenDerive(std::shared_ptr<const ConversationDerivedStateRun> self,
                                              QString conversationId, std::function<T(WriteContext&)> action,
                                              ConversationDerivedStateOptions options);
    static QCoro::Task<void> discardResult(QCoro::Task<bool> task);

    AppDatabase& database_;
    ConversationRepository& conversations_;
    ConversationStatusUpkeep statusUpkeep_;
    const Clock& clock_;
};

template <class T>
QCoro::Task<T> ConversationDerivedStateRun::run(const QString& conversationId, std::function<T(WriteContext&)> action,
                                                const ConversationDerivedStateOptions& options)
{
    std::shared_ptr<const ConversationDerivedStateRun> self = shared_from_this();
    if (!options.runActionInTransaction) {
        if constexpr (std::is_void_v<T>) {
            std::function<bool(WriteContext&)> returning = [action = std::move(action)](WriteContext& context) {
                action(context);
                return true;
            };
            return discardResult(
                runActionThenDerive<bool>(std::move(self), conversationId, std::move(returning), options));
        } else {
            return runActionThenDerive<T>(std::move(self), conversationId, std::move(action), options);
        }
    }
    return database_.write<T>([self, conversationId, action = std::move(action), options](WriteContext& context) -> T {
        if constexpr (std::is_void_v<T>) {
            action(context);
            self->refreshDerivedState(context, conversationId, options);
        } else {
            T result = action(context);
            self->refreshDerivedState(context, conversationId, options);
            return result;
        }
    });
}

// The action commits on its own; the upkeep follows in a job of its own (a job is always one
// transaction, also for the summary-only upkeep).
template <class T>
QCoro::Task<T> ConversationDerivedStateRun::runActionThenDerive(std::shared_ptr<const ConversationDerivedStateRun> self,
                                                                QString conversationId,
                                                                std::function<T(WriteContext&)> action,
                                                                ConversationDerivedStateOptions options)
{
    QCoro::Task<T> actionTask = self->database_.template write<T>(std::move(action));
    T result = co_await std::move(actionTask);
    std::function<void(WriteContext&)> upkeep = [self, conversationId, options](WriteContext& context) {
        self->refreshDerivedState(context, conversationId, options);
    };
    QCoro::Task<void> upkeepTask = self->database_.template write<void>(std::move(upkeep));
    co_await std::move(upkeepTask);
    co_return result;
}

} // namespace quillory
