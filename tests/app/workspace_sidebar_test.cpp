/*
 * Drives a running app's sidebar and checks what a user would see in it: row order, empty and
 * failed states, scrolling, taps and title hints. Tests start from a `ShownSidebar`, write tasks
 * into the app's own database through `Library`, and wait until the list model has picked the rows
 * up before they read the view. From there they act through mouse clicks, wheel events, controller
 * calls or raw SQL. Changes that arrive through the event loop are awaited with `QTest::qWaitFor`,
 * while a check without a wait demands that the effect is there as soon as the call returns.
 */
#include "app/application_scope.h"
#include "app/running_app.h"
#include "app/shown_text_contrast.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_drawer_preferences.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/project_repository.h"
#include "presentation/widgets/overflow_text_hover_hint.h"
#include "presentation/workspace/controls/sidebar_header.h"
#include "presentation/workspace/controls/workspace_full_text_search_field.h"
#include "presentation/workspace/sidebar/conversation_tile_delegate.h"
#include "presentation/workspace/sidebar/sidebar_task_list_empty_state.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/model_signal_log.h"
#include "support/run_to_completion.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using Role = SidebarEntryListModel::Role;
using testing::Task;
using Library = testing::TaskRowsWriter;

// Takes the wall clock of the machine's own time zone, so a task finished at 9:00 on March 5 falls
// under the header "Mar 5, 2025" wherever the tests run.
qint64 sidebarLocalMs(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// Reads the display text of the rows from top to bottom, so separators such as "Open (1)" and task
// tiles end up in one list and a single comparison covers both grouping and order.
QStringList shownRows(const SidebarEntryListModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.append(model.index(row).data().toString());
    }
    return rows;
}

// Owns the running app and keeps plain pointers into its widget tree, which are usable only while
// `running` lives. `sidebar` is looked up only when `app` was found, so a test that asserts
// `sidebar` is not null has also proved `app`, which the methods below use unchecked.
struct ShownSidebar {
    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    WorkspaceSidebar* sidebar = nullptr;

    ShownSidebar()
    {
        // Gives the tests a common starting size, since how much of the list fits, and so how far
        // it scrolls, follows from the window's height.
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
        if (app) {
            sidebar = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"));
        }
    }
    SidebarTaskListController& taskList() { return app->controller().taskList(); }
    // Counts separators as well as tiles: one open task makes two rows, "Open (1)" and the task
    // itself. Events are processed while waiting, which lets the database reads reach the model;
    // after ten seconds without a match the result is false.
    bool waitForRows(int count)
    {
        return QTest::qWaitFor([&] { return taskList().model().rowCount() == count; }, 10000);
    }
};

