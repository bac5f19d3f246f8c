#pragma once

#include "application/workspace/controls/new_task_dialog_result.h"
#include "core/conversation_status_filter.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

class ConversationEditorService;
class ConversationRepository;
class InitialSnippetsCopy;
class PlainTextClipboard;
class PreferenceStore;
class ProjectRepository;
class SidebarController;
class SidebarProjectPickerModel;
class SidebarTaskListController;
class WorkspacePaneController;
class SidebarSearchModeSync;
class WorkspaceSearchService;

namespace sidebar_preference_keys {
inline constexpr auto statusGrouping = "workspace.statusGrouping";
inline constexpr auto priorityGrouping = "workspace.priorityGrouping";
inline constexpr auto priorityBadgeVisibility = "workspace.priorityBadgeVisibility";
} // namespace sidebar_preference_keys

// What the controls above and below the task list do: the quick actions (status filter, the two
// groupings, priority numbers) with the preferences that keep the groupings, the search box's
// switch between the task list and search results, next and previous task, a new task, and the
// project picker's model. The sidebar's widgets show its state and call it; the workspace's
// shortcuts reach it through the sidebar handle.
//
// The search box decides which quick-action mode is in force: while a query is entered the
// results have a mode of their own that starts from its defaults with every search and is never
// stored, so searching leaves the task list's grouping and filter as they were.
class SidebarControlsController final : public QObject {
    Q_OBJECT

public:
    struct Services {
        SidebarController& sidebar;
        SidebarTaskListController& taskList;
        WorkspacePaneController& pane;
        ConversationEditorService& editor;
        ConversationRepository& conversations;
        ProjectRepository& projects;
        PreferenceStore& preferences;
        // Absent where no library search exists (the list then never enters search mode).
        WorkspaceSearchService* search = nullptr;
        // Absent where nothing may be copied (no "Copy initial snippets" then).
        PlainTextClipboard* clipboard = nullptr;
    };

    explicit SidebarControlsController(Services services, QObject* parent = nullptr);
    ~SidebarControlsController() override;

    // Opens the picker's watches and takes the search box's state; stop() closes the watches
    // before the repositories go.
    void start();
    void stop();

    SidebarProjectPickerModel& projectPicker() { return *projectPicker_; }
    // None without a clipboard.
    InitialSnippetsCopy* initialSnippets() const { return initialSnippets_.get(); }
    WorkspaceSearchService* search() const { return search_; }

    // The stored grouping choices and the priority-number setting apply to the task list's mode;
    // they override a saved view state applied before them.
    void restorePreferences();

    // --- Quick actions (of the mode in force) ---
    const ConversationStatusFilter& statusFilter() const;
    bool isStatusGroupingEnabled() const;
    bool isPriorityGroupingEnabled() const;
    bool showPriorityBadges() const;
    // Each stores its choice only while no query is entered.
    void setStatusGroupingEnabled(bool enabled);
    void setPriorityGroupingEnabled(bool enabled);
    void setPriorityBadgeVisibility(bool visible);
    void toggleStatusGrouping() { setStatusGroupingEnabled(!isStatusGroupingEnabled()); }
    void togglePriorityGrouping() { setPriorityGroupingEnabled(!isPriorityGroupingEnabled()); }
    void togglePriorityBadges() { setPriorityBadgeVisibility(!showPriorityBadges()); }
    // The status filter menu's change: the search service follows the mode's filter.
    void setStatusFilter(const ConversationStatusFilter& filter);

    // --- Commands ---
    // The neighbour of the selected task among the listed ones (+1 below, -1 above). Nothing
    // while search results are shown, with no task selected, with the selected task hidden in a
    // collapsed group or filtered out, or past either end: the list does not wrap.
    QCoro::Task<> selectAdjacentConversation(int delta);
    // Asks for a title and priority and creates the task. With the composer focused the new task
    // is neither selected nor revealed and the composer gets its focus back; otherwise it is
    // opened and scrolled into view.
    QCoro::Task<> createNewTask();
    void setNewTaskDialog(NewTaskDialogSeam dialog) { newTaskDialog_ = std::move(dialog); }

    // The finished days' bulk menu: collapse every day (then keep the finished group in view),
    // or expand them all.
    void collapseAllDoneDays();
    void expandAllDoneDays();

signals:
    // The quick actions or the search mode changed: the row redraws.
    void changed();
    // After a new task, focus goes back to the composer or to the workspace's shortcuts.
    void composerFocusRequested();
    void mainFocusRestoreRequested();
    // A task was opened from the list's controls (the narrow layout brings the pane forward).
    void conversationOpened();
    // The new-task flow created this task and finished its follow-up (title, reveal).
    void conversationCreated(const QString& conversationId);

private:
    void handleSearchModeChanged();
    void syncFromEditor();
    void refreshList();

    SidebarController& sidebar_;
    SidebarTaskListController& taskList_;
    WorkspacePaneController& pane_;
    ConversationEditorService& editor_;
    PreferenceStore& preferences_;
    WorkspaceSearchService* search_;
    // Present while a search service is: switches the quick actions between list and search.
    std::unique_ptr<SidebarSearchModeSync> searchMode_;
    std::unique_ptr<SidebarProjectPickerModel> projectPicker_;
    std::unique_ptr<InitialSnippetsCopy> initialSnippets_;
    NewTaskDialogSeam newTaskDialog_;
};

} // namespace quillory
