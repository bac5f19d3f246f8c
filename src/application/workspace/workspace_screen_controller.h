#pragma once

#include "application/board/conversation_kanban_board_controller.h"
#include "application/services/editor/conversation_navigation_history.h"
#include "application/services/lifecycle/app_lifecycle_state.h"
#include "application/workspace/view_state/workspace_project_view_state.h"
#include "application/workspace/workspace_clipboards.h"
#include "application/workspace/workspace_drawer_preferences.h"
#include "application/workspace/workspace_search_parts.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

class AppLifecycleObserver;
class AttachmentRepository;
class SnippetRepository;
class WorkspacePaneActions;
class ConversationEditorService;
class ConversationKanbanBoardSource;
class ConversationKanbanViewPreferencesStore;
class ConversationKanbanViewStateController;
class ConversationRepository;
class DialogVersionRepository;
class DialogRepository;
class PreferenceStore;
class ProjectRepository;
class SidebarControlsController;
class SidebarController;
class SidebarTaskListController;
class SidebarSearchResultsController;
class TaskPaneContentController;
class TimerFactory;
class WorkspacePaneController;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;
class WorkspaceTaskActions;
class WorkspaceViewPreferencesStore;
class WorkspaceViewStateController;
class WorkspaceWork;

// What the workspace screen shows, apart from the library itself: the drawer's settings, the
// layout flags, the handles on the task list and the task pane, and the saved view of every
// project scope. At start-up it restores the project filter and the view of that project and
// brings the editor up; it saves the view state at once whenever the application leaves the
// foreground. The screen's widgets observe it (changed()) and never touch the database.
class WorkspaceScreenController final : public QObject {
    Q_OBJECT

public:
    // The view state lives under "workspace.viewState.default".
    struct Services {
        ConversationEditorService& editor;
        ConversationRepository& conversations;
        ProjectRepository& projects;
        PreferenceStore& preferences;
        TimerFactory& timers;
        AppLifecycleObserver& lifecycle;
        DialogVersionRepository& versions;
        // Counts the work of the screen that nobody awaits, so the scope can wait for it.
        WorkspaceWork& work;
        // The search box's service and the tag search's sources, from which the controller
        // composes its search parts (quick find, highlights, the sidebar's results).
        WorkspaceSearchParts::Sources search;
        // Where copies go; without them the pane offers no copy and the quick actions do not copy
        // the initial snippets.
        std::optional<WorkspaceClipboards> clipboards;
        // The snippet library needs it; without it the pane does not offer the library.
        SnippetRepository* snippets = nullptr;
        AttachmentRepository* attachments = nullptr;
        // The prompts the task pane shows; without it the pane shows no task.
        DialogRepository* dialogs = nullptr;
    };

    explicit WorkspaceScreenController(Services services, QObject* parent = nullptr);
    ~WorkspaceScreenController() override;

    // Reads the drawer's settings, restores the saved view state and the project filter, and
    // initialises the editor (unless it already is). The screen shows a spinner until isReady().
    QCoro::Task<> start();
    // Drops a pending view-state save (persist first to keep it) and stops listening.
    void dispose();

    ConversationEditorService& editor() { return editor_; }
    // Where the screen's views start the work that nobody awaits (a click's write, a dialog's
    // flow): it is counted until it ends, and the workspace waits for it before its views go.
    WorkspaceWork& work() { return work_; }
    // The debounce timers of the workspace's views.
    TimerFactory& timers() { return timers_; }
    // The prompts' rows; none in scopes built without them.
    DialogRepository* dialogs() { return dialogs_; }
    bool isReady() const;
    std::optional<QString> selectedConversationId() const;
    std::optional<QString> projectFilter() const;

