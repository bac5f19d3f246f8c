/*
 * These tests drive the sidebar's controls through a running application: grouping buttons,
 * project and status menus, task navigation, task creation, the finished days' menu and reveals.
 * ShownControls starts the application, optionally from seeded preferences, and gives access to
 * its widgets and controllers. Tests write task rows to the library, wait until the list model has
 * caught up, then act by mouse, key or sidebar command and check widgets, controllers and the
 * preferences file. Row counts include separators, and closed menus must be flushed before their
 * rows are looked up by name again.
 */
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/dropdown_row.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/sidebar_project_picker.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"
#include "presentation/workspace/sidebar/conversation_tile_delegate.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;
using Json = nlohmann::ordered_json;
using Library = testing::TaskRowsWriter;
using Role = SidebarEntryListModel::Role;

// A file that cannot be opened reads as empty bytes, the same result as an empty file.
QByteArray controlsFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exceptions are turned off for parsing, so empty or malformed text gives a discarded value. On
// that value contains() is false, while operator[] still throws.
Json storedPreferences(const QString& path)
{
    return Json::parse(controlsFileBytes(path).toStdString(), nullptr, false);
}

// Local time keeps the given hour on the named calendar day in whatever zone the machine runs. The
// day groups are checked by keys such as 2025-03-05, which a UTC time could shift to a
// neighbouring day.
qint64 localMs(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// A widget passed to deleteLater() can still be found by name until its DeferredDelete event is
// delivered. Delivering those events here keeps find() from returning a row of a menu that has
// already been closed.
void dropClosedControlMenus()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application is held by value, while app and sidebar only point into it and become invalid
// with it. Both may be null after construction, so a test checks sidebar before calling the
// accessors below, which dereference without checking.
struct ShownControls {
    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    WorkspaceSidebar* sidebar = nullptr;

    // The seed receives the path of the preferences file, letting a test write stored choices that
    // the application then starts with.
    explicit ShownControls(std::function<void(const QString&)> seed = {})
        : running(std::move(seed))
    {
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
        // Without a workspace the sidebar stays null as well, so one assertion on sidebar covers
        // both pointers.
        if (app) {
            sidebar = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"));
        }
    }

    WorkspaceScreenController& screen() { return app->controller(); }
    SidebarTaskListController& taskList() { return screen().taskList(); }
    SidebarControlsController& controls() { return screen().sidebarControls(); }
    ConversationEditorService& editor() { return screen().editor(); }
    SidebarTaskListView* list() { return sidebar->listView(); }
    // The search covers the whole window, so it also reaches controls outside the sidebar and
    // menus parented to the window. It returns null when nothing has that name and type.
    template <class T> T* find(const QString& name) { return running.window->findChild<T*>(name); }
    Json preferences() { return storedPreferences(running.preferencesPath()); }

    // The count is of model rows, not tasks: status and day separators count too. Two open tasks
    // and one finished task make six rows, namely two status separators, one day separator and
    // three tiles. The wait runs the event loop, which lets the list pick up rows just written to
    // the library.
    bool waitForRows(int count)
    {
        return QTest::qWaitFor([&] { return taskList().model().rowCount() == count; }, 20000);
    }
    std::optional<QString> selected() { return editor().session().selectedConversationId(); }
    // The selection is run to its end before returning, so a following command starts from this
    // task. A failed ASSERT leaves only this helper; the calling test carries on.
    void select(const QString& id)
    {
        testing::runToCompletion(editor().selectConversation(ConversationId(id)));
        ASSERT_EQ(selected(), id);
    }
    // Real key events go through the field, so the query takes the same path as a user's typing.
    // The keys add to whatever text is already there; call clearQuery() first for a fresh query.
    void typeQuery(const QString& text)
    {
        auto* field = find<QLineEdit>(QStringLiteral("workspaceSidebarSearchField"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Escape in the field is what ends the search. It may be sent when no query is entered, as the
    // navigation cases do after every step.
    void clearQuery()
    {
        auto* field = find<QLineEdit>(QStringLiteral("workspaceSidebarSearchField"));
        QTest::keyClick(field, Qt::Key_Escape);
    }
};

// --- Quick actions and their preferences ---

TEST(WorkspaceSidebarControlsTest, StatusGroupingTurnedOffIsStoredAndKeptAfterARestartButNotWhileSearching)
{
    // The bytes outlive the inner block so that the first application is completely gone before
    // the second one starts from them.
    QByteArray stored;
    {
        ShownControls shown;
        ASSERT_NE(shown.sidebar, nullptr);
        auto* button = shown.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionStatusGrouping"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), "Group tasks by status (On)");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(button->toolTip(), "Group tasks by status (Off)");
        EXPECT_FALSE(shown.controls().isStatusGroupingEnabled());
        // The button began at On, so the value written is false. The next steps depend on this
        // stored value to show that search leaves it alone.
        EXPECT_EQ(shown.preferences()["workspace.statusGrouping"], false);

        // While a query is entered the results' own grouping changes, and nothing is stored.
        shown.typeQuery(QStringLiteral("needle"));
        // Search mode must be in force before the next click, or that click would change the
        // list's own stored grouping. In search the same button goes from Off to On, while the
        // stored value remains false.
        ASSERT_TRUE(shown.screen().sidebar().quickActions().isSearchMode());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(button->toolTip(), "Group tasks by status (On)");
        QTest::mouseClick(shown.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionPriorityGrouping")),
                          Qt::LeftButton);
        EXPECT_EQ(shown.preferences()["workspace.statusGrouping"], false);
        EXPECT_FALSE(shown.preferences().contains("workspace.priorityGrouping"));

        // Clearing the query brings back the task list's own choice.
        shown.clearQuery();
        EXPECT_FALSE(shown.screen().sidebar().quickActions().isSearchMode());
        EXPECT_EQ(button->toolTip(), "Group tasks by status (Off)");
        // Copied after the search has ended, so the restart below also proves that no grouping
        // chosen for results slipped into the file.
        stored = controlsFileBytes(shown.running.preferencesPath());
    }
    ShownControls restarted([&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    });
    ASSERT_NE(restarted.sidebar, nullptr);
    EXPECT_FALSE(restarted.controls().isStatusGroupingEnabled());
    EXPECT_EQ(restarted.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionStatusGrouping"))->toolTip(),
              "Group tasks by status (Off)");
}

TEST(WorkspaceSidebarControlsTest, TheStoredGroupingOverridesTheSavedViewOfTheProject)
{
    // A saved view says status grouping on; the stored choice says off, and wins at start.
    ShownControls shown([](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            Json{{"workspace.statusGrouping", false}, {"workspace.priorityBadgeVisibility", false}}.dump().c_str());
    });
    ASSERT_NE(shown.sidebar, nullptr);
    EXPECT_FALSE(shown.controls().isStatusGroupingEnabled());
    // Badge visibility is seeded with the opposite of the usual assumption of a shown number, and
    // both the controller and the button's text must reflect it.
    EXPECT_FALSE(shown.controls().showPriorityBadges());
    EXPECT_EQ(shown.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionPriorityNumbers"))->toolTip(),
              "Show priority numbers (Off)");
}

// --- Project picker ---

QStringList menuEntryKeys(ShownControls& shown)
{
    // Rows are numbered from 0 without gaps, so the first missing number ends the list. Each key
    // is the object name of the row's view, not of the row. Rows of an earlier menu must have been
    // flushed, or they would be listed as well.
    QStringList keys;
    for (int index = 0;; ++index) {
        auto* row = shown.find<DropdownRow>(QStringLiteral("anchoredDropdownMenuRow-%1").arg(index));
        if (!row) {
            return keys;
        }
        keys.append(row->view()->objectName());
    }
}

TEST(WorkspaceSidebarControlsTest, ThePickerNamesTheProjectWithItsCountsAndStoresTheChoice)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, created_at,"
                               " updated_at) VALUES ('client', 'Client work', 'client work', 0, 1, 1)"));
    // Seven tasks go into the client project, three of them DONE, which gives the label "7/3"
    // below. The rejected one counts towards the seven but not towards the three.
    const char* statuses[] = {"OPEN", "DRAFT", "EXECUTING", "DONE", "DONE", "REJECTED", "DONE"};
    int n = 0;
    for (const char* status : statuses) {
        library.insert({QStringLiteral("c%1").arg(++n), status, 1000 + n, std::nullopt, n == 1, "client"});
    }
    // This task names no client project, so it must not raise the count of seven.
    library.insert({"elsewhere", "OPEN", 500});

    auto* picker = shown.find<SidebarProjectPicker>(QStringLiteral("workspaceProjectPicker"));
    ASSERT_NE(picker, nullptr);
    // The shortcut opens the menu on the current scope and, pressed again, closes it.
    shown.screen().sidebar().request(SidebarCommand::toggleProjectMenu);
    ASSERT_TRUE(picker->isMenuOpen());
    auto* focusedRow = qobject_cast<DropdownRow*>(QApplication::focusWidget());
    ASSERT_NE(focusedRow, nullptr);
    EXPECT_EQ(focusedRow->view()->objectName(), "workspaceProjectMenuItem-project_no_project");
    shown.screen().sidebar().request(SidebarCommand::toggleProjectMenu);
    EXPECT_FALSE(picker->isMenuOpen());
    // The menu just closed has rows with the same numbered names as the next one; flush them
    // before menuEntryKeys() reads the new menu.
    dropClosedControlMenus();

    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("workspaceProjectPickerPrimaryButton")), Qt::LeftButton);
    ASSERT_TRUE(picker->isMenuOpen());
    const QStringList keys = menuEntryKeys(shown);
    // Checked before mid(0, 2) so that a short menu fails here. Only the first two entries have a
    // fixed place; the projects are checked by presence alone.
    ASSERT_GE(keys.size(), 3);
    EXPECT_EQ(keys.mid(0, 2), (QStringList{"workspaceProjectMenuItem-create", "workspaceProjectMenuItem-all"}));
    EXPECT_TRUE(keys.contains("workspaceProjectMenuItem-client"));
    EXPECT_TRUE(keys.contains("workspaceProjectMenuItem-project_no_project"));

    // The object name belongs to the view inside the row, so the click is sent to its parent
    // widget.
    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("workspaceProjectMenuItem-client"))->parentWidget(),
                      Qt::LeftButton);
    // The choice reaches the file some time after the click, so the file is read again until it
    // shows up.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown.preferences()["workspace.selectedProjectFilter"] == "client"; }, 5000));
    EXPECT_EQ(shown.screen().projectFilter(), "client");
    EXPECT_EQ(picker->label(), "Client work (7/3)");

    // A project archived while selected stays selected under its own name.
    library.sql(QStringLiteral("UPDATE projects SET archived_at = 5 WHERE id = 'client'"));
    // The label is expected to keep its name, so there is no change to wait for. The fixed pause
    // gives the list of projects time to notice the archiving; checking at once could pass before
    // anything had happened.
    QTest::qWait(300);
    EXPECT_TRUE(picker->label().startsWith("Client work")) << picker->label().toStdString();
    EXPECT_EQ(shown.screen().projectFilter(), "client");

    dropClosedControlMenus();
    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("workspaceProjectPickerMenuButton")), Qt::LeftButton);
    ASSERT_TRUE(picker->isMenuOpen());
    // Archiving removes the project from the choices on offer even though it is still the current
    // filter.
    EXPECT_FALSE(menuEntryKeys(shown).contains("workspaceProjectMenuItem-client"));
    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("workspaceProjectMenuItem-all"))->parentWidget(),
                      Qt::LeftButton);
    // "All projects" is stored as the absence of the key, matching the empty optional in the
    // controller, so the wait is for the key to disappear.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown.preferences().contains("workspace.selectedProjectFilter"); }, 5000));
    EXPECT_EQ(shown.screen().projectFilter(), std::nullopt);
    EXPECT_EQ(picker->label(), "All projects");
}

