/*
 * Holds the board's state in memory and delays its writes with a single-shot timer. Each accepted
 * update replaces the state and restarts the timer; a save writes whatever is current when it
 * runs, not the state that started the delay. An accepted update also blocks restore from then on,
 * so restore belongs before the first one.
 */
#include "application/board/conversation_kanban_view_state_controller.h"

#include "application/board/conversation_kanban_view_preferences_store.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/timer_factory.h"

#include <exception>

namespace quillory {

// The timer's callback captures `this`, and the store is held by reference, so the store must
// outlive the controller.
ConversationKanbanViewStateController::ConversationKanbanViewStateController(
    ConversationKanbanViewPreferencesStore& store, TimerFactory& timers, int saveDelayMs)
    : store_(store)
    , saveDelayMs_(saveDelayMs)
    , saveTimer_(timers.createSingleShot([this] { saveFromTimer(); }))
{
}

ConversationKanbanViewStateController::~ConversationKanbanViewStateController()
{
    dispose();
}

bool ConversationKanbanViewStateController::hasPendingSave() const
{
    return saveTimer_->isActive();
}

bool ConversationKanbanViewStateController::update(ConversationKanbanViewState state)
{
    if (state == viewState_) {
        return false;
    }
    // Set only after the equality check, so an update that changes nothing does not block a later
    // restore.
    hasLocalUpdate_ = true;
    viewState_ = std::move(state);
    // With a delay of 180 ms, updates at 0, 100 and 200 ms lead to one write at about 380 ms.
    saveTimer_->start(saveDelayMs_);
    return true;
}

bool ConversationKanbanViewStateController::restore()
{
    ConversationKanbanViewState stored = store_.read();
    if (hasLocalUpdate_ || stored == viewState_) {
        return false;
    }
    viewState_ = std::move(stored);
    return true;
}

void ConversationKanbanViewStateController::flush()
{
    // Stopping comes before the write, so when the write throws no save is left pending.
    saveTimer_->stop();
    store_.write(viewState_);
}

void ConversationKanbanViewStateController::flushBestEffort()
{
    saveTimer_->stop();
    writeLoggingFailure();
}

void ConversationKanbanViewStateController::dispose()
{
    saveTimer_->stop();
}

void ConversationKanbanViewStateController::saveFromTimer()
{
    writeLoggingFailure();
}

void ConversationKanbanViewStateController::writeLoggingFailure()
{
    // Nobody waits for a delayed save; the state stays in memory for the next one to write.
    try {
        store_.write(viewState_);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("board view state could not be saved"),
                                      QStringLiteral("preferences"), LogDetails::object(),
                                      exceptionText(std::current_exception()));
    }
}

} // namespace quillory
