#pragma once

#include "application/workspace/task_actions/conversation_menu_task.h"
#include "domain/records/projects_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

enum class ConversationAction { pin, moveToProject, priority, changeStatus, markAllPrompts, rename, taskNotes, remove };

enum class ConversationSubmenu { project, priority, taskStatus, markAllPrompts };

// One row of the task menu's main list: exactly one of an action and a submenu.
struct ConversationMainMenuEntry {
    std::optional<ConversationAction> action;
    std::optional<ConversationSubmenu> submenu;
    QString label;

    bool operator==(const ConversationMainMenuEntry&) const = default;
};

// What the user picked in the task menu; only the value of its action is set.
struct ConversationMenuSelection {
    ConversationAction action = ConversationAction::pin;
    std::optional<QString> projectId;
    std::optional<int> priority;
    std::optional<QString> status;

    bool operator==(const ConversationMenuSelection&) const = default;
};

// One row of an open submenu: its label, what choosing it selects and whether it carries the
// check mark of the task's current value. Status rows also name their status for the dot.
struct ConversationSubmenuRow {
    QString label;
    ConversationMenuSelection selection;
    bool checked = false;
    std::optional<QString> status;
    std::optional<int> priority;
};

// What the task menu offers for one task, and which choices are worth writing.
class ConversationContextMenuModel {
public:
    ConversationContextMenuModel() = delete;

    // Pin (or Unpin), "Set all prompts to" for a task with prompts, then status, priority, notes,
    // rename, move and delete.
    static std::vector<ConversationMainMenuEntry> mainEntries(const ConversationMenuTask& task);
    // The position of the submenu's entry in the main list; none when the list has no such entry.
    static std::optional<int> entryIndexOf(const std::vector<ConversationMainMenuEntry>& entries,
                                           ConversationSubmenu submenu);
    static std::vector<ConversationSubmenuRow>
    submenuRows(ConversationSubmenu submenu, const ConversationMenuTask& task, const std::vector<Project>& projects);
    // A move, priority or status that the task already has changes nothing and is not run;
    // setting every prompt's status runs whatever the task's own status is.
    static bool changesSomething(const ConversationMenuSelection& selection, const ConversationMenuTask& task);
};

} // namespace quillory
