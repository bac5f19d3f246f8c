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

class QPushButton;
class QVBoxLayout;

namespace quillory {

class NotepadTaskListModel;

// Notepad's task bar on the left of the editor: the search field while the search is shown, the
// "New task" row, then every task under the notepad's filter grouped by project (and, while a
// query is entered, the snippet hits and the search's state) in one list view. A click on a group
// collapses or expands it, on a task selects it, on a snippet inserts it; a task row is dragged
// onto a group or another task to move it to that project (the bar says when a drag starts and
// ends, so that meanwhile every project can have a group to drop on).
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
    };

    explicit NotepadLeftTaskBar(QWidget* parent = nullptr);

    NotepadTaskListModel& model() const { return *model_; }
    QListView& list() const { return *list_; }
    // The slot above the list where the screen puts its search field.
    QVBoxLayout& searchSlot() const { return *searchSlot_; }

    void show(const Content& content);
    // The task rows in list order: the order the adjacent-task shortcuts follow.
    const QStringList& visibleConversationIds() const { return visibleIds_; }
    // The project names and task titles the list shows, for find-in-view.
    const WorkspaceQuickSearchNotepadBarScope& quickSearchScope() const { return scope_; }
    // Scrolls a task's row into view, centred.
    void revealTask(const QString& conversationId);
    void revealProjectGroup(const QString& projectId);
    // A task's row on screen (global coordinates), while it is in view.
    std::optional<QRect> taskRowGlobalRect(const QString& conversationId) const;

signals:
    void newTaskRequested();
    void taskActivated(const QString& conversationId, const QString& projectId);
    void groupToggled(const QString& projectId);
    void snippetActivated(const QString& snippetId);
    void taskContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);
    void taskDragStarted(const QString& conversationId);
    void taskDragEnded(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate(int row);

    QVBoxLayout* searchSlot_;
    QPushButton* newTask_;
    NotepadTaskListView* list_;
    NotepadTaskListModel* model_;
    QStringList visibleIds_;
    WorkspaceQuickSearchNotepadBarScope scope_;
    bool blocked_ = false;
    bool canInsertSnippets_ = false;
};

} // namespace quillory
