#pragma once

#include "application/workspace/sidebar/sidebar_reveal_request.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "application/workspace/sidebar_command.h"
#include "application/workspace/view_state/workspace_sidebar_view_state.h"

#include <QObject>

#include <optional>

namespace quillory {

// The workspace's handle on its task list. It outlives the list's view (the narrow layout and a
// collapsed left pane drop it), so it keeps the list's quick actions, scroll offset and badge
// setting while no view is attached and hands them to the next one.
class SidebarController final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    WorkspaceSidebarQuickActionController& quickActions() { return quickActions_; }

    // Asks the attached view to store its scroll offset here first, then returns the whole state.
    WorkspaceSidebarViewState captureViewState();
    void restoreViewState(const WorkspaceSidebarViewState& state);

    double conversationListOffset() const { return conversationListOffset_; }
    void setConversationListOffset(double offset) { conversationListOffset_ = offset; }
    bool showConversationPriorityBadges() const { return showConversationPriorityBadges_; }
    void setShowConversationPriorityBadges(bool show) { showConversationPriorityBadges_ = show; }

    void request(SidebarCommand command) { emit commandRequested(command); }
    // Scrolls the list to a task reached through the navigation history.
    void revealNavigatedConversation(const QString& conversationId);
    // A task just created from the sidebar; one opened from the tag search or the board, which
    // opens the collapsed group that hides it.
    void revealCreatedConversation(const QString& conversationId);
    void revealExpandingConversation(const QString& conversationId);
    // Keeps the request until the list has carried it out or dropped it; a newer one replaces it.
    void requestReveal(const SidebarRevealRequest& request);
    const std::optional<SidebarRevealRequest>& pendingReveal() const { return pendingReveal_; }
    // The list is done with the request (scrolled, or its target is not listed).
    void clearPendingReveal(const SidebarRevealRequest& request);

signals:
    void commandRequested(quillory::SidebarCommand command);
    void revealRequested(const QString& conversationId);
    // A new request is pending; a list that is attached carries it out.
    void pendingRevealChanged();
    // The attached view stores its live scroll offset with setConversationListOffset().
    void captureRequested();
    void viewStateRestored();

private:
    WorkspaceSidebarQuickActionController quickActions_;
    double conversationListOffset_ = 0;
    bool showConversationPriorityBadges_ = true;
    std::optional<SidebarRevealRequest> pendingReveal_;
};

} // namespace quillory
