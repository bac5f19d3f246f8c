/*
 * Runs the workspace screen: it builds the sidebar, pane, task list and search parts over shared
 * services and keeps the layout flags, drawer settings and navigation history that tie them
 * together. The selected task and the project filter live in the editor's session, whose changed
 * signal drives the history and the task list. A project switch saves the layout under the old
 * filter before the filter moves, then restores what was stored for the new one. Coroutines such
 * as selectProject check a QPointer and isDisposed_ after a wait, because the controller can be
 * disposed of or destroyed meanwhile.
 */
#include "application/workspace/workspace_screen_controller.h"

#include "application/board/conversation_kanban_board_source.h"
#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/board/preference_conversation_kanban_view_preferences_store.h"
#include "application/search/sidebar_search_results_controller.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/autosave_activity_reveal.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/controls/sidebar_project_picker_model.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/task_actions/workspace_task_actions.h"
#include "application/workspace/view_state/preference_workspace_view_preferences_store.h"
#include "application/workspace/view_state/workspace_view_state_controller.h"
#include "application/workspace/workspace_pane_actions.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"

#include <QPointer>

namespace quillory {
namespace {

// The project filter a first start opens on: the project that holds tasks without a project.
const QString& firstStartProjectFilter()
{
    return AppSchema::defaultProjectId;
}

} // namespace

// C++ builds members in the order the class declares them, not the order listed here. The
// declaration must therefore keep sidebar_ and pane_ ahead of taskList_, searchParts_ and
// sidebarControls_, and taskList_ ahead of the last two, because their initializers dereference
// the earlier pointers. paneContent_ stays null when no dialogs service is given.
WorkspaceScreenController::WorkspaceScreenController(Services services, QObject* parent)
    : QObject(parent)
    , editor_(services.editor)
    , work_(services.work)
    , timers_(services.timers)
    , dialogs_(services.dialogs)
    , conversations_(services.conversations)
    , projects_(services.projects)
    , preferences_(services.preferences)
    , viewStateStore_(std::make_unique<PreferenceWorkspaceViewPreferencesStore>(
          services.preferences, PreferenceWorkspaceViewPreferencesStore::storageKeyForNamespace(QString())))
    , viewState_(std::make_unique<WorkspaceViewStateController>(*viewStateStore_, services.timers))
    , kanbanViewStateStore_(std::make_unique<PreferenceConversationKanbanViewPreferencesStore>(services.preferences))
    , kanbanViewState_(std::make_unique<ConversationKanbanViewStateController>(*kanbanViewStateStore_, services.timers))
    , sidebar_(std::make_unique<SidebarController>())
    , pane_(std::make_unique<WorkspacePaneController>())
    , taskList_(std::make_unique<SidebarTaskListController>(services.conversations, services.projects,
                                                            sidebar_->quickActions(), services.timers))
    , searchParts_(std::make_unique<WorkspaceSearchParts>(services.search,
                                                          WorkspaceSearchParts::ListInputs{
                                                              .conversations = services.conversations,
                                                              .editor = services.editor,
                                                              .taskList = *taskList_,
                                                              .quickActions = sidebar_->quickActions(),
                                                          }))
    , sidebarControls_(std::make_unique<SidebarControlsController>(SidebarControlsController::Services{
          .sidebar = *sidebar_,
          .taskList = *taskList_,
          .pane = *pane_,
          .editor = services.editor,
          .conversations = services.conversations,
          .projects = services.projects,
          .preferences = services.preferences,
          .search = services.search.search,
          .clipboard = services.clipboards ? &services.clipboards->plainText : nullptr,
      }))
    , taskActions_(std::make_unique<WorkspaceTaskActions>(WorkspaceTaskActions::Services{
          .editor = services.editor,
          .conversations = services.conversations,
          .projects = services.projects,
          .versions = services.versions,
      }))
    , paneContent_(services.dialogs != nullptr ? std::make_unique<TaskPaneContentController>(
                                                     services.editor, services.conversations, *services.dialogs)
                                               : nullptr)
{
    // A selected project whose row is gone leaves the list on all projects.
    connect(&sidebarControls_->projectPicker(), &SidebarProjectPickerModel::selectedProjectMissing, this,
            [this](const QString& projectId) {
                // The filter may have moved on since the row was missed, and a newer choice must
                // not be cleared by a late signal.
                if (editor_.session().projectFilter() == projectId) {
                    work_.start(selectProject(std::nullopt));
                }
            });
    connect(sidebarControls_.get(), &SidebarControlsController::conversationOpened, this,
            [this] { setMobileShowsWorkspace(true); });
    // The history is updated before changed() goes out, so listeners that ask for it see the new
    // entry. Qt calls slots in connection order, so syncTaskList, connected next, runs after these
    // listeners.
    connect(&editor_, &ConversationEditorService::changed, this, [this] {
        handleEditorSelectionChanged();
        emit changed();
    });
    connect(&editor_, &ConversationEditorService::changed, this, &WorkspaceScreenController::syncTaskList);
    // A restored view state brings its own grouping, filter and collapsed groups.
    connect(sidebar_.get(), &SidebarController::viewStateRestored, taskList_.get(),
            &SidebarTaskListController::refresh);
    connect(&services.lifecycle, &AppLifecycleObserver::stateChanged, this,
            &WorkspaceScreenController::didChangeAppLifecycleState);
    snippets_ = services.snippets;
    attachments_ = services.attachments;
    // Without clipboards paneActions_ stays null. The lambdas read drawer_ when they are called,
    // so a target or switch changed later counts for the next copy.
    if (services.clipboards) {
        paneActions_ = std::make_unique<WorkspacePaneActions>(WorkspacePaneActions::Services{
            .editor = editor_,
            .database = services.clipboards->database,
            .attachments = services.clipboards->attachments,
            .clipboard = services.clipboards->prompts,
            .promptTarget = [this] { return drawer_.lastPromptTarget; },
            .recordPromptTarget = [this](PromptTarget target) { setPromptTarget(target); },
            .setExecutingOnCopyWhenOpen = [this] { return drawer_.setExecutingOnCopyWhenOpen; },
        });
    }
}

WorkspaceScreenController::~WorkspaceScreenController()
{
    dispose();
}

// The destructor calls this again after an explicit call, and the flag turns the second run into a
// no-op. The flag is set first so that resumed coroutines stop; persistWorkspaceViewState also
// does nothing from then on, so a layout that is to be kept must be saved before.
void WorkspaceScreenController::dispose()
{
    if (isDisposed_) {
        return;
    }
    isDisposed_ = true;
    viewState_->dispose();
    kanbanViewState_->dispose();
    // The list's watches must not outlive the repositories of the scope.
    sidebarControls_.reset();
    // The search parts were given a reference to *taskList_, so they are disposed of while the
    // list still exists.
    searchParts_->dispose();
    taskList_.reset();
    paneContent_.reset();
    // The editor can outlive this object's working parts, and its changes must no longer reach the
    // slots connected in the constructor.
    disconnect(&editor_, nullptr, this, nullptr);
}

bool WorkspaceScreenController::isReady() const
{
    return editor_.isInitialized() && !editor_.isInitializing();
}

std::optional<QString> WorkspaceScreenController::selectedConversationId() const
{
    return editor_.session().selectedConversationId();
}

std::optional<QString> WorkspaceScreenController::projectFilter() const
{
    return editor_.session().projectFilter();
}

QCoro::Task<> WorkspaceScreenController::start()
{
    // The settings are read, applied and announced before the first wait, so views can already
    // show them while the editor is still initializing.
    drawer_ = WorkspaceDrawerPreferences::read(preferences_, drawer_);
    editor_.autosaveActivity().setBumpAutosaveActivity(drawer_.bumpAutosaveActivity);
    // On a first start this returns early, as the editor is not initialized yet. Over a live
    // editor it hands the list its filter and selection at once.
    syncTaskList();
    sidebarControls_->start();
    emit changed();
    QPointer<WorkspaceScreenController> self(this);
    QCoro::Task<> restore = restoreProjectFilterAndInitialize();
    co_await std::move(restore);
    if (self.isNull() || isDisposed_) {
        co_return;
    }
    // After the saved view state, which the stored grouping choices override.
    sidebarControls_->restorePreferences();
    // Last, so that the prompt holding text kept at the last quit is the one left open.
    QCoro::Task<UnsavedTextRestore> restoring = editor_.restoreUnsavedText();
    const UnsavedTextRestore restored = co_await std::move(restoring);
    const std::optional<QString> notice = restored.notice();
    if (notice && !self.isNull() && !isDisposed_) {
        emit unsavedTextNotice(*notice, restored.result == UnsavedTextRestore::Result::unreadable);
    }
}

// An editor that is not initialized gets its filter before initialize() runs, so that it starts
// within the right project. An editor that already is initialized keeps the filter it has, and
// only the layout stored for that filter is applied.
QCoro::Task<> WorkspaceScreenController::restoreProjectFilterAndInitialize()
{
    QPointer<WorkspaceScreenController> self(this);
    viewState_->restore();
    kanbanViewState_->restore();
    if (editor_.isInitialized()) {
        // Built again over a live editor: keep its selection.
        QCoro::Task<> restore = restoreProjectViewState(editor_.session().projectFilter());
        co_await std::move(restore);
        co_return;
    }
    const std::optional<QString> startupFilter = resolvedStartupProjectFilter();
    editor_.session().setProjectFilter(startupFilter);
    QCoro::Task<> initialize = editor_.initialize();
    co_await std::move(initialize);
    if (self.isNull() || isDisposed_) {
        co_return;
    }
    // Read again instead of reusing startupFilter, because the filter can differ once initialize()
    // has finished.
    const std::optional<QString> filter = editor_.session().projectFilter();
    previousSelectedProjectId_ = viewState_->viewState().previousSelectedProjectId;
    QCoro::Task<> restore = restoreProjectViewState(filter);
    co_await std::move(restore);
    if (self.isNull() || isDisposed_) {
        co_return;
    }
    // The key is removed for no filter and written only for a changed one. If startup chose "p1"
    // and the filter is still "p1", nothing is written here; the view state persisted below
    // records it in any case.
    const QString filterKey = QString::fromLatin1(workspace_preference_keys::selectedProjectFilter);
    if (!filter) {
        preferences_.remove(filterKey);
    } else if (filter != startupFilter) {
        preferences_.setString(filterKey, *filter);
    }
    persistWorkspaceViewState();
    emit changed();
}

// The first source with an answer wins: the project in the view state, the single filter key, then
// the first-start project. A view state that was stored without a project means all projects, so
// it ends the search early. With such a state and "p1" still under the filter key, the result is
// no filter and not "p1".
std::optional<QString> WorkspaceScreenController::resolvedStartupProjectFilter() const
{
    const WorkspaceViewStateBundle& restored = viewState_->viewState();
    if (restored.selectedProjectId) {
        return restored.selectedProjectId;
    }
    if (preferences_.containsKey(PreferenceWorkspaceViewPreferencesStore::storageKeyForNamespace(QString()))) {
        return std::nullopt;
    }
    if (const std::optional<QString> stored =
            preferences_.getString(QString::fromLatin1(workspace_preference_keys::selectedProjectFilter))) {
        return stored;
    }
    return firstStartProjectFilter();
}

// The layout is saved when the app loses the foreground, since it may be ended without a further
// chance. The workspace save catches its own exceptions, so a failure there does not keep the
// board's state from being flushed.
void WorkspaceScreenController::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        persistWorkspaceViewStateBestEffort();
        kanbanViewState_->flushBestEffort();
        break;
    case AppLifecycleState::resumed:
    case AppLifecycleState::hidden:
        break;
    }
}

