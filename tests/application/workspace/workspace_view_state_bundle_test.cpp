/*
 * Checks how the workspace view state bundle is written to JSON, read back and looked up by
 * project. A bundle holds the selected and the previous project id and an ordered set of project
 * states, each under a scope that stands for one project or for all projects. The with... calls
 * return a changed bundle, so the tests build their input by chaining them. Reading is lenient: a
 * value of the wrong type falls back to its default without harming the keys next to it. Equality
 * ignores the order of the scopes, which is why the order is checked apart through their stored
 * keys.
 */
#include "application/workspace/view_state/workspace_view_state_bundle.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;
using ModeState = WorkspaceSidebarQuickActionModeViewState;

// A project view with every field away from its default, so a field lost on the way shows.
WorkspaceProjectViewState busyProjectState(const QString& tag)
{
    // Normal priority grouping is false here because a default sidebar has it on. The repeated d2
    // and the negative match index check that the round trip neither removes duplicates nor limits
    // values, and the tag keeps the states of two projects apart.
    return WorkspaceProjectViewState{
        .mobileShowsWorkspace = true,
        .mobileShowsWorkspaceBeforeKanban = true,
        .showKanbanBoard = true,
        .search = {.query = "find " + tag, .isRegexMode = true, .isCaseSensitive = true, .isWholeWord = true},
        .quickSearch = {.isVisible = true,
                        .query = "quick " + tag,
                        .isRegexMode = true,
                        .isCaseSensitive = true,
                        .isWholeWord = true,
                        .activeMatchListIndex = -4},
        .sidebar = {.conversationListOffset = 412.75,
                    .showConversationPriorityBadges = false,
                    .normalQuickActions = {.selectedStatuses = {"OPEN", "DONE"},
                                           .isStatusGroupingEnabled = true,
                                           .isPriorityGroupingEnabled = false,
                                           .collapsedStatuses = {"DONE", "DRAFT"},
                                           .collapsedDoneDayKeys = {"2025-03-07", "2024-12-31"}},
                    .searchQuickActions = {.selectedStatuses = {},
                                           .isStatusGroupingEnabled = true,
                                           .isPriorityGroupingEnabled = true,
                                           .collapsedStatuses = {"REJECTED"},
                                           .collapsedDoneDayKeys = {}}},
        .pane = {.selectedConversationId = "task-" + tag,
                 .selectedDialogId = "prompt-" + tag,
                 .isComposerExpanded = true,
                 .isInputMinimized = true,
                 .composerBodyHeightOverride = 233.5,
                 .dialogListOffset = 96,
                 .expandedPromptDialogIds = {"d2", "d1", "d2"},
                 .expandedAttachmentDialogIds = {"d3"}},
    };
}

WorkspaceViewStateBundle busyBundle()
{
    // The scopes are added as p2, all projects, p1. That is not alphabetical order, so a container
    // that sorts its keys would be noticed.
    return WorkspaceViewStateBundle{.selectedProjectId = "p2", .previousSelectedProjectId = "p1"}
        .withProjectState("p2", busyProjectState("two"))
        .withProjectState(std::nullopt, WorkspaceProjectViewState{})
        .withProjectState("p1", busyProjectState("one"));
}

WorkspaceViewStateBundle readText(const std::string& text)
{
    // Json::parse throws on malformed text, so the leniency tested here starts with valid JSON. A
    // slip in a table row ends the test with an exception instead of reading as defaults.
    return WorkspaceViewStateBundle::fromJson(Json::parse(text));
}

