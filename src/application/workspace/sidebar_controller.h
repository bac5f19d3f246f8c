#pragma once

#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "application/workspace/sidebar_command.h"
#include "application/workspace/view_state/workspace_sidebar_view_state.h"

#include <QObject>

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
    void revealNavigatedConversation(const QString& conversationId) { emit revealRequested(conversationId); }

signals:
    void commandRequested(quillory::SidebarCommand command);
    void revealRequested(const QString& conversationId);
    // The attached view stores its live scroll offset with setConversationListOffset().
    void captureRequested();
    void viewStateRestored();

private:
    WorkspaceSidebarQuickActionController quickActions_;
    double conversationListOffset_ = 0;
    bool showConversationPriorityBadges_ = true;
};

} // namespace quillory
