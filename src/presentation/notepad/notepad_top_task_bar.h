#pragma once

#include "application/notepad/notepad_project_tab_group.h"
#include "application/search/workspace_quick_search_workspace_scope.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QScrollArea;

namespace quillory {

class NotepadCompactIconButton;
class NotepadProjectGroup;
class NotepadTabStripScroller;
class NotepadTaskTab;
class WorkspaceQuickSearchService;

// Notepad's task bar above the editor: the arrows that scroll the strip, the strip of the open
// tabs grouped by project (a header per group, then its tabs while it is expanded), "New task" and
// "All visible tasks". A click on a tab selects it, its close button closes it, a header collapses
// or expands its group (a secondary click opens the group's menu), and a tab dragged onto another
// project's group moves the task there.
//
// The strip keeps one widget per shown tab and per group and updates them in place, so showing it
// again costs a pass over its tabs, and a change of the selection or of one task repaints what
// changed instead of building the strip anew.
class NotepadTopTaskBar final : public QWidget {
    Q_OBJECT

public:
    struct Content {
        std::vector<NotepadProjectTabGroup> groups;
        // Whether a group shows only its header (never while a query is entered).
        std::function<bool(const QString& projectId)> isCollapsed;
        std::optional<QString> selectedId;
        // While the screen is busy every tab is inert and none can be dragged.
        bool blocked = false;
        // A task is being dragged (from either bar).
        bool dragging = false;
        // Tasks being moved to another project cannot be dragged again.
        std::function<bool(const QString& conversationId)> isMoving;
        // What "All visible tasks" offers (the workspace project's tasks under the notepad's
        // filter), with the task the editor edits checked and every project's name.
        std::vector<ConversationListOrderRecord> pickerRecords;
        std::optional<QString> pickerSelectedId;
        QHash<QString, QString> projectNames;
    };

    // Asked while a dragged task is over a group: may it move to the group's project, and the move.
    struct DropActions {
        std::function<bool(const QString& conversationId, const QString& projectId)> canDrop;
        std::function<void(const QString& conversationId, const QString& projectId, const QString& label)> drop;
    };

    // `quickSearch` (may be null) gives the find-in-view matches drawn in titles and labels.
    explicit NotepadTopTaskBar(const WorkspaceQuickSearchService* quickSearch, QWidget* parent = nullptr);

    void setDropActions(DropActions actions) { dropActions_ = std::move(actions); }
    void show(Content content);

    // The tasks in the order the strip shows them (collapsed groups' left out).
    const QStringList& visibleConversationIds() const { return visibleIds_; }
    // The project names and task titles the strip shows, for find-in-view.
    const WorkspaceQuickSearchNotepadBarScope& quickSearchScope() const { return scope_; }

    // Centres a task's tab, or a project's group, in the strip (as far as its ends allow).
    void revealTask(const QString& conversationId, bool animate = true);
    void revealProjectGroup(const QString& projectId, bool animate = true);
    // A task's tab in window coordinates, while it is in view.
    std::optional<QRect> taskWindowRect(const QString& conversationId) const;
    QScrollArea& strip() const { return *tabScroll_; }

signals:
    void taskSelected(const QString& conversationId);
    void taskCloseRequested(const QString& conversationId);
    void taskUnpinRequested(const QString& conversationId);
    void taskContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);
    void groupToggled(const QString& projectId);
    // "Close all" in a group's menu.
    void groupCloseRequested(const QString& projectId);
    void taskDragStarted(const QString& conversationId);
    void taskDragEnded(bool accepted);
    void newTaskRequested();
    // A task chosen in the picker of "All visible tasks".
    void taskPicked(const QString& conversationId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStrip(const Content& content);
    NotepadTaskTab* tabFor(const QString& conversationId);
    NotepadProjectGroup* groupFor(const QString& projectId);
    void refreshHighlights();
    // The task picker under "All visible tasks".
    void showPicker();
    // The menu of a project's group: "Close all" closes the group's tabs.
    void showGroupMenu(const QString& projectId, const QString& label, QPoint globalPosition);

    const WorkspaceQuickSearchService* quickSearch_;
    QScrollArea* tabScroll_;
    QWidget* tabStrip_;
    QHBoxLayout* tabStripLayout_;
    NotepadTabStripScroller* scroller_;
    NotepadCompactIconButton* newTaskButton_;
    NotepadCompactIconButton* visibleTasksButton_;
    DropActions dropActions_;
    QHash<QString, NotepadTaskTab*> tabs_;
    QHash<QString, NotepadProjectGroup*> groups_;
    QList<NotepadProjectGroup*> shownGroups_;
    bool blocked_ = false;
    bool dragging_ = false;
    std::vector<ConversationListOrderRecord> pickerRecords_;
    std::optional<QString> pickerSelectedId_;
    QHash<QString, QString> projectNames_;
    QStringList visibleIds_;
    WorkspaceQuickSearchNotepadBarScope scope_;
};

} // namespace quillory