    SidebarController& sidebar() { return *sidebar_; }
    // The task list the sidebar shows; it follows the project filter, the selection, the quick
    // actions and the drawer's separator settings.
    SidebarTaskListController& taskList() { return *taskList_; }
    WorkspacePaneController& pane() { return *pane_; }
    // The controls above and below the task list: quick actions, search mode, project picker,
    // next/previous and new task.
    SidebarControlsController& sidebarControls() { return *sidebarControls_; }
    // None when the screen was built without the services they need.
    WorkspacePaneActions* paneActions() { return paneActions_.get(); }
    SnippetRepository* snippets() { return snippets_; }
    AttachmentRepository* attachments() { return attachments_; }
    // The selected task as the pane shows it: its row and its timeline. None without prompts to read.
    TaskPaneContentController* paneContent() { return paneContent_.get(); }
    WorkspaceQuickSearchService& quickSearch() { return searchParts_->quickFind(); }
    // What the sidebar shows while a query is entered; none without a search service.
    SidebarSearchResultsController* searchResults() { return searchParts_->results(); }
    // The tag search's sources; none where it is not offered.
    TagRepository* tags() { return searchParts_->tags(); }
    SearchQueries* searchQueries() { return searchParts_->searchQueries(); }
    WorkspaceSearchHighlightService& searchHighlights() { return searchParts_->highlights(); }
    // What the task, project and prompt menus and dialogs change, through the editor.
    WorkspaceTaskActions& taskActions() { return *taskActions_; }

    // --- The task list's actions ---
    // Opens the task in the pane (in the narrow layout the pane comes to the front).
    void openConversation(const QString& conversationId);
    // The pin is shown on pinned tasks only, so this unpins.
    void togglePinned(const QString& conversationId);
    const WorkspaceViewStateController& viewStateController() const { return *viewState_; }

    // --- The drawer's settings ---
    const WorkspaceDrawerPreferences& drawerPreferences() const { return drawer_; }
    // One of the boolean settings of kWorkspaceDrawerSwitches.
    void setDrawerSwitch(bool WorkspaceDrawerPreferences::*field, bool value);
    void setTaskNotesPlacement(TaskNotesPlacement placement);
    void setDesktopLeftPaneWidth(DesktopLeftPaneWidth width);
    // Hide collapses the left pane without storing anything; a width shows it at that width.
    void setDesktopLeftPaneOption(DesktopLeftPaneOption option);
    DesktopLeftPaneOption desktopLeftPaneOption() const;
    void setPromptTarget(PromptTarget target);

    // --- Layout ---
    bool mobileShowsWorkspace() const { return mobileShowsWorkspace_; }
    void setMobileShowsWorkspace(bool shows);
    bool showKanbanBoard() const { return showKanbanBoard_; }
    // The board in place of the main view; quick find closes, and the narrow layout remembers
    // whether it showed the pane so that leaving the board shows it again.
    void openKanbanBoard();
    void closeKanbanBoard();
    // The board's saved layout, filters and scroll positions (restored at start, written 180 ms
    // after a change and whenever the application leaves the foreground or quits).
    ConversationKanbanViewStateController& kanbanViewState() { return *kanbanViewState_; }
    // The handle through which the board's shortcuts reach the board on screen.
    ConversationKanbanBoardController& kanbanBoard() { return kanbanBoard_; }
    // The tasks and projects the board shows, watched while the board lives.
    std::unique_ptr<ConversationKanbanBoardSource> createKanbanBoardSource();
    // A card's click: the task opens, the sidebar reveals it and the board gives way (in the
    // narrow layout to the task's pane).
    void openConversationFromKanban(const QString& conversationId, bool wide);
    // After the editor was made to select a task from elsewhere (a sync alert): the sidebar reveals
    // it and the board gives way (in the narrow layout to the task's pane), as for a card's click.
    void showSelectedConversation(bool wide);
    bool isDesktopLeftPaneCollapsed() const { return isDesktopLeftPaneCollapsed_; }
    void toggleDesktopLeftPaneCollapsed();
    // Has the task list keep its position first, since its view goes while it is hidden.
    void collapseDesktopLeftPane();

    // --- Saved view state ---
    WorkspaceProjectViewState captureCurrentProjectViewState();
    // Saves the current project's view now. Does nothing before the editor is initialised.
    void persistWorkspaceViewState();
    // The same, logging instead of failing.
    void persistWorkspaceViewStateBestEffort();
    // Before the project filter changes to `next`: remembers the filter it changes from.
    void rememberPreviousProjectSelection(const std::optional<QString>& next);
    const std::optional<QString>& previousSelectedProjectId() const { return previousSelectedProjectId_; }
    // Applies the saved view of the project's scope, when there is one.
    QCoro::Task<> restoreProjectViewState(std::optional<QString> projectId);
    QCoro::Task<> restoreProjectViewStateSnapshot(std::optional<QString> projectId, WorkspaceProjectViewState state,
                                                  bool restorePaneSelection = true);
    // Selects the saved task and prompt, or resets the selection when the task is gone or now
    // lies in another project.
    QCoro::Task<> restorePaneSelection(std::optional<QString> projectId, WorkspacePaneViewState pane);

