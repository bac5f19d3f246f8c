/*
 * Wires a task bar, placed at the top or on the left, an editor area, a search field and a bottom
 * bar to the services of the workspace. A request that switches, creates or closes a task goes
 * through beginNavigation(), which blocks the screen, then a coroutine that awaits the editor
 * service, then endNavigation(). Changes in the controller, the bridge or the task list lead to
 * refresh(), which rebuilds the record index, the bar in use and the editor area. The selection
 * shown can run ahead of the editor's, so selectedConversationId_ and lastEditorConversationId_
 * are kept apart.
 */
#include "presentation/notepad/notepad_mode_screen.h"

#include "application/lists/conversation_list_controller.h"
#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/notepad/notepad_tab_succession.h"
#include "application/notepad/notepad_task_bar_rows.h"
#include "application/notepad/notepad_visible_conversations.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/controls/sidebar_project_picker_model.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_bottom_bar.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_drag_auto_scroller.h"
#include "presentation/notepad/notepad_editor_area.h"
#include "presentation/notepad/notepad_empty_editor.h"
#include "presentation/notepad/notepad_left_task_bar.h"
#include "presentation/notepad/notepad_prompt_shortcuts.h"
#include "presentation/notepad/notepad_task_bar_find_in_view.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/notepad/notepad_task_search.h"
#include "presentation/notepad/notepad_top_task_bar.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Takes the exception as a pointer so that a catch (...) block, which has no named exception, can
// pass std::current_exception() and still get its text into the log.
void logWarning(const QString& message, std::exception_ptr error)
{
    AppLogger::instance().warning(message, QStringLiteral("workspace"), LogDetails::object(), exceptionText(error));
}

} // namespace