// --- Status filter ---

TEST(WorkspaceSidebarControlsTest, TheStatusFilterMenuReportsEachChangeAndKeepsOneStatusSelected)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    auto* picker = shown.find<ConversationStatusFilterPicker>(QStringLiteral("workspaceQuickActionStatusFilterPicker"));
    auto* button = shown.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionStatusFilter"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(button->toolTip(), "Filter by task status");
    // Flushing first makes sure that later lookups by key hit the new menu. The click toggles, so
    // this opens the menu only when it is closed; the result tells whether it is open now.
    const auto open = [&] {
        dropClosedControlMenus();
        QTest::mouseClick(button, Qt::LeftButton);
        return picker->isMenuOpen();
    };
    // The control is looked up at each click because a reopened menu has new widgets. A failed
    // ASSERT here leaves only the lambda.
    const auto click = [&](const QString& key) {
        QWidget* control = shown.find<QWidget>(key);
        ASSERT_NE(control, nullptr) << key.toStdString();
        QTest::mouseClick(control, Qt::LeftButton);
    };

    ASSERT_TRUE(open());
    // A shortcut replaces the whole selection in one step and closes the menu, unlike the single
    // status rows used next.
    click(QStringLiteral("conversation-status-filter-shortcut-in-progress"));
    EXPECT_FALSE(picker->isMenuOpen());
    EXPECT_EQ(button->toolTip(), "Filter by task status (DRAFT, OPEN, EXECUTING)");
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(shown.controls().statusFilter().statuses(), (QStringList{"DRAFT", "OPEN", "EXECUTING"}));

    // Rows toggle one status each and leave the menu open; every change is in force at once.
    ASSERT_TRUE(open());
    // The selection starts as DRAFT, OPEN, EXECUTING. The first two clicks add DONE and REJECTED,
    // the other three remove the starting ones. Adding first matters: the selection never gets
    // down to one status, where a further removal would be refused.
    for (const char* status : {"DONE", "REJECTED", "DRAFT", "OPEN", "EXECUTING"}) {
        click(QStringLiteral("conversation-status-filter-item-") + status);
    }
    EXPECT_TRUE(picker->isMenuOpen());
    EXPECT_EQ(shown.controls().statusFilter().statuses(), (QStringList{"DONE", "REJECTED"}));
    // A shortcut is marked active only when its set equals the selection. DONE with REJECTED
    // matches "Completed"; "Done" alone does not, although DONE is selected.
    EXPECT_EQ(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-completed"))->accessibleName(),
              "Completed (active)");
    EXPECT_EQ(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-done"))->accessibleName(),
              "Done");

    // The last selected status cannot be removed: nothing changes and the menu stays.
    click(QStringLiteral("conversation-status-filter-item-REJECTED"));
    // Confirms that DONE is now the sole status, which the next click needs to test the refusal.
    ASSERT_EQ(shown.controls().statusFilter().statuses(), (QStringList{"DONE"}));
    click(QStringLiteral("conversation-status-filter-item-DONE"));
    EXPECT_EQ(shown.controls().statusFilter().statuses(), (QStringList{"DONE"}));
    EXPECT_TRUE(picker->isMenuOpen());
    EXPECT_EQ(button->toolTip(), "Filter by task status (DONE)");

    // "All" closes the menu; chosen again with every status selected it reports nothing.
    click(QStringLiteral("conversation-status-filter-shortcut-all"));
    EXPECT_FALSE(picker->isMenuOpen());
    EXPECT_EQ(button->toolTip(), "Filter by task status");
    ASSERT_TRUE(open());
    // The spy is attached after the earlier changes, so its count covers only the repeated choice
    // of "All".
    QSignalSpy reported(picker, &ConversationStatusFilterPicker::filterChanged);
    click(QStringLiteral("conversation-status-filter-shortcut-all"));
    EXPECT_FALSE(picker->isMenuOpen());
    EXPECT_EQ(reported.count(), 0);

    // The shortcut opens the menu with the focus on "All", and closes it.
    dropClosedControlMenus();
    // The menu closed by the previous choice is flushed above, so the focus check finds the "All"
    // entry of the newly opened menu.
    shown.screen().sidebar().request(SidebarCommand::toggleStatusFilterMenu);
    EXPECT_TRUE(picker->isMenuOpen());
    EXPECT_TRUE(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-all"))->hasFocus());
    shown.screen().sidebar().request(SidebarCommand::toggleStatusFilterMenu);
    EXPECT_FALSE(picker->isMenuOpen());
}

