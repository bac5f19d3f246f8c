#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/kanban/kanban_column.h"
#include "presentation/kanban/kanban_column_list_view.h"
#include "presentation/kanban/kanban_column_model.h"
#include "presentation/kanban/kanban_columns_area.h"
#include "presentation/kanban/kanban_project_picker.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_toolbar.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;
using Json = nlohmann::ordered_json;
using Library = testing::TaskRowsWriter;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void dropClosedMenus()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct ShownBoard {
    RunningApp running;
    WorkspaceScopedApp* app = nullptr;

    explicit ShownBoard(std::function<void(const QString&)> seed = {})
        : running(std::move(seed))
    {
        running.window->resize(1400, 900);
        app = running.shownWorkspace();
    }

    WorkspaceScreenController& screen() { return app->controller(); }
    template <class T> T* find(const QString& name) { return running.window->findChild<T*>(name); }
    ConversationKanbanBoard* board() { return find<ConversationKanbanBoard>(QStringLiteral("workspaceKanbanBoard")); }
    QString summary() { return find<QLabel>(QStringLiteral("workspaceKanbanSummary"))->text(); }
    QLineEdit* searchField() { return find<QLineEdit>(QStringLiteral("workspaceKanbanSearchField")); }

    void seed()
    {
        Library library(*app);
        library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project,"
                                   " created_at, updated_at) VALUES ('alpha', 'Alpha', 'alpha', 0, 1, 1)"));
        for (int n = 0; n < 12; ++n) {
            library.insert(
                Task{.id = QStringLiteral("a%1").arg(n),
                     .status = n % 2 == 0 ? "DRAFT" : "OPEN",
                     .activity = 1000 + n,
                     .project = "alpha",
                     .title = n < 3 ? QStringLiteral("Release step %1").arg(n) : QStringLiteral("Chore %1").arg(n)});
        }
        library.insert(Task{.id = "shipped", .status = "DONE", .activity = 500, .title = "Shipped"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen().taskList().model().rowCount() > 0; }, 20000));
    }

    void openBoardFromQuickAction()
    {
        auto* kanban = find<SidebarQuickActionButton>(QStringLiteral("workspaceQuickActionKanban"));
        ASSERT_NE(kanban, nullptr);
        EXPECT_EQ(kanban->toolTip(), "Kanban board");
        QTest::mouseClick(kanban, Qt::LeftButton);
        ASSERT_NE(board(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return board()->isVisible() && board()->body() == ConversationKanbanBoardBody::columns; }, 20000));
    }

    void clickMenuRow(const QString& key)
    {
        QWidget* row = find<QWidget>(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        QTest::mouseClick(row->parentWidget(), Qt::LeftButton);
    }
};

TEST(WorkspaceKanbanBoardTest, TheBoardIsFilteredLeftAndItsStateComesBackAfterARestart)
{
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
        for (const char* status : {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}) {
            auto* column = shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-") + status);
            ASSERT_NE(column, nullptr) << status;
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.screen().projectFilter() == QStringLiteral("alpha"); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.summary() == "12 tasks · Alpha"; }, 5000))
            << shown.summary().toStdString();

        // The search text, typed.
        shown.searchField()->setFocus();
        QTest::keyClicks(shown.searchField(), QStringLiteral("release"));
        EXPECT_EQ(shown.summary(), "Showing 3 of 12 tasks · Alpha");
        // Backspace edits the field while it has the focus.
        QTest::keyClick(shown.searchField(), Qt::Key_Backspace);
        EXPECT_TRUE(shown.board()->isVisible());
        QTest::keyClicks(shown.searchField(), QStringLiteral("e"));

        // The status filter: DRAFT alone from its chip, then OPEN ticked.
        dropClosedMenus();
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter")),
                          Qt::LeftButton);
        QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-draft")),
                          Qt::LeftButton);
        dropClosedMenus();
        QTest::mouseClick(shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter")),
                          Qt::LeftButton);
        QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-item-OPEN")), Qt::LeftButton);
        EXPECT_EQ(shown.summary(), "Showing 3 of 12 tasks · Alpha · DRAFT, OPEN");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        dropClosedMenus();

        // Back to the workspace, with the shortcut off the search field.
        shown.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter"))->setFocus();
        QTest::keyClick(shown.running.window->windowHandle(), Qt::Key_Backspace);
        EXPECT_FALSE(shown.screen().showKanbanBoard());
        dropClosedMenus();
        EXPECT_EQ(shown.board(), nullptr);

        // Quitting closes the window; the state saved a moment ago is on disk by then.
        shown.running.window->close();
        stored = fileBytes(shown.running.preferencesPath());
        const Json preferences = Json::parse(stored.toStdString(), nullptr, false);
        ASSERT_TRUE(preferences.contains("workspace.kanbanViewState"));
    }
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
    EXPECT_EQ(restarted.searchField()->text(), "release");
    EXPECT_EQ(restarted.board()->viewState().statusFilter().statuses(), QStringList({"DRAFT", "OPEN"}));
    EXPECT_EQ(restarted.find<KanbanToolbarMenuButton>(QStringLiteral("workspaceKanbanStatusFilter"))->text(),
              "DRAFT, OPEN");
}

