#pragma once

#include "application/board/conversation_kanban_view_state.h"

#include <memory>

namespace quillory {

class ConversationKanbanViewPreferencesStore;
class SingleShotTimer;
class TimerFactory;

// Holds the board's view state and saves it a short while after the last change, so that
// scrolling a column or typing in the board's search field costs one write. At start-up it adopts
// the stored state only while nothing has been updated yet: the user's change wins over it.
class ConversationKanbanViewStateController final {
public:
    static constexpr int defaultSaveDelayMs = 180;

    ConversationKanbanViewStateController(ConversationKanbanViewPreferencesStore& store, TimerFactory& timers,
                                          int saveDelayMs = defaultSaveDelayMs);
    ~ConversationKanbanViewStateController();
    ConversationKanbanViewStateController(const ConversationKanbanViewStateController&) = delete;
    ConversationKanbanViewStateController& operator=(const ConversationKanbanViewStateController&) = delete;

    const ConversationKanbanViewState& viewState() const { return viewState_; }
    bool hasPendingSave() const;

    // Takes `state` and (re)starts the save delay; false, with nothing scheduled, when it equals
    // the current state.
    bool update(ConversationKanbanViewState state);
    // Adopts the stored state unless an update came first; true when the state changed.
    bool restore();
    // Writes the current state now, also when nothing changed; a pending save is dropped. A
    // failing write reaches the caller.
    void flush();
    // The same for leaving the foreground and quitting, where nobody could take a failure: it is
    // logged, and the state stays in memory for the next write.
    void flushBestEffort();
    // Drops a pending save without writing it.
    void dispose();

private:
    void saveFromTimer();
    void writeLoggingFailure();

    ConversationKanbanViewPreferencesStore& store_;
    int saveDelayMs_;
    std::unique_ptr<SingleShotTimer> saveTimer_;
    ConversationKanbanViewState viewState_;
    bool hasLocalUpdate_ = false;
};

} // namespace quillory