TEST(WorkspaceSidebarControlsTest, TheSearchResultsApplyTheirOwnFilterAndTheListGetsItsOwnBackAfterTheQuery)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    WorkspaceSearchService& search = shown.app->workspace().search();
    // Set before a query exists, so this filter belongs to the plain list. It is read back from
    // the search service, where the filter in force is visible.
    shown.controls().setStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    EXPECT_EQ(search.conversationStatusFilter().statuses(), (QStringList{"DONE"}));

    shown.typeQuery(QStringLiteral("needle"));
    // The results start with every status selected instead of inheriting DONE, so matches in other
    // statuses are not hidden by the list's filter.
    EXPECT_TRUE(search.conversationStatusFilter().areAllSelected());
    EXPECT_TRUE(shown.taskList().showsSearchResults());
    // A filter chosen for the results is theirs alone.
    shown.controls().setStatusFilter(ConversationStatusFilter::selected({QStringLiteral("OPEN")}));
    EXPECT_EQ(search.conversationStatusFilter().statuses(), (QStringList{"OPEN"}));

    shown.clearQuery();
    EXPECT_FALSE(shown.taskList().showsSearchResults());
    // DONE returns although OPEN was set last, because OPEN was kept for the results alone.
    EXPECT_EQ(search.conversationStatusFilter().statuses(), (QStringList{"DONE"}));
    EXPECT_EQ(shown.find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionStatusFilter"))->toolTip(),
              "Filter by task status (DONE)");
    // A query of spaces is no query.
    shown.typeQuery(QStringLiteral("   "));
    EXPECT_FALSE(shown.taskList().showsSearchResults());
    EXPECT_FALSE(shown.find<QWidget>(QStringLiteral("workspaceSearchClearButton"))->isVisible());
}

