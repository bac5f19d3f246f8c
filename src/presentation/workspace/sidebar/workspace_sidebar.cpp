#include "presentation/workspace/sidebar/workspace_sidebar.h"

namespace quillory {

WorkspaceSidebar::WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
{
    setObjectName(QStringLiteral("sidebar-pane"));
}

} // namespace quillory
