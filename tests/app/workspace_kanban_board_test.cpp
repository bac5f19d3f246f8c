/*
 * Runs the kanban board inside a real application window and checks it through clicks, keys,
 * accessibility data, the library's database and the saved preferences. ShownBoard starts the app,
 * fills the library with a fixed set of tasks and finds widgets by object name; the counts the
 * tests expect follow from that set. Changes written to the library reach the board
 * asynchronously, so results are waited for. Closed menus and boards are deleted later by the
 * event loop, and have to be flushed before a widget of the same name is looked up again. Two
 * layout tests use the columns area and the toolbar alone.
 */
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/time_utils.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/dropdown_row.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/kanban/kanban_column.h"
#include "presentation/kanban/kanban_column_list_view.h"
#include "presentation/kanban/kanban_column_model.h"
#include "presentation/kanban/kanban_columns_area.h"
#include "presentation/kanban/kanban_hover_hint.h"
#include "presentation/kanban/kanban_project_picker.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_toolbar.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/menus/conversation_context_menu.h"
#include "presentation/shared/row_hover_fade.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;
using Json = nlohmann::ordered_json;
using Library = testing::TaskRowsWriter;

// A file that cannot be opened gives empty bytes. The callers parse without exceptions, so that
// ends in a failed check for the missing key and not in a throw.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the deletions queued by deleteLater. Until then a closed menu or board is still a child of
// the window, and a lookup by name could return it instead of the new one.
void dropClosedMenus()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pointer resting on a point of a widget, as the window system reports it.
void movePointer(QWidget* widget, const QPoint& at)
{
    // Sends the event straight to the widget, so the handler has run when this returns. The
    // system's real pointer does not move.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The row of a task's card in a column's list, -1 when the column does not show it.
int cardRow(KanbanColumnListView* list, const QString& conversationId)
{
    // The cast is unchecked: it holds as long as a column's list is given a KanbanColumnModel.
    const auto& model = static_cast<const KanbanColumnModel&>(*list->model());
    for (int row = 0; row < model.rowCount(); ++row) {
        // The kind is tested first because a column also has rows that are not cards, such as day
        // separators, and only a card's summary may be read here.
        if (model.row(row).kind == ConversationKanbanColumnRow::Kind::card &&
            model.row(row).summary->id == conversationId) {
            return row;
        }
    }
    return -1;
}

// One running app with its window, and shortcuts to the parts the tests touch. The pointer to the
// workspace is null when none came up, so each test checks it before calling anything else. The
// finders return null for a widget that does not exist at that moment, and look it up afresh on
// every call.
struct ShownBoard {
    RunningApp running;
    WorkspaceScopedApp* app = nullptr;

    // The function is handed on to the running app, which calls it with the path of the
    // preferences file, so a test can put saved state there for the app to load.
    explicit ShownBoard(std::function<void(const QString&)> seed = {})
        : running(std::move(seed))
    {
        // The window gets a fixed size so that layouts do not depend on the platform's default.
        // Tests that need the columns to scroll make it narrower.
        running.window->resize(1400, 900);
        app = running.shownWorkspace();
    }

    WorkspaceScreenController& screen() { return app->controller(); }
    template <class T> T* find(const QString& name) { return running.window->findChild<T*>(name); }
    ConversationKanbanBoard* board() { return find<ConversationKanbanBoard>(QStringLiteral("workspaceKanbanBoard")); }
    QString summary() { return find<QLabel>(QStringLiteral("workspaceKanbanSummary"))->text(); }
    QLineEdit* searchField() { return find<QLineEdit>(QStringLiteral("workspaceKanbanSearchField")); }
    // Null when the board has no such column. The id is a status under status grouping, or for
    // example "priority-3" under priority grouping.
    KanbanColumnListView* list(const QString& columnId)
    {
        return find<KanbanColumnListView>(QStringLiteral("kanbanColumnList-") + columnId);
    }

    // The texts of one column of a query on the library.
    QStringList texts(const QString& sql)
    {
        // The query text is copied into the reader, which runs through the database's own
        // scheduling while this call waits for the result.
        return testing::runToCompletion(
            app->workspace().storage().database().read<QStringList>([sql](SqliteConnection& connection) {
                QStringList texts;
                for (const auto& row : connection.query(sql)) {
                    // The first column must hold text: std::get throws for a number or a NULL.
                    texts << std::get<QString>(row.at(0));
                }
                return texts;
            }));
    }

    // Thirteen tasks in all: twelve in project Alpha and one, "shipped", in no project. Totals
    // such as "12 tasks · Alpha" and "13 tasks" come from here, so a change to this set changes
    // what many tests expect.
    void seed()
    {
        Library library(*app);
        library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project,"
                                   " created_at, updated_at) VALUES ('alpha', 'Alpha', 'alpha', 0, 1, 1)"));
        // Even numbers are DRAFT and odd ones OPEN, six of each. The first three are titled
        // "Release step": a0 and a2 are DRAFT, a1 is OPEN, so a search for them spans two columns.
        for (int n = 0; n < 12; ++n) {
            library.insert(
                Task{.id = QStringLiteral("a%1").arg(n),
                     .status = n % 2 == 0 ? "DRAFT" : "OPEN",
                     .activity = 1000 + n,
                     .project = "alpha",
                     .title = n < 3 ? QStringLiteral("Release step %1").arg(n) : QStringLiteral("Chore %1").arg(n)});
        }
        library.insert(Task{.id = "shipped", .status = "DONE", .activity = 500, .title = "Shipped"});
        // The sidebar's rows show that the app has noticed the new tasks. As a fatal check inside
        // a helper, it ends only this function.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen().taskList().model().rowCount() > 0; }, 20000));
    }

    // The caller names the body it expects, since a board on a project without tasks opens on an
    // empty state and never shows columns.
    void openBoardFromQuickAction(ConversationKanbanBoardBody body = ConversationKanbanBoardBody::columns)
    {
        auto* kanban = find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionKanban"));
        ASSERT_NE(kanban, nullptr);
        EXPECT_EQ(kanban->toolTip(), "Kanban board");
        QTest::mouseClick(kanban, Qt::LeftButton);
        ASSERT_NE(board(), nullptr);
        // Being visible is not enough: the board must also have loaded its tasks and settled on
        // the expected body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return board()->isVisible() && board()->body() == body; }, 20000));
    }

    void clickMenuRow(const QString& key)
    {
        QWidget* row = find<QWidget>(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        // The key belongs to a widget inside the row, while the click is handled by the row
        // itself, its parent.
        QTest::mouseClick(row->parentWidget(), Qt::LeftButton);
    }
};

