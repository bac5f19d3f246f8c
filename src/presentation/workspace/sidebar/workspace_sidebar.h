#pragma once

#include "application/workspace/sidebar_command.h"
#include "presentation/shared/app_panel_surface.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QStackedWidget;

namespace quillory {

class ExactExtentItemView;
class SidebarHeader;
class SidebarPullToSync;
class SidebarSearchResultsSection;
class SidebarQuickSearchScopeReporter;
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
    // Below this height the header scrolls on its own and shares the height with the list.
    static constexpr int kCrampedHeight = 420;

    explicit WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent = nullptr);
    ~WorkspaceSidebar() override;

    SidebarTaskListView* listView() const { return list_; }
    SidebarTaskListEmptyState* emptyState() const { return empty_; }
    SidebarHeader* header() const { return header_; }
    QScrollArea* headerScroll() const { return headerScroll_; }
    // Holds the header while it scrolls with the list ("Pin top header section" off).
    QWidget* scrollingHeader() const { return scrollingHeader_; }
    QPushButton* newTaskButton() const { return newTaskButton_; }
    // Puts the header's "Sync now" button before "Open navigation"; the sidebar owns it.
    void setSyncNowButton(QWidget* button);
    // The header's "Open navigation" button.
    QWidget* navigationButton() const { return navigationButton_; }
    SidebarPullToSync* pullToSync() const { return pullToSync_; }

signals:
    // "Create new project" in the project menu; the new-project dialog answers it.
    void createProjectRequested();
    // The header's "Open navigation" button: the screen opens its navigation drawer.
    void navigationRequested();
    // Pull-to-sync on the narrow layout's list: the same manual sync as the "Sync now" button.
    void syncRequested();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncRowLayout();
    void syncHeaderHeight();
    // "Pin top header section": pinned, the header stays above the list; otherwise it lies over
    // the room the lists keep above their rows and scrolls away with them.
    void syncHeaderPinning();
    void placeScrollingHeader();
    void syncSearchFieldLayout();
    // The list the unpinned header scrolls with: the task list or the search hits, whichever is
    // shown; none while an empty state, a spinner or a message is.
    ExactExtentItemView* scrollingList() const;
    // A tap on empty space: a new draft prompt in the selected task, or the task let go.
    void tapBackground();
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
    QScrollArea* headerScroll_ = nullptr;
    QWidget* divider_ = nullptr;
    QWidget* scrollingHeader_ = nullptr;
    SidebarSearchResultsSection* resultsSection_ = nullptr;
    bool headerPinned_ = true;
    QMetaObject::Connection focusFollower_;
    QVBoxLayout* column_ = nullptr;
    QPushButton* newTaskButton_ = nullptr;
    QWidget* navigationButton_ = nullptr;
    SidebarTaskListRevealer* revealer_ = nullptr;
    SidebarPullToSync* pullToSync_ = nullptr;
    double pendingOffset_ = 0;
    bool hasPendingOffset_ = false;
    SidebarQuickSearchScopeReporter* scopeReporter_ = nullptr;
    bool hasRowLayout_ = false;
};

} // namespace quillory