    // --- Moving through the library ---
    // The task list's project change: saves the current project's view, switches the filter (the
    // selection goes with it) and applies the new project's saved view. None is all projects.
    QCoro::Task<> selectProject(std::optional<QString> projectId);
    // Switches to the project in force before the last change, so that repeating it swaps back.
    // A remembered project that is gone is forgotten.
    QCoro::Task<> selectPreviousProject();
    // The same, started from a shortcut; a failure goes to the guarded zone.
    void startSelectPreviousProject();
    const ConversationNavigationHistory& navigationHistory() const { return history_; }
    // Back and forward through the tasks selected in this session.
    void navigateToPreviousConversation();
    void navigateToNextConversation();
    // A tap on the list's background is about to clear the selection: keep the history.
    void preserveConversationNavigationHistory();
    // A tap on the sidebar's empty space with a task selected: a fresh draft prompt in that task
    // while a stored prompt is open, else (the draft is already there) the task is let go.
    QCoro::Task<> tapSidebarBackground();
    // The active composer has keyboard focus.
    bool activeComposerHasFocus() const;
    // A task is selected, or the composer has focus.
    bool isTaskShortcutEnabled() const;
    // A prompt is open, or the composer has focus.
    bool isPromptShortcutEnabled() const;

signals:
    void changed();
    // Text kept outside the library (at the last quit, or while the library was written back) is
    // in it again, or its file could not be read: what the user is told, and whether it went wrong.
    void unsavedTextNotice(const QString& message, bool isProblem);

private:
    void handleEditorSelectionChanged();
    void navigateTo(const std::optional<QString>& conversationId);
    QCoro::Task<> restoreProjectFilterAndInitialize();
    std::optional<QString> resolvedStartupProjectFilter() const;
    void didChangeAppLifecycleState(AppLifecycleState state);
    void writeSwitch(bool WorkspaceDrawerPreferences::*field);
    // Brings the task list to the editor's project filter and selection and the drawer's settings.
    void syncTaskList();

    ConversationEditorService& editor_;
    WorkspaceWork& work_;
    TimerFactory& timers_;
    DialogRepository* dialogs_;
    ConversationRepository& conversations_;
    ProjectRepository& projects_;
    PreferenceStore& preferences_;
    std::unique_ptr<WorkspaceViewPreferencesStore> viewStateStore_;
    std::unique_ptr<WorkspaceViewStateController> viewState_;
    std::unique_ptr<ConversationKanbanViewPreferencesStore> kanbanViewStateStore_;
    std::unique_ptr<ConversationKanbanViewStateController> kanbanViewState_;
    std::unique_ptr<SidebarController> sidebar_;
    std::unique_ptr<WorkspacePaneController> pane_;
    std::unique_ptr<SidebarTaskListController> taskList_;
    std::unique_ptr<WorkspaceSearchParts> searchParts_;
    std::unique_ptr<SidebarControlsController> sidebarControls_;
    std::unique_ptr<WorkspaceTaskActions> taskActions_;
    std::unique_ptr<WorkspacePaneActions> paneActions_;
    SnippetRepository* snippets_ = nullptr;
    AttachmentRepository* attachments_ = nullptr;
    std::unique_ptr<TaskPaneContentController> paneContent_;

    WorkspaceDrawerPreferences drawer_;
    bool mobileShowsWorkspace_ = false;
    bool mobileShowsWorkspaceBeforeKanban_ = false;
    bool showKanbanBoard_ = false;
    ConversationKanbanBoardController kanbanBoard_;
    bool isDesktopLeftPaneCollapsed_ = false;
    std::optional<QString> previousSelectedProjectId_;
    ConversationNavigationHistory history_;
    std::optional<QString> historyPreservedConversationId_;
    bool preserveHistoryOnDeselect_ = false;
    // Until the search box is in place, the screen keeps its saved state as it was.
    WorkspaceSearchViewState search_;
    bool isDisposed_ = false;
};

} // namespace quillory