TEST(WorkspaceKanbanBoardTest, TheBoardIsFilteredLeftAndItsStateComesBackAfterARestart)
{
    // Kept outside the block so the bytes outlive the first app, which is fully gone before the
    // second starts.
    QByteArray stored;
    {
        ShownBoard shown;
        ASSERT_NE(shown.app, nullptr);
        shown.seed();
        shown.openBoardFromQuickAction();
        // The board starts on the workspace's project.
        EXPECT_EQ(shown.summary(), QString::fromUtf8("1 task · [No project]"));

        // The five status columns stand left to right.
        int left = -1;
        // Each column must start further right than the one before. The start value of -1 lets the
        // first column stand at 0.
        for (const char* status : {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}) {
            auto* column = shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-") + status);
            ASSERT_NE(column, nullptr) << status;
            // Measured in window coordinates, because the columns sit inside a scrolled area.
            const int x = column->mapTo(shown.running.window.get(), QPoint(0, 0)).x();
            EXPECT_GT(x, left) << status;
            left = x;
        }

        // The project, from the toolbar's menu.
        dropClosedMenus();
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker")),
                          Qt::LeftButton);
        ASSERT_NE(shown.find<QWidget>(QStringLiteral("workspaceKanbanProjectMenuItem-__all__")), nullptr);
        shown.clickMenuRow(QStringLiteral("workspaceKanbanProjectMenuItem-alpha"));
        // Choosing a project takes effect asynchronously: first the filter changes, then the
        // board's summary follows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.screen().projectFilter() == QStringLiteral("alpha"); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.summary() == "12 tasks · Alpha"; }, 5000))
            << shown.summary().toStdString();

        // The search text, typed.
        shown.searchField()->setFocus();
        QTest::keyClicks(shown.searchField(), QStringLiteral("release"));
        // The typed text is lower case and the titles begin with "Release", so case does not
        // count. It matches a0, a1 and a2, which makes 3 of Alpha's 12.
        EXPECT_EQ(shown.summary(), "Showing 3 of 12 tasks · Alpha");
        // Backspace edits the field while it has the focus.
        QTest::keyClick(shown.searchField(), Qt::Key_Backspace);
        // Outside the field Backspace leaves the board, so a board still visible shows that the
        // field kept the key. The text is now "releas", and the "e" typed next completes it again.
        EXPECT_TRUE(shown.board()->isVisible());
        QTest::keyClicks(shown.searchField(), QStringLiteral("e"));

        // The status filter: DRAFT alone from its chip, then OPEN ticked.
        dropClosedMenus();
        // The chip replaces the whole choice with DRAFT, while the entry clicked later adds OPEN
        // to it. The menu is opened again in between, after the old one has been flushed.
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter")),
                          Qt::LeftButton);
        QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-draft")),
                          Qt::LeftButton);
        dropClosedMenus();
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter")),
                          Qt::LeftButton);
        QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-item-OPEN")), Qt::LeftButton);
        // Still 3: the matches a0 and a2 are DRAFT and a1 is OPEN, so the two statuses together
        // hide none of them.
        EXPECT_EQ(shown.summary(), "Showing 3 of 12 tasks · Alpha · DRAFT, OPEN");
        // The open menu has the keyboard, so Escape goes to whichever widget has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        dropClosedMenus();

        // Back to the workspace, with the shortcut off the search field.
        shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter"))->setFocus();
        // Sent to the window and not to a chosen widget, so Qt routes the key by focus and
        // shortcuts as it would a real one.
        QTest::keyClick(shown.running.window->windowHandle(), Qt::Key_Backspace);
        EXPECT_FALSE(shown.screen().showKanbanBoard());
        dropClosedMenus();
        EXPECT_EQ(shown.board(), nullptr);

        // Quitting closes the window; the state saved a moment ago is on disk by then.
        shown.running.window->close();
        stored = fileBytes(shown.running.preferencesPath());
        // With exceptions off, broken or empty content gives a discarded value that contains no
        // key, and the next check fails cleanly.
        const Json preferences = Json::parse(stored.toStdString(), nullptr, false);
        ASSERT_TRUE(preferences.contains("workspace.kanbanViewState"));
    }
    // Writes the first run's preferences into the new app's file before it loads them. Only the
    // preferences are carried over; the library is filled again below.
    ShownBoard restarted([&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    });
    ASSERT_NE(restarted.app, nullptr);
    restarted.seed();
    // Ctrl+5 is the main view's way to the board.
    QTest::keyClick(restarted.running.window->windowHandle(), Qt::Key_5, Qt::ControlModifier);
    ASSERT_NE(restarted.board(), nullptr);
    // The text as it stood when the board was left, after the Backspace and the retyped letter.
    EXPECT_EQ(restarted.searchField()->text(), "release");
    EXPECT_EQ(restarted.board()->viewState().statusFilter().statuses(), QStringList({"DRAFT", "OPEN"}));
    EXPECT_EQ(restarted.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter"))->text(),
              "DRAFT, OPEN");
}

TEST(WorkspaceKanbanBoardTest, AChangeWaitingForItsSaveIsWrittenWhenTheWindowClosesTheAppLeavesTheForegroundOrQuits)
{
    enum class Leaving { windowClosed, inactive, quit };
    // Each way of leaving gets an app of its own, so a save made by one cannot satisfy the check
    // of the next.
    for (const Leaving leaving : {Leaving::windowClosed, Leaving::inactive, Leaving::quit}) {
        ShownBoard shown;
        ASSERT_NE(shown.app, nullptr);
        shown.screen().openKanbanBoard();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.board() != nullptr && shown.board()->isVisible(); }, 5000));
        QTest::keyClick(shown.running.window->windowHandle(), Qt::Key_1, Qt::ControlModifier);
        // Ctrl+1 has just changed the grouping. The save must still be waiting here, or the test
        // would prove nothing about the ways of leaving.
        ASSERT_TRUE(shown.screen().kanbanViewState().hasPendingSave());

        switch (leaving) {
        case Leaving::windowClosed:
            shown.running.window->close();
            break;
        case Leaving::inactive:
            // Announces the inactive state by hand, then the application's real state, so that
            // listeners are not left believing the app is in the background.
            emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            emit qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
            break;
        case Leaving::quit:
            // A private signal: the meta-object system emits it as the application would.
            ASSERT_TRUE(QMetaObject::invokeMethod(qGuiApp, "aboutToQuit", Qt::DirectConnection));
            break;
        }
        // Written then, not 180 ms later.
        EXPECT_FALSE(shown.screen().kanbanViewState().hasPendingSave()) << int(leaving);
        const Json preferences = Json::parse(fileBytes(shown.running.preferencesPath()).toStdString(), nullptr, false);
        ASSERT_TRUE(preferences.contains("workspace.kanbanViewState")) << int(leaving);
        // The view state is stored as a string that itself holds JSON, so it takes a second parse.
        const Json state = Json::parse(preferences["workspace.kanbanViewState"].get<std::string>(), nullptr, false);
        // "priority" is what Ctrl+1 chose, which shows that the waiting change was written and not
        // an older state.
        EXPECT_EQ(state.value("groupingMode", ""), "priority") << int(leaving);
    }
}