// --- Next and previous task ---

TEST(WorkspaceSidebarControlsTest, NextAndPreviousTaskStopAtTheEndsAndWhileTheListCannotBeFollowed)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.insert({"a", "OPEN", 3000});
    library.insert({"b", "OPEN", 2000});
    // A finished task needs a finish time to be placed under a day; it adds the Done separator,
    // the day separator and its own tile.
    library.insert({"c", "DONE", 1000, localMs(2025, 3, 5, 9)});
    // Open (2), a, b, Done (1), the day, c.
    ASSERT_TRUE(shown.waitForRows(6));

    // Each case selects its starting task, runs its preparation, then sends the command. The
    // preparation comes after the selection because a query or a collapsed group would alter the
    // list being selected from.
    struct Case {
        const char* name;
        QString from;
        SidebarCommand command;
        std::function<void()> before;
        QString expected;
    };
    const auto noop = [] {};
    const std::vector<Case> cases = {
        {"next", "a", SidebarCommand::selectConversationBelow, noop, "b"},
        {"next across a group", "b", SidebarCommand::selectConversationBelow, noop, "c"},
        {"previous", "c", SidebarCommand::selectConversationAbove, noop, "b"},
        {"next from the last does not wrap", "c", SidebarCommand::selectConversationBelow, noop, "c"},
        {"previous from the first does not wrap", "a", SidebarCommand::selectConversationAbove, noop, "a"},
        {"nothing while a query is entered", "a", SidebarCommand::selectConversationBelow,
         [&] { shown.typeQuery(QStringLiteral("b")); }, "a"},
        {"nothing from inside a collapsed group", "b", SidebarCommand::selectConversationBelow,
         [&] { shown.taskList().toggleStatusGroup(QStringLiteral("OPEN")); }, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.select(c.from);
        c.before();
        shown.screen().sidebar().request(c.command);
        // The wait ends early when the selection moves. In cases where it must stay put, running
        // out of the 400 ms is the expected outcome, so the result is ignored and the comparison
        // below decides.
        static_cast<void>(QTest::qWaitFor([&] { return shown.selected() != c.from; }, 400));
        EXPECT_EQ(shown.selected(), c.expected);
        // Back to a plain list for the next case.
        shown.clearQuery();
        // Toggling would collapse an open group, so it is done only when the preceding case left
        // the group collapsed.
        if (shown.screen().sidebar().quickActions().collapsedStatuses().contains("OPEN")) {
            shown.taskList().toggleStatusGroup(QStringLiteral("OPEN"));
        }
    }
}

