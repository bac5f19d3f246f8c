#pragma once

#include "application/workspace/sidebar_command.h"
#include "presentation/shared/app_panel_surface.h"

class QPushButton;
class QStackedWidget;

namespace quillory {

class SidebarHeader;
class SidebarTaskListEmptyState;
class SidebarTaskListRevealer;
class SidebarTaskListView;
class WorkspaceScreenController;

// The task list beside (or, in the narrow layout, instead of) the task pane: a header, and the
// grouped tasks of the selected project or what to do when there are none. It reaches the
// library only through the workspace screen's controller and its sidebar handle.
class WorkspaceSidebar final : public AppPanelSurface {
    Q_OBJECT

public:
    explicit WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent = nullptr);

    SidebarTaskListView* listView() const { return list_; }
    SidebarTaskListEmptyState* emptyState() const { return empty_; }
    SidebarHeader* header() const { return header_; }
    QPushButton* newTaskButton() const { return newTaskButton_; }

signals:
    // "Create new project" in the project menu; the new-project dialog answers it.
    void createProjectRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncRowLayout();
    void syncListArea();
    // A restored scroll offset waits until the list has rows.
    void applyPendingOffset();
    QWidget* buildHeader();
    QWidget* buildFooter();
    void connectControls();
    // What the workspace's shortcuts ask of the list.
    void handleCommand(SidebarCommand command);
    void handleSecondaryPress(const QPoint& viewportPoint, const QPoint& globalPoint);
    // "Search by tags": a prompt picked there is revealed, opened and handed to the composer.
    void openTagSearch();

    WorkspaceScreenController& screen_;
    QStackedWidget* listArea_;
    SidebarTaskListView* list_;
    SidebarTaskListEmptyState* empty_;
    QWidget* searchResults_;
    SidebarHeader* header_ = nullptr;
    QPushButton* newTaskButton_ = nullptr;
    SidebarTaskListRevealer* revealer_ = nullptr;
    double pendingOffset_ = 0;
    bool hasPendingOffset_ = false;
    bool hasRowLayout_ = false;
};

} // namespace quillory