TEST(WorkspaceKanbanBoardTest, CardsAreReadAsTitleAndStatusAndAClickOpensTheTask)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    shown.openBoardFromQuickAction();
    auto* list = shown.find<KanbanColumnListView>(QStringLiteral("kanbanColumnList-DONE"));
    ASSERT_NE(list, nullptr);
    // The board opens on tasks without a project, so the DONE column holds "shipped" alone: one
    // separator and one card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
    // A day separator, then the card.
    EXPECT_EQ(list->accessibleRowName(1), "Shipped, Done");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    // The rows are painted and are not widgets, so the list has to offer one accessible child for
    // each row of its model.
    ASSERT_EQ(view->childCount(), 2);
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), "Shipped, Done");
    // The painted rows carry their stable keys.
    EXPECT_TRUE(list->model()
                    ->index(0, 0)
                    .data(KanbanColumnModel::KeyRole)
                    .toString()
                    .startsWith("kanban-done-day-separator-19"));
    // The separator's key is compared only up to "19" because a time of 500 ms after the epoch
    // falls in 1970 or, west of UTC, still in 1969.
    EXPECT_EQ(list->model()->index(1, 0).data(KanbanColumnModel::KeyRole), "conversationKanbanCard-shipped");

    // Every control has a name a screen reader can read.
    for (const char* key : {"workspaceKanbanBackButton", "workspaceKanbanStatusFilter", "workspaceKanbanProjectPicker",
                            "workspaceKanbanSearchField", "workspaceKanbanHorizontalScrollView"}) {
        QWidget* control = shown.find<QWidget>(QString::fromLatin1(key));
        ASSERT_NE(control, nullptr) << key;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << key;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << key;
    }

    // The list paints its rows, so there is no card widget to click: the click goes to the
    // viewport at the centre of row 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->entryRect(1).center());
    // Opening a task closes the board. The editor's selection and the board's own remembered
    // selection must then name the same task.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.screen().showKanbanBoard(); }, 5000));
    EXPECT_EQ(shown.screen().editor().session().selectedConversationId(), "shipped");
    EXPECT_EQ(shown.screen().kanbanViewState().viewState().lastSelectedConversationId(), "shipped");
}

TEST(WorkspaceKanbanBoardTest, ColumnsShareTheWidthWithinTheirLimitsAndScrollWhenTheyNeedMore)
{
    // Expected sizes for a viewport width: each column, the whole row of columns, and where the
    // first one starts.
    struct Case {
        int width;
        int columnWidth;
        int rowWidth;
        int firstLeft;
    };
    // Five columns have 56 px of gaps. At 1000 an even share would be about 189 each, so they stay
    // at 272: 5 * 272 + 56 = 1416, starting at 0. At 2000 the share would be 388, so they stop at
    // 336: 1736 in all, and the 264 px left over are halved, giving 132.
    for (const Case& c : {Case{1000, 272, 1416, 0}, Case{2000, 336, 2000, 132}}) {
        KanbanColumnsArea area;
        std::vector<KanbanColumn*> columns;
        for (const char* status : {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}) {
            columns.push_back(new KanbanColumn({.column = {status, status, 0, {}}}));
        }
        area.setColumns(columns);
        area.resize(c.width, 600);
        area.show();
        // Lets the layout run before anything is measured.
        QApplication::processEvents();
        ASSERT_EQ(area.viewport()->width(), c.width);
        EXPECT_EQ(area.widget()->width(), c.rowWidth);
        for (KanbanColumn* column : area.columns()) {
            EXPECT_EQ(column->width(), c.columnWidth) << c.width;
        }
        EXPECT_EQ(area.columns().front()->x(), c.firstLeft);
        // The scroll range is what sticks out of the viewport: 1416 - 1000 = 416 in the first
        // case, 0 in the second.
        EXPECT_EQ(area.horizontalScrollBar()->maximum(), c.rowWidth - c.width);
    }
    // The field does not grow evenly: from 900 to 1000 it gains 20 px, from 1000 to 1300 only 44.
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(1000), 236);
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(1300), 280);
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(900), 216);
}

TEST(WorkspaceKanbanBoardTest, EachLayoutComesBackToItsOwnHorizontalScrollAndASavedOneBeyondTheRowIsLimited)
{
    // A saved offset further right than the row of columns can go.
    ShownBoard shown([](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Offsets are stored per layout, under a key made of the grouping and the order. 5000 is
        // far more than five columns can scroll.
        const Json state = {{"horizontalScrollOffsetsByLayout", {{"status:recentActivity", 5000}}}};
        file.write(QByteArray::fromStdString(Json{{"workspace.kanbanViewState", state.dump()}}.dump()));
    });
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    // Narrowed before the board opens, so that the columns do not fit and there is something to
    // scroll.
    shown.running.window->resize(1000, 800);
    shown.openBoardFromQuickAction();
    // The same scroll bar is used through all the layout changes below; only its value changes.
    QScrollBar* bar = shown.board()->columnsArea()->horizontalScrollBar();
    // The saved 5000 must end up as the bar's maximum. Asking for a maximum above 100 keeps a bar
    // that has not been laid out yet, with 0 of 0, from passing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 100 && bar->value() == bar->maximum(); }, 5000))
        << bar->value() << " of " << bar->maximum();

    bar->setValue(120);
    // Moving the bar writes the offset into the view state for the current layout, which is what
    // the later returns read back.
    EXPECT_EQ(shown.board()->viewState().currentHorizontalScrollOffset(), 120);
    QWindow* window = shown.running.window->windowHandle();
    // The priority layout has no offset of its own yet: it starts at the left.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }, 2000)) << bar->value();
    bar->setValue(40);
    // Ctrl+1 switches back and forth between the two groupings. This press returns to the status
    // layout, left at 120; the next goes to the priority layout again, left at 40.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 120; }, 2000)) << bar->value();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 40; }, 2000)) << bar->value();
}

