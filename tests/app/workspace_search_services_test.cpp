/*
 * These tests check that quick search state survives in the preferences file and that the sidebar
 * search text drives other controllers. The first seeds a saved state before the workspace
 * appears, waits for its restoration, then makes the application inactive and reads back what was
 * written. The second sets and clears the query on the search service and watches quick actions
 * and highlights follow.
 */
#include "app/running_app.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_screen_controller.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using Json = nlohmann::ordered_json;

const char* const kSearchViewStateKey = "workspace.viewState.default";

// The view state is JSON text held as a string inside the preferences JSON, so it takes two parses
// to reach. An unopened file or absent key gives a null value, which equals no saved object.
Json storedQuickSearch(const RunningApp& running)
{
    QFile file(running.preferencesPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const Json preferences = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!preferences.is_object() || !preferences.contains(kSearchViewStateKey)) {
        return nullptr;
    }
    const Json viewState = Json::parse(preferences[kSearchViewStateKey].get<std::string>(), nullptr, false);
    return viewState["projectStatesByScopeKey"]["project_no_project"]["quickSearch"];
}

TEST(WorkspaceSearchServicesTest, TheSavedQuickSearchOfAProjectIsRestoredAndSavedAgain)
{
    // The index starts at 3, not 0, so the reset expected below is distinguishable from a value
    // merely kept.
    const Json saved = {{"isVisible", true},       {"query", "deploy"},   {"isRegexMode", false},
                        {"isCaseSensitive", true}, {"isWholeWord", true}, {"activeMatchListIndex", 3}};
    RunningApp running([&](const QString& path) {
        const Json viewState = {{"selectedProjectId", "project_no_project"},
                                {"projectStatesByScopeKey", {{"project_no_project", {{"quickSearch", saved}}}}}};
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(Json{{kSearchViewStateKey, viewState.dump()}}.dump()));
    });
    WorkspaceScopedApp* workspace = running.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    WorkspaceQuickSearchService& quickSearch = workspace->controller().quickSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickSearch.isVisible(); }, 10000));
    EXPECT_EQ(quickSearch.queryText(), "deploy");
    EXPECT_TRUE(quickSearch.isCaseSensitive());
    EXPECT_TRUE(quickSearch.isWholeWord());

    // A direct invocation runs the connected slots before returning, so the file can be read
    // without waiting.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Qt::DirectConnection,
                              Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
    Json expected = saved;
    // Nothing on screen matched, so the user is on the first match again.
    expected["activeMatchListIndex"] = 0;
    // ordered_json compares members in sequence, so the stored key order must match too.
    EXPECT_EQ(storedQuickSearch(running), expected);
}

TEST(WorkspaceSearchServicesTest, TheSearchBoxDrivesTheHighlightsAndTheSidebarsQuickActions)
{
    RunningApp running;
    WorkspaceScopedApp* workspace = running.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    WorkspaceScreenController& controller = workspace->controller();
    WorkspaceSearchService& search = workspace->workspace().search();

    search.setQueryText("deploy");
    EXPECT_TRUE(controller.sidebar().quickActions().isSearchMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.searchHighlights().isSettled(); }, 10000));
    // In "to deploy" the match starts at offset 3 and its six letters end before offset 9.
    EXPECT_EQ(controller.searchHighlights().entryMatches("conversation-card-title:c1", QString("to deploy")),
              (std::vector<WorkspaceSearchHighlightEntryMatch>{{3, 9, false}}));

    search.setQueryText("");
    EXPECT_FALSE(controller.sidebar().quickActions().isSearchMode());
    EXPECT_FALSE(controller.searchHighlights().isSettled());
}

} // namespace
} // namespace quillory