// --- The drawer's settings ---

void WorkspaceScreenController::setDrawerSwitch(bool WorkspaceDrawerPreferences::*field, bool value)
{
    // One setter serves the switches by taking a pointer to the member. The new value is applied
    // and announced before it is written, so the screen does not depend on the write.
    drawer_.*field = value;
    if (field == &WorkspaceDrawerPreferences::bumpAutosaveActivity) {
        editor_.autosaveActivity().setBumpAutosaveActivity(value);
    }
    syncTaskList();
    emit changed();
    writeSwitch(field);
}

// The guard covers two times: before the editor is initialized, and after dispose() has reset
// taskList_. This runs on each editor change, so the setters are often given values they already
// have.
void WorkspaceScreenController::syncTaskList()
{
    if (!taskList_ || !editor_.isInitialized()) {
        return;
    }
    taskList_->setSeparatorVisibility(drawer_.statusSeparatorVisibility, drawer_.prioritySeparatorVisibility);
    taskList_->setProjectFilter(editor_.session().projectFilter());
    taskList_->setSelectedConversationId(editor_.session().selectedConversationId());
}

// The lambda captures nothing and takes its state as parameters. Parameters are copied into the
// coroutine's frame, whereas captures would be lost with the temporary lambda at the first
// suspension. QCoro runs a task up to its first wait at the call itself, so self is still valid
// when it is first used; after the wait it has to be checked.
void WorkspaceScreenController::openConversation(const QString& conversationId)
{
    work_.start([](QPointer<WorkspaceScreenController> self, QString id) -> QCoro::Task<> {
        QCoro::Task<> select = self->editor_.selectConversation(ConversationId(id));
        co_await std::move(select);
        if (!self.isNull() && !self->isDisposed_) {
            self->setMobileShowsWorkspace(true);
        }
    }(this, conversationId));
}

