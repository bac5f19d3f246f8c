#include "presentation/workspace/pane/workspace_pane.h"

namespace quillory {

WorkspacePane::WorkspacePane(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
{
    setObjectName(QStringLiteral("workspace-pane"));
}

} // namespace quillory
