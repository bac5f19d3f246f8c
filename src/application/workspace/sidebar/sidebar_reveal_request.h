#pragma once

#include <QString>

namespace quillory {

// A request to scroll the task list to a task, or to the group of finished tasks, when the user
// reached it some other way than scrolling (a new task, next or previous task, navigation, all
// finished days collapsed at once). The list keeps one; a newer request replaces it.
struct SidebarRevealRequest {
    enum class Target {
        conversation,
        // The "DONE" group: its status separator, or its first day separator.
        completedGroup,
    };

    Target target = Target::conversation;
    QString conversationId;
    // Where the target lands in the viewport: 0 at the top, 1 at the bottom.
    double alignment = 0.12;
    // Nothing happens when the target is already fully in view.
    bool skipIfVisible = false;
    // A task hidden in a collapsed group opens its group (and day); otherwise such a request is
    // dropped.
    bool expandsCollapsedGroups = false;

    // A task just created from the sidebar, and a task reached by next/previous or navigation.
    static SidebarRevealRequest creation(const QString& conversationId)
    {
        return {Target::conversation, conversationId};
    }
    static SidebarRevealRequest navigation(const QString& conversationId)
    {
        return {Target::conversation, conversationId};
    }
    // A task opened from the tag search or the board, which may sit in a collapsed group.
    static SidebarRevealRequest expanding(const QString& conversationId)
    {
        return {Target::conversation, conversationId, 0.12, false, true};
    }
    // The open task moved by an autosave: nothing happens while it is still in view.
    static SidebarRevealRequest activityBump(const QString& conversationId)
    {
        return {Target::conversation, conversationId, 0.12, true, false};
    }
    static SidebarRevealRequest completedGroup() { return {Target::completedGroup, QString(), 0.12, true, false}; }

    friend bool operator==(const SidebarRevealRequest&, const SidebarRevealRequest&) = default;
};

} // namespace quillory
