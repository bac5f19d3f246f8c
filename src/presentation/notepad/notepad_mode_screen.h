#pragma once

#include "application/workspace/task_actions/conversation_context_menu_model.h"
#include "domain/models/conversation_list_order_record.h"
#include "domain/models/dialog_search_result.h"
#include "presentation/notepad/notepad_shortcut_actions.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class NotepadBottomBar;
class NotepadDragAutoScroller;
class NotepadConversationEditor;
class NotepadEditorArea;
class NotepadLeftTaskBar;
class NotepadModeParts;
class NotepadPromptShortcuts;
class NotepadTaskBarFindInView;
class NotepadTaskSearch;
class NotepadTopTaskBar;
class WorkspaceScreenController;
struct NotepadProjectTabGroup;

// Notepad mode: the task bar (one tab per open task, grouped by project, above the editor; or every
// task under the notepad's filter, grouped by project, on its left), the selected task's editor,
// a bottom bar and, on request, a full-text search over the open tabs (bar on top) or over every
// task and the snippets (bar on the left). Selecting, creating, closing and moving tasks run one at a time
// (a request while one runs is dropped); every control is inert while the workspace switches modes.
// The screen shows what the notepad controller and the editor service hold and never touches the
// database.
class NotepadModeScreen final : public QWidget {
    Q_OBJECT

public:
    // Opens the workspace's task menu at a window position, opened on a submenu when one is given
    // (a keyboard shortcut, which also focuses the first option).
    using TaskMenuOpener = std::function<void(const QString& conversationId, QPoint windowPosition,
                                              std::optional<ConversationSubmenu> submenu, bool focusFirstOption)>;

    NotepadModeScreen(WorkspaceScreenController& workspace, NotepadModeParts& parts, TaskMenuOpener showTaskContextMenu,
                      QWidget* parent = nullptr);
    ~NotepadModeScreen() override;

    // The task shown as selected: the one being selected, else the editor's.
    std::optional<QString> selectedConversationId() const;
    bool isInteractionBlocked() const;
    // The task ids in the order the task bar shows them.
    const QStringList& visibleTaskBarConversationIds() const { return visibleIds_; }

    void selectConversation(const QString& conversationId);
    void closeConversationTab(const QString& conversationId);
    void closeProjectGroup(const QString& projectId);
    void createTask();
    void startNewPrompt();
    void selectAdjacentConversation(int delta);
    // A task dragged in either bar: meanwhile every project has a group to drop it on (the left
    // bar's search too), and the bar's list (the top strip, or the left list) scrolls while the
    // pointer rests near one of its ends.
    void beginTaskDrag(const QString& conversationId);
    void endTaskDrag(bool accepted);
    const std::optional<QString>& draggedConversationId() const { return draggedConversationId_; }
    bool canMoveTaskToProject(const QString& conversationId, const QString& projectId) const;
    void moveTaskToProject(const QString& conversationId, const QString& projectId, const QString& projectLabel);
    void exit();
    // The workspace's global shortcuts, for the hints of the empty editor.
    // The workspace's task-menu shortcuts on the selected task, anchored at its tab or row, else at
    // its open prompt; nothing opens without either on screen.
    void invokeConversationShortcut(NotepadConversationShortcutAction action);
    // The workspace's prompt shortcuts on the open prompt, which must be the editor service's.
    void invokePromptShortcut(NotepadPromptShortcutAction action);
    // The marked initial snippets to the clipboard, said by a toast (the sidebar's button, which
    // says it elsewhere, is not shown).
    void copyInitialSnippets();
    // The status filter is shown (and its shortcut opens it) only with the task bar on the left.
    bool canOpenStatusFilter() const;
    void toggleStatusFilterMenu();

    void setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings);
    bool isFullTextSearchVisible() const;
    // Shows the search and focuses its field, or hides it (its query and results go with it) and
    // gives the focus back to the editor.
    void toggleFullTextSearch();
    // Shows the search when hidden and focuses its field.
    void focusTaskSearch();
    // Appends the snippet to the open prompt of the selected task.
    void insertSearchSnippet(const QString& snippetId);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> runSelect(QString conversationId);
    QCoro::Task<> runClose(QStringList closing, std::optional<QString> successor, bool resetSelection);
    QCoro::Task<> runCreate();
    QCoro::Task<> runNewPrompt();
    QCoro::Task<> runMove(QString conversationId, QString projectId, QString projectLabel);
    QCoro::Task<> runInsertSnippet(QString snippetId);
    // The selected task's tab or row in window coordinates, when it is on screen.
    std::optional<QRect> taskAnchorRect(const QString& conversationId) const;
    // Brings the task or group of the current find-in-view match into view.
    void revealBarMatch(bool isTask, const QString& id);
    bool beginNavigation();
    void endNavigation();

    void handleEditorChanged();
    // Copies the editor service's composer into the session of the task it edits.
    void syncSessionFromEditor();
    void reconcilePersistedTabs();
    void refresh();
    void rebuildTopBar();
    void rebuildLeftBar();
    void syncSearch();
    bool isSearchMode() const;
    // The tasks a bar lists: every project's (`projectId` none) or one project's, under the
    // notepad's filter, in the hits' order while `searchResults` are given; recently created first.
    std::vector<ConversationListOrderRecord>
    visibleConversations(const std::optional<std::vector<DialogSearchResult>>& searchResults,
                         const std::optional<QString>& projectId) const;
    QHash<QString, QString> projectNames() const;
    void revealSelectedTask();
    void revealTask(const QString& conversationId, bool animate);
    void syncEditorArea();
    void refreshBottomBar();
    void scheduleComposerFocus();
    // After the bar's next layout, the selected task's tab or row is centred in it.
    void scheduleReveal();
    void focusComposer();
    // The open tabs by project; `searched` keeps only the tabs with a hit once a search of the
    // entered query has completed.
    std::vector<NotepadProjectTabGroup> openTabGroups(bool everyProject, bool searched = false) const;
    QStringList flattened(const std::vector<NotepadProjectTabGroup>& groups) const;
    const ConversationListOrderRecord* recordFor(const QString& conversationId) const;

    WorkspaceScreenController& workspace_;
    NotepadModeParts& parts_;
    TaskMenuOpener showTaskContextMenu_;

    NotepadTaskSearch* search_;
    NotepadTopTaskBar* topBar_;
    NotepadLeftTaskBar* leftBar_;
    NotepadEditorArea* editorArea_;
    NotepadConversationEditor* editor_;
    NotepadBottomBar* bottomBar_;
    NotepadTaskBarFindInView* findInView_;
    NotepadPromptShortcuts* promptShortcuts_;

    QHash<QString, const ConversationListOrderRecord*> recordsById_;
    QStringList visibleIds_;
    QSet<QString> movingConversationIds_;
    std::optional<QString> draggedConversationId_;
    NotepadDragAutoScroller* dragScroller_;
    std::optional<QString> selectedConversationId_;
    std::optional<QString> lastEditorConversationId_;
    int caretLine_ = 1;
    int caretColumn_ = 1;
    bool isNavigating_ = false;
    bool lastTransitioning_ = false;
    bool didReconcilePersistedTabs_ = false;
    bool focusScheduled_ = false;
    bool revealAnimates_ = false;
    bool revealScheduled_ = false;
};

} // namespace quillory
