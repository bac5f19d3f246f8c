#include "presentation/workspace/sidebar/workspace_sidebar.h"

#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/shared/quillory_header_icon.h"
#include "presentation/workspace/sidebar/sidebar_task_list_empty_state.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

QWidget* buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("workspaceSidebarHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* icon = new QuilloryHeaderIcon(28);
    icon->setObjectName(QStringLiteral("workspaceSidebarHeaderIcon"));
    auto* title = new QLabel(QStringLiteral("Quillory"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title->setFont(font);
    row->addWidget(icon);
    row->addWidget(title, 1);
    return header;
}

} // namespace

WorkspaceSidebar::WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
    , listArea_(new QStackedWidget)
    , list_(new SidebarTaskListView(screen.taskList().model()))
    , empty_(new SidebarTaskListEmptyState)
    , searchResults_(new QWidget)
{
    setObjectName(QStringLiteral("sidebar-pane"));
    searchResults_->setObjectName(QStringLiteral("workspaceSidebarSearchResults"));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));

    listArea_->addWidget(list_);
    listArea_->addWidget(empty_);
    listArea_->addWidget(searchResults_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider);
    column->addWidget(listArea_, 1);

    SidebarTaskListController& taskList = screen_.taskList();
    connect(&taskList, &SidebarTaskListController::listChanged, this, [this] {
        syncListArea();
        applyPendingOffset();
    });
    connect(&screen_, &WorkspaceScreenController::changed, this, &WorkspaceSidebar::syncRowLayout);
    connect(list_, &SidebarTaskListView::conversationClicked, &screen_, &WorkspaceScreenController::openConversation);
    connect(list_, &SidebarTaskListView::pinClicked, &screen_, &WorkspaceScreenController::togglePinned);
    connect(list_, &SidebarTaskListView::statusSeparatorClicked, &taskList,
            &SidebarTaskListController::toggleStatusGroup);
    connect(list_, &SidebarTaskListView::doneDaySeparatorClicked, &taskList,
            &SidebarTaskListController::toggleDoneDayGroup);

    SidebarController& handle = screen_.sidebar();
    connect(&handle, &SidebarController::captureRequested, this, [this, &handle] {
        // A restore still waiting for its list keeps its offset.
        handle.setConversationListOffset(hasPendingOffset_ ? pendingOffset_ : list_->scrollOffset());
    });
    connect(&handle, &SidebarController::viewStateRestored, this, [this, &handle] {
        syncRowLayout();
        hasPendingOffset_ = handle.conversationListOffset() > 0;
        pendingOffset_ = handle.conversationListOffset();
        applyPendingOffset();
    });
    syncRowLayout();
    syncListArea();
}

void WorkspaceSidebar::changeEvent(QEvent* event)
{
    AppPanelSurface::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        hasRowLayout_ = false;
        syncRowLayout();
    }
}

void WorkspaceSidebar::syncRowLayout()
{
    const WorkspaceDrawerPreferences& drawer = screen_.drawerPreferences();
    const bool showProjectRow = !screen_.projectFilter().has_value();
    const bool badges = screen_.sidebar().showConversationPriorityBadges();
    const SidebarListExtents& extents = list_->extents();
    if (hasRowLayout_ && extents.showDescriptions() == drawer.showConversationDescriptions &&
        extents.showProjectRow() == showProjectRow && extents.metrics().showPriorityBadges() == badges) {
        return;
    }
    hasRowLayout_ = true;
    list_->setRowLayout(ConversationTileMetrics(font(), badges), drawer.showConversationDescriptions, showProjectRow,
                        &screen_.quickSearch());
}

void WorkspaceSidebar::syncListArea()
{
    const SidebarTaskListController& taskList = screen_.taskList();
    switch (taskList.emptyReason()) {
    case SidebarTaskListEmptyReason::none:
        listArea_->setCurrentWidget(taskList.showsSearchResults() ? searchResults_ : static_cast<QWidget*>(list_));
        return;
    case SidebarTaskListEmptyReason::noTasks:
        empty_->showNoTasks();
        break;
    case SidebarTaskListEmptyReason::filteredOut:
        empty_->showFilteredOut(taskList.singleFilteredStatus());
        break;
    }
    listArea_->setCurrentWidget(empty_);
}

void WorkspaceSidebar::applyPendingOffset()
{
    if (!hasPendingOffset_ || screen_.taskList().model().rowCount() == 0) {
        return;
    }
    // Beyond the end of a loaded list it scrolls to the end.
    list_->setScrollOffset(std::min(int(std::lround(pendingOffset_)), list_->maximumScrollOffset()));
    hasPendingOffset_ = false;
}

} // namespace quillory