void WorkspaceScreenController::togglePinned(const QString& conversationId)
{
    work_.start([](QPointer<WorkspaceScreenController> self, QString id) -> QCoro::Task<> {
        // Nothing of the controller is used after the wait, so no check follows it.
        QCoro::Task<> toggle = self->editor_.tasks().togglePinned(ConversationId(id));
        co_await std::move(toggle);
    }(this, conversationId));
}

// The preference key is found by comparing member pointers with the table. A switch missing from
// kWorkspaceDrawerSwitches would work until the app closes but never be written, so a new one
// needs its entry there.
void WorkspaceScreenController::writeSwitch(bool WorkspaceDrawerPreferences::*field)
{
    for (const WorkspaceDrawerSwitch& entry : kWorkspaceDrawerSwitches) {
        if (entry.field == field) {
            preferences_.setBool(QString::fromLatin1(entry.key), drawer_.*field);
        }
    }
}

void WorkspaceScreenController::setTaskNotesPlacement(TaskNotesPlacement placement)
{
    drawer_.taskNotesPlacement = placement;
    emit changed();
    preferences_.setString(QString::fromLatin1(workspace_preference_keys::taskNotesPlacement),
                           taskNotesPlacementName(placement));
}

// Choosing a width also opens a collapsed pane, as the choice would otherwise have no visible
// effect.
void WorkspaceScreenController::setDesktopLeftPaneWidth(DesktopLeftPaneWidth width)
{
    drawer_.desktopLeftPaneWidth = width;
    isDesktopLeftPaneCollapsed_ = false;
    emit changed();
    preferences_.setString(QString::fromLatin1(workspace_preference_keys::desktopLeftPaneWidth),
                           desktopLeftPaneWidthName(width));
}

