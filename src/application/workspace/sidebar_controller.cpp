#include "application/workspace/sidebar_controller.h"

namespace quillory {

WorkspaceSidebarViewState SidebarController::captureViewState()
{
    emit captureRequested();
    // The quick actions' own snapshot, so a list that restored nothing saves its live defaults.
    WorkspaceSidebarViewState state = quickActions_.snapshot();
    state.conversationListOffset = conversationListOffset_;
    state.showConversationPriorityBadges = showConversationPriorityBadges_;
    return state;
}

void SidebarController::restoreViewState(const WorkspaceSidebarViewState& state)
{
    quickActions_.restoreSnapshot(state);
    conversationListOffset_ = state.conversationListOffset;
    showConversationPriorityBadges_ = state.showConversationPriorityBadges;
    emit viewStateRestored();
}

} // namespace quillory