// The initialisers depend on one another: editor_ is taken from editorArea_, and promptShortcuts_
// gets *editor_. C++ initialises members in the order of their declaration, so the class must
// declare them in that order too. The bars, the search field and the editor area are made without
// a parent and become children of this screen when the layouts take them.
NotepadModeScreen::NotepadModeScreen(WorkspaceScreenController& workspace, NotepadModeParts& parts,
                                     TaskMenuOpener showTaskContextMenu, QWidget* parent)
    : QWidget(parent)
    , workspace_(workspace)
    , parts_(parts)
    , showTaskContextMenu_(std::move(showTaskContextMenu))
    , search_(new NotepadTaskSearch(workspace.searchQueries(), workspace.timers()))
    , topBar_(new NotepadTopTaskBar(&workspace.quickSearch()))
    , leftBar_(new NotepadLeftTaskBar(&workspace.quickSearch()))
    , editorArea_(new NotepadEditorArea(workspace))
    , editor_(&editorArea_->editor())
    , bottomBar_(new NotepadBottomBar)
    , findInView_(new NotepadTaskBarFindInView(workspace.quickSearch(), this))
    , promptShortcuts_(new NotepadPromptShortcuts(workspace, parts.controller(), *editor_, *this))
    , dragScroller_(new NotepadDragAutoScroller(workspace.timers(), this))
{
    setObjectName(QStringLiteral("notepadModeScreen"));

    // Both bars get the same canDrop and drop callbacks, so the rule for a legal move sits in
    // canMoveTaskToProject() alone, whichever bar is in use.
    topBar_->setDropActions(NotepadTopTaskBar::DropActions{
        .canDrop = [this](const QString& id, const QString& projectId) { return canMoveTaskToProject(id, projectId); },
        .drop = [this](const QString& id, const QString& projectId,
                       const QString& label) { moveTaskToProject(id, projectId, label); },
    });
    connect(topBar_, &NotepadTopTaskBar::newTaskRequested, this, &NotepadModeScreen::createTask);
    connect(topBar_, &NotepadTopTaskBar::taskPicked, this, &NotepadModeScreen::selectConversation);
    connect(topBar_, &NotepadTopTaskBar::taskSelected, this, &NotepadModeScreen::selectConversation);
    connect(topBar_, &NotepadTopTaskBar::taskCloseRequested, this, &NotepadModeScreen::closeConversationTab);
    connect(topBar_, &NotepadTopTaskBar::taskUnpinRequested, this,
            [this](const QString& id) { workspace_.togglePinned(id); });
    connect(topBar_, &NotepadTopTaskBar::groupToggled, this,
            [this](const QString& projectId) { parts_.controller().toggleProjectGroup(projectId); });
    connect(topBar_, &NotepadTopTaskBar::groupCloseRequested, this, &NotepadModeScreen::closeProjectGroup);
    connect(topBar_, &NotepadTopTaskBar::taskDragStarted, this, &NotepadModeScreen::beginTaskDrag);
    connect(topBar_, &NotepadTopTaskBar::taskDragEnded, this, &NotepadModeScreen::endTaskDrag);

    connect(&editorArea_->emptyEditor(), &NotepadEmptyEditor::newTaskRequested, this, &NotepadModeScreen::createTask);
    connect(promptShortcuts_, &NotepadPromptShortcuts::finished, this, &NotepadModeScreen::scheduleComposerFocus);

    connect(search_, &NotepadTaskSearch::closeRequested, this, &NotepadModeScreen::toggleFullTextSearch);
    connect(search_, &NotepadTaskSearch::changed, this, &NotepadModeScreen::refresh);

    // Dragging is refused for a task whose move is still running, since movingConversationIds_
    // holds its id until runMove() ends. Other tasks can still be dragged meanwhile.
    leftBar_->model().setActions(NotepadTaskListModel::Actions{
        .draggable =
            [this](const QString& id) { return !isInteractionBlocked() && !movingConversationIds_.contains(id); },
        .canDrop = [this](const QString& id, const QString& projectId) { return canMoveTaskToProject(id, projectId); },
        .drop = [this](const QString& id, const QString& projectId,
                       const QString& label) { moveTaskToProject(id, projectId, label); },
    });
    connect(leftBar_, &NotepadLeftTaskBar::newTaskRequested, this, &NotepadModeScreen::createTask);
    connect(leftBar_, &NotepadLeftTaskBar::taskActivated, this,
            [this](const QString& id, const QString&) { selectConversation(id); });
    connect(leftBar_, &NotepadLeftTaskBar::groupToggled, this,
            [this](const QString& projectId) { parts_.controller().toggleProjectGroup(projectId); });
    connect(leftBar_, &NotepadLeftTaskBar::taskUnpinRequested, this,
            [this](const QString& id) { workspace_.togglePinned(id); });
    connect(leftBar_, &NotepadLeftTaskBar::snippetActivated, this, &NotepadModeScreen::insertSearchSnippet);
    connect(leftBar_, &NotepadLeftTaskBar::taskDragStarted, this, &NotepadModeScreen::beginTaskDrag);
    connect(leftBar_, &NotepadLeftTaskBar::taskDragEnded, this, &NotepadModeScreen::endTaskDrag);
    // The bars report the click in global coordinates, while the menu opener is given window
    // coordinates here and in invokeConversationShortcut(). The opener is a callback that may be
    // empty, and calling an empty std::function would throw, hence the test.
    const auto showTaskMenu = [this](const QString& id, QPoint global) {
        if (showTaskContextMenu_) {
            showTaskContextMenu_(id, window()->mapFromGlobal(global), std::nullopt, false);
        }
    };
    connect(leftBar_, &NotepadLeftTaskBar::taskContextMenuRequested, this, showTaskMenu);
    connect(topBar_, &NotepadTopTaskBar::taskContextMenuRequested, this, showTaskMenu);
    // Hides the bar explicitly, because other methods read leftBar_->isHidden() to learn which bar
    // is in use. The refresh() at the end of the constructor then sets the real placement.
    leftBar_->hide();
    connect(findInView_, &NotepadTaskBarFindInView::revealRequested, this, &NotepadModeScreen::revealBarMatch);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(leftBar_);
    middle->addWidget(editorArea_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search_);
    layout->addWidget(topBar_);
    layout->addLayout(middle, 1);
    layout->addWidget(bottomBar_);

    // Moving the task bar is refused during a mode transition but not during a navigation, so this
    // tests the bridge rather than isInteractionBlocked().
    connect(bottomBar_, &NotepadBottomBar::toggleTaskBarRequested, this, [this] {
        if (!parts_.bridge().isTransitioning()) {
            parts_.controller().toggleTaskBarPlacement();
        }
    });
    connect(bottomBar_, &NotepadBottomBar::toggleSearchRequested, this, &NotepadModeScreen::toggleFullTextSearch);
    connect(bottomBar_, &NotepadBottomBar::newPromptRequested, this, &NotepadModeScreen::startNewPrompt);
    connect(bottomBar_, &NotepadBottomBar::exitRequested, this, &NotepadModeScreen::exit);
    connect(bottomBar_, &NotepadBottomBar::statusFilterChanged, this,
            [this](const ConversationStatusFilter& filter) { parts_.controller().setStatusFilter(filter); });
    connect(editor_, &NotepadConversationEditor::caretPositionChanged, this,
            [this](const NotepadCaretPosition& position) {
                // A caret move repaints the bottom bar alone. Going through refresh() would
                // rebuild a whole task bar each time the caret moves.
                if (position.line != caretLine_ || position.column != caretColumn_) {
                    caretLine_ = position.line;
                    caretColumn_ = position.column;
                    refreshBottomBar();
                }
            });
    // The session keeps the prompts of its task for the next switch to it.
    connect(editor_, &NotepadConversationEditor::dialogItemsChanged, this,
            [this](const QString& conversationId, const QList<DialogListItem>& items) {
                // A task without a session yields null here, and then its items are simply not
                // kept.
                if (NotepadEditorSession* session = parts_.controller().editorSessionFor(conversationId)) {
                    session->updateDialogItems(items);
                }
            });

    ConversationEditorService& editor = workspace_.editor();
    connect(&editor, &ConversationEditorService::changed, this, &NotepadModeScreen::handleEditorChanged);
    // What is typed reaches the task's session at once, so that a switch back to the task shows it
    // before the service has loaded it again.
    connect(&editor.session().composer(), &ComposerTextController::changed, this,
            &NotepadModeScreen::syncSessionFromEditor);
    connect(&parts_.controller(), &NotepadModeController::changed, this, &NotepadModeScreen::refresh);
    connect(&parts_.bridge(), &NotepadModeBridge::changed, this, [this] {
        const bool wasTransitioning = lastTransitioning_;
        lastTransitioning_ = parts_.bridge().isTransitioning();
        // Acts on the change from transitioning to settled, not on each signal: the focus is asked
        // for once, when the transition ends.
        if (wasTransitioning && !lastTransitioning_) {
            scheduleComposerFocus();
        }
        refresh();
    });
    connect(&parts_.tasks(), &ConversationListController::recordsChanged, this, [this] {
        // Waits for the first list that has records. Reconciling against a list that is still
        // empty would leave no id to retain and so drop the open tabs. The flag makes this happen
        // once per screen, and the zero timer moves it out of the handling of this signal.
        if (!didReconcilePersistedTabs_ && !parts_.tasks().model().records().empty()) {
            didReconcilePersistedTabs_ = true;
            QTimer::singleShot(0, this, &NotepadModeScreen::reconcilePersistedTabs);
        }
        refresh();
    });
    connect(&workspace_.sidebarControls().projectPicker(), &SidebarProjectPickerModel::changed, this,
            &NotepadModeScreen::refresh);
    // Starts the flag from the bridge's present state, so that a transition already running when
    // the screen is built is still noticed when it ends.
    lastTransitioning_ = parts_.bridge().isTransitioning();

    // Recorded before the first handleEditorChanged() below. That call then sees no change of
    // selection and leaves the task preferred for entry in place instead of replacing it with the
    // editor's.
    lastEditorConversationId_ = editor.session().selectedConversationId();
    parts_.controller().prepareForEntry(lastEditorConversationId_);
    selectedConversationId_ = parts_.controller().preferredConversationIdForEntry();
    if (!selectedConversationId_) {
        selectedConversationId_ = lastEditorConversationId_;
    }
    parts_.tasks().showAllProjects();
    // Gives the editor's current task a session before the first full refresh(), which looks
    // sessions up for the editor area.
    handleEditorChanged();
    refresh();
}