// --- New task ---

TEST(WorkspaceSidebarControlsTest, ANewTaskKeepsTheDefaultTitleForABlankOneAndIsOpenedAndShownUnlessTheComposerHasFocus)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    // Enough tasks to overflow the viewport, which the scrolling checks need. Their last activity
    // times lie near 1000, so a newly created task sorts ahead of them.
    for (int i = 0; i < 60; ++i) {
        library.insert({QStringLiteral("old%1").arg(i), "OPEN", 1000 + i});
    }
    // One Open separator and sixty tiles.
    ASSERT_TRUE(shown.waitForRows(61));
    // Replaces the dialog with one that answers at once: a title of three spaces and priority 5.
    // No window appears that the test would have to operate.
    shown.controls().setNewTaskDialog([]() -> QCoro::Task<std::optional<NewTaskDialogResult>> {
        co_return NewTaskDialogResult{QStringLiteral("   "), 5};
    });
    SidebarTaskListView* list = shown.list();
    ASSERT_GT(list->maximumScrollOffset(), 0);
    ConversationRepository& conversations = shown.app->workspace().repositories().conversations;

    // From the list: the task opens and the list scrolls back to it.
    list->setScrollOffset(list->maximumScrollOffset());
    QTest::mouseClick(shown.sidebar->newTaskButton(), Qt::LeftButton);
    // Nothing was selected before, so the first selection to appear is the created task.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.selected().has_value(); }, 5000));
    const QString created = *shown.selected();
    ASSERT_TRUE(shown.waitForRows(62));
    const std::optional<Conversation> row = testing::runToCompletion(conversations.getById(created));
    ASSERT_TRUE(row.has_value());
    // The blank title is stored as null or empty, and the default title appears only in the
    // model's data. The row itself therefore never holds "Untitled task".
    EXPECT_EQ(row->title.value_or(QString()), QString());
    EXPECT_EQ(row->priority, 5);
    const int shownRow = shown.taskList().model().rowOfConversation(created);
    EXPECT_EQ(shown.taskList().model().index(shownRow).data(Role::TitleRole).toString(), "Untitled task");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isRowFullyVisible(shownRow); }, 2000));

    // From the composer: the task is added, and neither opened nor scrolled to.
    list->setScrollOffset(list->maximumScrollOffset());
    // Remembered before the click, since the offset must not move even though the list grows by
    // one row.
    const int offset = list->scrollOffset();
    // The focus is reported straight to the pane controller, so no composer widget has to take
    // real keyboard focus.
    shown.screen().pane().setComposerHasFocus(true);
    QTest::mouseClick(shown.sidebar->newTaskButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.waitForRows(63));
    // An unwanted opening or scroll could come after the row itself; the pause gives it time to
    // show before the checks.
    QTest::qWait(200);
    EXPECT_EQ(shown.selected(), created);
    EXPECT_EQ(list->scrollOffset(), offset);
    shown.screen().pane().setComposerHasFocus(false);
}

