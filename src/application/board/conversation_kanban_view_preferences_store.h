#pragma once

#include "application/board/conversation_kanban_view_state.h"

namespace quillory {

// Where the board's view state is kept between runs.
class ConversationKanbanViewPreferencesStore {
public:
    virtual ~ConversationKanbanViewPreferencesStore() = default;

    // Never fails: nothing stored, or nothing usable, reads as the defaults.
    virtual ConversationKanbanViewState read() = 0;
    // Replaces the stored state; a failure of the underlying store reaches the caller.
    virtual void write(const ConversationKanbanViewState& state) = 0;
};

} // namespace quillory
