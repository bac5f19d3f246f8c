#pragma once

#include <QWidget>

namespace quillory {

class ConversationStatusFilterPicker;
class SidebarControlsController;
class SidebarQuickActionButton;
class WorkspaceWork;

// The row of quick actions under the project picker, in equally wide slots: the status filter,
// grouping by status, grouping by priority, priority numbers, the kanban board, and "Copy initial snippets"
// while any snippet is marked for new tasks. Each toggle's tooltip names its state, "Group tasks
// by status (On)". It shows the mode in force (task list or search results) and hands every
// change to the sidebar's controls.
class SidebarQuickActionRow final : public QWidget {
    Q_OBJECT

public:
    // Copying the initial snippets runs as `work`, which the workspace waits for before it goes.
    SidebarQuickActionRow(SidebarControlsController& controls, WorkspaceWork& work, QWidget* parent = nullptr);

    ConversationStatusFilterPicker* statusFilterPicker() const { return statusFilter_; }
    // Copies the snippets marked for new tasks and says so in a toast (the button and its
    // shortcut); nothing without snippets to copy.
    void copyInitialSnippets();

signals:
    // The "Kanban board" button: the workspace shows its board.
    void kanbanBoardRequested();

private:
    void sync();
    void syncInitialSnippets();

    SidebarControlsController& controls_;
    WorkspaceWork& work_;
    ConversationStatusFilterPicker* statusFilter_;
    SidebarQuickActionButton* statusGrouping_;
    SidebarQuickActionButton* priorityGrouping_;
    SidebarQuickActionButton* priorityNumbers_;
    SidebarQuickActionButton* kanbanBoard_;
    SidebarQuickActionButton* copyInitialSnippets_;
};

} // namespace quillory