TEST(WorkspaceKanbanBoardTest, TypingThatChangesTheVisibleCountStartsTheSameColumnsFromTheirSavedOffsets)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    Library library(*shown.app);
    // Forty more OPEN tasks make the column long enough to scroll well past 300. Only the first
    // two are titled "Rare".
    for (int n = 0; n < 40; ++n) {
        library.insert(Task{.id = QStringLiteral("o%1").arg(n),
                            .status = "OPEN",
                            .activity = 2000 + n,
                            .title = n < 2 ? QStringLiteral("Rare %1").arg(n) : QStringLiteral("Common %1").arg(n)});
    }
    // No project means all projects, so the OPEN column holds Alpha's six tasks and these forty.
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    // Held by a QPointer so that a column destroyed and rebuilt is noticed: the pointer turns
    // null, whereas a raw address could be reused.
    QPointer<KanbanColumn> column = shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-OPEN"));
    KanbanColumnListView* list = shown.list(QStringLiteral("OPEN"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->maximumScrollOffset() > 300; }, 5000));
    // Moved through the scroll bar, as a user would, so the offset is recorded for this column.
    list->verticalScrollBar()->setValue(300);
    EXPECT_EQ(shown.board()->viewState().currentColumnScrollOffset(QStringLiteral("OPEN")), 300);

    // Two cards left: the list cannot scroll, which is no scroll of the user's.
    QTest::keyClicks(shown.searchField(), QStringLiteral("rare"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->scrollOffset(), 0);
    // The list had to go to 0 because its content shrank. Recording that as the user's choice
    // would lose the 300 for good.
    EXPECT_EQ(shown.board()->viewState().currentColumnScrollOffset(QStringLiteral("OPEN")), 300);

    // Every card back: the column goes back to where it was left.
    shown.searchField()->clear();
    // The offset can be restored only after the cards are back and the list is long enough, hence
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->scrollOffset() == 300; }, 2000)) << list->scrollOffset();
    // The same column all along, its list included.
    EXPECT_EQ(column.data(), shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-OPEN")));
    EXPECT_EQ(list, shown.list(QStringLiteral("OPEN")));
}

// What the board shows: per column its name and count, then each row's key, spoken text and
// height; then the summary line.
QStringList shownBoardRows(ShownBoard& shown)
{
    // Turns the board into plain text lines so that two boards can be compared as a whole and a
    // difference printed. Row heights are included, so a card that keeps a stale height shows up
    // even when its text is right.
    QStringList lines;
    for (KanbanColumn* column : shown.board()->columnsArea()->columns()) {
        QStringList rows{column->accessibleName()};
        const KanbanColumnListView* list = column->listView();
        const auto& model = static_cast<const KanbanColumnModel&>(*list->model());
        for (int row = 0; row < model.rowCount(); ++row) {
            rows << QStringLiteral("%1 \"%2\" %3")
                        .arg(model.keyOf(row), list->accessibleRowName(row))
                        .arg(list->extents().entryExtent(row));
        }
        lines << rows.join(QStringLiteral(" | "));
    }
    lines << shown.summary();
    return lines;
}

// Every column's cards at their measured heights: a list measures those out of view after its
// first frame.
bool everyCardMeasured(ShownBoard& shown)
{
    // A height counts as estimated until its card has been measured. Comparing boards before this
    // holds would compare guesses.
    for (KanbanColumn* column : shown.board()->columnsArea()->columns()) {
        if (column->listView()->extents().estimatedCount() > 0) {
            return false;
        }
    }
    return true;
}

TEST(WorkspaceKanbanBoardTest, ChangedTasksAreFollowedInTheSameColumnsAsAFreshBoardShowsThem)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    Library library(*shown.app);
    // Two lines instead of one make a card taller, so a height left with the wrong card becomes
    // visible.
    const QString longTitle = QStringLiteral("A task whose title is long enough to need a second line on its card");
    // A step may take several writes, each delivered on its own: the board is compared once its
    // summary counts what the last of them leaves.
    struct Step {
        // The name labels failures, the write changes the library, and the summary tells when the
        // last write has arrived.
        const char* name;
        std::function<void()> write;
        QString summaryAfter;
    };
    // The steps build on each other, so their order matters. The total starts at 13, grows by 3 to
    // 16, stays there through the edits, drops by 2 to 14, grows by 200 to 214 and drops by 90 to
    // 124.
    const std::vector<Step> steps = {
        {"tasksArrive",
         [&] {
             library.insert(Task{.id = "n1", .status = "OPEN", .activity = 5000, .title = longTitle});
             library.insert(Task{.id = "n2", .status = "DONE", .activity = 4000, .completedAt = 4000});
             library.insert(Task{.id = "n3", .status = "DRAFT", .activity = 100, .pinned = true});
         },
         QStringLiteral("16 tasks")},
        {"statusChanges",
         [&] {
             // Moves a1 from OPEN to DONE, so one column loses a card and another gains it while
             // the total stays the same.
             library.sql(
                 QStringLiteral("UPDATE conversations SET status = 'DONE', completed_at = 3000 WHERE id = 'a1'"));
         },
         QStringLiteral("16 tasks")},
        {"activityMovesATaskUp",
         [&] { library.sql(QStringLiteral("UPDATE conversations SET last_activity_at = 9000 WHERE id = 'a4'")); },
         QStringLiteral("16 tasks")},
        {"priorityAndPinChange",
         [&] { library.sql(QStringLiteral("UPDATE conversations SET priority = 5, pinned = 1 WHERE id = 'a3'")); },
         QStringLiteral("16 tasks")},
        // A card whose task changes is measured again; the others keep their heights.
        {"titleGrows",
         [&] { library.sql(QStringLiteral("UPDATE conversations SET title = '%1' WHERE id = 'a5'").arg(longTitle)); },
         QStringLiteral("16 tasks")},
        {"tasksGo", [&] { library.sql(QStringLiteral("DELETE FROM conversations WHERE id IN ('shipped', 'n3')")); },
         QStringLiteral("14 tasks")},
        // Runs of cards, every third of two lines, coming and going in one delivery each: the cards
        // left after a long run that went keep their own heights.
        {"aLongRunArrives",
         [&] {
             // One statement adds r0 to r199, so they arrive in one delivery. Those with a number
             // divisible by 3 take the long title, which mixes tall and short cards along the run.
             library.sql(QStringLiteral("INSERT INTO conversations (id, project_id, title, status, derived_title,"
                                        " preview_text, dialog_count, open_dialog_count, pinned, priority, created_at,"
                                        " updated_at, last_activity_at)"
                                        " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)"
                                        " SELECT 'r' || i, 'project_no_project', t, 'OPEN', t, '', 1, 0, 0, 3, 100 + i,"
                                        " 100 + i, 100 + i FROM (SELECT i, CASE WHEN i % 3 = 0 THEN ?"
                                        " ELSE 'Run ' || i END AS t FROM n)"),
                         {SqlValue(longTitle)});
         },
         QStringLiteral("214 tasks")},
        {"aLongRunGoes",
         [&] {
             // Removes r100 to r189, ninety tasks, and leaves cards of the same run on both sides
             // of the gap. The cast compares the ids' digits as numbers, not as text.
             library.sql(QStringLiteral("DELETE FROM conversations WHERE id LIKE 'r%' AND CAST(substr(id, 2) AS"
                                        " INTEGER) BETWEEN 100 AND 189"));
         },
         QStringLiteral("124 tasks")},
    };
    for (const Step& step : steps) {
        // Remembers the column widgets before the write. A column that was rebuilt would leave a
        // null pointer here.
        std::vector<QPointer<KanbanColumn>> columns;
        for (KanbanColumn* column : shown.board()->columnsArea()->columns()) {
            columns.emplace_back(column);
        }
        const QStringList before = shownBoardRows(shown);
        step.write();
        // Both conditions are needed. Several steps leave the summary at "16 tasks", so only
        // changed rows show that something arrived; with several writes the rows change before the
        // last one is in, and the summary tells when it is.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shownBoardRows(shown) != before && shown.summary() == step.summaryAfter; }, 10000))
            << step.name << ": " << shown.summary().toStdString();
        QApplication::processEvents();
        // Cards out of view are measured some time after the change, and the snapshot below
        // contains heights.
        ASSERT_TRUE(QTest::qWaitFor([&] { return everyCardMeasured(shown); }, 10000)) << step.name;
        const QStringList followed = shownBoardRows(shown);
        // Followed in place: the same columns, their lists included.
        ASSERT_EQ(shown.board()->columnsArea()->columns().size(), columns.size()) << step.name;
        // The same widgets in the same order: a write must change the columns' content and not
        // replace them.
        for (std::size_t index = 0; index < columns.size(); ++index) {
            EXPECT_EQ(columns[index].data(), shown.board()->columnsArea()->columns()[index]) << step.name;
        }

        // A board built afresh on the same library shows the same.
        shown.screen().closeKanbanBoard();
        // Without this flush the lookup could find the closed board and compare it with itself.
        dropClosedMenus();
        shown.screen().openKanbanBoard();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shown.board() != nullptr && shown.board()->body() == ConversationKanbanBoardBody::columns; },
            10000))
            << step.name;
        // The fresh board needs time to measure its cards too, so equality is waited for. Both
        // texts are printed when it does not come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownBoardRows(shown) == followed; }, 5000))
            << step.name << "\nfollowed:\n"
            << followed.join('\n').toStdString() << "\nfresh:\n"
            << shownBoardRows(shown).join('\n').toStdString();
    }
}