TEST(WorkspaceSidebarTest, ListsPinnedTasksFirstThenStatusGroupsWithCompletedTasksByDay)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    // Activity falls by a second from one task to the next, so the expected order of the groups
    // has to be told apart from plain recency: "rejected" is more recent than "blocked", but the
    // pinned task is the oldest of all and still comes first.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    library.insert({"exec", "EXECUTING", now - 1000});
    library.insert({"open", "OPEN", now - 2000});
    library.insert({"draft", "DRAFT", now - 3000});
    // doneA has the later activity but was finished at 9:00, doneB at 17:00. The expected list
    // puts doneB first, so within a day the completion time decides and not the activity.
    library.insert({"doneA", "DONE", now - 4000, sidebarLocalMs(2025, 3, 5, 9)});
    library.insert({"doneB", "DONE", now - 5000, sidebarLocalMs(2025, 3, 5, 17)});
    library.insert({"doneC", "DONE", now - 6000, sidebarLocalMs(2025, 3, 4, 12)});
    library.insert({"rejected", "REJECTED", now - 7000});
    library.insert({"blocked", "BLOCKED", now - 8000});
    library.insert({"pinned", "OPEN", now - 9000, std::nullopt, true});
    // Nine tasks, six status separators (Executing, Open, Draft, Done, Rejected, Blocked) and two
    // day separators make 17 rows.
    ASSERT_TRUE(shown.waitForRows(17)) << shownRows(shown.taskList().model()).join(", ").toStdString();

    const SidebarEntryListModel& model = shown.taskList().model();
    // The pinned task is open too, yet the group below reads "Open (1)": a pinned task is neither
    // repeated in its status group nor counted there.
    EXPECT_EQ(shownRows(model),
              (QStringList{"pinned", "Executing (1)", "exec", "Open (1)", "open", "Draft (1)", "draft", "Done (3)",
                           "Mar 5, 2025 (2)", "doneB", "doneA", "Mar 4, 2025 (1)", "doneC", "Rejected (1)", "rejected",
                           "Blocked (1)", "blocked"}));
    EXPECT_EQ(model.index(0).data(Role::ViewKeysRole).toStringList(),
              (QStringList{"conversation-tile-status-dot-pinned", "conversation-pin-button-pinned"}));

    // The list's length is the rows' exact heights and its padding.
    SidebarTaskListView* view = shown.sidebar->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    EXPECT_EQ(view->maximumScrollOffset(),
              std::max(0, view->extents().totalExtent() + 16 - view->viewport()->height()));
    EXPECT_EQ(view->extents().entryExtent(1), 38);

    // A click on a separator collapses its group and keeps its count.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(7).center());
    ASSERT_TRUE(shown.waitForRows(12));
    EXPECT_EQ(model.index(7).data().toString(), "Done (3)");
    EXPECT_TRUE(model.index(7).data(Role::CollapsedRole).toBool());
}

TEST(WorkspaceSidebarTest, AnEmptyListSaysWhetherTheProjectHasNoTasksOrTheFilterHidesThem)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    SidebarTaskListEmptyState* empty = shown.sidebar->emptyState();
    // No task has been written at this point, so the empty state has to appear by itself once the
    // first read has found nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    EXPECT_EQ(empty->title(), "No tasks yet");
    EXPECT_EQ(empty->hint(), "Start a compact workspace and Quillory will keep every draft in SQLite.");

    Library library(*shown.app);
    library.insert({"open", "OPEN", 1000});
    ASSERT_TRUE(shown.waitForRows(2));
    EXPECT_FALSE(empty->isVisible());

    SidebarController& handle = shown.app->controller().sidebar();
    // The one task is open, so a filter on DONE hides it although the project isn't empty. The
    // checks follow `refresh()` without a wait, so it has to apply the filter and update the empty
    // state before it returns.
    handle.quickActions().setCurrentStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    shown.taskList().refresh();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), "No DONE tasks");
    EXPECT_EQ(empty->hint(), "Show all statuses to reveal the rest of the list.");
    // With a single status the title can name it; with two it falls back to a general wording.
    handle.quickActions().setCurrentStatusFilter(
        ConversationStatusFilter::selected({QStringLiteral("DONE"), QStringLiteral("DRAFT")}));
    shown.taskList().refresh();
    EXPECT_EQ(empty->title(), "No tasks match the selected statuses");
}