// Undoes what reaches beyond this widget: the application-wide filter, which is still installed if
// the screen goes in the middle of a drag, and the project scope set in the constructor. Removing
// a filter that was never installed does nothing.
NotepadModeScreen::~NotepadModeScreen()
{
    qApp->removeEventFilter(this);
    dragScroller_->stop();
    // QObject would drop these connections too, but only in its own destructor, after the members
    // of this class are gone. Cutting them here keeps a late editor signal from reaching a
    // half-destroyed screen.
    disconnect(&workspace_.editor(), nullptr, this, nullptr);
    parts_.tasks().showProject(std::nullopt);
}

// The constructor cannot give the composer the focus, since the screen is not visible yet. Each
// time it is shown the request is made anew.
void NotepadModeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleComposerFocus();
}

// The task the screen shows as selected. The screen's own choice comes first, because it can be
// ahead of the editor during a switch; without one, the editor's selection stands in.
std::optional<QString> NotepadModeScreen::selectedConversationId() const
{
    return selectedConversationId_ ? selectedConversationId_ : workspace_.editor().session().selectedConversationId();
}

// True while a task is being switched, created or closed, or while the mode itself changes. Moving
// a task does not count: that blocks the one task through movingConversationIds_.
bool NotepadModeScreen::isInteractionBlocked() const
{
    return isNavigating_ || parts_.bridge().isTransitioning();
}

// --- Following the editor ---

void NotepadModeScreen::syncSessionFromEditor()
{
    // Without a context the editor has no loaded task, so there is no composer text that could be
    // assigned to one, and the sessions stay as they are.
    ConversationEditorService& editor = workspace_.editor();
    if (const std::optional<EditorContext>& context = editor.session().context()) {
        parts_.controller().ensureEditorSession(context->conversationId, context->dialogId,
                                                editor.session().composer());
    }
}

void NotepadModeScreen::handleEditorChanged()
{
    syncSessionFromEditor();
    ConversationEditorService& editor = workspace_.editor();
    const std::optional<QString> selected = editor.session().selectedConversationId();
    // Compared with what the editor last reported, not with selectedConversationId_. Suppose A is
    // open and B is clicked: the screen may already select B while the editor still says A. A
    // change signal at that moment finds A equal to A and leaves B alone; comparing with B would
    // throw the selection back to A.
    if (selected != lastEditorConversationId_) {
        lastEditorConversationId_ = selected;
        selectedConversationId_ = selected;
        if (selected) {
            // A selection made elsewhere (history, a menu, a deletion) opens its tab and brings it
            // into view.
            parts_.controller().openConversation(*selected);
            scheduleReveal();
        }
        // refresh() ends with syncEditorArea(), so returning here avoids updating the editor area
        // twice.
        refresh();
        return;
    }
    syncEditorArea();
}

// Reads the records when the timer fires, not when it was set, so tabs are checked against the
// newest list. Ids that are open but have no record are the ones left out of the set.
void NotepadModeScreen::reconcilePersistedTabs()
{
    QSet<QString> existing;
    for (const ConversationListOrderRecord& record : parts_.tasks().model().records()) {
        existing.insert(record.id);
    }
    parts_.controller().retainOpenConversations(existing);
}

// --- Building ---

const ConversationListOrderRecord* NotepadModeScreen::recordFor(const QString& conversationId) const
{
    // The index stores addresses of records, not copies. A pointer from here is for immediate use
    // and must not be kept across a co_await or a change of the task list. An id without a record
    // gives null.
    return recordsById_.value(conversationId, nullptr);
}

// Builds the groups from the open tabs in the order of openConversationIds. Open ids without a
// record are passed over, which covers tabs restored before the task list has loaded. With
// searched set, a finished search narrows the tabs to its hits.
std::vector<NotepadProjectTabGroup> NotepadModeScreen::openTabGroups(bool everyProject, bool searched) const
{
    std::optional<QSet<QString>> hits;
    // An absent set means no filtering, an empty one means nothing passes. With a query entered
    // but no finished search, all open tabs stay; once a search has finished with no hits, the set
    // exists but is empty and no tab is left.
    if (searched && isSearchMode() && search_->service()->hasSearched()) {
        hits.emplace();
        for (const DialogSearchResult& result : search_->service()->dialogResults()) {
            hits->insert(result.conversationId);
        }
    }
    std::vector<ConversationListOrderRecord> open;
    for (const QString& id : parts_.controller().state().openConversationIds) {
        const ConversationListOrderRecord* record = recordFor(id);
        if (record != nullptr && (!hits || hits->contains(id))) {
            open.push_back(*record);
        }
    }
    const std::vector<Project>& projects = workspace_.sidebarControls().projectPicker().projects();
    return NotepadProjectTabGroupOrganizer::group(open, everyProject, QList<Project>(projects.begin(), projects.end()));
}

// Gives the tabs in the order in which the bar groups them, which can differ from the order they
// were opened in. The choice of a successor on closing relies on this order.
QStringList NotepadModeScreen::flattened(const std::vector<NotepadProjectTabGroup>& groups) const
{
    QStringList ids;
    for (const NotepadProjectTabGroup& group : groups) {
        for (const ConversationListOrderRecord& record : group.records) {
            ids.append(record.id);
        }
    }
    return ids;
}

// The order matters. The index comes first, as recordFor() is used by the steps after it. The
// search field is placed next, because building a bar asks for the search mode. Only the bar in
// use is rebuilt, so the other one's content may be stale until the placement changes and it is
// built again.
void NotepadModeScreen::refresh()
{
    recordsById_.clear();
    for (const ConversationListOrderRecord& record : parts_.tasks().model().records()) {
        recordsById_.insert(record.id, &record);
    }
    syncSearch();
    const bool left = parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left;
    topBar_->setVisible(!left);
    leftBar_->setVisible(left);
    if (left) {
        rebuildLeftBar();
    } else {
        rebuildTopBar();
    }
    syncEditorArea();
}