TEST(WorkspaceKanbanBoardTest, TheBoardShortcutsReachTheBoardAndEmptyStatesOfferTheirWayOut)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    QWindow* window = shown.running.window->windowHandle();
    // The keys go to the window and not to the board, so this also tests that the shortcuts get
    // there.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(shown.board()->viewState().groupingMode(), ConversationKanbanGroupingMode::priority);
    // The column exists because seeded tasks have priority 3.
    EXPECT_NE(shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-priority-3")), nullptr);
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(shown.board()->viewState().orderMode(), ConversationKanbanOrderMode::secondaryGrouping);
    // Under priority grouping the second level is the status, and the button's text says so.
    EXPECT_EQ(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanOrderMode-secondaryGrouping"))->text(),
              "Status");
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    // Collapsing takes every status group present in the column: the seed has DONE, DRAFT and
    // OPEN, and nothing in the other two.
    EXPECT_EQ(shown.board()->viewState().currentCollapsedGroupIds("priority-3"),
              QStringList({"DONE", "DRAFT", "OPEN"}));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(shown.board()->viewState().currentCollapsedGroupIds("priority-3").isEmpty());

    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(shown.searchField()->hasFocus());
    // The spaces are there to show that the text is trimmed for matching and for the title, while
    // the view state keeps it as typed.
    QTest::keyClicks(shown.searchField(), QStringLiteral("  zebra "));
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::queryEmpty);
    EXPECT_EQ(shown.find<QLabel>(QStringLiteral("workspaceKanbanQueryEmptyTitle"))->text(), "No tasks match \"zebra\"");
    EXPECT_EQ(shown.board()->viewState().query(), "  zebra ");
    // Clearing the search brings the columns back at once, so the next part starts from a board
    // without a query.
    QTest::mouseClick(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanQueryEmptyClearSearch")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::columns);

    // Ctrl+3 opens the status menu. No seeded task is REJECTED, so that chip empties the board
    // while the search text is empty too.
    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-rejected")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::scopeEmpty);
    EXPECT_EQ(shown.find<QLabel>(QStringLiteral("workspaceKanbanScopeEmptyText"))->text(), "Nothing matches REJECTED.");
    // The board already covers all projects, so widening the project would not help and only the
    // statuses are offered.
    EXPECT_FALSE(shown.find<QWidget>(QStringLiteral("workspaceKanbanScopeEmptyAllProjects"))->isVisible());
    QTest::mouseClick(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanScopeEmptyShowAllStatuses")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::columns);
}

TEST(WorkspaceKanbanBoardTest, AMenuShortcutPressedBeforeThePickerIsOnScreenOpensTheMenuOnceItIs)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    // The controller belongs to the screen and not to the board widget, so the reference stays
    // good while boards are opened and closed in the loop.
    ConversationKanbanBoardController& board = shown.screen().kanbanBoard();
    // A picker, the controller method its shortcut calls, and how often it is called while the
    // board is off screen.
    struct Case {
        const char* picker;
        void (ConversationKanbanBoardController::*shortcut)();
        int presses;
    };
    for (const Case& c :
         {Case{"workspaceKanbanStatusFilterPicker", &ConversationKanbanBoardController::toggleStatusFilterMenu, 1},
          Case{"workspaceKanbanProjectPickerControl", &ConversationKanbanBoardController::toggleProjectMenu, 1},
          Case{"workspaceKanbanStatusFilterPicker", &ConversationKanbanBoardController::toggleStatusFilterMenu, 2},
          Case{"workspaceKanbanProjectPickerControl", &ConversationKanbanBoardController::toggleProjectMenu, 2}}) {
        // Two pickers appear twice each, so the number of presses is needed to tell the cases
        // apart in a failure.
        const std::string label = std::string(c.picker) + " pressed " + std::to_string(c.presses);
        // The board is built while the window is off screen (as when it comes back with a
        // restored view state); the shortcut reaches it before it is shown.
        shown.running.window->hide();
        shown.screen().openKanbanBoard();
        ASSERT_NE(shown.board(), nullptr) << label;
        QWidget* picker = shown.find<QWidget>(QString::fromLatin1(c.picker));
        ASSERT_NE(picker, nullptr) << label;
        ASSERT_FALSE(picker->isVisible()) << label;
        for (int press = 0; press < c.presses; ++press) {
            (board.*c.shortcut)();
        }
        // The two pickers have no common type to ask, so the status picker is tried first and
        // anything else is taken as the project picker. A new case with a third kind of picker
        // would make the static cast wrong.
        const auto menuOpen = [&] {
            if (auto* status = qobject_cast<KanbanStatusFilterPicker*>(picker)) {
                return status->isMenuOpen();
            }
            return static_cast<KanbanProjectPicker*>(picker)->isMenuOpen();
        };
        // A request made while the picker is hidden has to wait; a menu opened now would have no
        // place on screen to be anchored to.
        EXPECT_FALSE(menuOpen()) << label;

        shown.running.window->show();
        QApplication::setActiveWindow(shown.running.window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown.running.window.get())) << label;
        if (c.presses == 1) {
            // Opened as the shortcut opens it: the status menu with the keyboard on "All".
            ASSERT_TRUE(QTest::qWaitFor(menuOpen, 2000)) << label;
            if (std::string(c.picker) == "workspaceKanbanStatusFilterPicker") {
                EXPECT_TRUE(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-all"))->hasFocus());
            }
            (board.*c.shortcut)();
        } else {
            // The second press took the first back.
            QTest::qWait(50);
        }
        // Both branches end closed: after one press the menu opened and the further press shut it,
        // after two it never opened.
        EXPECT_FALSE(menuOpen()) << label;
        shown.screen().closeKanbanBoard();
        dropClosedMenus();
        // The next case builds its own board, so the old one has to be gone first.
        ASSERT_EQ(shown.board(), nullptr) << label;
    }
}

