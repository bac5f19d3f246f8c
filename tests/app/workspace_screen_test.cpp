/*
 * Tests the workspace screen as a whole: its layout at different widths, the view state it keeps
 * in the preferences file, its handling of stale or unreadable entries, and a picture for the
 * README. The view state is JSON text held as a string inside the JSON preferences, so it is
 * parsed twice. The helpers read the file afresh on every call, which lets a test poll it until
 * the app has saved. A test that needs an earlier state writes it in the callback passed to
 * RunningApp, so that it is there when the app starts.
 */
#include "app/app_window.h"
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/layout/desktop_left_pane_toggle_handle.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using Json = nlohmann::ordered_json;

// Used by the reading helpers and by the test that plants a state, so both look at the same entry.
const char* const kViewStateKey = "workspace.viewState.default";

QByteArray screenFileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so polling may begin before the app has
    // first written it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Json screenPreferencesOf(const RunningApp& running)
{
    // The last argument turns exceptions off: empty or broken input gives a discarded value, which
    // is not an object, and does not throw in the middle of a poll.
    return Json::parse(screenFileBytes(running.preferencesPath()).toStdString(), nullptr, false);
}

// The stored view state, decoded, or null when the key is absent.
Json storedViewState(const RunningApp& running)
{
    const Json preferences = screenPreferencesOf(running);
    // The type is checked before the key, so a discarded value ends here as well.
    if (!preferences.is_object() || !preferences.contains(kViewStateKey)) {
        return nullptr;
    }
    // The entry is a string with JSON inside, such as "{\"selectedProjectId\":null}", hence the
    // second parse. Text that cannot be parsed gives a discarded value, as distinct from the null
    // for a missing key.
    return Json::parse(preferences[kViewStateKey].get<std::string>(), nullptr, false);
}

bool waitForStoredViewState(const RunningApp& running)
{
    // Neither null nor a discarded value is an object, so this waits past both a missing key and
    // an unreadable one.
    return QTest::qWaitFor([&] { return storedViewState(running).is_object(); }, 10000);
}

void writePreferences(const QString& path, const Json& preferences)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper, so the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(preferences.dump()));
}

void setApplicationState(Qt::ApplicationState state)
{
    // Raises the signal by hand, so the test does not depend on the platform sending the window to
    // the background. Listeners are notified, but the state that Qt itself reports stays the same.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Qt::DirectConnection,
                              Q_ARG(Qt::ApplicationState, state));
}