// The tabs come from the open conversations, while the picker offers tasks from the whole list,
// limited to the editor's project filter. The picker marks the editor's own selection, which may
// lag behind the selected tab during a switch.
void NotepadModeScreen::rebuildTopBar()
{
    const bool searching = isSearchMode();
    // While a task is dragged every project has a group, so it can be dropped on one without tabs.
    topBar_->show(NotepadTopTaskBar::Content{
        .groups = openTabGroups(draggedConversationId_.has_value(), true),
        // While searching every group shows its tabs.
        .isCollapsed =
            [this, searching](const QString& projectId) {
                return !searching && parts_.controller().isProjectGroupCollapsed(projectId);
            },
        .selectedId = selectedConversationId(),
        .blocked = isInteractionBlocked(),
        .dragging = draggedConversationId_.has_value(),
        .isMoving = [this](const QString& id) { return movingConversationIds_.contains(id); },
        .pickerRecords = visibleConversations(std::nullopt, workspace_.editor().session().projectFilter()),
        .pickerSelectedId = workspace_.editor().session().selectedConversationId(),
        .projectNames = projectNames(),
    });
    // Taken after show(), since the ids and the search scope describe what the bar has just laid
    // out. selectAdjacentConversation() steps through these ids.
    visibleIds_ = topBar_->visibleConversationIds();
    findInView_->setScope(topBar_->quickSearchScope());
}

// Lists tasks from the whole task list, not only the open ones. The content follows the search
// state: without a query the filtered list, with a running or failed search no tasks, with a
// finished one the tasks found.
void NotepadModeScreen::rebuildLeftBar()
{
    const bool searching = isSearchMode();
    const WorkspaceSearchService* search = search_->service();
    // The service is asked only when searching is true; the short circuit keeps it untouched
    // otherwise. An error counts as busy as well, so old hits are not listed next to the error
    // text.
    const bool searchBusy = searching && (search->isSearchInProgress() || search->errorText().has_value());
    const std::vector<Project>& projectList = workspace_.sidebarControls().projectPicker().projects();
    const QList<Project> projects(projectList.begin(), projectList.end());

    std::vector<ConversationListOrderRecord> tasks;
    if (!searchBusy) {
        // Left empty outside a search, so that visibleConversations() can tell no query from a
        // query without hits, which is a present but empty list.
        std::optional<std::vector<DialogSearchResult>> results;
        if (searching) {
            results = search->dialogResults();
        }
        tasks = visibleConversations(results, std::nullopt);
    }
    NotepadTaskBarSearchState searchState{.searchMode = searching};
    if (searching) {
        searchState.running = search->isSearchInProgress();
        searchState.error = search->errorText();
        searchState.completed = search->hasSearched();
        searchState.snippets = search->snippetResults();
    }
    // Read once, as both values are used twice below: snippets can be inserted only when a task is
    // selected and the screen is not blocked.
    const std::optional<QString> selected = selectedConversationId();
    const bool blocked = isInteractionBlocked();
    leftBar_->show(NotepadLeftTaskBar::Content{
        // Outside a search every project has a group, so a task can be dropped on any of them; a
        // search shows only the projects with hits, except while a task is dragged.
        .groups =
            NotepadProjectTabGroupOrganizer::group(tasks, !searching || draggedConversationId_.has_value(), projects),
        .isCollapsed =
            [this](const QString& projectId) { return parts_.controller().isProjectGroupCollapsed(projectId); },
        .search = std::move(searchState),
        .selectedId = selected,
        .blocked = blocked,
        .canInsertSnippets = !blocked && selected.has_value(),
        .showPriority = workspace_.sidebar().showConversationPriorityBadges(),
    });
    visibleIds_ = leftBar_->visibleConversationIds();
    findInView_->setScope(leftBar_->quickSearchScope());
}

QHash<QString, QString> NotepadModeScreen::projectNames() const
{
    QHash<QString, QString> names;
    for (const Project& project : workspace_.sidebarControls().projectPicker().projects()) {
        names.insert(project.id, project.name);
    }
    return names;
}

// Applies the sidebar's view settings, the drawer's separators and the notepad's status filter in
// one call, then puts tasks marked by runCreate() at the front, so a new task is found at once
// wherever sorting would place it. The copies between vector and QList are there because the two
// calls use different containers.
std::vector<ConversationListOrderRecord>
NotepadModeScreen::visibleConversations(const std::optional<std::vector<DialogSearchResult>>& searchResults,
                                        const std::optional<QString>& projectId) const
{
    const QHash<QString, QString> names = projectNames();
    const WorkspaceSidebarViewState sidebar = parts_.bridge().sidebarViewState();
    const WorkspaceDrawerPreferences& drawer = workspace_.drawerPreferences();
    const NotepadVisibleConversations::Inputs inputs{
        .records = parts_.tasks().model().records(),
        .projectNamesById = names,
        .sidebar = sidebar,
        .showStatusSeparators = drawer.statusSeparatorVisibility,
        .showPrioritySeparators = drawer.prioritySeparatorVisibility,
        .statusFilter = parts_.controller().statusFilter(),
    };
    const std::vector<ConversationListOrderRecord> resolved =
        NotepadVisibleConversations::resolve(inputs, searchResults, projectId);
    const QList<ConversationListOrderRecord> recentFirst = parts_.controller().putRecentlyCreatedFirst(
        QList<ConversationListOrderRecord>(resolved.begin(), resolved.end()),
        [](const ConversationListOrderRecord& record) { return record.id; });
    return {recentFirst.begin(), recentFirst.end()};
}

// Not the same as isFullTextSearchVisible(): the field can be open with no query entered, and the
// bars then still show their usual tasks.
bool NotepadModeScreen::isSearchMode() const
{
    return search_->isSearchMode();
}

// The search field lives in the screen's layout or in the left bar's slot, depending on the
// placement. It also gets the open ids, so both must be passed on again whenever either changes,
// which refresh() does.
void NotepadModeScreen::syncSearch()
{
    const NotepadModeState& state = parts_.controller().state();
    search_->place(state.taskBarPlacement, state.openConversationIds, leftBar_->searchSlot());
}

