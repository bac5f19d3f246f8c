/*
 * Pins down the context menu of a task without any user interface: the main entries for a given
 * task, the rows of each submenu with their check marks, and whether a choice is worth writing.
 * The entries depend on the number of prompts and the pinned flag, and the submenus mark the
 * task's present value. A chosen row carries a selection, the same type that changesSomething()
 * compares with the task to drop choices that would leave it as it is.
 */
#include "application/workspace/task_actions/conversation_context_menu_model.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Action = ConversationAction;
using Submenu = ConversationSubmenu;

// The fixed values are what the tests below count as current: project p1, status OPEN and priority
// 2. Changing one here changes which rows are checked and which choices have no effect.
ConversationMenuTask task(qint64 prompts, bool pinned = false)
{
    return ConversationMenuTask{.id = QStringLiteral("t1"),
                                .projectId = QStringLiteral("p1"),
                                .status = QStringLiteral("OPEN"),
                                .title = QStringLiteral("Write report"),
                                .pinned = pinned,
                                .priority = 2,
                                .dialogCount = prompts};
}

// Keeps the order of the entries, so comparing the labels also checks where each one stands.
QStringList labels(const std::vector<ConversationMainMenuEntry>& entries)
{
    QStringList result;
    for (const ConversationMainMenuEntry& entry : entries) {
        result.append(entry.label);
    }
    return result;
}

Project project(const QString& id, const QString& name)
{
    Project row;
    row.id = id;
    row.name = name;
    return row;
}

// With no prompts, the entry that sets them all is left out and not merely disabled, which moves
// the later entries up by one. The second case also covers the label of a pinned task.
TEST(ConversationContextMenuModelTest, ATaskWithoutPromptsHasNoEntryForItsPrompts)
{
    EXPECT_EQ(labels(ConversationContextMenuModel::mainEntries(task(0))),
              (QStringList{"Pin", "Change status", "Priority", "Task notes", "Rename", "Move to project", "Delete"}));
    EXPECT_EQ(labels(ConversationContextMenuModel::mainEntries(task(2, true))),
              (QStringList{"Unpin", "Set all prompts to", "Change status", "Priority", "Task notes", "Rename",
                           "Move to project", "Delete"}));
}

TEST(ConversationContextMenuModelTest, EachEntryHasExactlyOneOfActionAndSubmenu)
{
    for (const ConversationMainMenuEntry& entry : ConversationContextMenuModel::mainEntries(task(1))) {
        // Comparing the two flags for inequality is an exclusive or: it fails when both are set
        // and when neither is.
        EXPECT_NE(entry.action.has_value(), entry.submenu.has_value()) << entry.label.toStdString();
    }
}

// An index holds only for the list it was looked up in. Priority is at 2 without prompts; with
// them, the extra entry at 1 pushes the project entry from 5 to 6.
TEST(ConversationContextMenuModelTest, FindsTheEntryOfASubmenuOnlyWhereItIsListed)
{
    const auto withoutPrompts = ConversationContextMenuModel::mainEntries(task(0));
    EXPECT_EQ(ConversationContextMenuModel::entryIndexOf(withoutPrompts, Submenu::markAllPrompts), std::nullopt);
    EXPECT_EQ(ConversationContextMenuModel::entryIndexOf(withoutPrompts, Submenu::priority), 2);
    const auto withPrompts = ConversationContextMenuModel::mainEntries(task(1));
    EXPECT_EQ(ConversationContextMenuModel::entryIndexOf(withPrompts, Submenu::project), 6);
}

TEST(ConversationContextMenuModelTest, SubmenusCheckTheTasksCurrentValue)
{
    const std::vector<Project> projects{project("p0", "[No project]"), project("p1", "Work")};
    const auto projectRows = ConversationContextMenuModel::submenuRows(Submenu::project, task(1), projects);
    // Stops the test on a wrong size, as the lines below index into the rows.
    ASSERT_EQ(projectRows.size(), 2U);
    EXPECT_FALSE(projectRows[0].checked);
    EXPECT_TRUE(projectRows[1].checked);
    // The row carries the project's id and not only its name, since the id is what a move needs.
    EXPECT_EQ(projectRows[0].selection.projectId, QStringLiteral("p0"));

    const auto priorities = ConversationContextMenuModel::submenuRows(Submenu::priority, task(1), projects);
    ASSERT_EQ(priorities.size(), 5U);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(priorities[index].label, QString::number(index + 1));
        // The rows run from 1 to 5, so index 1 is priority 2, the only one to be checked.
        EXPECT_EQ(priorities[index].checked, index + 1 == 2);
    }

    // The prompts' submenu checks the task's own status too, and picks the other action.
    for (const Submenu submenu : {Submenu::taskStatus, Submenu::markAllPrompts}) {
        const auto rows = ConversationContextMenuModel::submenuRows(submenu, task(1), projects);
        QStringList shown;
        for (const ConversationSubmenuRow& row : rows) {
            shown.append(row.label);
            EXPECT_EQ(row.checked, row.label == QStringLiteral("OPEN"));
            EXPECT_EQ(row.selection.action,
                      submenu == Submenu::taskStatus ? Action::changeStatus : Action::markAllPrompts);
        }
        // A fixed order, the same in both submenus.
        EXPECT_EQ(shown, (QStringList{"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}));
    }
    // The project rows come solely from the list passed in, so an empty list gives no rows, even
    // though the task has a project.
    EXPECT_TRUE(ConversationContextMenuModel::submenuRows(Submenu::project, task(1), {}).empty());
}

// Choosing the present project, priority or status again must not cause a write, nor must a move
// that names no project. Pin, rename, notes and delete carry no value to compare and always run.
TEST(ConversationContextMenuModelTest, WritesOnlyChoicesThatChangeTheTask)
{
    struct Case {
        const char* name;
        ConversationMenuSelection selection;
        bool runs;
    };
    const Case cases[] = {
        {"same project", {.action = Action::moveToProject, .projectId = QStringLiteral("p1")}, false},
        {"other project", {.action = Action::moveToProject, .projectId = QStringLiteral("p2")}, true},
        {"no project", {.action = Action::moveToProject}, false},
        {"same priority", {.action = Action::priority, .priority = 2}, false},
        {"other priority", {.action = Action::priority, .priority = 4}, true},
        {"same status", {.action = Action::changeStatus, .status = QStringLiteral("OPEN")}, false},
        {"other status", {.action = Action::changeStatus, .status = QStringLiteral("DONE")}, true},
        // Its prompts may have other statuses than the task shows.
        {"all prompts to the task's status",
         {.action = Action::markAllPrompts, .status = QStringLiteral("OPEN")},
         true},
        {"pin", {.action = Action::pin}, true},
        {"rename", {.action = Action::rename}, true},
        {"notes", {.action = Action::taskNotes}, true},
        {"delete", {.action = Action::remove}, true},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(ConversationContextMenuModel::changesSomething(item.selection, task(1)), item.runs) << item.name;
    }
}

} // namespace
} // namespace quillory