// A list that cannot be read is no empty project: it says so with the reason and tries again,
// and "Try again" reads it at once.
TEST(WorkspaceSidebarTest, AListThatCannotBeReadSaysWhyAndShowsItsTasksOnceAReadWorks)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    const QString work =
        testing::runToCompletion(shown.app->workspace().repositories().projects.createProject(QStringLiteral("Work")));
    Library library(*shown.app);
    // Stored before the table is renamed, so the project really holds a task while the list can't
    // be read, and showing "No tasks yet" would be wrong.
    library.insert(Task{.id = "report", .status = "OPEN", .activity = 1000, .project = work, .title = "Report"});
    // Renames the table instead of dropping it, so that its rows survive and the second call, with
    // the names swapped, makes the read work again.
    const auto renameSyncTable = [&](const char* from, const char* to) {
        testing::runToCompletion(
            shown.app->workspace().storage().database().write<void>([from, to](WriteContext& context) {
                context.connection().executeScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
            }));
    };
    // The list reads the sync table for tasks on their way out; without it the read fails.
    renameSyncTable("entity_sync_meta", "entity_sync_meta_away");
    // Selecting the project comes after the rename, because this is what makes the list read the
    // project's tasks while the table is missing.
    testing::runToCompletion(shown.app->controller().selectProject(work));

    SidebarTaskListEmptyState* empty = shown.sidebar->emptyState();
    // Visibility alone isn't enough, since an ordinary empty list shows the same widget; the kind
    // tells a failed read apart from one that found nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return empty->isVisible() && empty->kind() == SidebarTaskListEmptyState::Kind::loadFailed; }, 5000))
        << empty->title().toStdString();
    EXPECT_EQ(empty->title(), "Could not load the tasks");
    // The hint carries the database's own reason, recognised here by the name of the missing
    // table.
    EXPECT_TRUE(empty->hint().contains("entity_sync_meta")) << empty->hint().toStdString();
    EXPECT_TRUE(empty->hint().endsWith("Quillory keeps trying to read them.")) << empty->hint().toStdString();
    auto* retry = empty->findChild<QPushButton*>(QStringLiteral("workspaceSidebarEmptyStateRetryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    // The reason reads in a dark theme too.
    shown.running.app->scope().theme().selectTheme(AppThemeId::neon);
    // Contrast is measured from what is on screen, so the new theme has to have arrived before the
    // hint's colours are compared.
    ASSERT_TRUE(testing::waitForThemeArrival(shown.running.window.get()));
    auto* hint = empty->findChild<QLabel*>(QStringLiteral("workspaceSidebarEmptyStateHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_GE(testing::shownTextContrast(shown.running.window.get(), hint), 4.5);

    // The table must be back before the click, or the new read would fail for the same reason as
    // the first.
    renameSyncTable("entity_sync_meta_away", "entity_sync_meta");
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(shown.waitForRows(2));
    EXPECT_FALSE(empty->isVisible());
    // A successful read also has to clear the stored failure, not just hide its message.
    EXPECT_EQ(shown.taskList().loadFailure(), std::nullopt);
}

TEST(WorkspaceSidebarTest, TilesNameConflictCopiesAndTheProjectOfEveryTaskWhenAllProjectsAreShown)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    // The project has an archive time set, and its task is expected to show "Unknown project"
    // rather than "Old".
    library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, created_at,"
                               " updated_at, archived_at) VALUES ('old', 'Old', 'old', 0, 1, 1, 5)"));
    library.insert({"copy", "OPEN", 3000, std::nullopt, false, "project_no_project", {}, QStringLiteral("Laptop")});
    library.insert({"archived", "OPEN", 2000, std::nullopt, false, "old"});
    // An empty filter means all projects. The two tasks belong to different projects but share a
    // status, which gives three rows: one "Open" separator and two tiles.
    shown.taskList().setProjectFilter(std::nullopt);
    ASSERT_TRUE(shown.waitForRows(3));
    const SidebarEntryListModel& model = shown.taskList().model();
    const int copy = model.rowOfConversation("copy");
    const int archived = model.rowOfConversation("archived");
    // A negative row would mean that the task isn't listed, and the role checks below would then
    // read from an invalid index.
    ASSERT_GE(copy, 0);
    ASSERT_GE(archived, 0);
    EXPECT_EQ(model.index(copy).data(Role::ConflictCopyLabelRole).toString(), "Conflict copy from Laptop");
    EXPECT_EQ(model.index(copy).data(Role::ProjectNameRole).toString(), "[No project]");
    EXPECT_EQ(model.index(archived).data(Role::ProjectNameRole).toString(), "Unknown project");
}

