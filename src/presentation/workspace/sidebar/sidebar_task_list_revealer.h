#pragma once

#include "application/workspace/sidebar/selected_conversation_reveal_tracker.h"

#include <QObject>

namespace quillory {

class ConversationEditorService;
class SidebarController;
class SidebarTaskListController;
class SidebarTaskListView;

// Carries out the sidebar handle's reveal requests on the task list: finds the target's row,
// opens the collapsed group that hides it when the request allows, and jumps the list once to the
// offset that puts the row at the request's alignment. The offset is arithmetic on the rows'
// exact extents, so no row between the current position and the target is laid out or painted.
//
// A target that is not listed waits for the list's next change (a new task reaches the list a
// moment after it is created); when it is still not listed then, the request is dropped.
class SidebarTaskListRevealer final : public QObject {
    Q_OBJECT

public:
    SidebarTaskListRevealer(SidebarController& handle, SidebarTaskListController& taskList, SidebarTaskListView& view,
                            const ConversationEditorService& editor, QObject* parent = nullptr);

    // Tries the pending request now; the sidebar calls it when it comes on screen.
    void applyPendingReveal();

private:
    void handleListChanged();
    // The list does not rebuild when another task is opened, so the tracker takes it from here.
    void trackOpenTask();
    int targetRow() const;
    // The open task as the rebuilt list shows it, for the tracker.
    std::optional<SelectedConversationRevealTracker::Listed> listedOpenTask() const;

    SidebarController& handle_;
    SidebarTaskListController& taskList_;
    SidebarTaskListView& view_;
    const ConversationEditorService& editor_;
    SelectedConversationRevealTracker tracker_;
    // The pending request has already waited for one change of the list.
    bool waitedForList_ = false;
};

} // namespace quillory