// Hiding is kept as a separate flag and leaves the stored width alone. A pane set to wide, hidden
// and then toggled open is wide again.
void WorkspaceScreenController::setDesktopLeftPaneOption(DesktopLeftPaneOption option)
{
    switch (option) {
    case DesktopLeftPaneOption::hide:
        collapseDesktopLeftPane();
        return;
    case DesktopLeftPaneOption::normal:
        setDesktopLeftPaneWidth(DesktopLeftPaneWidth::normal);
        return;
    case DesktopLeftPaneOption::wide:
        setDesktopLeftPaneWidth(DesktopLeftPaneWidth::wide);
        return;
    case DesktopLeftPaneOption::wider:
        setDesktopLeftPaneWidth(DesktopLeftPaneWidth::wider);
        return;
    }
}

// The collapsed flag outranks the width, which mirrors how setDesktopLeftPaneOption splits an
// option into the two.
DesktopLeftPaneOption WorkspaceScreenController::desktopLeftPaneOption() const
{
    if (isDesktopLeftPaneCollapsed_) {
        return DesktopLeftPaneOption::hide;
    }
    switch (drawer_.desktopLeftPaneWidth) {
    case DesktopLeftPaneWidth::normal:
        return DesktopLeftPaneOption::normal;
    case DesktopLeftPaneWidth::wide:
        return DesktopLeftPaneOption::wide;
    case DesktopLeftPaneWidth::wider:
        return DesktopLeftPaneOption::wider;
    }
    // Reached only for a width that no case handles; it also gives the function a result on every
    // path.
    return DesktopLeftPaneOption::normal;
}