TEST(WorkspaceSidebarTest, TypingAndNotesLeaveTheListInPlaceWhileAStatusChangeMovesTheTile)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    for (int i = 0; i < 30; ++i) {
        // Pads the number to two digits, t00 to t29, and lowers the activity by one each time, so
        // t00 is the newest and t05 stands at row 6, after the separator and five tiles.
        library.insert({QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), "OPEN", 100000 - i});
    }
    ASSERT_TRUE(shown.waitForRows(31));
    SidebarTaskListView* view = shown.sidebar->listView();
    // The offset of 200 set next is only reachable once the list is laid out and longer than its
    // viewport by more than that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && view->maximumScrollOffset() > 200; }, 2000));
    view->setScrollOffset(200);
    SidebarEntryListModel& model = shown.taskList().model();
    const QStringList before = shownRows(model);
    // Attached after the first load, so it records nothing but the signals caused by the updates
    // below.
    testing::ModelSignalLog log(model);

    library.sql(QStringLiteral("UPDATE conversations SET preview_text = 'typed words', open_dialog_count = 2,"
                               " task_notes = 'notes' WHERE id = 't05'"));
    // Waiting for the new preview text proves that the update has reached the model; checking at
    // once could pass merely because nothing had happened yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.index(model.rowOfConversation("t05")).data(Role::PreviewTextRole) == "typed words"; },
        5000));
    EXPECT_EQ(shownRows(model), before);
    EXPECT_EQ(view->scrollOffset(), 200);
    // Only the tile whose preview changed redraws.
    EXPECT_EQ(log.inserts + log.removes + log.moves + log.resets + log.layoutChanges, 0);
    const int row = model.rowOfConversation("t05");
    // A changed range may be reported more than once, but each has to begin and end at t05's row;
    // a range over the whole list would fail here.
    for (const auto& [first, last] : log.changedRows) {
        EXPECT_EQ(first, row);
        EXPECT_EQ(last, row);
    }

    library.sql(QStringLiteral("UPDATE conversations SET status = 'EXECUTING' WHERE id = 't05'"));
    // The new "Executing (1)" separator takes row 0, so t05 moves from row 6 to row 1, above the
    // tasks that are still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("t05") == 1; }, 5000));
    EXPECT_EQ(model.index(0).data().toString(), "Executing (1)");
}

TEST(WorkspaceSidebarTest, ASidebarLowerThan420PixelsScrollsItsHeaderOnItsOwn)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    QScrollArea* header = shown.sidebar->headerScroll();
    // The height the header asks for when nothing limits it. While the scroll area has exactly
    // this height there is nothing to scroll, hence the maximum of 0.
    const int natural = shown.sidebar->header()->sizeHint().height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->height() == natural; }, 2000));
    EXPECT_EQ(header->verticalScrollBar()->maximum(), 0);

    shown.running.window->resize(1280, 380);
    // Layout follows a resize through the event loop, so the sidebar's height is awaited first and
    // then the header's, which depends on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.sidebar->height() < WorkspaceSidebar::kCrampedHeight; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->height() < natural; }, 2000));
    EXPECT_GT(header->verticalScrollBar()->maximum(), 0) << "the rest of the header is scrolled to";
    EXPECT_GT(shown.sidebar->listView()->height(), 0);

    shown.running.window->resize(1280, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->height() == natural; }, 2000));
}

// A tap on the sidebar's empty space starts a new prompt in the selected task; a second tap, with
// that draft not yet written, lets the task go and keeps the back and forward history.
TEST(WorkspaceSidebarTest, ATapOnEmptySpaceStartsANewPromptThenLetsTheTaskGo)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    library.insert({"task", "OPEN", QDateTime::currentMSecsSinceEpoch()});
    // Gives the task one stored prompt, so that opening the task has a persisted dialog to land on
    // and the unsaved draft made later can be told apart from it.
    library.sql(QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, draft_text,"
                               " plain_text_search_body, sort_order, created_at, updated_at)"
                               " VALUES ('stored', 'task', 'OPEN', 0, 'Stored text', 'Stored text', 1, 1, 1)"));
    ASSERT_TRUE(shown.waitForRows(2));
    WorkspaceScreenController& screen = shown.app->controller();
    PromptSession& session = screen.editor().session();
    screen.openConversation(QStringLiteral("task"));
    // The context can be null while the task is loading, so it is tested before it is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.context() && session.context()->dialogId == "stored" && session.context()->isPersisted; },
        10000));

    SidebarTaskListView* view = shown.sidebar->listView();
    // Ten pixels above the viewport's lower edge. The two rows sit at the top, so this point lies
    // on no tile or separator.
    const QPoint below(view->viewport()->width() / 2, view->viewport()->height() - 10);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
    // The first tap replaces the stored dialog with one that isn't persisted, while the task stays
    // selected. The second tap needs exactly this state, so it must not come earlier.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.context() && session.context()->dialogId != "stored" && !session.context()->isPersisted; },
        5000));
    EXPECT_EQ(session.selectedConversationId(), "task");

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.selectedConversationId().has_value(); }, 5000));
    // Letting the task go adds no entry and removes none, so going back can still lead to it.
    EXPECT_EQ(screen.navigationHistory().entries(), QStringList{"task"});
}

