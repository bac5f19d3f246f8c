/*
 * Keeps the settings of normal and search mode apart and sends each "current" change to whichever
 * is in force, so the same call alters different settings during a search. Restoring preferences
 * or a snapshot addresses the modes directly instead.
 */
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"

namespace quillory {

bool WorkspaceSidebarQuickActionController::enterSearchMode()
{
    // A repeated call returns before the reset, so what the user sets during a search survives
    // further calls until the mode is left.
    if (isSearchMode_) {
        return false;
    }
    isSearchMode_ = true;
    search_.resetToDefaults();
    return true;
}

bool WorkspaceSidebarQuickActionController::exitSearchMode()
{
    if (!isSearchMode_) {
        return false;
    }
    isSearchMode_ = false;
    // Cleared on leaving too, so a snapshot taken right afterwards holds the search defaults and
    // not the last search's choices.
    search_.resetToDefaults();
    return true;
}

bool WorkspaceSidebarQuickActionController::setCurrentStatusFilter(const ConversationStatusFilter& filter)
{
    return current().setStatusFilter(filter);
}

bool WorkspaceSidebarQuickActionController::setCurrentStatusGroupingEnabled(bool enabled)
{
    return current().setStatusGroupingEnabled(enabled);
}

bool WorkspaceSidebarQuickActionController::setCurrentPriorityGroupingEnabled(bool enabled)
{
    return current().setPriorityGroupingEnabled(enabled);
}

bool WorkspaceSidebarQuickActionController::toggleCurrentCollapsedStatus(const QString& status)
{
    current().toggleCollapsedStatus(status);
    return true;
}

bool WorkspaceSidebarQuickActionController::toggleCurrentCollapsedDoneDay(const QString& dayKey)
{
    current().toggleCollapsedDoneDay(dayKey);
    return true;
}

bool WorkspaceSidebarQuickActionController::expandCurrentCollapsedStatus(const QString& status)
{
    return current().expandCollapsedStatus(status);
}

bool WorkspaceSidebarQuickActionController::expandCurrentCollapsedDoneDay(const QString& dayKey)
{
    return current().expandCollapsedDoneDay(dayKey);
}

bool WorkspaceSidebarQuickActionController::restoreNormalStatusGroupingEnabled(bool enabled)
{
    // Written to the normal mode by name: through current() a preference arriving during a search
    // would land in the search settings and be lost at their next reset.
    return normal_.setStatusGroupingEnabled(enabled);
}

bool WorkspaceSidebarQuickActionController::restoreNormalPriorityGroupingEnabled(bool enabled)
{
    return normal_.setPriorityGroupingEnabled(enabled);
}

WorkspaceSidebarViewState WorkspaceSidebarQuickActionController::snapshot() const
{
    return WorkspaceSidebarViewState{
        .conversationListOffset = 0,
        .showConversationPriorityBadges = true,
        .normalQuickActions = normal_.toSaved(),
        .searchQuickActions = search_.toSaved(),
    };
}

void WorkspaceSidebarQuickActionController::restoreSnapshot(const WorkspaceSidebarViewState& state)
{
    normal_.restoreFrom(state.normalQuickActions);
    // These take effect at once if a search is in force; otherwise the next enterSearchMode()
    // replaces them with the defaults.
    search_.restoreFrom(state.searchQuickActions);
}

} // namespace quillory
