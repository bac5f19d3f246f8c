#pragma once

#include "presentation/shared/app_panel_surface.h"

namespace quillory {

class ComposerPanel;
class WorkspaceScreenController;

// The selected task: its prompts and the composer. It reaches the library only through the
// workspace screen's controller and its pane handle.
class WorkspacePane final : public AppPanelSurface {
    Q_OBJECT

public:
    explicit WorkspacePane(WorkspaceScreenController& screen, QWidget* parent = nullptr);

    ComposerPanel* composer() const { return composer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WorkspaceScreenController& screen_;
    ComposerPanel* composer_;
};

} // namespace quillory
