#pragma once

#include "application/notepad/notepad_task_bar_rows.h"
#include "application/search/workspace_quick_search_workspace_scope.h"
#include "presentation/notepad/notepad_task_list_view.h"

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quillory {

class NotepadNewTaskRow;
class NotepadScrollBarAnimation;
class NotepadTaskListModel;
class WorkspaceQuickSearchService;

// Notepad's task bar on the left of the editor: the search field while the search is shown, the
// "New task" row, then every task under the notepad's filter grouped by project (and, while a
// query is entered, the snippet hits and the search's state) in one list view. A click on a group
// collapses or expands it, on a task selects it, on a snippet inserts it, on a pinned task's pin
// unpins it; a task row is dragged onto a group or another task to move it to that project (the
// bar says when a drag starts and ends, so that meanwhile every project can have a group to drop
// on). Titles and project labels draw find-in-view's matches.
class NotepadLeftTaskBar final : public QFrame {
    Q_OBJECT

public:
    struct Content {
        std::vector<NotepadProjectTabGroup> groups;
        // Whether a group shows only its header (no group is while a query is entered).
        std::function<bool(const QString& projectId)> isCollapsed;
        NotepadTaskBarSearchState search;
        std::optional<QString> selectedId;
        // While the screen is busy no task or snippet row does anything; groups still fold.
        bool blocked = false;
        bool canInsertSnippets = false;
        // The workspace's sidebar shows priority numbers: so do the task rows.
        bool showPriority = false;
    };

    // `quickSearch` (may be null) gives the find-in-view matches drawn in titles and labels.
    explicit NotepadLeftTaskBar(const WorkspaceQuickSearchService* quickSearch, QWidget* parent = nullptr);

    NotepadTaskListModel& model() const { return *model_; }
    NotepadTaskListView& list() const { return *list_; }
    // The slot above the list where the screen puts its search field.
    QVBoxLayout& searchSlot() const { return *searchSlot_; }

    void show(const Content& content);
    // The task rows in list order: the order the adjacent-task shortcuts follow.
    const QStringList& visibleConversationIds() const { return visibleIds_; }
    // The project names and task titles the list shows, for find-in-view.
    const WorkspaceQuickSearchNotepadBarScope& quickSearchScope() const { return scope_; }
    // Centres a task's row, or a project's group, in the list (as far as its ends allow).
    void revealTask(const QString& conversationId, bool animate = true);
    void revealProjectGroup(const QString& projectId, bool animate = true);
    // A task's row on screen (global coordinates), while it is in view.
    std::optional<QRect> taskRowGlobalRect(const QString& conversationId) const;

signals:
    void newTaskRequested();
    void taskActivated(const QString& conversationId, const QString& projectId);
    void taskUnpinRequested(const QString& conversationId);
    void groupToggled(const QString& projectId);
    void snippetActivated(const QString& snippetId);
    void taskContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);
    void taskDragStarted(const QString& conversationId);
    void taskDragEnded(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate(int row);
    void revealRow(int row, bool animate);

    const WorkspaceQuickSearchService* quickSearch_;
    QVBoxLayout* searchSlot_;
    NotepadNewTaskRow* newTask_;
    NotepadTaskListModel* model_;
    NotepadTaskListView* list_;
    NotepadScrollBarAnimation* scroll_;
    QStringList visibleIds_;
    WorkspaceQuickSearchNotepadBarScope scope_;
    bool blocked_ = false;
    bool canInsertSnippets_ = false;
};

} // namespace quillory