TEST(WorkspaceScreenTest, ShowsASpinnerUntilTheEditorIsReadyThenTheTwoColumnLayout)
{
    RunningApp running;
    running.window->resize(1280, 800);
    WorkspaceScreen* screen = nullptr;
    // The predicate also stores the pointer, so screen is set once the wait succeeds. Until the
    // screen has been built, findChild() returns null.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (screen = running.window->findChild<WorkspaceScreen*>("workspaceScreen")) != nullptr; }, 10000));
    // The start may have come any distance by now, so the spinner is compared with the
    // controller's readiness and not simply expected to show.
    EXPECT_EQ(screen->isShowingSpinner(), !screen->controller().isReady());
    ASSERT_NE(running.shownWorkspace(), nullptr);
    EXPECT_FALSE(screen->isShowingSpinner());

    auto* sidebar = screen->findChild<QWidget*>("sidebar-pane");
    auto* pane = screen->findChild<QWidget*>("workspace-pane");
    auto* handle = screen->findChild<DesktopLeftPaneToggleHandle*>("workspaceDesktopLeftPaneToggleHandle");
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(handle, nullptr);
    WorkspaceMainLayout* layout = screen->mainLayout();

    struct Case {
        int width;
        bool wide;
    };
    // 979 and 980 lie on either side of the switch to the wide layout. 979 comes twice, so the
    // change is tested in both directions.
    for (const Case c : {Case{979, false}, Case{980, true}, Case{979, false}, Case{1280, true}}) {
        SCOPED_TRACE(c.width);
        running.window->resize(c.width, 800);
        // A resize reaches the layout through events, so its width is awaited before the checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return layout->width() == c.width; }, 2000));
        EXPECT_EQ(layout->isWide(), c.wide);
        EXPECT_TRUE(sidebar->isVisible());
        // Without a selected task the narrow layout keeps to the task list.
        EXPECT_EQ(pane->isVisible(), c.wide);
        EXPECT_EQ(handle->isVisible(), c.wide);
    }

    // The narrowest wide layout. Positions are taken relative to the row, so an offset of the row
    // within the window does not matter.
    running.window->resize(980, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layout->width() == 980; }, 2000));
    const QRect row = layout->wideRowRect();
    // The numbers belong together: the sidebar is 286 wide, the handle starts one pixel beyond
    // that width and the pane ten pixels beyond it. Changing one of them means going over the
    // others.
    EXPECT_EQ(handle->x() - row.left(), 287);
    // Centres a height of 52 in the row: in a row 700 high the handle would start at (700 - 52) /
    // 2 = 324.
    EXPECT_EQ(handle->y() - row.top(), (row.height() - 52) / 2);
    EXPECT_EQ(sidebar->width(), 286);
    EXPECT_EQ(pane->x() - row.left(), 296);
    EXPECT_EQ(handle->accessibleName(), "Hide left pane");

    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_TRUE(screen->controller().isDesktopLeftPaneCollapsed());
    EXPECT_FALSE(sidebar->isVisible());
    // With the sidebar collapsed the pane takes the entire row, and the handle moves to the row's
    // left edge so the sidebar can be brought back.
    EXPECT_EQ(pane->geometry(), row);
    EXPECT_EQ(handle->x(), row.left());
    EXPECT_EQ(handle->accessibleName(), "Show left pane");

    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_FALSE(screen->controller().isDesktopLeftPaneCollapsed());
    EXPECT_TRUE(sidebar->isVisible());
}

TEST(WorkspaceScreenTest, AFirstStartOpensOnTheDefaultProjectAndStoresItsViewState)
{
    RunningApp running;
    WorkspaceScopedApp* workspace = running.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitForStoredViewState(running));

    const Json preferences = screenPreferencesOf(running);
    // The project filter has a key of its own. A first start leaves it unwritten, even though the
    // view state names the default project.
    EXPECT_FALSE(preferences.contains("workspace.selectedProjectFilter"));

    // Once drawn, the workspace asks for one best-effort sync (the build has none, so it ends there).
    auto& orchestrator = dynamic_cast<DisabledSyncOrchestrator&>(workspace->workspace().storage().syncOrchestrator());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !orchestrator.requests().isEmpty(); }, 2000));
    // The whole list is compared, so a second request or one with another trigger would fail.
    EXPECT_EQ(orchestrator.requests(), (QList<SyncOrchestratorRequest>{{SyncOrchestratorTrigger::startup}}));
    const Json viewState = storedViewState(running);
    // ordered_json keeps the keys in the order of the file, so the comparison covers their order
    // and not just their names.
    std::vector<std::string> keys;
    for (const auto& item : viewState.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"selectedProjectId", "previousSelectedProjectId", "projectStatesByScopeKey"}));
    EXPECT_EQ(viewState["selectedProjectId"], "project_no_project");
    // The task list restored nothing, so it saves its live quick actions: grouped by status only.
    const Json normal = viewState["projectStatesByScopeKey"]["project_no_project"]["sidebar"]["normalQuickActions"];
    EXPECT_EQ(normal["isStatusGroupingEnabled"], true);
    EXPECT_EQ(normal["isPriorityGroupingEnabled"], false);
}