TEST(WorkspaceKanbanBoardTest, CardsAreReadAsTitleAndStatusAndAClickOpensTheTask)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    shown.openBoardFromQuickAction();
    auto* list = shown.find<KanbanColumnListView>(QStringLiteral("kanbanColumnList-DONE"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
    // A day separator, then the card.
    EXPECT_EQ(list->accessibleRowName(1), "Shipped, Done");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);

    // Every control has a name a screen reader can read.
    for (const char* key : {"workspaceKanbanBackButton", "workspaceKanbanStatusFilter", "workspaceKanbanProjectPicker",
                            "workspaceKanbanSearchField", "workspaceKanbanHorizontalScrollView"}) {
        QWidget* control = shown.find<QWidget>(QString::fromLatin1(key));
        ASSERT_NE(control, nullptr) << key;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << key;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << key;
    }

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->entryRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.screen().showKanbanBoard(); }, 5000));
    EXPECT_EQ(shown.screen().editor().session().selectedConversationId(), "shipped");
    EXPECT_EQ(shown.screen().kanbanViewState().viewState().lastSelectedConversationId(), "shipped");
}

TEST(WorkspaceKanbanBoardTest, ColumnsShareTheWidthWithinTheirLimitsAndScrollWhenTheyNeedMore)
{
    struct Case {
        int width;
        int columnWidth;
        int rowWidth;
        int firstLeft;
    };
    for (const Case& c : {Case{1000, 272, 1416, 0}, Case{2000, 336, 2000, 132}}) {
        KanbanColumnsArea area;
        std::vector<KanbanColumn*> columns;
        for (const char* status : {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}) {
            columns.push_back(new KanbanColumn({.column = {status, status, 0, {}}}));
        }
        area.setColumns(columns);
        area.resize(c.width, 600);
        area.show();
        QApplication::processEvents();
        ASSERT_EQ(area.viewport()->width(), c.width);
        EXPECT_EQ(area.widget()->width(), c.rowWidth);
        for (KanbanColumn* column : area.columns()) {
            EXPECT_EQ(column->width(), c.columnWidth) << c.width;
        }
        EXPECT_EQ(area.columns().front()->x(), c.firstLeft);
        EXPECT_EQ(area.horizontalScrollBar()->maximum(), c.rowWidth - c.width);
    }
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(1000), 236);
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(1300), 280);
    EXPECT_EQ(KanbanToolbar::searchFieldWidth(900), 216);
}

TEST(WorkspaceKanbanBoardTest, TheBoardShortcutsReachTheBoardAndEmptyStatesOfferTheirWayOut)
{
    ShownBoard shown;
    ASSERT_NE(shown.app, nullptr);
    shown.seed();
    testing::runToCompletion(shown.screen().selectProject(std::nullopt));
    shown.openBoardFromQuickAction();
    QWindow* window = shown.running.window->windowHandle();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(shown.board()->viewState().groupingMode(), ConversationKanbanGroupingMode::priority);
    EXPECT_NE(shown.find<KanbanColumn>(QStringLiteral("kanbanColumnSurface-priority-3")), nullptr);
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(shown.board()->viewState().orderMode(), ConversationKanbanOrderMode::secondaryGrouping);
    EXPECT_EQ(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanOrderMode-secondaryGrouping"))->text(),
              "Status");
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown.board()->viewState().currentCollapsedGroupIds("priority-3"),
              QStringList({"DONE", "DRAFT", "OPEN"}));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(shown.board()->viewState().currentCollapsedGroupIds("priority-3").isEmpty());

    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(shown.searchField()->hasFocus());
    QTest::keyClicks(shown.searchField(), QStringLiteral("  zebra "));
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::queryEmpty);
    EXPECT_EQ(shown.find<QLabel>(QStringLiteral("workspaceKanbanQueryEmptyTitle"))->text(), "No tasks match \"zebra\"");
    EXPECT_EQ(shown.board()->viewState().query(), "  zebra ");
    QTest::mouseClick(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanQueryEmptyClearSearch")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::columns);

    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
    QTest::mouseClick(shown.find<QWidget>(QStringLiteral("conversation-status-filter-shortcut-rejected")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::scopeEmpty);
    EXPECT_EQ(shown.find<QLabel>(QStringLiteral("workspaceKanbanScopeEmptyText"))->text(), "Nothing matches REJECTED.");
    EXPECT_FALSE(shown.find<QWidget>(QStringLiteral("workspaceKanbanScopeEmptyAllProjects"))->isVisible());
    QTest::mouseClick(shown.find<QAbstractButton>(QStringLiteral("workspaceKanbanScopeEmptyShowAllStatuses")),
                      Qt::LeftButton);
    EXPECT_EQ(shown.board()->body(), ConversationKanbanBoardBody::columns);
}

} // namespace
} // namespace quillory