TEST(WorkspaceKanbanBoardTest, ACardsDetailsAppearAboveItAfterAPauseAndGoWithThePointer)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    shown.openBoardFromQuickAction();
    KanbanColumnListView* list = shown.list(QStringLiteral("DONE"));
    ASSERT_NE(list, nullptr);
    // Row 0 is the day separator, so the card is row 1, and the rectangles taken below depend on
    // that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardRow(list, QStringLiteral("shipped")) == 1; }, 5000));
    const QRect card = list->entryRect(1);

    // Leaving before the pause is over shows nothing.
    movePointer(list->viewport(), card.center());
    QTest::qWait(150);
    QEvent leave(QEvent::Leave);
    // The leave event goes to the list, while the moves go to its viewport.
    QApplication::sendEvent(list, &leave);
    // Waits longer than the full delay from here, so a timer that the leave had failed to stop
    // would have shown the hint by now.
    QTest::qWait(KanbanColumnListView::kHoverHintDelayMs + 100);
    EXPECT_EQ(list->hoverHint(), nullptr);

    movePointer(list->viewport(), card.center());
    // Checked straight after the move: the hint must not appear before the pause has passed.
    EXPECT_EQ(list->hoverHint(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hoverHint() != nullptr; }, 2000));
    // The hint is deleted when it goes, so a QPointer is kept to watch it.
    QPointer<KanbanHoverHint> hint = list->hoverHint();
    EXPECT_EQ(hint, shown.find<KanbanHoverHint>(QStringLiteral("kanbanConversationHoverHint")));
    const auto& model = static_cast<const KanbanColumnModel&>(*list->model());
    EXPECT_EQ(hint->message(), KanbanColumnListView::hoverHintText(*model.row(1).summary));
    EXPECT_TRUE(hint->message().startsWith(QStringLiteral("Shipped\nSaved ")));
    // Above the card and out of the pointer's way.
    const QPoint cardTopLeft = list->viewport()->mapTo(shown.running.window.get(), card.topLeft());
    // The hint is placed in window coordinates, 8 px in from the card's left edge and 8 px above
    // its top.
    EXPECT_EQ(hint->geometry().left(), cardTopLeft.x() + 8);
    // QRect's bottom is the last row inside the rectangle, hence the 1. For a card whose top is at
    // 200 the hint ends at 192, so bottom() is 191.
    EXPECT_EQ(hint->geometry().bottom() + 1, cardTopLeft.y() - 8);
    // If the hint took mouse events, appearing under the pointer could make the list believe the
    // pointer had left.
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Onto the day separator: the hint goes at once.
    movePointer(list->viewport(), list->entryRect(0).center());
    // Hidden is accepted as well as deleted, because the deletion may still be queued. The list
    // itself must have let go of it already.
    EXPECT_TRUE(hint.isNull() || !hint->isVisible());
    EXPECT_EQ(list->hoverHint(), nullptr);

    // Back on the card, then the board goes: so does the hint.
    movePointer(list->viewport(), card.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hoverHint() != nullptr; }, 2000));
    hint = list->hoverHint();
    shown.screen().closeKanbanBoard();
    dropClosedMenus();
    // The hint is not left behind in the window after the board that showed it is gone.
    EXPECT_TRUE(hint.isNull());
}

// A card's hover and selection ease in and out: the card under the pointer rises to its hovered
// look over 180 ms while the one it left falls back, and a newly chosen card takes the selection's
// look over the same time as the one chosen before gives it up.
TEST(WorkspaceKanbanBoardTest, ACardsHoverAndSelectionEaseInAndOut)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    // All the OPEN tasks come from Alpha, while the board would otherwise start on tasks without a
    // project.
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    KanbanColumnListView* list = shown.list(QStringLiteral("OPEN"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardRow(list, QStringLiteral("a3")) >= 0; }, 5000));
    // Rows are looked up by task id, as their position depends on the column's order.
    const int first = cardRow(list, QStringLiteral("a3"));
    const int second = cardRow(list, QStringLiteral("a5"));
    const RowHoverFade& hover = list->hoverFade();
    const RowHoverFade& selection = list->selectionFade();
    // Each pair: the card rising and the one falling, under the pointer's moves or a new selection.
    struct Step {
        const RowHoverFade& fade;
        std::function<void()> act;
        int rising;
        int falling;
    };
    // Order matters: the second step of each pair expects the row raised by the first to be at its
    // full level, so that it has something to fall from.
    const Step steps[] = {
        {hover, [&] { movePointer(list->viewport(), list->entryRect(first).center()); }, first, -1},
        {hover, [&] { movePointer(list->viewport(), list->entryRect(second).center()); }, second, first},
        {selection, [&] { list->setSelectedConversationId(QStringLiteral("a3")); }, first, -1},
        {selection, [&] { list->setSelectedConversationId(QStringLiteral("a5")); }, second, first},
    };
    for (const Step& step : steps) {
        step.act();
        // Checked before the event loop runs again: a level already at 1 would mean that the look
        // jumped.
        EXPECT_LT(step.fade.level(step.rising), 1.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return step.fade.level(step.rising) > 0.0; }, 1000));
        if (step.falling >= 0) {
            // Read at the moment the rising row has left 0. The falling row must still be on its
            // way down, which shows that the two fades overlap.
            EXPECT_GT(step.fade.level(step.falling), 0.0);
        }
        EXPECT_TRUE(step.fade.isMoving());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !step.fade.isMoving(); }, 2000));
        // The levels must end exactly at 1 and 0, with no remainder from the steps of the
        // animation.
        EXPECT_EQ(step.fade.level(step.rising), 1.0);
        if (step.falling >= 0) {
            EXPECT_EQ(step.fade.level(step.falling), 0.0);
        }
    }
}

