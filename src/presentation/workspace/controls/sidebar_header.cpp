/*
 * Stacks the sidebar's top controls in one column and connects them to the screen. The project
 * picker and the quick-action row are always built, while the search field and its tag button
 * depend on what the screen offers. A chosen project is handled here by starting the screen's
 * project selection as work; creating a project and searching by tags are only passed on as
 * signals for the owner to act on.
 */
#include "presentation/workspace/controls/sidebar_header.h"

#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/workspace/controls/sidebar_project_picker.h"
#include "presentation/workspace/controls/sidebar_quick_action_row.h"
#include "presentation/workspace/controls/workspace_full_text_search_field.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {

// The screen is kept by reference in a connection below, so it must outlive the header. The title
// row becomes a child of the header when the layout takes it.
SidebarHeader::SidebarHeader(WorkspaceScreenController& screen, QWidget* titleRow, QWidget* parent)
    : QWidget(parent)
    , projectPicker_(new SidebarProjectPicker(screen.sidebarControls().projectPicker()))
    , quickActionRow_(new SidebarQuickActionRow(screen.sidebarControls(), screen.work()))
{
    setObjectName(QStringLiteral("workspaceSidebarHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    // Spacing is zero because the gaps differ and are added one by one. Without a search field its
    // gap of 10 is left out as well, so the picker follows the title row after 12.
    column->setSpacing(0);
    column->addWidget(titleRow);
    // Without a search service the field is not created and searchField() stays null, so callers
    // have to check it.
    if (WorkspaceSearchService* search = screen.sidebarControls().search()) {
        searchField_ = new WorkspaceFullTextSearchField(*search, QStringLiteral("workspaceSidebarSearchField"),
                                                        QStringLiteral("workspaceSidebarSearchOutlineShell"),
                                                        QStringLiteral("Search tasks and snippets"));
        // The tag button needs both the tags and the search queries; with either one absent the
        // search field is shown without it.
        if (screen.tags() != nullptr && screen.searchQueries() != nullptr) {
            auto* tagButton = new QToolButton;
            tagButton->setObjectName(QStringLiteral("workspaceSidebarTagSearchButton"));
            tagButton->setText(QStringLiteral("#"));
            tagButton->setToolTip(QStringLiteral("Search by tags"));
            tagButton->setAccessibleName(QStringLiteral("Search by tags"));
            tagButton->setAutoRaise(true);
            tagButton->setFixedSize(28, 28);
            tagButton->setCursor(Qt::PointingHandCursor);
            QFont font = tagButton->font();
            font.setBold(true);
            tagButton->setFont(font);
            connect(tagButton, &QToolButton::clicked, this, &SidebarHeader::tagSearchRequested);
            searchField_->setEmptyQueryTrailing(tagButton);
        }
        column->addSpacing(10);
        column->addWidget(searchField_);
    }
    column->addSpacing(12);
    column->addWidget(projectPicker_);
    column->addSpacing(8);
    column->addWidget(quickActionRow_);

    // An empty project id stands for all projects and takes the same path as a real one.
    connect(
        projectPicker_, &SidebarProjectPicker::projectSelected, this,
        [&screen](const std::optional<QString>& projectId) { screen.work().start(screen.selectProject(projectId)); });
    connect(projectPicker_, &SidebarProjectPicker::createProjectRequested, this,
            &SidebarHeader::createProjectRequested);
}

} // namespace quillory
