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
class QToolButton;

namespace quillory {

class NotepadTabStripScroller;

// Notepad's task bar above the editor: the arrows that scroll the strip, the strip of the open
// tabs grouped by project (a header per group, then its tabs while it is expanded), "New task" and
// "All visible tasks". A click on a tab selects it, its close button closes it, a header collapses
// or expands its group (a secondary click opens the group's menu), and a tab dragged onto another
// project's group moves the task there.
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

    explicit NotepadTopTaskBar(QWidget* parent = nullptr);

    void setDropActions(DropActions actions) { dropActions_ = std::move(actions); }
    void show(Content content);

    // The tasks in the order the strip shows them (collapsed groups' left out).
    const QStringList& visibleConversationIds() const { return visibleIds_; }
    // The project names and task titles the strip shows, for find-in-view.
    const WorkspaceQuickSearchNotepadBarScope& quickSearchScope() const { return scope_; }

    // Scrolls a task's tab, or a project's group, into view.
    void revealTask(const QString& conversationId);
    void revealProjectGroup(const QString& projectId);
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
    void rebuildStrip(const Content& content);
    void ensureVisible(const QString& objectName);
    // The task picker under "All visible tasks".
    void showPicker();
    // The menu of a project's group: "Close all" closes the group's tabs.
    void showGroupMenu(const QString& projectId, const QString& label, QPoint globalPosition);

    QScrollArea* tabScroll_;
    QWidget* tabStrip_;
    QHBoxLayout* tabStripLayout_;
    NotepadTabStripScroller* scroller_;
    QToolButton* newTaskButton_;
    QToolButton* visibleTasksButton_;
    DropActions dropActions_;
    bool blocked_ = false;
    bool dragging_ = false;
    std::vector<ConversationListOrderRecord> pickerRecords_;
    std::optional<QString> pickerSelectedId_;
    QHash<QString, QString> projectNames_;
    QStringList visibleIds_;
    WorkspaceQuickSearchNotepadBarScope scope_;
    QString signature_;
};

} // namespace quillory