TEST(WorkspaceKanbanBoardTest, ACardsDetailsNameItsPriorityPinAndProjectOnlyWhereTheyApply)
{
    // The tail holds the lines expected after the title and the saved time, in their order.
    struct Case {
        const char* name;
        int priority;
        bool pinned;
        QString projectName;
        qint64 lastActivityAt;
        QStringList tail;
    };
    const qint64 updatedAt = 1'700'000'000'000;
    const QString lastActive = QStringLiteral("Last active ");
    // The second case has priority 9 and the third priority 0, and both read "Priority 3", while 4
    // in the first is shown as it is. A last activity of 0 falls back to the time of saving. A
    // project name of blanks gives no line, but one with text keeps its outer spaces and its tags
    // as plain characters.
    for (const Case& c : {
             Case{"plain",
                  4,
                  false,
                  QStringLiteral("Alpha"),
                  updatedAt + 60'000,
                  {lastActive + time_utils::formatRelativeTime(updatedAt + 60'000), "Priority 4", "Project Alpha"}},
             Case{"pinned, never active, no project name",
                  9,
                  true,
                  QStringLiteral("  "),
                  0,
                  {lastActive + time_utils::formatRelativeTime(updatedAt), "Priority 3", "Pinned"}},
             Case{"project name kept as typed",
                  0,
                  false,
                  QStringLiteral(" <b>Beta</b> "),
                  updatedAt,
                  {lastActive + time_utils::formatRelativeTime(updatedAt), "Priority 3", "Project  <b>Beta</b> "}},
         }) {
        ConversationSummary summary;
        summary.id = QStringLiteral("t");
        // A raw title of blanks reads "Untitled task"; the derived title set next to it is not
        // used.
        summary.rawTitle = QStringLiteral("  ");
        summary.derivedTitle = QStringLiteral("Derived");
        summary.priority = c.priority;
        summary.pinned = c.pinned;
        summary.projectName = c.projectName;
        summary.updatedAt = updatedAt;
        summary.lastActivityAt = c.lastActivityAt;
        const QStringList lines = KanbanColumnListView::hoverHintText(summary).split(QLatin1Char('\n'));
        // Title and saved time come first, so the first case has 2 + 3 = 5 lines. The size is
        // checked before the lines are read by index.
        ASSERT_EQ(lines.size(), 2 + c.tail.size()) << c.name;
        EXPECT_EQ(lines[0], "Untitled task") << c.name;
        EXPECT_EQ(lines[1], QStringLiteral("Saved ") + time_utils::formatCompactTimestamp(updatedAt)) << c.name;
        EXPECT_EQ(lines.mid(2), c.tail) << c.name;
    }
}

TEST(WorkspaceKanbanBoardTest, ACardsMenuMovesItsTaskToAnotherColumnThroughItsPromptsAndTheSidebarFollows)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    Library library(*shown.app);
    // The two prompts start in different statuses, so finding both DONE later shows that the menu
    // changed each of them and not just one.
    library.insertPrompt(QStringLiteral("a0"), QStringLiteral("a0-first"), QStringLiteral("DRAFT"),
                         QStringLiteral("Outline the release"), 1, 2000);
    library.insertPrompt(QStringLiteral("a0"), QStringLiteral("a0-second"), QStringLiteral("OPEN"),
                         QStringLiteral("Write the notes"), 2, 2000);
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    const SidebarEntryListModel& sidebar = shown.screen().taskList().model();
    // Set up before the change, to tell an update of single rows from a reload of the whole model.
    QSignalSpy sidebarResets(&sidebar, &QAbstractItemModel::modelReset);

    KanbanColumnListView* drafts = shown.list(QStringLiteral("DRAFT"));
    ASSERT_NE(drafts, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardRow(drafts, QStringLiteral("a0")) >= 0; }, 5000));
    // The menu opens on the press of the right button, so no release is sent.
    QTest::mousePress(drafts->viewport(), Qt::RightButton, {},
                      drafts->entryRect(cardRow(drafts, QStringLiteral("a0"))).center());
    ConversationContextMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = shown.find<ConversationContextMenu>(QString())) != nullptr && menu->isVisible(); }, 5000));
    auto* submenu = menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuSubmenu-markAllPrompts"));
    ASSERT_NE(submenu, nullptr);
    // A submenu opens when the pointer enters its row, and sending the event directly avoids
    // depending on the real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), submenu->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(submenu, &enter);
    auto* done = menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuOption-markAllPrompts-3"));
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(20, 10));

    // The card moves to DONE as soon as the prompts are written.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The column's list is looked up on each try and may be missing while the board
            // changes.
            KanbanColumnListView* finished = shown.list(QStringLiteral("DONE"));
            return finished != nullptr && cardRow(finished, QStringLiteral("a0")) >= 0;
        },
        10000));
    // The card has left its old column too, so it is not shown twice.
    EXPECT_EQ(cardRow(shown.list(QStringLiteral("DRAFT")), QStringLiteral("a0")), -1);
    EXPECT_EQ(shown.texts(QStringLiteral("SELECT status FROM dialogs WHERE conversation_id = 'a0' ORDER BY id")),
              QStringList({"DONE", "DONE"}));
    // The menu changed prompts only; the task's own status has to follow from them.
    EXPECT_EQ(shown.texts(QStringLiteral("SELECT status FROM conversations WHERE id = 'a0'")), QStringList({"DONE"}));
    // Each prompt's change waits in the outbox for the next sync.
    EXPECT_EQ(shown.texts(QStringLiteral("SELECT DISTINCT entity_id FROM pending_mutations"
                                         " WHERE entity_id LIKE 'a0-%' ORDER BY entity_id")),
              QStringList({"a0-first", "a0-second"}));

    // The sidebar shows the new status in place.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int row = 0; row < sidebar.rowCount(); ++row) {
                const QModelIndex index = sidebar.index(row);
                if (index.data(SidebarEntryListModel::ConversationIdRole).toString() == "a0") {
                    return index.data(SidebarEntryListModel::StatusRole).toString() == "DONE";
                }
            }
            return false;
        },
        10000));
    // A reset would make the view drop its rows and start over, losing its place; the status had
    // to arrive as a change to the existing row.
    EXPECT_EQ(sidebarResets.count(), 0);
}