void NotepadModeScreen::setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings)
{
    editorArea_->emptyEditor().setGlobalShortcutBindings(std::move(bindings));
}

bool NotepadModeScreen::isFullTextSearchVisible() const
{
    return search_->isShown();
}

void NotepadModeScreen::toggleFullTextSearch()
{
    if (isInteractionBlocked() || !search_->isAvailable()) {
        return;
    }
    search_->setShown(!search_->isShown());
    // Must come before focusField(): refresh() puts the field in its place and shows the right
    // bar, and only then does it make sense to give it the focus. Closing the search hands the
    // focus back to the composer.
    refresh();
    if (search_->isShown()) {
        search_->focusField();
    } else {
        scheduleComposerFocus();
    }
}

// Unlike the toggle, this leaves a search that is already open in place and only moves the focus
// to it.
void NotepadModeScreen::focusTaskSearch()
{
    if (isInteractionBlocked() || !search_->isAvailable()) {
        return;
    }
    if (!search_->isShown()) {
        toggleFullTextSearch();
        return;
    }
    search_->focusField();
}

// Needs a task in the editor to receive the text. The insertion does not go through
// beginNavigation(), so the screen stays usable while it runs.
void NotepadModeScreen::insertSearchSnippet(const QString& snippetId)
{
    if (isInteractionBlocked() || !workspace_.editor().session().selectedConversationId()) {
        return;
    }
    workspace_.work().start(runInsertSnippet(snippetId));
}

// The id is taken by value because a coroutine outlives the call that started it: a reference to
// the signal's argument could be dead after the first suspension. The other coroutines here take
// their arguments the same way.
QCoro::Task<> NotepadModeScreen::runInsertSnippet(QString snippetId)
{
    // The screen can be destroyed while the coroutine waits. The guard lies in the coroutine's
    // frame, so it can still be read afterwards, and no member may be touched until it has been
    // tested.
    QPointer<NotepadModeScreen> self(this);
    QCoro::Task<> insert = workspace_.editor().prompts().insertSnippet(snippetId);
    co_await std::move(insert);
    if (!self.isNull()) {
        scheduleComposerFocus();
    }
}

void NotepadModeScreen::revealSelectedTask()
{
    const std::optional<QString> selected = selectedConversationId();
    if (!selected) {
        return;
    }
    // Entering shows the selected tab where it is; later reveals move to it.
    const bool animate = std::exchange(revealAnimates_, true);
    // A task whose group is folded has no tab or row to show: the group opens first, and the
    // reveal follows once the bar shows the group's tasks.
    const ConversationListOrderRecord* record = recordFor(*selected);
    // During a search the folding is left as it is, so the groups the user folded are still folded
    // when the query is cleared.
    if (record != nullptr && !isSearchMode() && parts_.controller().isProjectGroupCollapsed(record->projectId)) {
        parts_.controller().expandProjectGroup(record->projectId);
        QTimer::singleShot(0, this, [this, id = *selected, animate] {
            // The selection may have changed in the meantime. Revealing the old task then would
            // scroll the bar away from the new one.
            if (selectedConversationId() == id) {
                revealTask(id, animate);
            }
        });
        return;
    }
    revealTask(*selected, animate);
}

void NotepadModeScreen::revealTask(const QString& conversationId, bool animate)
{
    // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also be false
    // while the screen as a whole is not shown yet and would pick the wrong bar.
    if (!leftBar_->isHidden()) {
        leftBar_->revealTask(conversationId, animate);
    } else {
        topBar_->revealTask(conversationId, animate);
    }
}

// The factor is cut to whole pixels and then clamped: at a width of 1000 the bar gets 240, at 600
// the computed 144 is raised to 172, and at 1200 the computed 288 is lowered to 252.
void NotepadModeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // About a quarter of the window, within bounds that keep titles readable and the editor wide.
    leftBar_->setFixedWidth(std::clamp(int(width() * 0.24), 172, 252));
}

// Decides whether the area works on the editor's live composer or on the task's stored session. It
// is live only when the screen is not blocked and both the editor's selection and its loaded
// context belong to the selected task. While B is loading after A, one of these fails, so the
// composer still holding A's text is never taken for B's.
void NotepadModeScreen::syncEditorArea()
{
    ConversationEditorService& editor = workspace_.editor();
    const std::optional<QString> selected = selectedConversationId();
    const bool blocked = isInteractionBlocked();
    const std::optional<EditorContext>& context = editor.session().context();
    editorArea_->show(NotepadEditorArea::Selection{
        .conversationId = selected,
        .live = selected && !blocked && editor.session().selectedConversationId() == selected && context &&
                context->conversationId == *selected,
        .liveComposer = &editor.session().composer(),
        .session = selected ? parts_.controller().editorSessionFor(*selected) : nullptr,
        .blocked = blocked,
        .exitLabel = parts_.bridge().exitLabel(),
        .placement = parts_.controller().state().taskBarPlacement,
    });
    refreshBottomBar();
}

// The bar takes its whole state at once, which is why the caret position is kept in members: a
// refresh for any other reason would otherwise lose it.
void NotepadModeScreen::refreshBottomBar()
{
    bottomBar_->show(NotepadBottomBar::State{
        .placement = parts_.controller().state().taskBarPlacement,
        .searchShown = search_->isShown(),
        .hasSelectedTask = selectedConversationId().has_value(),
        .transitioning = parts_.bridge().isTransitioning(),
        .exitLabel = parts_.bridge().exitLabel(),
        .caretLine = caretLine_,
        .caretColumn = caretColumn_,
        .statusFilter = parts_.controller().statusFilter(),
    });
}

// Several requests in one turn of the event loop, such as a finished navigation and the end of a
// transition, become a single focus change. The reveal is scheduled along with it, so the selected
// task is brought into view as well.
void NotepadModeScreen::scheduleComposerFocus()
{
    if (focusScheduled_) {
        return;
    }
    focusScheduled_ = true;
    scheduleReveal();
    // With this as the context object, Qt drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a request made while focusing schedules a new round
        // instead of being swallowed.
        focusScheduled_ = false;
        focusComposer();
    });
}