// The target is normalized before it is stored, so the value in memory and the name in the
// preferences agree. The pane's copy actions come here too, through their recordPromptTarget
// callback.
void WorkspaceScreenController::setPromptTarget(PromptTarget target)
{
    drawer_.lastPromptTarget = normalizedTarget(target);
    emit changed();
    preferences_.setString(QString::fromLatin1(workspace_preference_keys::lastPromptTarget),
                           promptTargetName(drawer_.lastPromptTarget));
}

// --- Layout ---

void WorkspaceScreenController::setMobileShowsWorkspace(bool shows)
{
    // Several paths ask for the state the screen may already be in, and views should not be told
    // of a change that did not happen.
    if (mobileShowsWorkspace_ != shows) {
        mobileShowsWorkspace_ = shows;
        emit changed();
    }
}

// Find-in-view is closed even when the board is already open. The early return then protects the
// flag put aside: a second call would otherwise replace it with whatever the mobile flag has
// become meanwhile.
void WorkspaceScreenController::openKanbanBoard()
{
    quickSearch().close();
    if (showKanbanBoard_) {
        return;
    }
    mobileShowsWorkspaceBeforeKanban_ = mobileShowsWorkspace_;
    showKanbanBoard_ = true;
    emit changed();
}

void WorkspaceScreenController::closeKanbanBoard()
{
    // Without this check a stray close would overwrite the mobile flag with the value left from an
    // earlier opening.
    if (!showKanbanBoard_) {
        return;
    }
    showKanbanBoard_ = false;
    mobileShowsWorkspace_ = mobileShowsWorkspaceBeforeKanban_;
    emit changed();
}

std::unique_ptr<ConversationKanbanBoardSource> WorkspaceScreenController::createKanbanBoardSource()
{
    return std::make_unique<ConversationKanbanBoardSource>(conversations_, projects_);
}

// The layout changes only after the selection has finished. Until then the board stays up, so the
// task that was open before does not flash into view.
void WorkspaceScreenController::openConversationFromKanban(const QString& conversationId, bool wide)
{
    work_.start([](QPointer<WorkspaceScreenController> self, QString id, bool wide) -> QCoro::Task<> {
        QCoro::Task<> select = self->editor_.selectConversation(ConversationId(id));
        co_await std::move(select);
        if (!self.isNull() && !self->isDisposed_) {
            self->showSelectedConversation(wide);
        }
    }(this, conversationId, wide));
}

// Unlike closeKanbanBoard, this does not bring back the flag put aside on opening: a narrow screen
// must go to the task just picked, and a wide one keeps its flag as it is. If nothing ended up
// selected, the board stays open.
void WorkspaceScreenController::showSelectedConversation(bool wide)
{
    const std::optional<QString> selected = selectedConversationId();
    if (!selected) {
        return;
    }
    sidebar_->revealExpandingConversation(*selected);
    showKanbanBoard_ = false;
    if (!wide) {
        mobileShowsWorkspace_ = true;
    }
    emit changed();
}

void WorkspaceScreenController::toggleDesktopLeftPaneCollapsed()
{
    if (isDesktopLeftPaneCollapsed_) {
        isDesktopLeftPaneCollapsed_ = false;
        emit changed();
    } else {
        collapseDesktopLeftPane();
    }
}

