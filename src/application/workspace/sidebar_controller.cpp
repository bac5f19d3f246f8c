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
    // A restored view brings its own scroll offset, which a waiting reveal must not override.
    pendingReveal_.reset();
    emit viewStateRestored();
}

void SidebarController::revealNavigatedConversation(const QString& conversationId)
{
    emit revealRequested(conversationId);
    requestReveal(SidebarRevealRequest::navigation(conversationId));
}

void SidebarController::revealCreatedConversation(const QString& conversationId)
{
    requestReveal(SidebarRevealRequest::creation(conversationId));
}

void SidebarController::revealExpandingConversation(const QString& conversationId)
{
    requestReveal(SidebarRevealRequest::expanding(conversationId));
}

void SidebarController::requestReveal(const SidebarRevealRequest& request)
{
    if (pendingReveal_ == request) {
        return;
    }
    pendingReveal_ = request;
    emit pendingRevealChanged();
}

void SidebarController::clearPendingReveal(const SidebarRevealRequest& request)
{
    if (pendingReveal_ == request) {
        pendingReveal_.reset();
    }
}

} // namespace quillory