// Shares one pending reveal between callers that ask for it directly and those that come through
// scheduleComposerFocus().
void NotepadModeScreen::scheduleReveal()
{
    if (revealScheduled_) {
        return;
    }
    revealScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        revealScheduled_ = false;
        // Laid out by now: the selected task's tab or row can be brought into view.
        revealSelectedTask();
    });
}

void NotepadModeScreen::focusComposer()
{
    // The editor may still be loading the task or about to rebuild its prompt's block for the
    // editor service's composer; it keeps the request and applies it to the block it shows next.
    if (isVisible() && selectedConversationId()) {
        // A request made while the screen is hidden is dropped, not stored; showEvent() makes a
        // new one when the screen appears.
        editor_->focusEditor();
    }
}

// --- Navigation ---

bool NotepadModeScreen::beginNavigation()
{
    if (isInteractionBlocked()) {
        return false;
    }
    // Set before refresh(), so that the bars and the editor area are drawn blocked. A caller that
    // got true must see to it that endNavigation() is reached, or the screen stays blocked. A
    // caller that got false must not call it, since the running navigation belongs to someone
    // else.
    isNavigating_ = true;
    refresh();
    return true;
}

// Ends the block on success and on failure alike. The flag is cleared first, because refresh()
// reads it to decide whether the editor area may go live.
void NotepadModeScreen::endNavigation()
{
    isNavigating_ = false;
    refresh();
}

void NotepadModeScreen::selectConversation(const QString& conversationId)
{
    // Done before the guard, so the group of a clicked task unfolds even when the switch itself is
    // refused.
    if (const ConversationListOrderRecord* record = recordFor(conversationId)) {
        parts_.controller().expandProjectGroup(record->projectId);
    }
    if (!beginNavigation()) {
        return;
    }
    // A task with a session has content to show while the service is still loading it, so the
    // selection may move ahead now. Without one, the previous task stays selected until
    // runSelect() has loaded the new one.
    if (parts_.controller().editorSessionFor(conversationId) != nullptr) {
        selectedConversationId_ = conversationId;
    }
    workspace_.work().start(runSelect(conversationId));
}

QCoro::Task<> NotepadModeScreen::runSelect(QString conversationId)
{
    QPointer<NotepadModeScreen> self(this);
    const std::optional<QString> before = selectedConversationId_;
    ConversationEditorService& editor = workspace_.editor();
    try {
        // If the editor already has the task, nothing is loaded, but its tab is still opened and
        // the composer still gets the focus.
        if (editor.session().selectedConversationId() != conversationId) {
            QCoro::Task<> select = editor.selectConversation(ConversationId(conversationId));
            co_await std::move(select);
        }
        if (self.isNull()) {
            co_return;
        }
        selectedConversationId_ = conversationId;
        parts_.controller().openConversation(conversationId);
        scheduleComposerFocus();
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        // After a failure the screen follows the task the editor has really loaded, so a selection
        // that ran ahead is taken back. The remembered value is used only when nothing is loaded.
        const std::optional<EditorContext>& context = editor.session().context();
        selectedConversationId_ = context ? std::optional<QString>(context->conversationId) : before;
        logWarning(QStringLiteral("notepad could not select the task"), std::current_exception());
    }
    // Reached after success and after a caught failure. The early returns above skip it only
    // because there is no screen left to unblock.
    endNavigation();
}

// Works out the successor from the tabs as they are before closing. Closing a tab in the
// background needs no successor and leaves the selection alone. Closing the selected one moves the
// selection to the successor or, if there is none, resets the editor's view.
void NotepadModeScreen::closeConversationTab(const QString& conversationId)
{
    if (isInteractionBlocked()) {
        return;
    }
    const QStringList order = flattened(openTabGroups(false));
    if (!order.contains(conversationId)) {
        return;
    }
    const bool wasSelected = workspace_.editor().session().selectedConversationId() == conversationId;
    const std::optional<QString> successor =
        wasSelected ? NotepadTabSuccession::afterClosingTab(order, conversationId) : std::nullopt;
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(runClose({conversationId}, successor, wasSelected && !successor));
}

// The same rule as for a single tab, applied to a whole project. Only the successor depends on the
// order of the tabs, and it is worked out from the flattened groups; the set serves to test
// membership.
void NotepadModeScreen::closeProjectGroup(const QString& projectId)
{
    if (isInteractionBlocked()) {
        return;
    }
    const std::vector<NotepadProjectTabGroup> groups = openTabGroups(false);
    QSet<QString> members;
    for (const NotepadProjectTabGroup& group : groups) {
        if (group.projectId == projectId) {
            for (const ConversationListOrderRecord& record : group.records) {
                members.insert(record.id);
            }
        }
    }
    if (members.isEmpty()) {
        return;
    }
    const std::optional<QString> editorSelected = workspace_.editor().session().selectedConversationId();
    // The selection has to move only if it lies in this group. Otherwise the group closes in the
    // background.
    const bool holdsSelected = editorSelected && members.contains(*editorSelected);
    const std::optional<QString> successor =
        holdsSelected ? NotepadTabSuccession::afterClosingGroup(flattened(groups), members) : std::nullopt;
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(
        runClose(QStringList(members.begin(), members.end()), successor, holdsSelected && !successor));
}

