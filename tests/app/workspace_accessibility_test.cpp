#include "app/accessible_tree.h"
#include "app/running_app.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/toast/app_toast_controller.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::AccessibleTree;
using testing::ShownWorkspace;

// The workspace on a small library, read and driven only through the interfaces a screen
// reader's bridge sees: nothing is clicked or typed, every step is an accessible action.
class WorkspaceAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(workspace.app, nullptr);
        testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());
    }
    void TearDown() override { AppToastController::instance().clear(); }

    AccessibleTree tree() const { return AccessibleTree(workspace.running.window.get()); }

    // Waits until a showing interface matches; null when none did in time.
    QAccessibleInterface* waitFor(const std::function<bool(QAccessibleInterface*)>& matches) const
    {
        QAccessibleInterface* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = tree().findShowing(matches);
                return found != nullptr;
            },
            10000);
        return found;
    }

    QAccessibleInterface* waitForList(const QString& name) const
    {
        return waitFor([&](QAccessibleInterface* iface) {
            return iface->role() == QAccessible::List && iface->text(QAccessible::Name) == name;
        });
    }

    // Waits until the list has an item whose name starts with `prefix`.
    static QAccessibleInterface* waitForItem(QAccessibleInterface* list, const QString& prefix)
    {
        QAccessibleInterface* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = AccessibleTree::childNamed(list, [&](const QString& name) { return name.startsWith(prefix); });
                return found != nullptr;
            },
            10000);
        return found;
    }

    QJsonObject storedPreferences() const
    {
        QFile file(workspace.running.preferencesPath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    ShownWorkspace workspace{1280};
};

bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::PopupMenu:
    case QAccessible::Notification:
        return true;
    default:
        return false;
    }
}

// Every control a screen reader finds showing has a role and a name it can speak.
QStringList unnamedControls(const AccessibleTree& tree)
{
    QStringList unnamed;
    tree.forEachShowing([&](QAccessibleInterface* iface) {
        if (isControl(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << AccessibleTree::pathOf(iface);
        }
    });
    return unnamed;
}

TEST_F(WorkspaceAccessibilityTest, AScreenReaderReadsTheTasksOpensOneAndReadsItsPrompts)
{
    QAccessibleInterface* tasks = waitForList("Tasks");
    ASSERT_NE(tasks, nullptr);
    QAccessibleInterface* release = waitForItem(tasks, "Write the release notes, ");
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->role(), QAccessible::ListItem);
    EXPECT_NE(waitForItem(tasks, "Triage the bugs, "), nullptr);
    EXPECT_FALSE(release->state().selected);

    AccessibleTree::press(release);
    QAccessibleInterface* timeline = waitForList("Prompt timeline");
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(waitForItem(timeline, "OPEN, prompt 1, Summarise the changelog"), nullptr);
    EXPECT_NE(waitForItem(timeline, "DONE, prompt 2, List the breaking changes"), nullptr);
    EXPECT_TRUE(release->state().selected);
    // The chosen task is the list's current row, where a screen reader coming back to the list lands.
    auto* list = qobject_cast<QAbstractItemView*>(tasks->object());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return list->currentIndex().data(SidebarEntryListModel::SelectedRole).toBool(); }, 5000));

    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST_F(WorkspaceAccessibilityTest, TextSetThroughTheInterfaceSearchesAsTypingWould)
{
    ASSERT_NE(waitForItem(waitForList("Tasks"), "Triage the bugs, "), nullptr);
    QAccessibleInterface* field = waitFor([](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::EditableText && iface->object() != nullptr &&
               iface->object()->objectName() == "workspaceSidebarSearchField";
    });
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), "Search tasks and snippets");
    field->setText(QAccessible::Value, "release");
    // The results replace the task list as they do under typing.
    QAccessibleInterface* results = waitFor([](QAccessibleInterface* iface) {
        return iface->object() != nullptr && iface->object()->objectName() == "workspaceSidebarSearchResults";
    });
    EXPECT_NE(results, nullptr) << "the search did not run";
    EXPECT_EQ(workspace.app->workspace().search().queryText(), "release");

    // A hit reads as its task and the text that matched; pressing it opens the task.
    QAccessibleInterface* hits = waitForList("Search results");
    ASSERT_NE(hits, nullptr);
    QAccessibleInterface* hit = waitForItem(hits, "Write the release notes, ");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->role(), QAccessible::ListItem);
    AccessibleTree::press(hit);
    QAccessibleInterface* timeline = waitForList("Prompt timeline");
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(waitForItem(timeline, "DONE, prompt 2, List the breaking changes"), nullptr);
    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST_F(WorkspaceAccessibilityTest, TheDrawerHidesTheWindowBehindItAndItsSwitchesStoreTheirSetting)
{
    QAccessibleInterface* tasks = waitForList("Tasks");
    ASSERT_NE(tasks, nullptr);
    workspace.press(Qt::Key_U, Qt::ControlModifier);

    QAccessibleInterface* toggle = waitFor([](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::CheckBox && iface->text(QAccessible::Name) == "Task content previews";
    });
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(tree().findShowing([&](QAccessibleInterface* iface) { return iface == tasks; }) == nullptr)
        << "the task list is still read under the drawer";
    EXPECT_TRUE(tasks->state().invisible);
    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();

    const bool before = toggle->state().checked;
    AccessibleTree::act(toggle, QAccessibleActionInterface::toggleAction());
    // The drawer is rebuilt from the stored settings: the switch read again shows the change.
    QAccessibleInterface* after = waitFor([&](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::CheckBox && iface->text(QAccessible::Name) == "Task content previews" &&
               iface->state().checked != before;
    });
    EXPECT_NE(after, nullptr);
    const QString key = "workspace.showConversationDescriptions";
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPreferences().contains(key); }, 5000)) << "nothing stored";

    workspace.press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks->state().invisible; }, 5000));
}

TEST_F(WorkspaceAccessibilityTest, TheStatusFilterOpensAsAMenuOfCheckableItems)
{
    ASSERT_NE(waitForList("Tasks"), nullptr);
    QAccessibleInterface* filter = waitFor([](QAccessibleInterface* iface) {
        return iface->object() != nullptr && iface->object()->objectName() == "workspaceQuickActionStatusFilter";
    });
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->text(QAccessible::Name).isEmpty());
    AccessibleTree::press(filter);
    QAccessibleInterface* menu =
        waitFor([](QAccessibleInterface* iface) { return iface->role() == QAccessible::PopupMenu; });
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* open = waitFor([](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::MenuItem && iface->object() != nullptr &&
               iface->object()->objectName() == "conversation-status-filter-item-OPEN";
    });
    if (open == nullptr) {
        tree().forEachShowing([](QAccessibleInterface* iface) { qWarning() << AccessibleTree::pathOf(iface); });
    }
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->state().checkable);
    const bool before = open->state().checked;
    AccessibleTree::act(open, QAccessibleActionInterface::toggleAction());
    EXPECT_NE(open->state().checked, before);
    EXPECT_FALSE(open->text(QAccessible::Name).isEmpty());
}

} // namespace
} // namespace quillory