TEST(WorkspaceKanbanBoardTest, ABoardOnAProjectThatIsDeletedFallsBackToAllProjects)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    Library library(*shown.app);
    // Beta gets no tasks, which is why the board opens on the empty state for its scope.
    library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project,"
                               " created_at, updated_at) VALUES ('beta', 'Beta', 'beta', 0, 2, 2)"));
    testing::runToCompletion(shown.screen().selectProject(QStringLiteral("beta")));
    shown.openBoardFromQuickAction(ConversationKanbanBoardBody::scopeEmpty);
    EXPECT_EQ(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker"))->text(), "Beta");

    // Gone by another way than the drawer (another device, through sync).
    library.sql(QStringLiteral("DELETE FROM projects WHERE id = 'beta'"));
    // The deletion is noticed by the running app, which then drops the filter; no part of the
    // screen was told directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.screen().projectFilter().has_value(); }, 10000));
    // All projects together hold the twelve Alpha tasks and "shipped".
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.summary() == "13 tasks"; }, 5000)) << shown.summary().toStdString();
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::columns);
    EXPECT_EQ(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker"))->text(),
              "All projects");
}

TEST(WorkspaceKanbanBoardTest, AProjectWhoseIdReadsAllProjectsIsChosenAsThatProject)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    Library library(*shown.app);
    // The id is the same text that the menu uses in the key of its "All projects" entry, so a
    // choice resolved by text alone would pick the wrong one.
    library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project,"
                               " created_at, updated_at) VALUES ('__all__', 'Odd', 'odd', 0, 3, 3)"));
    shown.openBoardFromQuickAction();
    // Opens the menu afresh and clicks one of the two rows with that key: 0 is "All projects", 1
    // is the project. Closed menus are flushed first, since their rows would be counted as well.
    const auto choose = [&](int row) {
        dropClosedMenus();
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker")),
                          Qt::LeftButton);
        // The project's row carries the same key as "All projects", which comes first.
        QList<QWidget*> rows =
            shown.running.window->findChildren<QWidget*>(QStringLiteral("workspaceKanbanProjectMenuItem-__all__"));
        ASSERT_EQ(rows.size(), 2);
        QTest::mouseClick(rows[row]->parentWidget(), Qt::LeftButton);
    };
    choose(1);
    // The filter holds a value here, even though its text reads like "all". Having no value is
    // what stands for all projects.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.screen().projectFilter() == QStringLiteral("__all__"); }, 5000));
    // The project has no tasks, so the empty body confirms that the board is showing this project
    // and not all of them.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown.board()->body() == ConversationKanbanBoardBody::scopeEmpty; }, 5000));
    EXPECT_EQ(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker"))->text(), "Odd");
    // A screen reader hears which entry is the chosen scope: the menu rows are checkable menu items.
    dropClosedMenus();
    QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanProjectPicker")),
                      Qt::LeftButton);
    const QList<QWidget*> rows =
        shown.running.window->findChildren<QWidget*>(QStringLiteral("workspaceKanbanProjectMenuItem-__all__"));
    ASSERT_EQ(rows.size(), 2);
    // Exactly one of two rows with the same key may be checked, so the choice cannot have been
    // matched by key.
    for (const auto& [index, chosen] : {std::pair{0, false}, std::pair{1, true}}) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows[index]->parentWidget());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::MenuItem);
        EXPECT_TRUE(row->state().checkable) << index;
        // The state's flags are one-bit integer fields, so the value is made a bool before it is
        // compared.
        EXPECT_EQ(bool(row->state().checked), chosen) << index;
    }
    // A menu that holds all its entries shows no scroll bar.
    AnchoredDropdownSurface* menu = shown.board()->toolbar()->projectPicker()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->scrollArea()->verticalScrollBar()->isVisible());
    // Closes the menu opened for inspection, because the next choice opens one of its own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    choose(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.screen().projectFilter().has_value(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.summary() == "13 tasks"; }, 5000)) << shown.summary().toStdString();
}

TEST(WorkspaceKanbanBoardTest, TheToolbarStacksAndWrapsItsControlsAtTheRightAsTheWidthRunsOut)
{
    // Whether the title stands beside the controls, and whether the controls fit in one row, at a
    // given width.
    struct Case {
        int width;
        bool wide;
        bool oneRowOfControls;
    };
    // The three widths step through the layouts: all in one line at 1400, the title above one row
    // of controls at 1100, and the controls wrapped over more rows at 640.
    for (const Case& c : {Case{1400, true, true}, Case{1100, false, true}, Case{640, false, false}}) {
        KanbanToolbar toolbar;
        // The height depends on the width because controls may wrap. There is no parent layout to
        // ask for it here.
        toolbar.resize(c.width, toolbar.heightForWidth(c.width));
        toolbar.show();
        QApplication::processEvents();
        EXPECT_EQ(toolbar.isWideLayout(), c.wide) << c.width;
        QWidget* title = toolbar.findChild<QWidget*>(QStringLiteral("workspaceKanbanTitle"));
        auto* columns = toolbar.findChild<QWidget*>(QStringLiteral("workspaceKanbanGroupingMode-status"));
        QWidget* project = toolbar.findChild<QWidget*>(QStringLiteral("workspaceKanbanProjectPickerControl"));
        // The controls may be nested in other widgets, so all boxes are mapped to the toolbar
        // before they are compared.
        const QRect titleBox(title->mapTo(&toolbar, QPoint(0, 0)), title->size());
        const QRect columnsBox(columns->mapTo(&toolbar, QPoint(0, 0)), columns->size());
        const QRect projectBox(project->mapTo(&toolbar, QPoint(0, 0)), project->size());
        // Side by side when wide, the title above the controls when narrow, and its text shown whole.
        EXPECT_EQ(columnsBox.top() >= titleBox.bottom(), !c.wide) << c.width;
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(QStringLiteral("Kanban board"))) << c.width;
        // Every control inside the toolbar, the last one at its right edge.
        EXPECT_LE(projectBox.right(), c.width - 16) << c.width;
        // With a margin of 16 and 2 px of tolerance, the last control must end between 1382 and
        // 1384 in a toolbar 1400 wide.
        EXPECT_GE(projectBox.right(), c.width - 16 - 2) << c.width;
        EXPECT_GE(columnsBox.left(), 0) << c.width;
        // The picker shares a row with the grouping control when its top is not below that
        // control's bottom.
        EXPECT_EQ(projectBox.top() <= columnsBox.bottom(), c.oneRowOfControls) << c.width;
        EXPECT_GE(toolbar.height(), projectBox.bottom()) << c.width;
    }

    // "Clear search" is offered exactly while there is search text.
    KanbanToolbar toolbar;
    // A child of a hidden window never counts as visible, so without this the first check would
    // pass for the wrong reason.
    toolbar.show();
    QWidget* clear = toolbar.findChild<QWidget*>(QStringLiteral("workspaceKanbanClearSearchButton"));
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(toolbar.searchField(), QStringLiteral("a"));
    EXPECT_TRUE(clear->isVisible());
    toolbar.searchField()->clear();
    EXPECT_FALSE(clear->isVisible());
}

} // namespace
} // namespace quillory