// Moves the selection away first and closes afterwards. At most one of the two branches runs,
// because callers set resetSelection only when there is no successor.
QCoro::Task<> NotepadModeScreen::runClose(QStringList closing, std::optional<QString> successor, bool resetSelection)
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    try {
        if (successor) {
            QCoro::Task<> select = editor.selectConversation(ConversationId(*successor));
            co_await std::move(select);
            if (self.isNull()) {
                co_return;
            }
            selectedConversationId_ = successor;
            parts_.controller().openConversation(*successor);
        } else if (resetSelection) {
            QCoro::Task<> reset = editor.resetSelectedConversationView();
            co_await std::move(reset);
            if (self.isNull()) {
                co_return;
            }
            selectedConversationId_.reset();
        }
        // Comes last on purpose: if selecting the successor or resetting the view throws, this is
        // skipped and the tabs remain open, so the task still in the editor keeps its tab.
        parts_.controller().closeConversations(closing);
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not close the tab"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::createTask()
{
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(runCreate());
}

QCoro::Task<> NotepadModeScreen::runCreate()
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    // Read before the wait, as the filter may be another one by the time the task exists. Without
    // a filter the group for tasks without a project is the one to unfold.
    const QString projectId = editor.session().projectFilter().value_or(NotepadProjectTabGroupOrganizer::noProjectId());
    try {
        QCoro::Task<> create = editor.tasks().createConversation();
        co_await std::move(create);
        if (self.isNull()) {
            co_return;
        }
        // The new task is recognised by the editor's selection after the call. If nothing is
        // selected then, no tab is touched and the navigation just ends.
        if (const std::optional<QString> created = editor.session().selectedConversationId()) {
            parts_.controller().expandProjectGroup(projectId);
            selectedConversationId_ = created;
            // Marks the selection as already seen, so that handleEditorChanged() does not treat
            // the new task as a choice made elsewhere.
            lastEditorConversationId_ = created;
            // visibleConversations() later uses this mark to list the task ahead of the sorted
            // ones.
            parts_.controller().markConversationCreated(*created);
            scheduleComposerFocus();
        }
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not create a task"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::startNewPrompt()
{
    // The order of the two tests counts: without a selected task beginNavigation() is not called
    // at all, so there is no block that would have to be lifted.
    if (!workspace_.editor().session().selectedConversationId() || !beginNavigation()) {
        return;
    }
    workspace_.work().start(runNewPrompt());
}

QCoro::Task<> NotepadModeScreen::runNewPrompt()
{
    QPointer<NotepadModeScreen> self(this);
    try {
        QCoro::Task<> start = workspace_.editor().promptLifecycle().startNewDialogInSelectedConversation();
        co_await std::move(start);
        if (self.isNull()) {
            co_return;
        }
        scheduleComposerFocus();
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not start a new prompt"), std::current_exception());
    }
    endNavigation();
}

// Steps from the editor's selection through the ids the bar showed last, and hands over to
// selectConversation(), so a step behaves like a click on that task.
void NotepadModeScreen::selectAdjacentConversation(int delta)
{
    // While a query is entered the bar lists hits, not the tasks the user walks through.
    if (isInteractionBlocked() || delta == 0 || isSearchMode()) {
        return;
    }
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    if (!selected) {
        return;
    }
    // Gives -1 when the selected task is not among those shown, for instance because a filter
    // leaves it out. There is then no position to step from.
    const qsizetype index = visibleIds_.indexOf(*selected);
    // The ends do not wrap round. With three tasks shown and the second selected, index 1 and a
    // delta of 1 lead to index 2; another step would give 3, which equals the size, and nothing
    // happens.
    if (index < 0 || index + delta < 0 || index + delta >= visibleIds_.size()) {
        return;
    }
    selectConversation(visibleIds_[index + delta]);
}

// A move needs a known task, a different target project and no move of the same task under way.
// The bars ask this while the pointer hovers over a target.
bool NotepadModeScreen::canMoveTaskToProject(const QString& conversationId, const QString& projectId) const
{
    const ConversationListOrderRecord* record = recordFor(conversationId);
    return record != nullptr && !isInteractionBlocked() && record->projectId != projectId &&
           !movingConversationIds_.contains(conversationId);
}

void NotepadModeScreen::moveTaskToProject(const QString& conversationId, const QString& projectId,
                                          const QString& projectLabel)
{
    // Asked again at the drop, because a navigation may have begun or the record may have changed
    // since the pointer was last checked.
    if (!canMoveTaskToProject(conversationId, projectId)) {
        return;
    }
    // Entered before refresh(), so the bar draws the task as moving, and before endTaskDrag()
    // looks the id up to learn whether the drop started a move.
    movingConversationIds_.insert(conversationId);
    parts_.controller().expandProjectGroup(projectId);
    refresh();
    workspace_.work().start(runMove(conversationId, projectId, projectLabel));
}

QCoro::Task<> NotepadModeScreen::runMove(QString conversationId, QString projectId, QString projectLabel)
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    // Remembered before the wait. The user may select another task while the move runs, and the
    // call needs to know how things stood at its start.
    const bool wasActive = editor.session().selectedConversationId() == conversationId;
    try {
        QCoro::Task<> move =
            editor.tasks().moveConversationToProject(ConversationId(conversationId), ProjectId(projectId), wasActive);
        co_await std::move(move);
        if (!self.isNull() && wasActive) {
            // If the editor is limited to one project, the limit follows the active task to its
            // new project, so that the task is not filtered out. If no filter is set, none is
            // introduced.
            if (editor.session().projectFilter()) {
                editor.session().setProjectFilter(projectId);
            }
            scheduleComposerFocus();
        }
    } catch (...) {
        if (!self.isNull()) {
            const QString message = QStringLiteral("Could not move the task to ") + projectLabel + QLatin1Char('.');
            logWarning(message, std::current_exception());
            showAppToast(this, message, AppToastTone::error);
        }
    }
    if (!self.isNull()) {
        movingConversationIds_.remove(conversationId);
        // By now the user may be dragging a different task; that drag must not be ended by this
        // move, so the id is compared first.
        if (draggedConversationId_ == conversationId) {
            draggedConversationId_.reset();
        }
        refresh();
    }
}

void NotepadModeScreen::exit()
{
    // Leaving waits for a running navigation to finish, so the bridge does not start while the
    // editor is between two tasks.
    if (isInteractionBlocked()) {
        return;
    }
    workspace_.work().start(parts_.bridge().leave());
}

} // namespace quillory