void WorkspaceScreenController::collapseDesktopLeftPane()
{
    if (isDesktopLeftPaneCollapsed_) {
        return;
    }
    // The result is dropped here. The call must come before changed(), because views may take the
    // sidebar down in answer to that signal.
    sidebar_->captureViewState();
    isDesktopLeftPaneCollapsed_ = true;
    emit changed();
}

// --- Saved view state ---

WorkspaceProjectViewState WorkspaceScreenController::captureCurrentProjectViewState()
{
    // Without an open prompt there is no context, and the pane's state is stored without a dialog
    // id. The pane's capture emits a signal to its view, so this is more than a plain read of
    // members.
    const std::optional<EditorContext>& context = editor_.session().context();
    return WorkspaceProjectViewState{
        .mobileShowsWorkspace = mobileShowsWorkspace_,
        .mobileShowsWorkspaceBeforeKanban = mobileShowsWorkspaceBeforeKanban_,
        .showKanbanBoard = showKanbanBoard_,
        .search = search_,
        .quickSearch = searchParts_->quickFind().captureState(),
        .sidebar = sidebar_->captureViewState(),
        .pane = pane_->captureViewState(editor_.session().selectedConversationId(),
                                        context ? std::optional<QString>(context->dialogId) : std::nullopt),
    };
}

// Before the editor is initialized the flags still hold their defaults, and saving them would
// overwrite the stored layout.
void WorkspaceScreenController::persistWorkspaceViewState()
{
    if (!editor_.isInitialized() || isDisposed_) {
        return;
    }
    const std::optional<QString> filter = editor_.session().projectFilter();
    // The new bundle starts from the current one, so the layouts of other projects are carried
    // over. The filter serves both as the selected project and as the key of this layout; no
    // filter is a key of its own, for all projects.
    WorkspaceViewStateBundle bundle = viewState_->viewState()
                                          .withSelectedProjectId(filter)
                                          .withPreviousSelectedProjectId(previousSelectedProjectId_)
                                          .withProjectState(filter, captureCurrentProjectViewState());
    viewState_->update(std::move(bundle));
    viewState_->flush();
}

// Used from the lifecycle slot, where an exception must not escape into Qt's signal delivery. A
// failed save is logged as a warning and the app goes on.
void WorkspaceScreenController::persistWorkspaceViewStateBestEffort()
{
    try {
        persistWorkspaceViewState();
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("workspace view state could not be saved"),
                                      QStringLiteral("preferences"), LogDetails::object(),
                                      exceptionText(std::current_exception()));
    }
}

// Must run before the session's filter is changed, because the project being left is read from
// there. Going from "p1" to "p2" stores "p1"; going back then stores "p2", so repeated calls of
// selectPreviousProject alternate between the two.
void WorkspaceScreenController::rememberPreviousProjectSelection(const std::optional<QString>& next)
{
    const std::optional<QString> current = editor_.session().projectFilter();
    if (current != next) {
        previousSelectedProjectId_ = current;
    }
}

// A project without a stored layout keeps the one on screen. The state is handed on by value, so a
// bundle updated during the restore cannot change it halfway.
QCoro::Task<> WorkspaceScreenController::restoreProjectViewState(std::optional<QString> projectId)
{
    const std::optional<WorkspaceProjectViewState> saved = viewState_->viewState().stateForProject(projectId);
    if (!saved || isDisposed_) {
        co_return;
    }
    QCoro::Task<> restore = restoreProjectViewStateSnapshot(std::move(projectId), *saved);
    co_await std::move(restore);
}