TEST(WorkspaceScreenTest, AnUnreadableStoredViewStateStartsWithDefaultsAndLosesWhatItCannotUse)
{
    struct Case {
        const char* name;
        // A JSON string holding the text of the view state, in the same form in which the app
        // stores it.
        Json stored;
        std::vector<std::string> scopesAfter;
    };
    // In the last case p1 is dropped because 5 is not an object, p2 is kept although it is empty,
    // and "__all__" is added for the view that is now open.
    const std::vector<Case> cases = {
        // A view state that is stored at all but names no project opens on all projects.
        {"an array", "[]", {"__all__"}},
        {"not json", "not json", {"__all__"}},
        {"a scope that is not an object", R"({"projectStatesByScopeKey":{"p1":5,"p2":{}}})", {"p2", "__all__"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp running([&](const QString& path) { writePreferences(path, Json{{kViewStateKey, c.stored}}); });
        WorkspaceScopedApp* workspace = running.shownWorkspace();
        ASSERT_NE(workspace, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Waits until the stored state differs from the planted one, which shows that the
                // app has saved. waitForStoredViewState() would not do, as the third case is an
                // object from the start. Both sides are parsed and dumped, so formatting alone is
                // no difference.
                return storedViewState(running).dump() !=
                       Json::parse(c.stored.get<std::string>(), nullptr, false).dump();
            },
            10000));
        const Json scopes = storedViewState(running)["projectStatesByScopeKey"];
        std::vector<std::string> keys;
        for (const auto& item : scopes.items()) {
            keys.push_back(item.key());
        }
        EXPECT_EQ(keys, c.scopesAfter);
    }
}

TEST(WorkspaceScreenTest, AStoredProjectFilterIsKeptOnlyWhileItsProjectExists)
{
    struct Case {
        const char* name;
        const char* storedFilter;
        Json filterAfter;
        Json selectedProjectAfter;
    };
    const std::vector<Case> cases = {
        {"an existing project", "project_no_project", "project_no_project", "project_no_project"},
        // The editor falls back to all projects, and the stale filter is forgotten.
        {"a project that is gone", "project_gone", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp running([&](const QString& path) {
            writePreferences(path, Json{{"workspace.selectedProjectFilter", c.storedFilter}});
        });
        ASSERT_NE(running.shownWorkspace(), nullptr);
        ASSERT_TRUE(waitForStoredViewState(running));
        const Json preferences = screenPreferencesOf(running);
        // A missing key is read as null, so one comparison covers both the kept and the forgotten
        // filter.
        EXPECT_EQ(preferences.contains("workspace.selectedProjectFilter")
                      ? preferences["workspace.selectedProjectFilter"]
                      : Json(nullptr),
                  c.filterAfter);
        // Null here means all projects.
        EXPECT_EQ(storedViewState(running)["selectedProjectId"], c.selectedProjectAfter);
    }
}

TEST(WorkspaceScreenTest, GoingInactiveWritesTheViewStateAtOnceAndComingBackWritesNothing)
{
    RunningApp running;
    WorkspaceScopedApp* workspace = running.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitForStoredViewState(running));
    WorkspaceScreenController& controller = workspace->controller();
    // Reads from the file and not from the controller, so it sees only what has been written.
    const auto scopeState = [&] { return storedViewState(running)["projectStatesByScopeKey"]["project_no_project"]; };
    ASSERT_EQ(scopeState()["mobileShowsWorkspace"], false);

    controller.setMobileShowsWorkspace(true);
    // There is no wait between the signal and the check, so the write must be finished when the
    // signal returns.
    setApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(scopeState()["mobileShowsWorkspace"], true);

    const QByteArray written = screenFileBytes(running.preferencesPath());
    // The time is compared as well as the bytes, because writing the same content again would
    // leave the bytes equal.
    const QDateTime writtenAt = QFileInfo(running.preferencesPath()).lastModified();
    setApplicationState(Qt::ApplicationActive);
    // Gives a delayed save 250 ms to show itself before the file is compared.
    QTest::qWait(250);
    EXPECT_EQ(screenFileBytes(running.preferencesPath()), written);
    EXPECT_EQ(QFileInfo(running.preferencesPath()).lastModified(), writtenAt);

    // Leaving the foreground also had the editor write what it holds, in the background.
    testing::runToCompletion(workspace->workspace().editor().waitForBackgroundWork());
}