// --- The finished days' bulk menu ---

TEST(WorkspaceSidebarControlsTest, ARightClickOnTheDoneSeparatorOffersCollapseAllDatesAndNowhereElse)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.insert({"open", "OPEN", 5000});
    library.insert({"d1", "DONE", 4000, localMs(2025, 3, 5, 9)});
    library.insert({"d2", "DONE", 3000, localMs(2025, 3, 4, 9)});
    library.insert({"d3", "DONE", 2000, localMs(2025, 3, 4, 8)});
    // Open (1), open, Done (3), Mar 5, d1, Mar 4, d2, d3.
    ASSERT_TRUE(shown.waitForRows(8));
    SidebarTaskListView* list = shown.list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // Looked up on every call instead of kept, as each right click may create a menu and closing
    // destroys it.
    const auto menu = [&] { return shown.find<QWidget>(QStringLiteral("conversation-done-day-bulk-context-menu")); };
    const auto rightClick = [&](QPoint point) {
        dropClosedControlMenus();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, point);
    };
    // Closing with no value dismisses the menu without choosing an entry. The flush then makes
    // menu() return null, so a case that offers no menu cannot find the previous one.
    const auto closeMenu = [&] {
        if (QWidget* open = menu()) {
            AnchoredDropdownSurface::of(open)->close(std::nullopt);
        }
        dropClosedControlMenus();
    };

    // Row numbers follow the order listed above, counted from 0: the Done separator is 2, the Mar
    // 4 separator 5 and d2 is 6.
    struct Case {
        const char* name;
        int row;
        bool inGap;
        bool offersMenu;
    };
    const std::vector<Case> cases = {
        {"a task tile", 1, false, false},
        {"the open status separator", 0, false, false},
        {"a finished task's tile", 6, false, false},
        {"the gap between two finished tasks", 6, true, true},
        {"a day separator", 5, false, true},
        {"the Done separator", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect row = list->rowRect(c.row);
        // A row's rectangle includes the gap beneath its tile, so a point one pixel above the
        // bottom edge lies between d2 and d3, while the centre of the same row hits the tile.
        const QPoint point = c.inGap ? QPoint(row.center().x(), row.bottom() - 1) : row.center();
        rightClick(point);
        EXPECT_EQ(menu() != nullptr, c.offersMenu);
        if (c.offersMenu) {
            EXPECT_NE(shown.find<QWidget>(QStringLiteral("conversation-done-day-bulk-context-item-collapse-all")),
                      nullptr);
        }
        closeMenu();
    }

    // Collapse all dates collapses every day of the list.
    rightClick(list->rowRect(2).center());
    ASSERT_NE(menu(), nullptr);
    QTest::mouseClick(
        shown.find<QWidget>(QStringLiteral("conversation-done-day-bulk-context-item-collapse-all"))->parentWidget(),
        Qt::LeftButton);
    // Eight rows less the three finished tiles leave five: the Open separator, its task, the Done
    // separator and two day separators.
    ASSERT_TRUE(shown.waitForRows(5));
    QStringList collapsed = shown.screen().sidebar().quickActions().collapsedDoneDayKeys();
    // Sorted because the order in which collapsed days are kept does not matter here.
    collapsed.sort();
    EXPECT_EQ(collapsed, (QStringList{"2025-03-04", "2025-03-05"}));

    // With priority grouping on there are no day groups to collapse, and no menu.
    shown.controls().setPriorityGroupingEnabled(true);
    // The row count is read anew because priority grouping rearranges the list. Every row is
    // tried, separators as well as tiles.
    for (int row = 0; row < shown.taskList().model().rowCount(); ++row) {
        rightClick(list->rowRect(row).center());
        EXPECT_EQ(menu(), nullptr) << row;
        closeMenu();
    }
}

