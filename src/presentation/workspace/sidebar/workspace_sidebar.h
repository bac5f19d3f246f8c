#pragma once

#include "presentation/shared/app_panel_surface.h"

class QStackedWidget;

namespace quillory {

class SidebarTaskListEmptyState;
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

protected:
    void changeEvent(QEvent* event) override;

private:
    void syncRowLayout();
    void syncListArea();
    // A restored scroll offset waits until the list has rows.
    void applyPendingOffset();

    WorkspaceScreenController& screen_;
    QStackedWidget* listArea_;
    SidebarTaskListView* list_;
    SidebarTaskListEmptyState* empty_;
    QWidget* searchResults_;
    double pendingOffset_ = 0;
    bool hasPendingOffset_ = false;
    bool hasRowLayout_ = false;
};

} // namespace quillory
