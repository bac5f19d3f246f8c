#pragma once

#include <QWidget>

namespace quillory {

class SidebarProjectPicker;
class SidebarQuickActionRow;
class WorkspaceFullTextSearchField;
class WorkspaceScreenController;

// The top of the sidebar, above the task list: the application's icon and name, the search box,
// the project picker and the quick-action row. Choosing a project goes through the screen's
// project selection (the old scope's view is saved and the new one's restored).
class SidebarHeader final : public QWidget {
    Q_OBJECT

public:
    SidebarHeader(WorkspaceScreenController& screen, QWidget* titleRow, QWidget* parent = nullptr);

    // None where the workspace has no library search.
    WorkspaceFullTextSearchField* searchField() const { return searchField_; }
    SidebarProjectPicker* projectPicker() const { return projectPicker_; }
    SidebarQuickActionRow* quickActionRow() const { return quickActionRow_; }

signals:
    // "Create new project" in the project menu.
    void createProjectRequested();
    // The tag button beside the empty search box.
    void tagSearchRequested();

private:
    WorkspaceFullTextSearchField* searchField_ = nullptr;
    SidebarProjectPicker* projectPicker_;
    SidebarQuickActionRow* quickActionRow_;
};

} // namespace quillory
