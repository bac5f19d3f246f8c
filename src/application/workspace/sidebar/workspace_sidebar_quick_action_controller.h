#pragma once

#include "application/workspace/sidebar/workspace_sidebar_quick_action_mode_state.h"
#include "application/workspace/view_state/workspace_sidebar_view_state.h"

namespace quillory {

// The sidebar's two sets of quick actions: the normal mode, in force while the search box is
// empty, and the search mode, in force while a query is entered. The search mode starts from its
// defaults with every search, so searching never disturbs the normal settings. The "current"
// operations act on the mode in force.
//
// A plain object that notifies nobody: each change returns whether anything changed, and the
// sidebar decides what to rebuild and persist.
class WorkspaceSidebarQuickActionController final {
public:
    WorkspaceSidebarQuickActionController() = default;

    bool isSearchMode() const { return isSearchMode_; }
    bool enterSearchMode();
    bool exitSearchMode();

    const ConversationStatusFilter& currentStatusFilter() const { return current().statusFilter(); }
    bool isStatusGroupingEnabled() const { return current().isStatusGroupingEnabled(); }
    bool isPriorityGroupingEnabled() const { return current().isPriorityGroupingEnabled(); }
    const QStringList& collapsedStatuses() const { return current().collapsedStatuses(); }
    const QStringList& collapsedDoneDayKeys() const { return current().collapsedDoneDayKeys(); }

    bool setCurrentStatusFilter(const ConversationStatusFilter& filter);
    bool setCurrentStatusGroupingEnabled(bool enabled);
    bool setCurrentPriorityGroupingEnabled(bool enabled);
    // Collapses the group, or expands it when collapsed; always a change.
    bool toggleCurrentCollapsedStatus(const QString& status);
    bool toggleCurrentCollapsedDoneDay(const QString& dayKey);
    bool expandCurrentCollapsedStatus(const QString& status);
    bool expandCurrentCollapsedDoneDay(const QString& dayKey);

    // The stored list preferences apply to the normal mode whichever mode is in force.
    bool restoreNormalStatusGroupingEnabled(bool enabled);
    bool restoreNormalPriorityGroupingEnabled(bool enabled);

    // Both modes in saved form, with a zero scroll offset and badges shown: the sidebar fills in
    // its real offset and badge setting.
    WorkspaceSidebarViewState snapshot() const;
    // Takes both modes from a saved state; which mode is in force does not change.
    void restoreSnapshot(const WorkspaceSidebarViewState& state);

private:
    WorkspaceSidebarQuickActionModeState& current() { return isSearchMode_ ? search_ : normal_; }
    const WorkspaceSidebarQuickActionModeState& current() const { return isSearchMode_ ? search_ : normal_; }

    WorkspaceSidebarQuickActionModeState normal_ = WorkspaceSidebarQuickActionModeState::normalDefaults();
    WorkspaceSidebarQuickActionModeState search_ = WorkspaceSidebarQuickActionModeState::searchDefaults();
    bool isSearchMode_ = false;
};

} // namespace quillory
