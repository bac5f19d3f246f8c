#pragma once

namespace quillory {

// What the board on screen does for the workspace's keyboard commands.
class ConversationKanbanBoardCommands {
public:
    virtual ~ConversationKanbanBoardCommands() = default;

    virtual void focusSearchField() = 0;
    virtual bool isSearchFieldFocused() const = 0;
    virtual void toggleGroupingMode() = 0;
    virtual void toggleOrderMode() = 0;
    virtual void toggleStatusFilterMenu() = 0;
    virtual void toggleProjectMenu() = 0;
    virtual void expandAllGroups() = 0;
    virtual void collapseAllGroups() = 0;
};

// The workspace's handle on the board: the board attaches itself while it is shown, and every
// command given while none is attached does nothing.
class ConversationKanbanBoardController final {
public:
    void attach(ConversationKanbanBoardCommands& board) { board_ = &board; }
    // Only the board that is attached lets go.
    void detach(const ConversationKanbanBoardCommands& board)
    {
        if (board_ == &board) {
            board_ = nullptr;
        }
    }
    bool isAttached() const { return board_ != nullptr; }

    void focusSearchField() { run(&ConversationKanbanBoardCommands::focusSearchField); }
    bool isSearchFieldFocused() const { return board_ != nullptr && board_->isSearchFieldFocused(); }
    void toggleGroupingMode() { run(&ConversationKanbanBoardCommands::toggleGroupingMode); }
    void toggleOrderMode() { run(&ConversationKanbanBoardCommands::toggleOrderMode); }
    void toggleStatusFilterMenu() { run(&ConversationKanbanBoardCommands::toggleStatusFilterMenu); }
    void toggleProjectMenu() { run(&ConversationKanbanBoardCommands::toggleProjectMenu); }
    void expandAllGroups() { run(&ConversationKanbanBoardCommands::expandAllGroups); }
    void collapseAllGroups() { run(&ConversationKanbanBoardCommands::collapseAllGroups); }

private:
    void run(void (ConversationKanbanBoardCommands::*command)())
    {
        if (board_ != nullptr) {
            (board_->*command)();
        }
    }

    ConversationKanbanBoardCommands* board_ = nullptr;
};

} // namespace quillory