std::vector<std::string> keysOf(const Json& object)
{
    // ordered_json iterates in the order of insertion, so this list shows the order in which the
    // keys were written. The plain nlohmann::json type sorts its keys and would hide a wrong
    // order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// Gives the scopes in the bundle's own order, with the all-projects scope as "__all__". The tests
// need it because two bundles with the same scopes in another order are equal.
std::vector<QString> storedScopeKeys(const WorkspaceViewStateBundle& bundle)
{
    std::vector<QString> keys;
    for (const auto& [scope, state] : bundle.projectStatesByScopeKey.entries()) {
        keys.push_back(scope.storedKey());
    }
    return keys;
}

TEST(WorkspaceViewStateBundleTest, AWrittenBundleReadsBackEqualWithItsScopeOrder)
{
    for (const WorkspaceViewStateBundle& bundle : {WorkspaceViewStateBundle{}, busyBundle()}) {
        const std::string text = bundle.toJson().dump();
        const WorkspaceViewStateBundle read = readText(text);
        // This compares the content only; the next line is the one that fails if the scopes come
        // back in another order.
        EXPECT_EQ(read, bundle) << text;
        EXPECT_EQ(storedScopeKeys(read), storedScopeKeys(bundle));
    }
    // Names the order outright, since the loop only shows that both sides agree.
    EXPECT_EQ(storedScopeKeys(busyBundle()), (std::vector<QString>{"p2", "__all__", "p1"}));
}

TEST(WorkspaceViewStateBundleTest, WritesEveryKeyInItsFixedOrderWithNullForNone)
{
    const Json written = WorkspaceViewStateBundle{}.withProjectState("p", WorkspaceProjectViewState{}).toJson();
    // Refers into written and is used through the whole test. As written is const, a lookup cannot
    // add a missing key, so each key looked up here must exist.
    const Json& project = written["projectStatesByScopeKey"]["p"];
    // Holds pointers into written instead of copies of the objects, so written has to outlive this
    // table.
    const std::vector<std::pair<const Json*, std::vector<std::string>>> objects{
        {&written, {"selectedProjectId", "previousSelectedProjectId", "projectStatesByScopeKey"}},
        {&project,
         {"mobileShowsWorkspace", "mobileShowsWorkspaceBeforeKanban", "showKanbanBoard", "search", "quickSearch",
          "sidebar", "pane"}},
        {&project["search"], {"query", "isRegexMode", "isCaseSensitive", "isWholeWord"}},
        {&project["quickSearch"],
         {"isVisible", "query", "isRegexMode", "isCaseSensitive", "isWholeWord", "activeMatchListIndex"}},
        {&project["sidebar"],
         {"conversationListOffset", "showConversationPriorityBadges", "normalQuickActions", "searchQuickActions"}},
        {&project["sidebar"]["normalQuickActions"],
         {"selectedStatuses", "isStatusGroupingEnabled", "isPriorityGroupingEnabled", "collapsedStatuses",
          "collapsedDoneDayKeys"}},
        {&project["sidebar"]["searchQuickActions"],
         {"selectedStatuses", "isStatusGroupingEnabled", "isPriorityGroupingEnabled", "collapsedStatuses",
          "collapsedDoneDayKeys"}},
        {&project["pane"],
         {"selectedConversationId", "selectedDialogId", "isComposerExpanded", "isInputMinimized",
          "composerBodyHeightOverride", "dialogListOffset", "expandedPromptDialogIds", "expandedAttachmentDialogIds"}},
    };
    for (const auto& [object, keys] : objects) {
        // Comparing whole lists catches a missing key, an extra key and a changed order alike. A
        // new field in the view state therefore needs its key added to the table.
        EXPECT_EQ(keysOf(*object), keys) << object->dump();
    }

    // An absent value is written as null and its key stays, so the set of keys is the same for
    // each bundle.
    EXPECT_TRUE(written["selectedProjectId"].is_null());
    EXPECT_TRUE(project["pane"]["selectedConversationId"].is_null());
    EXPECT_TRUE(project["pane"]["composerBodyHeightOverride"].is_null());
    // The default filter is written out as all five statuses, not as an empty list, although an
    // empty list also gives a filter with all of them.
    EXPECT_EQ(project["sidebar"]["normalQuickActions"]["selectedStatuses"],
              Json::parse(R"(["DRAFT","OPEN","EXECUTING","DONE","REJECTED"])"));
    EXPECT_EQ(project["sidebar"]["normalQuickActions"]["isPriorityGroupingEnabled"], true);
    // The list offset is a number even by default, while the composer height above is null until
    // it is overridden.
    EXPECT_TRUE(project["pane"]["dialogListOffset"].is_number());
}

TEST(WorkspaceViewStateBundleTest, ReadsEachProjectKeyOnItsOwnAndFallsBackToItsDefault)
{
    using Change = std::function<void(WorkspaceProjectViewState&)>;
    // One project's JSON text, and the change that turns a default state into the one expected
    // from it.
    struct Case {
        std::string project;
        Change expected;
    };
    // Also serves rows whose values are ignored: 1 or "true" is no boolean, and an array, a number
    // or null does not stand in for an object.
    const auto noChange = [](WorkspaceProjectViewState&) {};
    // Numbers follow two rules. The match index must be a whole number that fits its type: -3 is
    // taken, while 2.0, "3" and 99999999999, which exceeds 32 bits, leave the default. Offsets and
    // heights take whole and fractional numbers, so 120 reads as 120.0. Texts are kept as they
    // are, so the query "  x " keeps its spaces.
    const std::vector<Case> cases{
        {"{}", noChange},
        {R"({"showKanbanBoard":1,"mobileShowsWorkspace":"true","search":[],"pane":null})", noChange},
        {R"({"mobileShowsWorkspaceBeforeKanban":true})", [](auto& s) { s.mobileShowsWorkspaceBeforeKanban = true; }},
        {R"({"search":{"query":"","isWholeWord":true}})", [](auto& s) { s.search.isWholeWord = true; }},
        {R"({"search":{"query":7},"quickSearch":{"query":"  x "}})", [](auto& s) { s.quickSearch.query = "  x "; }},
        {R"({"quickSearch":{"activeMatchListIndex":2.0}})", noChange},
        {R"({"quickSearch":{"activeMatchListIndex":"3"}})", noChange},
        {R"({"quickSearch":{"activeMatchListIndex":-3}})", [](auto& s) { s.quickSearch.activeMatchListIndex = -3; }},
        {R"({"quickSearch":{"activeMatchListIndex":99999999999}})", noChange},
        {R"({"sidebar":5})", noChange},
        // An empty sidebar object still gives the saved-form mode defaults, priority grouping on in
        // the normal mode only.
        {R"({"sidebar":{}})", noChange},
        {R"({"sidebar":{"normalQuickActions":{}}})",
         [](auto& s) { s.sidebar.normalQuickActions = ModeState{.selectedStatuses = {}}; }},
        {R"({"sidebar":{"searchQuickActions":{"isPriorityGroupingEnabled":true}}})",
         [](auto& s) {
             // A mode object that is present, even an empty one, gets the plain mode defaults for
             // its missing keys: no statuses and both groupings off. The sidebar's own defaults,
             // with normal priority grouping on, apply only where the mode is missing or is no
             // object.
             s.sidebar.searchQuickActions = ModeState{.selectedStatuses = {}, .isPriorityGroupingEnabled = true};
         }},
        {R"({"sidebar":{"normalQuickActions":[],"searchQuickActions":"off"}})", noChange},
        {R"({"sidebar":{"showConversationPriorityBadges":"no","conversationListOffset":"12"}})", noChange},
        {R"({"sidebar":{"showConversationPriorityBadges":false,"conversationListOffset":12.5}})",
         [](auto& s) {
             s.sidebar.showConversationPriorityBadges = false;
             s.sidebar.conversationListOffset = 12.5;
         }},
        {R"({"sidebar":{"normalQuickActions":{"selectedStatuses":"OPEN","collapsedStatuses":["DONE",1,"DONE"]}}})",
         [](auto& s) {
             // A string in place of a list reads as an empty list, and entries that are not
             // strings are skipped, so ["DONE",1,"DONE"] gives DONE twice. Reading keeps the
             // duplicates; the sidebar controller removes them when it restores a snapshot.
             s.sidebar.normalQuickActions = ModeState{.selectedStatuses = {}, .collapsedStatuses = {"DONE", "DONE"}};
         }},
        {R"({"pane":{"dialogListOffset":120,"composerBodyHeightOverride":"200"}})",
         [](auto& s) { s.pane.dialogListOffset = 120.0; }},
        {R"({"pane":{"composerBodyHeightOverride":240}})", [](auto& s) { s.pane.composerBodyHeightOverride = 240.0; }},
        {R"({"pane":{"selectedConversationId":"","selectedDialogId":"d","isInputMinimized":true}})",
         [](auto& s) {
             // The empty conversation id reads as none, which is the default, so only the other
             // two keys of the pane show up as changes.
             s.pane.selectedDialogId = "d";
             s.pane.isInputMinimized = true;
         }},
        {R"({"pane":{"expandedPromptDialogIds":["a",3,null,"a"],"expandedAttachmentDialogIds":"a"}})",
         [](auto& s) {
             // The number and the null are dropped and both "a" entries stay. The attachment ids
             // are a bare string, not a list, and read as empty.
             s.pane.expandedPromptDialogIds = {"a", "a"};
         }},
    };
    for (const auto& [project, change] : cases) {
        const auto read = readText(R"({"projectStatesByScopeKey":{"p":)" + project + "}}").stateForProject("p");
        // Each row starts from a fresh default state, so the comparison below also proves that no
        // field other than the named ones has moved.
        WorkspaceProjectViewState expected;
        change(expected);
        // Guards the dereference on the next line. A missing state ends the whole test here, so
        // later rows do not run.
        ASSERT_TRUE(read) << project;
        EXPECT_EQ(*read, expected) << project;
    }
}

TEST(WorkspaceViewStateBundleTest, ReadsTheBundleKeysLenientlyAndKeepsTheScopeOrderOfTheText)
{
    // The last field lists the stored scope keys in the order expected after reading.
    struct Case {
        std::string text;
        std::optional<QString> selected;
        std::optional<QString> previous;
        std::vector<QString> scopes;
    };
    // An empty or non-string project id reads as none. A scope whose value is no object is
    // skipped, so p1 with 5 disappears while p2 stays. An array in place of the scope object gives
    // no scopes, and an entry under the empty key is dropped instead of becoming the all-projects
    // view.
    const std::vector<Case> cases{
        {"{}", std::nullopt, std::nullopt, {}},
        {R"({"selectedProjectId":"","previousSelectedProjectId":7})", std::nullopt, std::nullopt, {}},
        {R"({"selectedProjectId":"p","previousSelectedProjectId":null})", "p", std::nullopt, {}},
        {R"({"projectStatesByScopeKey":{"p1":5,"p2":{}}})", std::nullopt, std::nullopt, {"p2"}},
        {R"({"projectStatesByScopeKey":[{}]})", std::nullopt, std::nullopt, {}},
        {R"({"projectStatesByScopeKey":{"b":{},"__all__":{},"a":{},"":{}}})",
         std::nullopt,
         std::nullopt,
         {"b", "__all__", "a"}},
    };
    for (const auto& testCase : cases) {
        const WorkspaceViewStateBundle read = readText(testCase.text);
        EXPECT_EQ(read.selectedProjectId, testCase.selected) << testCase.text;
        EXPECT_EQ(read.previousSelectedProjectId, testCase.previous) << testCase.text;
        EXPECT_EQ(storedScopeKeys(read), testCase.scopes) << testCase.text;
        // Each scope that survives came from an empty object, so it must hold a complete default
        // state.
        for (const auto& [scope, state] : read.projectStatesByScopeKey.entries()) {
            EXPECT_EQ(state, WorkspaceProjectViewState{}) << testCase.text;
        }
    }
    // The stored key "__all__" leads to the view for all projects, which is looked up without an
    // id.
    EXPECT_TRUE(readText(R"({"projectStatesByScopeKey":{"__all__":{}}})").stateForProject(std::nullopt));
}

TEST(WorkspaceViewStateBundleTest, AllProjectsIsAScopeOfItsOwnThatNoProjectIdReaches)
{
    const WorkspaceProjectViewState allView = busyProjectState("all");
    const WorkspaceProjectViewState oddProjectView = busyProjectState("odd");
    // An empty id means all projects, just like no id. A project whose id happens to be "__all__"
    // is still an ordinary project, so the bundle holds two scopes in memory.
    const WorkspaceViewStateBundle bundle =
        WorkspaceViewStateBundle{}.withProjectState("", allView).withProjectState("__all__", oddProjectView);

    EXPECT_EQ(bundle.stateForProject(std::nullopt), allView);
    EXPECT_EQ(bundle.stateForProject(""), allView);
    EXPECT_EQ(bundle.stateForProject("__all__"), oddProjectView);
    EXPECT_EQ(bundle.projectStatesByScopeKey.size(), 2);
    EXPECT_TRUE(bundle.projectStatesByScopeKey.entries().front().first.isAllProjects());

    // Stored, the two share one key; whichever came first, the all-projects view keeps it.
    const WorkspaceViewStateBundle reversed =
        WorkspaceViewStateBundle{}.withProjectState("__all__", oddProjectView).withProjectState(std::nullopt, allView);
    for (const auto& written : {bundle, reversed}) {
        // Writing merges the two scopes into one key, so the view of the project named "__all__"
        // does not survive the round trip.
        const WorkspaceViewStateBundle read = readText(written.toJson().dump());
        EXPECT_EQ(read.projectStatesByScopeKey.size(), 1);
        EXPECT_EQ(read.stateForProject(std::nullopt), allView);
    }
}

TEST(WorkspaceViewStateBundleTest, ReplacingAScopeKeepsItsPlaceAndEqualityIgnoresOrder)
{
    const WorkspaceProjectViewState changed = busyProjectState("changed");
    // Replacing the all-projects state leaves it in the middle, between p2 and p1, while the new
    // scope p3 goes to the end.
    const WorkspaceViewStateBundle bundle =
        busyBundle().withProjectState(std::nullopt, changed).withProjectState("p3", {});
    EXPECT_EQ(storedScopeKeys(bundle), (std::vector<QString>{"p2", "__all__", "p1", "p3"}));
    EXPECT_EQ(bundle.stateForProject(""), changed);
    EXPECT_EQ(busyBundle().selectedProjectId, bundle.selectedProjectId);

    const WorkspaceViewStateBundle sameScopesOtherOrder =
        WorkspaceViewStateBundle{.selectedProjectId = "p2", .previousSelectedProjectId = "p1"}
            .withProjectState("p3", {})
            .withProjectState("p1", busyProjectState("one"))
            .withProjectState(std::nullopt, changed)
            .withProjectState("p2", busyProjectState("two"));
    EXPECT_EQ(sameScopesOtherOrder, bundle);
    // Ignoring the order does not loosen the rest: a different state under p3, or another selected
    // project, still makes the bundles unequal.
    EXPECT_NE(sameScopesOtherOrder.withProjectState("p3", changed), bundle);
    EXPECT_NE(bundle.withSelectedProjectId(std::nullopt), bundle);
    EXPECT_EQ(bundle.withPreviousSelectedProjectId(std::nullopt).previousSelectedProjectId, std::nullopt);
}

TEST(WorkspaceViewStateBundleTest, TheSavedStatusListGivesAFilterEvenWhenItNamesNoKnownStatus)
{
    // Each pair holds the stored list and the statuses of the resulting filter. Repeated and
    // unknown names vanish and the rest takes canonical order. If nothing known is left, all
    // statuses are selected, so a stale or damaged list cannot hide every conversation.
    const std::vector<std::pair<QStringList, QStringList>> cases{
        {{}, {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}},
        {{"DONE", "OPEN"}, {"OPEN", "DONE"}},
        {{"OPEN", "OPEN"}, {"OPEN"}},
        {{"done"}, {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}},
        {{"done", "REJECTED", ""}, {"REJECTED"}},
    };
    for (const auto& [stored, expected] : cases) {
        const ModeState mode{.selectedStatuses = stored};
        EXPECT_EQ(mode.statusFilter().statuses(), expected) << stored.join(',').toStdString();
    }
    // Takes the same rule through the whole path from JSON text to filter, again with a lower-case
    // "done" that matches no status.
    const auto read = readText(
        R"({"projectStatesByScopeKey":{"p":{"sidebar":{"normalQuickActions":{"selectedStatuses":["done"]}}}}})");
    ASSERT_TRUE(read.stateForProject("p"));
    EXPECT_TRUE(read.stateForProject("p")->sidebar.normalQuickActions.statusFilter().areAllSelected());
}

} // namespace
} // namespace quillory
