#include "presentation/workspace/pane/workspace_pane.h"

#include "presentation/workspace/composer/composer_panel.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillory {

WorkspacePane::WorkspacePane(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
    , composer_(new ComposerPanel(screen))
{
    setObjectName(QStringLiteral("workspace-pane"));
    // The composer sits at the foot of the pane.
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("workspaceComposerSlot"));
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(composer_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(slot);
    // Expanded, the composer takes the whole pane.
    connect(composer_, &ComposerPanel::formChanged, this, [this, layout] {
        const bool expanded = composer_->isExpanded();
        layout->setStretch(0, expanded ? 0 : 1);
        layout->setStretch(1, expanded ? 1 : 0);
    });
}

void WorkspacePane::resizeEvent(QResizeEvent* event)
{
    AppPanelSurface::resizeEvent(event);
    composer_->setAvailableHeight(event->size().height());
}

} // namespace quillory