// --- Reveal ---

TEST(WorkspaceSidebarControlsTest, RevealingTheLastOfTenThousandTasksScrollsOnceWithoutMeasuringTheRowsBetween)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    // One recursive statement writes all the rows. Activity is 100000 - i, so task1 has 99999 and
    // comes first, while task10000 has 90000 and comes last.
    library.sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
        " INSERT INTO conversations (id, project_id, title, status, derived_title, preview_text, dialog_count,"
        " open_dialog_count, pinned, priority, created_at, updated_at, last_activity_at)"
        " SELECT 'task' || i, 'project_no_project', 'Task ' || i, 'OPEN', 'Task ' || i, '', 1, 0, 0, 3,"
        " 100000 - i, 100000 - i, 100000 - i FROM n"));
    ASSERT_TRUE(shown.waitForRows(10001));
    SidebarTaskListView* list = shown.list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // Lets the first layout and painting finish, so that they are not counted against the reveal.
    QTest::qWait(50);
    const int last = shown.taskList().model().rowOfConversation(QStringLiteral("task10000"));
    // Row 0 is the Open separator, which puts task i at row i. The task must also start out of
    // view, or no scroll would be needed.
    ASSERT_EQ(last, 10000);
    ASSERT_FALSE(list->isRowFullyVisible(last));

    // Both counters run on from startup, so the reveal's cost is the difference from these
    // readings. They must be taken before the reveal.
    const long long measured = list->extents().measuredTileCount();
    const long long painted = list->tileDelegate().paintedRowCount();
    QSignalSpy scrolls(list->verticalScrollBar(), &QScrollBar::valueChanged);
    shown.screen().sidebar().revealNavigatedConversation(QStringLiteral("task10000"));
    // Paints immediately, so the rows drawn after the scroll are in the counter before it is
    // compared.
    list->viewport()->repaint();
    QCoreApplication::processEvents();

    // A single change of the scroll bar means that the target offset was right at the first
    // attempt, without a later correction.
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_TRUE(list->isRowFullyVisible(last));
    EXPECT_FALSE(shown.screen().sidebar().pendingReveal().has_value());
    // An unchanged count shows that the offset was found without measuring any further tile.
    EXPECT_EQ(list->extents().measuredTileCount(), measured);
    // Only the rows now on screen were painted.
    const int rowsOnScreen = list->viewport()->height() / 30 + 2;
    EXPECT_LE(list->tileDelegate().paintedRowCount() - painted, rowsOnScreen);
}