namespace quillory {

// Gives the place of the task in window coordinates. The left bar answers in global ones and needs
// converting, while the top bar's answer is returned as it is.
std::optional<QRect> NotepadModeScreen::taskAnchorRect(const QString& conversationId) const
{
    if (!leftBar_->isHidden()) {
        const std::optional<QRect> row = leftBar_->taskRowGlobalRect(conversationId);
        if (!row) {
            return std::nullopt;
        }
        return QRect(window()->mapFromGlobal(row->topLeft()), row->size());
    }
    return topBar_->taskWindowRect(conversationId);
}

// Looks for a place for the menu in two steps: the task's tab or row first, then, if that is not
// on screen, the active prompt in the editor.
void NotepadModeScreen::invokeConversationShortcut(NotepadConversationShortcutAction action)
{
    if (isInteractionBlocked() || !showTaskContextMenu_) {
        return;
    }
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    const ConversationListOrderRecord* record = selected ? recordFor(*selected) : nullptr;
    if (record == nullptr) {
        return;
    }
    std::optional<QRect> anchor = taskAnchorRect(*selected);
    if (!anchor && editorArea_->showsEditor()) {
        if (const std::optional<QRect> prompt = editor_->activePromptAnchorRect()) {
            anchor = QRect(window()->mapFromGlobal(prompt->topLeft()), prompt->size());
        }
    }
    // Without the task or its prompt on screen there is nothing for the menu to stand at.
    if (!anchor) {
        return;
    }
    // Adds the height instead of using QRect::bottom(), which for historical reasons in Qt is one
    // less. For a top of 100 and a height of 24, bottom() gives 123, but the edge lies at 124.
    const QPoint bottomLeft(anchor->left(), anchor->top() + anchor->height());
    const QPoint bottomRight(anchor->left() + anchor->width(), anchor->top() + anchor->height());
    switch (action) {
    case NotepadConversationShortcutAction::openMenu:
        showTaskContextMenu_(*selected, bottomLeft, std::nullopt, false);
        return;
    // A task without prompts has none to mark, so with a dialogCount of 0 the status submenu opens
    // instead. From 1 upwards it is the submenu for marking prompts.
    case NotepadConversationShortcutAction::openMarkPromptsOrStatusMenu:
        showTaskContextMenu_(
            *selected, bottomRight,
            record->dialogCount < 1 ? ConversationSubmenu::taskStatus : ConversationSubmenu::markAllPrompts, true);
        return;
    case NotepadConversationShortcutAction::openStatusMenu:
        showTaskContextMenu_(*selected, bottomRight, ConversationSubmenu::taskStatus, true);
        return;
    case NotepadConversationShortcutAction::openPriorityMenu:
        showTaskContextMenu_(*selected, bottomRight, ConversationSubmenu::priority, true);
        return;
    }
}

// Prompt actions need a prompt on screen, so they are ignored while the area shows its empty state
// or the screen is blocked.
void NotepadModeScreen::invokePromptShortcut(NotepadPromptShortcutAction action)
{
    if (!isInteractionBlocked() && editorArea_->showsEditor()) {
        promptShortcuts_->invoke(action);
    }
}

// Passed on without the checks of invokePromptShortcut(), so this also goes through while the
// screen is blocked or shows no editor.
void NotepadModeScreen::copyInitialSnippets()
{
    promptShortcuts_->copyInitialSnippets();
}

// The status filter shapes the list of the left bar through visibleConversations(). The tabs of
// the top bar come from the open conversations and do not pass through it, so the shortcut has no
// use there.
bool NotepadModeScreen::canOpenStatusFilter() const
{
    return parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left;
}

void NotepadModeScreen::toggleStatusFilterMenu()
{
    if (canOpenStatusFilter()) {
        bottomBar_->statusFilterPicker().toggleMenu();
    }
}

} // namespace quillory

namespace quillory {

void NotepadModeScreen::beginTaskDrag(const QString& conversationId)
{
    // Set before refresh(), which reads it to show a group for every project as a drop target.
    draggedConversationId_ = conversationId;
    // The pointer's moves reach whichever group or tab is under it: all are watched meanwhile.
    qApp->installEventFilter(this);
    refresh();
}

// Takes a drop on a project as an example: the drop callback has already put the id into
// movingConversationIds_, so with accepted true the task stays marked as dragged and runMove()
// releases it. A cancelled drag arrives with accepted false and is released here.
void NotepadModeScreen::endTaskDrag(bool accepted)
{
    qApp->removeEventFilter(this);
    dragScroller_->stop();
    // A drop that was taken starts a move, which lets the dragged task go when it ends; one taken
    // by anything else, or a move already over, lets it go now.
    if (draggedConversationId_ && (!accepted || !movingConversationIds_.contains(*draggedConversationId_))) {
        draggedConversationId_.reset();
        // Takes away the groups that were shown only as drop targets.
        refresh();
    }
}

// Only watches: events are passed on through the base class, so the widget under the pointer still
// handles the drag itself.
bool NotepadModeScreen::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (draggedConversationId_ && type == QEvent::DragLeave && watched->isWidgetType()) {
        // The pointer went where nothing takes drops (or out of the window): no move would come
        // to say it left the edge zone, so the scroll stops here; the next move resumes it.
        dragScroller_->stop();
    }
    if (draggedConversationId_ && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        watched->isWidgetType()) {
        // Both casts rest on the tests above: an application filter also sees objects that are not
        // widgets, such as windows, and in Qt the enter and move events derive from QDropEvent.
        auto* widget = static_cast<QWidget*>(watched);
        auto* drag = static_cast<QDropEvent*>(event);
        if (type != QEvent::Drop) {
            // The event's position is relative to whichever widget received it. Global coordinates
            // let the scroller compare it with the edges of the list or strip.
            const QPoint pointer = widget->mapToGlobal(drag->position().toPoint());
            if (parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left) {
                dragScroller_->update(&leftBar_->list(), Qt::Vertical, pointer);
            } else {
                dragScroller_->update(&topBar_->strip(), Qt::Horizontal, pointer);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillory

namespace quillory {

// The id names a task or a project depending on isTask. The choice of bar is made as in
// revealTask(), since a match can only be shown in the bar in use.
void NotepadModeScreen::revealBarMatch(bool isTask, const QString& id)
{
    if (!leftBar_->isHidden()) {
        if (isTask) {
            leftBar_->revealTask(id);
        } else {
            leftBar_->revealProjectGroup(id);
        }
    } else if (isTask) {
        topBar_->revealTask(id);
    } else {
        topBar_->revealProjectGroup(id);
    }
}

} // namespace quillory