QCoro::Task<> WorkspaceScreenController::restoreProjectViewStateSnapshot(std::optional<QString> projectId,
                                                                         WorkspaceProjectViewState state,
                                                                         bool restorePaneSelection)
{
    if (isDisposed_) {
        co_return;
    }
    QPointer<WorkspaceScreenController> self(this);
    // The three flags are set directly and announced once, so views do not see a mix of the old
    // and the new layout. This first signal comes before the selection's lookup, which may take a
    // while.
    mobileShowsWorkspace_ = state.mobileShowsWorkspace;
    mobileShowsWorkspaceBeforeKanban_ = state.mobileShowsWorkspaceBeforeKanban;
    showKanbanBoard_ = state.showKanbanBoard;
    emit changed();
    search_ = state.search;
    sidebar_->restoreViewState(state.sidebar);
    if (restorePaneSelection) {
        // The bool parameter has the same name as the method and hides it, so the call needs
        // this->.
        QCoro::Task<> select = this->restorePaneSelection(std::move(projectId), state.pane);
        co_await std::move(select);
        if (self.isNull() || isDisposed_) {
            co_return;
        }
    }
    // The pane's layout and the find state follow the selection, so that they are applied to the
    // task and prompt they were saved with.
    pane_->restoreViewState(state.pane);
    searchParts_->quickFind().restoreState(state.quickSearch);
    emit changed();
}

QCoro::Task<> WorkspaceScreenController::restorePaneSelection(std::optional<QString> projectId,
                                                              WorkspacePaneViewState pane)
{
    std::optional<Conversation> task;
    if (pane.selectedConversationId) {
        QCoro::Task<std::optional<Conversation>> lookup = conversations_.getById(*pane.selectedConversationId);
        task = co_await std::move(lookup);
    }
    // A task can have been deleted or moved since the layout was saved. With filter "p1" and a
    // task now in "p2" the selection is reset; without a filter any task that is found will do.
    const bool belongs = task && (!projectId || task->projectId == *projectId);
    if (!belongs) {
        QCoro::Task<> reset = editor_.resetSelectedConversationView();
        co_await std::move(reset);
        co_return;
    }
    std::optional<DialogId> prompt;
    if (pane.selectedDialogId) {
        prompt = DialogId(*pane.selectedDialogId);
    }
    QCoro::Task<> select = editor_.selectConversation(ConversationId(task->id), prompt);
    co_await std::move(select);
}

// --- Moving through the library ---

QCoro::Task<> WorkspaceScreenController::selectProject(std::optional<QString> projectId)
{
    // Choosing the current project again must not go further: it would reset the open task for
    // nothing.
    if (isDisposed_ || projectId == editor_.session().projectFilter()) {
        co_return;
    }
    QPointer<WorkspaceScreenController> self(this);
    // These three steps depend on their order. Both the save and the remembered project read the
    // session's filter, so they must run while it still names the project being left.
    persistWorkspaceViewState();
    rememberPreviousProjectSelection(projectId);
    editor_.session().setProjectFilter(projectId);
    QCoro::Task<> reset = editor_.resetSelectedConversationView();
    co_await std::move(reset);
    if (self.isNull() || isDisposed_) {
        co_return;
    }
    const QString filterKey = QString::fromLatin1(workspace_preference_keys::selectedProjectFilter);
    if (projectId) {
        preferences_.setString(filterKey, *projectId);
    } else {
        preferences_.remove(filterKey);
    }
    emit changed();
    QCoro::Task<> restore = restoreProjectViewState(projectId);
    co_await std::move(restore);
    if (self.isNull() || isDisposed_) {
        co_return;
    }
    // The first save recorded the old project as selected. This one records the new project
    // together with the previous one, so the next start opens here.
    persistWorkspaceViewState();
}

// No previous project means all projects, whether that was the earlier choice or nothing was
// remembered yet. The value is copied first because selectProject overwrites the member.
QCoro::Task<> WorkspaceScreenController::selectPreviousProject()
{
    const std::optional<QString> previous = previousSelectedProjectId_;
    if (previous == editor_.session().projectFilter()) {
        co_return;
    }
    QPointer<WorkspaceScreenController> self(this);
    if (previous) {
        // A project deleted while sync still has to tell the server keeps its row; it is gone all the same.
        QCoro::Task<std::optional<Project>> lookup = projects_.getUndeletedById(*previous);
        const std::optional<Project> project = co_await std::move(lookup);
        if (self.isNull() || isDisposed_) {
            co_return;
        }
        // A deleted project is forgotten and the current one stays. With "p2" open and "p1"
        // deleted, the first call only clears the memory; the second finds no previous project and
        // goes to all projects.
        if (!project) {
            previousSelectedProjectId_.reset();
            co_return;
        }
    }
    QCoro::Task<> select = selectProject(previous);
    co_await std::move(select);
}