// A title cut off by the tile's width shows whole in a bubble half a second after the pointer
// comes to rest on it, and goes when the pointer leaves; a title that fits never shows one, and
// a pointer that leaves before the half second leaves nothing behind.
TEST(WorkspaceSidebarTest, ACutOffTitleShowsWholeHalfASecondAfterThePointerRestsOnIt)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // About 230 characters, far too wide for a tile. The tags check that the bubble shows the
    // title as plain characters and doesn't read it as markup.
    const QString longTitle = QStringLiteral("Migrate <b>every</b> billing report ").repeated(6) + "to the new ledger";
    library.insert({.id = "long", .status = "OPEN", .activity = now, .title = longTitle});
    library.insert({.id = "short", .status = "OPEN", .activity = now - 1000, .title = "Fits"});
    ASSERT_TRUE(shown.waitForRows(3));
    SidebarTaskListView* view = shown.sidebar->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && view->viewport()->width() > 100; }, 2000));
    const SidebarEntryListModel& model = shown.taskList().model();
    // Asks the delegate where it draws the title instead of assuming a position, and works the row
    // out anew on every call. The point is in viewport coordinates, as the mouse moves need.
    const auto titleCentre = [&](const char* id) {
        const QModelIndex index = model.index(model.rowOfConversation(id));
        return view->tileDelegate().titleRect(view->rowRect(index.row()), index).center();
    };
    const OverflowTextHoverHint& hint = view->titleHint();

    // Started before the pointer moves, so the time measured covers the whole rest on the title.
    QElapsedTimer rested;
    rested.start();
    QTest::mouseMove(view->viewport(), titleCentre("long"));
    EXPECT_EQ(hint.bubble(), nullptr) << "not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.bubble() != nullptr; }, 3000));
    EXPECT_GE(rested.elapsed(), OverflowTextHoverHint::kDelayMs);
    EXPECT_EQ(hint.bubble()->text(), longTitle) << "whole, and as typed";
    // Both sides are in screen coordinates: the bubble's lower edge has to lie above the middle of
    // the title.
    EXPECT_LT(hint.bubble()->geometry().bottom(), view->viewport()->mapToGlobal(titleCentre("long")).y())
        << "above the title, which stays in sight";

    // Checked without a wait: the bubble has to be gone as part of handling the move.
    QTest::mouseMove(view->viewport(), titleCentre("short"));
    EXPECT_EQ(hint.bubble(), nullptr);
    // Waits 200 ms beyond the delay, so a hint that was wrongly scheduled would have had time to
    // appear.
    QTest::qWait(OverflowTextHoverHint::kDelayMs + 200);
    EXPECT_EQ(hint.bubble(), nullptr) << "a title that fits shows none";

    // Leaves after 100 ms, well within the delay, then waits past it to show that the pending hint
    // was cancelled.
    QTest::mouseMove(view->viewport(), titleCentre("long"));
    QTest::qWait(100);
    QTest::mouseMove(view->viewport(), titleCentre("short"));
    QTest::qWait(OverflowTextHoverHint::kDelayMs + 200);
    EXPECT_EQ(hint.bubble(), nullptr) << "left before the half second";
}

