/*
 * Lends out the pane's layout and takes it back, signalling at each step so an attached view can
 * take part.
 */
#include "application/workspace/workspace_pane_controller.h"

namespace quillory {

WorkspacePaneViewState WorkspacePaneController::captureViewState(const std::optional<QString>& selectedConversationId,
                                                                 const std::optional<QString>& selectedDialogId)
{
    // A view must store its live state during this emit, as the copy is taken right after.
    emit captureRequested();
    WorkspacePaneViewState captured = state_;
    captured.selectedConversationId = selectedConversationId;
    captured.selectedDialogId = selectedDialogId;
    return captured;
}

void WorkspacePaneController::restoreViewState(const WorkspacePaneViewState& state)
{
    state_ = state;
    emit viewStateRestored();
}

} // namespace quillory