void WorkspaceScreenController::startSelectPreviousProject()
{
    work_.start(selectPreviousProject());
}

// Losing the selection clears the history unless preserveConversationNavigationHistory was called
// first. Take A and B visited, B open and the hold set: changes with B still selected are ignored,
// and the deselection drops the held id but keeps the history. The flag stays set, so further
// changes without a selection do not clear it either. Selecting C then ends the hold and registers
// C.
void WorkspaceScreenController::handleEditorSelectionChanged()
{
    const std::optional<QString>& selected = editor_.session().selectedConversationId();
    if (!selected) {
        if (preserveHistoryOnDeselect_) {
            historyPreservedConversationId_.reset();
        } else {
            history_.clear();
        }
        return;
    }
    if (selected == historyPreservedConversationId_) {
        return;
    }
    historyPreservedConversationId_.reset();
    preserveHistoryOnDeselect_ = false;
    history_.registerSelection(*selected);
}

// Call this before the selection is reset, because it notes the task that is still open. Later the
// id would be empty and the history already cleared.
void WorkspaceScreenController::preserveConversationNavigationHistory()
{
    historyPreservedConversationId_ = editor_.session().selectedConversationId();
    preserveHistoryOnDeselect_ = true;
}

// With a stored prompt open, the tap starts a new prompt in the same task. With an unstored draft,
// or no prompt at all, it closes the task. Two taps can therefore leave a task: the first opens a
// draft, and the second closes the task if that draft is still not stored.
QCoro::Task<> WorkspaceScreenController::tapSidebarBackground()
{
    if (isDisposed_ || !editor_.session().selectedConversationId()) {
        co_return;
    }
    const std::optional<EditorContext>& context = editor_.session().context();
    if (!context || !context->isPersisted) {
        preserveConversationNavigationHistory();
        QCoro::Task<> reset = editor_.resetSelectedConversationView();
        co_await std::move(reset);
        co_return;
    }
    QCoro::Task<> starting = editor_.promptLifecycle().startNewDialogInSelectedConversation();
    co_await std::move(starting);
}

void WorkspaceScreenController::navigateToPreviousConversation()
{
    navigateTo(history_.previousEntry());
}

void WorkspaceScreenController::navigateToNextConversation()
{
    navigateTo(history_.nextEntry());
}

// No neighbour entry means there is nowhere to go, and the call does nothing.
void WorkspaceScreenController::navigateTo(const std::optional<QString>& conversationId)
{
    if (!conversationId || isDisposed_) {
        return;
    }
    sidebar_->revealNavigatedConversation(*conversationId);
    // The history's index moves when the selection comes back as its neighbour entry.
    ConversationEditorService& editor = editor_;
    const ConversationId id(*conversationId);
    // The coroutine is given the editor and not the controller, so it can finish after the
    // controller is gone. The editor itself must outlive it.
    work_.start([](ConversationEditorService& editor, ConversationId id) -> QCoro::Task<> {
        QCoro::Task<> select = editor.selectConversation(id);
        co_await std::move(select);
    }(editor, id));
}

bool WorkspaceScreenController::activeComposerHasFocus() const
{
    return pane_->composerHasFocus();
}

bool WorkspaceScreenController::isTaskShortcutEnabled() const
{
    return activeComposerHasFocus() || editor_.session().selectedConversationId().has_value();
}

// Needs an open prompt, while the task shortcuts make do with a selected task. In both, a focused
// composer is enough by itself.
bool WorkspaceScreenController::isPromptShortcutEnabled() const
{
    return activeComposerHasFocus() || editor_.session().context().has_value();
}

} // namespace quillory
