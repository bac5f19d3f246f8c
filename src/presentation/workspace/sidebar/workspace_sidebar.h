#pragma once

#include "presentation/shared/app_panel_surface.h"

namespace quillory {

class WorkspaceScreenController;

// The task list beside (or, in the narrow layout, instead of) the task pane. It reaches the
// library only through the workspace screen's controller and its sidebar handle.
class WorkspaceSidebar final : public AppPanelSurface {
    Q_OBJECT

public:
    explicit WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent = nullptr);

private:
    WorkspaceScreenController& screen_;
};

} // namespace quillory