// scripts/screenshots.sh sets QUILLORY_SCREENSHOT_DIR to refresh the README's pictures.
TEST(WorkspaceScreenTest, GrabsTheWindowAt1280By800)
{
    RunningApp running;
    running.window->resize(1280, 800);
    WorkspaceScopedApp* workspace = running.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    testing::TaskRowsWriter library(*workspace);
    // Times are set relative to now, so the tasks have the same ages whenever the picture is
    // taken.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 hour = 3'600'000;
    using testing::Task;
    // Between them the six tasks bring a pinned, an executing, a draft, a finished and a
    // conflicted tile into the picture.
    library.insert(Task{.id = "t1",
                        .status = "OPEN",
                        .activity = now - 2 * hour,
                        .pinned = true,
                        .title = "Release checklist for 2.4"});
    library.insert(Task{
        .id = "t2", .status = "EXECUTING", .activity = now - 5 * 60'000, .title = "Refactor the sync outbox batching"});
    library.insert(Task{.id = "t3",
                        .status = "OPEN",
                        .activity = now - 3 * hour,
                        .title = "Write migration notes for the schema bump"});
    library.insert(
        Task{.id = "t4", .status = "DRAFT", .activity = now - 26 * hour, .title = "Onboarding prompt ideas"});
    library.insert(Task{.id = "t5",
                        .status = "DONE",
                        .activity = now - 30 * hour,
                        .completedAt = now - 30 * hour,
                        .title = "Fix flaky attachment import test"});
    library.insert(Task{.id = "t6",
                        .status = "DONE",
                        .activity = now - 50 * hour,
                        .completedAt = now - 50 * hour,
                        .conflictDevice = QStringLiteral("MacBook Air"),
                        .title = "Summarise the design review"});
    // The executing task is open, with two prompts in its timeline.
    const char* prompts[][3] = {
        {"p1", "DONE", "Map where the outbox batches its mutations and list every place that flushes it."},
        {"p2", "EXECUTING", "Refactor the batching so one flush sends at most 200 mutations, and keep the order."},
    };
    int order = 0;
    for (const auto& prompt : prompts) {
        // Raised before use, so the two prompts get the sort orders 1 and 2.
        ++order;
        // The task's id is written into the statement, so it has to stay the same as that of the
        // executing task above.
        library.sql(QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, "
                                   "draft_text, plain_text_search_body, sort_order, created_at, updated_at) "
                                   "VALUES (?, 't2', ?, 0, ?, ?, ?, ?, ?)"),
                    {SqlValue(QString::fromLatin1(prompt[0])), SqlValue(QString::fromLatin1(prompt[1])),
                     SqlValue(QString::fromLatin1(prompt[2])), SqlValue(QString::fromLatin1(prompt[2])),
                     SqlValue(qint64(order)), SqlValue(now - hour), SqlValue(now - hour)});
    }
    SidebarEntryListModel& model = workspace->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("t2") >= 0; }, 10000));
    auto* list = workspace->findChild<SidebarTaskListView*>();
    ASSERT_NE(list, nullptr);
    // Opens the task by clicking the middle of its tile. visualRect() gives viewport coordinates,
    // so the click goes to the viewport and not to the list itself. The row is looked up again
    // here, as it may have moved since the wait.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(model.index(model.rowOfConversation("t2"))).center());
    // A fixed pause that gives the pane time to load and paint the opened task before the grab.
    QTest::qWait(800);
    const QImage image = running.window->grab().toImage();
    // An image's size is in device pixels, so this holds at a device pixel ratio of 1.
    EXPECT_EQ(image.size(), QSize(1280, 800));
    EXPECT_TRUE(testing::keepReadmePicture(image, QStringLiteral("workspace.png")));
}

} // namespace
} // namespace quillory