// With "Pin top header section" off the header heads the list's scrolled column: scrolling the
// list takes it out of sight, the wheel over it scrolls the list, the search shortcut brings the
// field back into view, and switching the setting on again fixes it above the list.
TEST(WorkspaceSidebarTest, AnUnpinnedHeaderScrollsAwayWithTheList)
{
    ShownSidebar shown;
    ASSERT_NE(shown.sidebar, nullptr);
    Library library(*shown.app);
    for (int i = 0; i < 40; ++i) {
        library.insert({QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), "OPEN", 100000 - i});
    }
    ASSERT_TRUE(shown.waitForRows(41));
    WorkspaceScreenController& screen = shown.app->controller();
    SidebarTaskListView* view = shown.sidebar->listView();
    QWidget* header = shown.sidebar->scrollingHeader();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && view->maximumScrollOffset() > 300; }, 2000));
    // Kept for the last check, where pinning the header again has to bring the list back to
    // exactly this height.
    const int pinnedListTop = view->mapTo(shown.sidebar, QPoint(0, 0)).y();
    EXPECT_GT(pinnedListTop, 100) << "pinned, the list starts below the header";
    EXPECT_FALSE(header->isVisible());

    screen.setDrawerSwitch(&WorkspaceDrawerPreferences::pinSidebarHeader, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->isVisible(); }, 2000));
    EXPECT_FALSE(shown.sidebar->headerScroll()->isVisible());
    // The same header widget moves into the scrolled column, so there is no second copy whose
    // state could differ.
    EXPECT_TRUE(header->isAncestorOf(shown.sidebar->header()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->mapTo(shown.sidebar, QPoint(0, 0)).y() == 0; }, 2000));
    const int height = header->height();
    EXPECT_GT(height, 100);
    EXPECT_EQ(header->y(), 0);
    EXPECT_GE(view->rowRect(0).top(), height) << "the first tile below the header";

    // The header's position is the negated scroll offset: 40 pixels down puts its top at -40, and
    // the first tile moves up by the same amount.
    view->setScrollOffset(40);
    EXPECT_EQ(header->y(), -40);
    EXPECT_GE(view->rowRect(0).top(), header->geometry().bottom()) << "header and tiles move together";
    // At this offset the header's top is at -(height + 200), so its lower edge ends about 200
    // pixels above the view.
    view->setScrollOffset(height + 200);
    EXPECT_LT(header->geometry().bottom(), 0) << "out of sight";

    // A positive angle of 120 is one notch away from the user, which lowers the offset. The event
    // goes straight to the header, so it doesn't matter that the header is scrolled out of sight.
    QWheelEvent up(QPointF(20, 20), header->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    const int beforeWheel = view->scrollOffset();
    QCoreApplication::sendEvent(header, &up);
    EXPECT_LT(view->scrollOffset(), beforeWheel) << "the wheel over the header scrolls the list";

    // The wheel has moved the list, so the header is put out of sight again. The window must be
    // active too, because a widget gets keyboard focus only in an active window.
    view->setScrollOffset(height + 200);
    shown.running.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.running.window.get()));
    screen.sidebar().request(SidebarCommand::focusSearchField);
    WorkspaceFullTextSearchField* field = shown.sidebar->header()->searchField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }, 2000));
    EXPECT_GE(field->mapTo(shown.sidebar, QPoint(0, 0)).y(), 0) << "the focused field is back in view";

    screen.setDrawerSwitch(&WorkspaceDrawerPreferences::pinSidebarHeader, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.sidebar->headerScroll()->isVisible(); }, 2000));
    EXPECT_FALSE(header->isVisible());
    // A pinned header no longer takes up space in the column, so the rows start at the top of the
    // list again.
    EXPECT_EQ(view->leadingExtent(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->mapTo(shown.sidebar, QPoint(0, 0)).y() == pinnedListTop; }, 2000));
}

} // namespace
} // namespace quillory
