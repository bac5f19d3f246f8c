#include "presentation/workspace/workspace_screen.h"

#include "application/workspace/workspace_screen_controller.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillory {
namespace {

QWidget* buildSpinner()
{
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    auto* spinner = new CircularProgressIndicator(32, 2.4);
    spinner->setObjectName(QStringLiteral("workspaceLoadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Loading"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    auto* background = new AppThemedBackground(centre);
    background->setObjectName(QStringLiteral("workspaceLoading"));
    return background;
}

} // namespace

WorkspaceScreen::WorkspaceScreen(WorkspaceScreenController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , stack_(new QStackedLayout(this))
    , loading_(buildSpinner())
    , mainLayout_(new WorkspaceMainLayout(new WorkspaceSidebar(controller), new WorkspacePane(controller)))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    stack_->addWidget(loading_);
    stack_->addWidget(new AppThemedBackground(mainLayout_));

    connect(mainLayout_, &WorkspaceMainLayout::toggleLeftPaneRequested, this, [this] {
        if (canToggleDesktopLeftPane()) {
            controller_.toggleDesktopLeftPaneCollapsed();
        }
    });
    connect(&controller_, &WorkspaceScreenController::changed, this, &WorkspaceScreen::sync);
    sync();
}

bool WorkspaceScreen::isShowingSpinner() const
{
    return stack_->currentWidget() == loading_;
}

bool WorkspaceScreen::canToggleDesktopLeftPane() const
{
    return width() >= WorkspaceMainLayout::kWideLayoutMinWidth;
}

void WorkspaceScreen::sync()
{
    stack_->setCurrentIndex(controller_.isReady() ? 1 : 0);
    const WorkspaceDrawerPreferences& drawer = controller_.drawerPreferences();
    mainLayout_->setLeftPaneWidth(desktopLeftPaneWidthPixels(drawer.desktopLeftPaneWidth));
    mainLayout_->setLeftPaneCollapsed(controller_.isDesktopLeftPaneCollapsed());
    mainLayout_->setNarrowShowsPane(controller_.mobileShowsWorkspace(),
                                    controller_.selectedConversationId().has_value());
}

} // namespace quillory
