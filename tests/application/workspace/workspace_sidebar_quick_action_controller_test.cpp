/*
 * Drives the sidebar quick action controller through its public calls and compares whole modes,
 * each made of a status filter, two grouping switches and two lists of collapsed groups. The
 * controller holds a normal and a search mode; the setters and toggles act on the one in force,
 * while the restore calls for stored preferences reach the normal one. Snapshots carry both modes
 * in saved form, and restoring one leaves the mode in force as it was. The changing calls checked
 * here return whether they altered anything.
 */
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillory {
namespace {

using ModeState = WorkspaceSidebarQuickActionModeViewState;

// The order matters as well as the content: a filter gives its statuses back in this sequence,
// however they were selected.
const QStringList allStatuses{"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"};

// The mode in force, in saved form, so a whole mode compares in one expectation.
ModeState currentMode(const WorkspaceSidebarQuickActionController& controller)
{
    // Reads the getters, which follow the mode in force. A snapshot always holds both modes side
    // by side, so it could not show that a getter answers from the wrong one.
    return ModeState{
        .selectedStatuses = controller.currentStatusFilter().statuses(),
        .isStatusGroupingEnabled = controller.isStatusGroupingEnabled(),
        .isPriorityGroupingEnabled = controller.isPriorityGroupingEnabled(),
        .collapsedStatuses = controller.collapsedStatuses(),
        .collapsedDoneDayKeys = controller.collapsedDoneDayKeys(),
    };
}

// The two fresh modes differ only in status grouping. Priority grouping starts off in both,
// although a default project view state, as the bundle tests show, saves it as on for the normal
// mode.
const ModeState liveNormalDefaults{.selectedStatuses = allStatuses, .isStatusGroupingEnabled = true};
const ModeState liveSearchDefaults{.selectedStatuses = allStatuses};

TEST(WorkspaceSidebarQuickActionControllerTest, StartsInNormalModeWithTheLiveDefaults)
{
    const WorkspaceSidebarQuickActionController controller;
    EXPECT_FALSE(controller.isSearchMode());
    EXPECT_EQ(currentMode(controller), liveNormalDefaults);

    const WorkspaceSidebarViewState snapshot = controller.snapshot();
    EXPECT_EQ(snapshot.normalQuickActions, liveNormalDefaults);
    EXPECT_EQ(snapshot.searchQuickActions, liveSearchDefaults);
    EXPECT_EQ(snapshot.conversationListOffset, 0);
    EXPECT_TRUE(snapshot.showConversationPriorityBadges);
}

TEST(WorkspaceSidebarQuickActionControllerTest, EverySearchStartsFreshAndLeavesTheNormalModeAlone)
{
    WorkspaceSidebarQuickActionController controller;
    // No search is running yet, so leaving one changes nothing and reports false.
    EXPECT_FALSE(controller.exitSearchMode());
    controller.setCurrentStatusFilter(ConversationStatusFilter::selected({"OPEN"}));
    controller.toggleCurrentCollapsedStatus("DONE");
    // Kept to prove later that neither the changes made during the search nor leaving it touch the
    // normal mode.
    const ModeState normalBefore = currentMode(controller);

    EXPECT_TRUE(controller.enterSearchMode());
    EXPECT_EQ(currentMode(controller), liveSearchDefaults);
    // A fresh search has status grouping off, so it is switched on before a group is collapsed.
    controller.setCurrentStatusGroupingEnabled(true);
    controller.toggleCurrentCollapsedStatus("OPEN");
    controller.setCurrentPriorityGroupingEnabled(true);
    const ModeState searchChanged = currentMode(controller);
    // Entering while already searching is not a new search: it reports false and must keep the
    // changes made so far. Only the step from normal mode into search gives the defaults.
    EXPECT_FALSE(controller.enterSearchMode());
    EXPECT_EQ(currentMode(controller), searchChanged);
    EXPECT_EQ(controller.snapshot().normalQuickActions, normalBefore);

    EXPECT_TRUE(controller.exitSearchMode());
    EXPECT_EQ(currentMode(controller), normalBefore);
    // The search changes are already gone once the search ends, so a snapshot taken in normal mode
    // does not carry them.
    EXPECT_EQ(controller.snapshot().searchQuickActions, liveSearchDefaults);
    EXPECT_TRUE(controller.enterSearchMode());
    EXPECT_EQ(currentMode(controller), liveSearchDefaults);
}

TEST(WorkspaceSidebarQuickActionControllerTest, ChangesReportWhetherAnythingChanged)
{
    using Operation = std::function<bool(WorkspaceSidebarQuickActionController&)>;
    // One step of the walk: the call to make, the result it must return and the whole mode
    // expected afterwards. Comparing the whole mode also catches side effects on the other fields.
    struct Step {
        std::string name;
        Operation operation;
        bool changed;
        ModeState after;
    };
    const ModeState openAndDone{.selectedStatuses = {"OPEN", "DONE"}, .isStatusGroupingEnabled = true};
    // The state comes in by value, so each row builds its expectation from an untouched
    // openAndDone.
    auto withCollapsed = [](ModeState state, QStringList statuses, QStringList days) {
        state.collapsedStatuses = std::move(statuses);
        state.collapsedDoneDayKeys = std::move(days);
        return state;
    };
    auto withPriority = [](ModeState state) {
        state.isPriorityGroupingEnabled = true;
        return state;
    };
    // One controller walks through the steps in order; each step starts where the last one ended.
    const std::vector<Step> steps{
        {"all statuses again", [](auto& c) { return c.setCurrentStatusFilter(ConversationStatusFilter::all()); }, false,
         liveNormalDefaults},
        {"open and done",
         [](auto& c) {
             // Selected as DONE, OPEN, but the expected mode lists OPEN, DONE, because the filter
             // puts its statuses in canonical order.
             return c.setCurrentStatusFilter(ConversationStatusFilter::selected({"DONE", "OPEN"}));
         },
         true, openAndDone},
        {"the same statuses in another filter",
         [](auto& c) {
             // Counts as no change because filters compare by the statuses they select, not by the
             // order in which these were given.
             return c.setCurrentStatusFilter(ConversationStatusFilter::selected({"OPEN", "DONE"}));
         },
         false, openAndDone},
        {"status grouping on again", [](auto& c) { return c.setCurrentStatusGroupingEnabled(true); }, false,
         openAndDone},
        {"collapse DONE", [](auto& c) { return c.toggleCurrentCollapsedStatus("DONE"); }, true,
         withCollapsed(openAndDone, {"DONE"}, {})},
        {"collapse DRAFT", [](auto& c) { return c.toggleCurrentCollapsedStatus("DRAFT"); }, true,
         withCollapsed(openAndDone, {"DONE", "DRAFT"}, {})},
        {"collapse a day", [](auto& c) { return c.toggleCurrentCollapsedDoneDay("2025-03-07"); }, true,
         withCollapsed(openAndDone, {"DONE", "DRAFT"}, {"2025-03-07"})},
        {"expand DONE by toggling", [](auto& c) { return c.toggleCurrentCollapsedStatus("DONE"); }, true,
         withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"})},
        {"expand a group that is open", [](auto& c) { return c.expandCurrentCollapsedStatus("DONE"); }, false,
         withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"})},
        {"expand a day that is open", [](auto& c) { return c.expandCurrentCollapsedDoneDay("2025-03-08"); }, false,
         withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"})},
        {"priority grouping keeps the collapsed groups",
         [](auto& c) { return c.setCurrentPriorityGroupingEnabled(true); }, true,
         withPriority(withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"}))},
        {"priority grouping on again", [](auto& c) { return c.setCurrentPriorityGroupingEnabled(true); }, false,
         withPriority(withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"}))},
        {"expand the day", [](auto& c) { return c.expandCurrentCollapsedDoneDay("2025-03-07"); }, true,
         withPriority(withCollapsed(openAndDone, {"DRAFT"}, {}))},
        {"collapse the day again", [](auto& c) { return c.toggleCurrentCollapsedDoneDay("2025-03-07"); }, true,
         withPriority(withCollapsed(openAndDone, {"DRAFT"}, {"2025-03-07"}))},
        {"status grouping off expands everything", [](auto& c) { return c.setCurrentStatusGroupingEnabled(false); },
         true,
         [&] {
             // Switching status grouping off empties both collapsed lists but keeps the filter and
             // priority grouping. The next step relies on this: with grouping on again, DRAFT and
             // the day stay expanded.
             ModeState state = withPriority(openAndDone);
             state.isStatusGroupingEnabled = false;
             return state;
         }()},
        {"status grouping on brings nothing back", [](auto& c) { return c.setCurrentStatusGroupingEnabled(true); },
         true, withPriority(openAndDone)},
    };
    WorkspaceSidebarQuickActionController controller;
    for (const auto& step : steps) {
        // The operation runs before the state is read. A failed expectation does not stop the
        // walk, so one wrong step can make later ones fail too; look at the first name reported.
        EXPECT_EQ(step.operation(controller), step.changed) << step.name;
        EXPECT_EQ(currentMode(controller), step.after) << step.name;
    }
}

TEST(WorkspaceSidebarQuickActionControllerTest, StoredListPreferencesGoToTheNormalModeEvenDuringASearch)
{
    WorkspaceSidebarQuickActionController controller;
    // Gives the normal mode a collapsed group that must vanish when its status grouping is
    // restored as off.
    controller.toggleCurrentCollapsedStatus("DONE");
    controller.enterSearchMode();
    // The search mode gets values opposite to the ones restored below, so a preference that landed
    // in the wrong mode would show.
    controller.setCurrentStatusGroupingEnabled(true);
    controller.toggleCurrentCollapsedStatus("OPEN");

    // The result speaks of the normal mode, not the one in force: the first call turns priority
    // grouping on there, the second finds it on already.
    EXPECT_TRUE(controller.restoreNormalPriorityGroupingEnabled(true));
    EXPECT_FALSE(controller.restoreNormalPriorityGroupingEnabled(true));
    EXPECT_TRUE(controller.restoreNormalStatusGroupingEnabled(false));
    EXPECT_FALSE(controller.isPriorityGroupingEnabled());
    EXPECT_EQ(controller.collapsedStatuses(), QStringList{"OPEN"});

    controller.exitSearchMode();
    // DONE is no longer collapsed: restoring status grouping as off clears the collapsed groups,
    // just as the ordinary setter does.
    EXPECT_EQ(currentMode(controller), (ModeState{.selectedStatuses = allStatuses, .isPriorityGroupingEnabled = true}));
}

TEST(WorkspaceSidebarQuickActionControllerTest, ASnapshotRestoresBothModesAndKeepsTheModeInForce)
{
    WorkspaceSidebarQuickActionController source;
    // Saved as DRAFT, REJECTED, in canonical order. The collapsed days below instead keep the
    // order in which they were toggled, so 2025-03-07 stays ahead of 2024-12-31.
    source.setCurrentStatusFilter(ConversationStatusFilter::selected({"REJECTED", "DRAFT"}));
    source.toggleCurrentCollapsedDoneDay("2025-03-07");
    source.toggleCurrentCollapsedStatus("REJECTED");
    source.toggleCurrentCollapsedDoneDay("2024-12-31");
    source.enterSearchMode();
    // Makes the search half of the snapshot differ from both its defaults and the normal half, so
    // mixing the two up would be noticed.
    source.setCurrentStatusGroupingEnabled(true);
    source.setCurrentPriorityGroupingEnabled(true);
    source.toggleCurrentCollapsedStatus("EXECUTING");
    const WorkspaceSidebarViewState snapshot = source.snapshot();
    EXPECT_EQ(snapshot.normalQuickActions, (ModeState{.selectedStatuses = {"DRAFT", "REJECTED"},
                                                      .isStatusGroupingEnabled = true,
                                                      .collapsedStatuses = {"REJECTED"},
                                                      .collapsedDoneDayKeys = {"2025-03-07", "2024-12-31"}}));

    WorkspaceSidebarQuickActionController restored;
    restored.restoreSnapshot(snapshot);
    // The snapshot was taken during a search, yet the new controller stays in normal mode.
    EXPECT_FALSE(restored.isSearchMode());
    EXPECT_EQ(restored.snapshot(), snapshot);
    EXPECT_EQ(currentMode(restored), snapshot.normalQuickActions);

    // The opposite direction: a controller that is searching goes on searching, even when it is
    // given a default view state.
    source.restoreSnapshot(WorkspaceSidebarViewState{});
    EXPECT_TRUE(source.isSearchMode());
}

TEST(WorkspaceSidebarQuickActionControllerTest, RestoringASnapshotTidiesWhatTheSavedFormAllows)
{
    // The saved mode is what a view state may hold; the live mode is what the controller must make
    // of it.
    struct Case {
        std::string name;
        ModeState saved;
        ModeState live;
    };
    // Without status grouping, collapsed groups are dropped. Of repeated groups the first stays,
    // so DONE, OPEN, DONE becomes DONE, OPEN. Status names match by exact case: "done" is unknown
    // and leaves nothing, which selects all statuses, while "bogus" next to known names is just
    // left out.
    const std::vector<Case> cases{
        {"collapsed groups without status grouping",
         {.isStatusGroupingEnabled = false, .collapsedStatuses = {"DONE"}, .collapsedDoneDayKeys = {"2025-03-07"}},
         {.selectedStatuses = allStatuses}},
        {"duplicated collapsed groups",
         {.isStatusGroupingEnabled = true,
          .collapsedStatuses = {"DONE", "OPEN", "DONE"},
          .collapsedDoneDayKeys = {"2025-03-07", "2025-03-07"}},
         {.selectedStatuses = allStatuses,
          .isStatusGroupingEnabled = true,
          .collapsedStatuses = {"DONE", "OPEN"},
          .collapsedDoneDayKeys = {"2025-03-07"}}},
        {"no statuses means all", {.selectedStatuses = {}}, {.selectedStatuses = allStatuses}},
        {"only unknown statuses mean all", {.selectedStatuses = {"done"}}, {.selectedStatuses = allStatuses}},
        {"statuses come back in canonical order",
         {.selectedStatuses = {"DONE", "OPEN", "bogus"}},
         {.selectedStatuses = {"OPEN", "DONE"}}},
    };
    for (const auto& [name, saved, live] : cases) {
        WorkspaceSidebarQuickActionController controller;
        WorkspaceSidebarViewState state;
        // Both modes get the same saved form, since the same tidying applies to each. The normal
        // result is read live; the search mode is not in force, so its result is read from a new
        // snapshot.
        state.normalQuickActions = saved;
        state.searchQuickActions = saved;
        controller.restoreSnapshot(state);
        EXPECT_EQ(currentMode(controller), live) << name;
        EXPECT_EQ(controller.snapshot().searchQuickActions, live) << name;
    }
}

} // namespace
} // namespace quillory