TEST(WorkspaceSidebarControlsTest, TheOpenTaskIsFollowedIntoAnotherWorkingGroupButNotIntoTheFinishedOnes)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.insert({"moving", "EXECUTING", 9000});
    for (int i = 0; i < 60; ++i) {
        library.insert({QStringLiteral("open%1").arg(i), "OPEN", 1000 + i});
    }
    // Sixty open tasks, the executing one and a separator for each of the two groups.
    ASSERT_TRUE(shown.waitForRows(63));
    // The task has to be the open one, since the follow behaviour under test concerns the selected
    // task.
    shown.select(QStringLiteral("moving"));
    SidebarTaskListView* list = shown.list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    list->setScrollOffset(0);

    struct Case {
        const char* status;
        bool followed;
    };
    // The cases build on each other: the task goes from EXECUTING to DRAFT, then from DRAFT to
    // DONE.
    for (const Case& c : {Case{"DRAFT", true}, Case{"DONE", false}}) {
        SCOPED_TRACE(c.status);
        // Back to the top each time, so the scroll that followed the task into DRAFT cannot
        // influence the DONE case.
        list->setScrollOffset(0);
        library.sql(QStringLiteral("UPDATE conversations SET status = ? WHERE id = 'moving'"),
                    {SqlValue(QString::fromLatin1(c.status))});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int row = shown.taskList().model().rowOfConversation(QStringLiteral("moving"));
                // Both conditions are needed to know that the model has reloaded: the status is
                // the new one, and the task sits below the Open separator and its sixty tiles.
                return row > 60 && shown.taskList().model().index(row).data(Role::StatusRole).toString() == c.status;
            },
            5000));
        // A scroll may still be queued after the model has changed; let it happen before
        // visibility is checked.
        QCoreApplication::processEvents();
        const int row = shown.taskList().model().rowOfConversation(QStringLiteral("moving"));
        EXPECT_EQ(list->isRowFullyVisible(row), c.followed);
    }
}

TEST(WorkspaceSidebarControlsTest, ARevealThatMayExpandOpensTheCollapsedGroupsHidingTheTask)
{
    ShownControls shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.insert({"open", "OPEN", 5000});
    library.insert({"done", "DONE", 4000, localMs(2025, 3, 5, 9)});
    // Two status separators, one day separator and two tiles. Collapsing DONE hides the day
    // separator along with the task, which leaves three.
    ASSERT_TRUE(shown.waitForRows(5));
    shown.taskList().toggleStatusGroup(QStringLiteral("DONE"));
    ASSERT_TRUE(shown.waitForRows(3));

    // A navigation reveal cannot open the group: it is dropped after the next change of the list.
    shown.screen().sidebar().revealNavigatedConversation(QStringLiteral("done"));
    // The refresh provides the change of the list after which the reveal is given up, and the
    // group stays collapsed at three rows.
    shown.taskList().refresh();
    EXPECT_FALSE(shown.screen().sidebar().pendingReveal().has_value());
    EXPECT_EQ(shown.taskList().model().rowCount(), 3);

    // This kind of reveal reopens the group, bringing back the day separator and the task. Having
    // done so it leaves nothing pending, so later changes of the list do not scroll again.
    shown.screen().sidebar().revealExpandingConversation(QStringLiteral("done"));
    ASSERT_TRUE(shown.waitForRows(5));
    EXPECT_GE(shown.taskList().model().rowOfConversation(QStringLiteral("done")), 0);
    EXPECT_FALSE(shown.screen().sidebar().pendingReveal().has_value());
}

} // namespace
} // namespace quillory
