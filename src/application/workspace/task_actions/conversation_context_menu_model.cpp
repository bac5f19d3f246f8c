/*
 * Builds the task menu from a task's current values and decides whether a pick is worth running.
 * The functions are static and work from their arguments alone: mainEntries() gives the top level,
 * submenuRows() fills one submenu with rows that each carry a complete selection, and
 * changesSomething() compares such a selection with the task.
 */
#include "application/workspace/task_actions/conversation_context_menu_model.h"

#include "core/conversation_priority.h"
#include "core/dialog_status.h"

namespace quillory {

std::vector<ConversationMainMenuEntry> ConversationContextMenuModel::mainEntries(const ConversationMenuTask& task)
{
    using Action = ConversationAction;
    using Submenu = ConversationSubmenu;
    std::vector<ConversationMainMenuEntry> entries;
    // Both labels carry the same pin action; the pinned flag changes the wording only.
    entries.push_back({Action::pin, std::nullopt, task.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin")});
    // This optional entry shifts those after it: "Change status" is at index 2 for a task with
    // prompts and at index 1 without. entryIndexOf() therefore searches the list instead of
    // relying on fixed positions.
    if (task.dialogCount >= 1) {
        entries.push_back({std::nullopt, Submenu::markAllPrompts, QStringLiteral("Set all prompts to")});
    }
    entries.push_back({std::nullopt, Submenu::taskStatus, QStringLiteral("Change status")});
    entries.push_back({std::nullopt, Submenu::priority, QStringLiteral("Priority")});
    entries.push_back({Action::taskNotes, std::nullopt, QStringLiteral("Task notes")});
    entries.push_back({Action::rename, std::nullopt, QStringLiteral("Rename")});
    entries.push_back({std::nullopt, Submenu::project, QStringLiteral("Move to project")});
    entries.push_back({Action::remove, std::nullopt, QStringLiteral("Delete")});
    return entries;
}

std::optional<int> ConversationContextMenuModel::entryIndexOf(const std::vector<ConversationMainMenuEntry>& entries,
                                                              ConversationSubmenu submenu)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // An action entry has an empty submenu, which compares unequal to any submenu value, so
        // such entries are passed over.
        if (entries[index].submenu == submenu) {
            return int(index);
        }
    }
    return std::nullopt;
}

std::vector<ConversationSubmenuRow> ConversationContextMenuModel::submenuRows(ConversationSubmenu submenu,
                                                                              const ConversationMenuTask& task,
                                                                              const std::vector<Project>& projects)
{
    std::vector<ConversationSubmenuRow> rows;
    switch (submenu) {
    case ConversationSubmenu::project:
        // Rows follow the order of the given projects, and an empty list gives an empty submenu.
        // If no project matches the task's projectId, no row is checked.
        for (const Project& project : projects) {
            rows.push_back({.label = project.name,
                            .selection = {.action = ConversationAction::moveToProject, .projectId = project.id},
                            .checked = project.id == task.projectId});
        }
        break;
    case ConversationSubmenu::priority:
        // Both bounds are included. A task priority outside them leaves every row unchecked.
        for (int priority = ConversationPriority::kMinimum; priority <= ConversationPriority::kMaximum; ++priority) {
            rows.push_back({.label = QString::number(priority),
                            .selection = {.action = ConversationAction::priority, .priority = priority},
                            .checked = priority == task.priority,
                            .priority = priority});
        }
        break;
    case ConversationSubmenu::taskStatus:
    case ConversationSubmenu::markAllPrompts: {
        // The two status submenus list the same rows with the same check mark and differ only in
        // the action, which tells a later reader of the selection whether the task or its prompts
        // are meant.
        const ConversationAction action = submenu == ConversationSubmenu::taskStatus
                                              ? ConversationAction::changeStatus
                                              : ConversationAction::markAllPrompts;
        // Both show the task's own status: its prompts may each have another.
        for (const QString& status : DialogStatus::canonicalOrder()) {
            rows.push_back({.label = status,
                            .selection = {.action = action, .status = status},
                            .checked = status == task.status,
                            .status = status});
        }
        break;
    }
    }
    return rows;
}

bool ConversationContextMenuModel::changesSomething(const ConversationMenuSelection& selection,
                                                    const ConversationMenuTask& task)
{
    switch (selection.action) {
    case ConversationAction::moveToProject:
        // The has_value() test guards the dereference and makes a selection without its value
        // count as no change. The priority and status cases work alike: picking priority 3 for a
        // task at 3 gives false, picking 4 gives true.
        return selection.projectId.has_value() && *selection.projectId != task.projectId;
    case ConversationAction::priority:
        return selection.priority.has_value() && *selection.priority != task.priority;
    case ConversationAction::changeStatus:
        return selection.status.has_value() && *selection.status != task.status;
    case ConversationAction::markAllPrompts:
        return selection.status.has_value();
    // These actions carry no value to compare with the task, so they count as a change whatever
    // its state.
    case ConversationAction::pin:
    case ConversationAction::rename:
    case ConversationAction::taskNotes:
    case ConversationAction::remove:
        return true;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum. With no
    // default label, a compiler can warn when a new action is not handled in the switch.
    return false;
}

} // namespace quillory
