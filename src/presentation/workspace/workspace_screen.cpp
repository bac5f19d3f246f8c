/*
 * Assembles the workspace and decides which of its pages is visible: spinner, main view,
 * transition surface, notepad or board. Changes from the screen controller and the notepad bridge
 * both end in sync, which derives the page from their present state instead of tracking
 * transitions itself. Shortcuts are built once as lists of bindings, and activeShortcutBindings
 * picks the list that fits what is on screen. The constructor's order matters, because shortcuts,
 * dialogs and board each use what an earlier step has left in the members.
 */
#include "presentation/workspace/workspace_screen.h"

#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/search/quick_search_match_revealer.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/kanban/workspace_board_host.h"
#include "presentation/notepad/notepad_mode_entry_button.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/controls/sidebar_quick_action_row.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/search/quick_search_overlay.h"
#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/main_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_router.h"
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"
#include "presentation/workspace/sidebar/sidebar_search_results_section.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "presentation/workspace/workspace_dialogs.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_pane_dialog_router.h"

#include <QHash>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Returns the outer background and not the spinner's own widget. That background is the page put
// in the stack, and so the one isShowingSpinner compares with.
QWidget* buildSpinner()
{
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    auto* spinner = new CircularProgressIndicator(32, 2.4);
    spinner->setObjectName(QStringLiteral("workspaceLoadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Loading"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    auto* background = new AppThemedBackground(centre);
    background->setObjectName(QStringLiteral("workspaceLoading"));
    return background;
}

// What the screen shows while it leaves notepad mode: the themed background alone, so that the
// main view never shows as it was before notepad mode while its state is being restored.
QWidget* buildModeTransitionSurface()
{
    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("workspaceModeTransitionSurface"));
    return new AppThemedBackground(surface);
}

} // namespace

// buildShortcuts leaves globalBindings_ and connectDialogs leaves dialogs_, and buildBoardHost
// needs both, so these three keep their order. The overlay host is created before the dialogs
// exist, which works because its drawer asks for them only when an entry is used.
WorkspaceScreen::WorkspaceScreen(WorkspaceScreenController& controller,
                                 ControlShortcutsOverlayController& shortcutGuide, NotepadModeParts* notepad,
                                 QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , shortcutGuide_(shortcutGuide)
    , stack_(new QStackedLayout(this))
    , loading_(buildSpinner())
    , modeTransition_(buildModeTransitionSurface())
    , mainLayout_(new WorkspaceMainLayout(new WorkspaceSidebar(controller), new WorkspacePane(controller)))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    // The order of these calls fixes the indexes: 0 is the spinner and 1 the main view.
    // syncNotepadMode picks these two by index, so a page inserted before them would be shown in
    // their place.
    stack_->addWidget(loading_);
    stack_->addWidget(new AppThemedBackground(mainLayout_));
    stack_->addWidget(modeTransition_);

    // The layout may ask for the toggle at any width, but collapsing the left pane has a meaning
    // only in the wide layout.
    connect(mainLayout_, &WorkspaceMainLayout::toggleLeftPaneRequested, this, [this] {
        if (canToggleDesktopLeftPane()) {
            controller_.toggleDesktopLeftPaneCollapsed();
        }
    });
    connect(&controller_, &WorkspaceScreenController::changed, this, &WorkspaceScreen::sync);
    // The entry button has to exist before the first sync, because syncNotepadMode uses it without
    // a null test whenever notepad parts were given.
    notepad_ = notepad;
    buildNotepadEntry();
    sync();
    quickSearchOverlay_ = new QuickSearchOverlay(controller_.quickSearch(), *this);
    new QuickSearchMatchRevealer(controller_.quickSearch(), controller_.sidebar(), controller_.pane(), this);
    buildShortcuts();
    connectDialogs();
    buildBoardHost();
    connectSaveNotices();
}

// Runs after the shortcuts and the dialogs, from which it takes the global bindings and the
// dialogs. Until then kanbanBindings_ has no content.
void WorkspaceScreen::buildBoardHost()
{
    boardHost_ = new WorkspaceBoardHost(controller_, *dialogs_, [this] { return mainLayout_->isWide(); });
    stack_->addWidget(boardHost_);
    kanbanBindings_ = boardHost_->buildShortcutBindings(globalBindings_);
    // The constructor's first sync ran without a board host. This one brings up the board if the
    // controller already asks for it.
    sync();
}

void WorkspaceScreen::connectSaveNotices()
{
    // The first failed save says why, once; the composer's badge says "Not saved" until one works.
    connect(&controller_.editor().autosave().saveStatus(), &EditorSaveStatus::failingStarted, this,
            [this](const QString& reason) { showAppToast(this, reason, AppToastTone::error); });
    connect(&controller_, &WorkspaceScreenController::unsavedTextNotice, this,
            [this](const QString& message, bool isProblem) {
                showAppToast(this, message, isProblem ? AppToastTone::error : AppToastTone::success);
            });
}

void WorkspaceScreen::connectDialogs()
{
    dialogs_ = new WorkspaceDialogs(controller_, *this);
    // The router makes itself a child of the dialogs, so no pointer to it is kept.
    new WorkspacePaneDialogRouter(controller_, *dialogs_, *this);
    // The sidebar was handed straight to the main layout, so it is looked up by its object name.
    // Renaming that object would silently leave these signals unconnected.
    if (auto* sidebar = findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))) {
        SidebarTaskListView* list = sidebar->listView();
        connect(list, &SidebarTaskListView::conversationContextMenuRequested, dialogs_,
                [this, list](const QString& conversationId, const QPoint& position) {
                    // The position arrives relative to the list's viewport, while the menu is
                    // placed in the window. If the viewport starts at (0, 120), a click at (40,
                    // 30) opens the menu at (40, 150).
                    dialogs_->startTaskContextMenu(conversationId, list->viewport()->mapTo(window(), position));
                });
        connect(sidebar, &WorkspaceSidebar::createProjectRequested, dialogs_, &WorkspaceDialogs::startNewProjectDialog);
        if (auto* quickActions = sidebar->findChild<SidebarQuickActionRow*>()) {
            connect(quickActions, &SidebarQuickActionRow::kanbanBoardRequested, &controller_,
                    &WorkspaceScreenController::openKanbanBoard);
        }
    }
    // The search results have a list of their own, whose viewport does the same conversion.
    if (auto* results = findChild<SidebarSearchResultsSection*>(QStringLiteral("workspaceSidebarSearchResults"))) {
        connect(results, &SidebarSearchResultsSection::taskContextMenuRequested, dialogs_,
                [this, results](const QString& conversationId, const QPoint& position) {
                    dialogs_->startTaskContextMenu(conversationId,
                                                   results->list()->viewport()->mapTo(window(), position));
                });
    }
    // The callback is stored in the controller, which this screen does not own, so it may be
    // called when the dialogs are gone. It then answers nullopt, meaning no task was entered. The
    // capture is read only before the co_await: a coroutine lambda's captures live in the closure
    // and not in the coroutine's frame.
    QPointer<WorkspaceDialogs> dialogs(dialogs_);
    controller_.sidebarControls().setNewTaskDialog([dialogs]() -> QCoro::Task<std::optional<NewTaskDialogResult>> {
        if (dialogs.isNull()) {
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<NewTaskDialogResult>> ask = dialogs->askNewTask();
        co_return co_await std::move(ask);
    });
}

bool WorkspaceScreen::isShowingSpinner() const
{
    return stack_->currentWidget() == loading_;
}

bool WorkspaceScreen::isShowingModeTransition() const
{
    return stack_->currentWidget() == modeTransition_;
}

// Measures the screen itself and not the layout's current mode. A width of exactly
// kWideLayoutMinWidth already counts as wide.
bool WorkspaceScreen::canToggleDesktopLeftPane() const
{
    return width() >= WorkspaceMainLayout::kWideLayoutMinWidth;
}

// Going back makes sense only in the narrow layout while it shows a selected conversation, and not
// under the board.
bool WorkspaceScreen::canUseMobileBackShortcut() const
{
    return !controller_.showKanbanBoard() && controller_.mobileShowsWorkspace() &&
           controller_.selectedConversationId().has_value() && !mainLayout_->isWide();
}

// In the wide layout the sidebar shows unless it is collapsed. In the narrow one the sidebar and
// the pane take turns, so this and isPaneShown never both answer true there.
bool WorkspaceScreen::isSidebarShown() const
{
    return mainLayout_->isWide() ? !controller_.isDesktopLeftPaneCollapsed() : !mainLayout_->narrowShowsPane();
}

bool WorkspaceScreen::isPaneShown() const
{
    return mainLayout_->isWide() || mainLayout_->narrowShowsPane();
}

// Builds the lists in order of dependence: global bindings first, then the main list that begins
// with them, then the composer and notepad lists filtered from the main one. The router follows,
// and the overlay host comes last because it registers its lock with the router.
void WorkspaceScreen::buildShortcuts()
{
    // What the shortcuts ask of the task list or the pane is consumed and does nothing while that
    // view is not on screen.
    const auto sidebar = [this](SidebarCommand command) {
        // The visibility test sits in the returned closure, so it is made at each key press and
        // not while the bindings are built.
        return [this, command] {
            if (isSidebarShown()) {
                controller_.sidebar().request(command);
            }
        };
    };
    // Same pattern as for the sidebar, with the pane's own visibility test and controller.
    const auto pane = [this](PaneCommand command) {
        return [this, command] {
            if (isPaneShown()) {
                controller_.pane().request(command);
            }
        };
    };
    // The callbacks outlive this function. Capturing this reference by reference is still sound,
    // since it binds to the controller itself and not to a local variable.
    WorkspaceScreenController& controller = controller_;

    MainViewShortcutCallbacks callbacks{
        .canToggleDesktopLeftPane = [this] { return canToggleDesktopLeftPane(); },
        .canUseMobileBackShortcut = [this] { return canUseMobileBackShortcut(); },
        .isTaskShortcutEnabled = [&controller] { return controller.isTaskShortcutEnabled(); },
        .isPromptShortcutEnabled = [&controller] { return controller.isPromptShortcutEnabled(); },
        // The board answers once it is built.
        .quickSearch =
            [this, &controller] {
                controller.quickSearch().open();
                quickSearchOverlay_->focusField();
            },
        .navigatePreviousConversation = [&controller] { controller.navigateToPreviousConversation(); },
        .navigateNextConversation = [&controller] { controller.navigateToNextConversation(); },
        .newTask = sidebar(SidebarCommand::openNewTaskDialog),
        .projectMenu = sidebar(SidebarCommand::toggleProjectMenu),
        .pinConversation = pane(PaneCommand::toggleSelectedConversationPin),
        .previousProject =
            [this, &controller] {
                // This goes to the controller directly and not through a sidebar command, so it
                // repeats the visibility test that the sidebar helper would make.
                if (isSidebarShown()) {
                    controller.startSelectPreviousProject();
                }
            },
        .focusSidebarSearch = sidebar(SidebarCommand::focusSearchField),
        .toggleDesktopLeftPane = [&controller] { controller.toggleDesktopLeftPaneCollapsed(); },
        .mobileBackToConversationList = [&controller] { controller.setMobileShowsWorkspace(false); },
        .openNavigationDrawer = [this] { overlays_->openNavigationDrawer(); },
        .openTagSearch = sidebar(SidebarCommand::openTagSearch),
        .selectConversationBelow = sidebar(SidebarCommand::selectConversationBelow),
        .selectConversationAbove = sidebar(SidebarCommand::selectConversationAbove),
        .openStatusFilterMenu = sidebar(SidebarCommand::toggleStatusFilterMenu),
        .toggleStatusGrouping = sidebar(SidebarCommand::toggleStatusGrouping),
        .togglePriorityGrouping = sidebar(SidebarCommand::togglePriorityGrouping),
        .togglePriorityNumbers = sidebar(SidebarCommand::togglePriorityNumbers),
        .openKanbanBoard = [&controller] { controller.openKanbanBoard(); },
        .copyInitialSnippets = sidebar(SidebarCommand::copyInitialSnippets),
        .openThemeMenu = [this] { overlays_->openThemeMenu(); },
        .openBackgroundImageMenu = [this] { overlays_->openBackgroundImageMenu(); },
        .toggleComposerExpanded = pane(PaneCommand::toggleComposerExpanded),
        .toggleComposerMinimized = pane(PaneCommand::toggleComposerMinimized),
        .startNewPrompt = pane(PaneCommand::startNewPrompt),
        .openConversationContextMenu = pane(PaneCommand::openConversationContextMenu),
        .renameConversation = pane(PaneCommand::showRenameConversationDialog),
        .openMarkAllPromptsOrChangeStatusMenu = pane(PaneCommand::openMarkAllPromptsOrChangeStatusMenu),
        .openChangeStatusMenu = pane(PaneCommand::openChangeStatusMenu),
        .openPriorityMenu = pane(PaneCommand::openPriorityMenu),
        .openConversationTaskNotes = pane(PaneCommand::showConversationTaskNotesDialog),
        .copyPrimary = pane(PaneCommand::copyPrimary),
        .openCopyTargetMenu = pane(PaneCommand::openCopyTargetMenu),
        .openVersionHistory = pane(PaneCommand::openVersionHistory),
        .openTagEditor = pane(PaneCommand::openTagEditor),
        .openSnippetLibrary = pane(PaneCommand::openSnippetLibrary),
        .saveVersion = pane(PaneCommand::saveVersion),
        .attachFiles = pane(PaneCommand::attachFiles),
        .attachPhoto = pane(PaneCommand::attachPhoto),
        .openDialogReorderMenu = pane(PaneCommand::openDialogReorderMenu),
    };
    NotepadModeParts* notepad = notepad_;
    // Without notepad parts this answers false, which also keeps the task bar shortcut out of the
    // guide and disabled.
    const auto inNotepad = [notepad] { return notepad != nullptr && notepad->bridge().isNotepadMode(); };
    // The two toggle actions use the notepad pointer without a null test. They may be invoked only
    // after their canToggle counterpart has answered true, which it never does when there are no
    // notepad parts.
    GlobalViewShortcutCallbacks global{
        .isNotepadModeToggleGuideVisible = [] { return true; },
        .canToggleNotepadMode = [notepad] { return notepad != nullptr && notepad->bridge().canToggle(); },
        .toggleNotepadMode = [notepad, &controller] { controller.work().start(notepad->bridge().toggle()); },
        .isNotepadTaskBarPlacementGuideVisible = inNotepad,
        .canToggleNotepadTaskBarPlacement = [notepad,
                                             inNotepad] { return inNotepad() && notepad->bridge().canToggle(); },
        .toggleNotepadTaskBarPlacement = [notepad] { notepad->controller().toggleTaskBarPlacement(); },
    };
    std::vector<WorkspaceShortcutBinding> globalBindings = buildGlobalViewShortcutBindings(global);
    // Copied, because the local list is moved into the router further down. This member, the pane
    // and the main list must all have taken their copies before that.
    globalBindings_ = globalBindings;
    if (auto* pane = findChild<WorkspacePane*>(QStringLiteral("workspace-pane"))) {
        pane->setGlobalShortcutBindings(globalBindings);
    }
    // Global bindings stand before the main view's own in the list.
    mainBindings_ = globalBindings;
    for (WorkspaceShortcutBinding& binding : buildMainViewShortcutBindings(callbacks)) {
        mainBindings_.push_back(std::move(binding));
    }
    // While the composer has the focus, the snippet library shortcut is left out here; all other
    // main bindings stay available.
    for (const WorkspaceShortcutBinding& binding : mainBindings_) {
        if (binding.id != QLatin1String("main.openSnippetLibrary")) {
            composerBindings_.push_back(binding);
        }
    }
    // Filters mainBindings_, so it has to run once that list is complete.
    notepadBindings_ = notepadBindings();
    // The router is given a function returning the list, so the choice follows the current mode
    // without rebuilding the router.
    shortcutRouter_ = new WorkspaceShortcutRouter(
        *this, std::move(globalBindings),
        [this]() -> const std::vector<WorkspaceShortcutBinding>& { return activeShortcutBindings(); }, this);
    // The guide chooses between two lists only. With the composer focused it still shows the main
    // list, although activeShortcutBindings then returns the composer's.
    overlays_ = new WorkspaceOverlayHost(
        *this, *shortcutRouter_, shortcutGuide_,
        [this]() -> const std::vector<WorkspaceShortcutBinding>& {
            return controller_.showKanbanBoard() ? kanbanBindings_ : mainBindings_;
        },
        [this] {
            return controller_.showKanbanBoard() ? QStringLiteral("Kanban shortcuts")
                                                 : QStringLiteral("Main view shortcuts");
        });
    if (auto* sidebar = findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))) {
        connect(sidebar, &WorkspaceSidebar::navigationRequested, overlays_,
                &WorkspaceOverlayHost::openNavigationDrawer);
    }
}

// The cases are tested from the strongest claim to the weakest: a blocking data operation, then
// notepad mode, then the board, then the composer's focus. A board that exists behind notepad mode
// therefore gets no keys.
const std::vector<WorkspaceShortcutBinding>& WorkspaceScreen::activeShortcutBindings() const
{
    // The function returns a reference, so the empty list has to be static to outlive the call.
    static const std::vector<WorkspaceShortcutBinding> none;
    if (overlays_ != nullptr && overlays_->isBlocking()) {
        return none;
    }
    // During a transition in either direction no shortcut is active. The same holds while notepad
    // mode is on but its screen is not built yet, as happens until the controller is ready.
    if (notepad_ != nullptr && (notepad_->bridge().isNotepadMode() || notepad_->bridge().isTransitioning())) {
        return notepadScreen_ != nullptr && !notepad_->bridge().isTransitioning() ? notepadBindings_ : none;
    }
    if (boardHost_ != nullptr && boardHost_->board() != nullptr) {
        return kanbanBindings_;
    }
    return controller_.activeComposerHasFocus() ? composerBindings_ : mainBindings_;
}

// Without notepad parts there is no button, and syncNotepadMode returns early for the same reason.
void WorkspaceScreen::buildNotepadEntry()
{
    if (notepad_ == nullptr) {
        return;
    }
    auto* button = new NotepadModeEntryButton(this);
    notepadEntryButton_ = button;
    connect(button, &NotepadModeEntryButton::clicked, this,
            [this] { controller_.work().start(notepad_->bridge().enter()); });
    // The whole screen: leaving notepad mode may come back to the board.
    connect(&notepad_->bridge(), &NotepadModeBridge::changed, this, &WorkspaceScreen::sync);
}

// Brings the notepad screen, the current page and the entry button in line with the bridge. It may
// be called any number of times: the screen is created only when missing and removed only when
// present.
void WorkspaceScreen::syncNotepadMode()
{
    if (notepad_ == nullptr) {
        return;
    }
    const NotepadModeBridge& bridge = notepad_->bridge();
    // Mode and readiness are both needed. While the controller is still loading, the spinner stays
    // even if notepad mode is already on.
    const bool shown = bridge.isNotepadMode() && controller_.isReady();
    if (shown && notepadScreen_ == nullptr) {
        // Each entry builds a new screen; the tabs and sessions live on in the notepad controller.
        WorkspaceDialogs* dialogs = dialogs_;
        notepadScreen_ = new NotepadModeScreen(
            controller_, *notepad_,
            [dialogs](const QString& conversationId, QPoint windowPosition, std::optional<ConversationSubmenu> submenu,
                      bool focusFirstOption) {
                if (dialogs != nullptr) {
                    dialogs->startTaskContextMenu(conversationId, windowPosition, submenu, focusFirstOption);
                }
            });
        // Only the bindings whose id starts with "global." go to the notepad screen itself; the
        // rest reach it through notepadBindings_.
        std::vector<WorkspaceShortcutBinding> globals;
        for (const WorkspaceShortcutBinding& binding : mainBindings_) {
            if (binding.id.startsWith(QLatin1String("global."))) {
                globals.push_back(binding);
            }
        }
        notepadScreen_->setGlobalShortcutBindings(std::move(globals));
        stack_->addWidget(notepadScreen_);
    }
    const bool leaving = bridge.isLeavingNotepadMode() && controller_.isReady();
    // Notepad comes first, then the transition surface, then the stack's own pair: index 1 once
    // the controller is ready and index 0 before. The board is not considered here; sync puts it
    // on top of this choice.
    QWidget* page = shown ? notepadScreen_ : leaving ? modeTransition_ : stack_->widget(controller_.isReady() ? 1 : 0);
    // The next page comes first: taken out while current, the notepad screen would hand its place
    // to whichever page follows it in the stack.
    stack_->setCurrentWidget(page);
    // Removing a widget from the layout does not delete it, so it is also hidden and scheduled for
    // deletion. Deferring that lets a call still running inside the screen return. The pointer is
    // cleared at once, so that shortcut actions no longer reach the old screen.
    if (!shown && notepadScreen_ != nullptr) {
        stack_->removeWidget(notepadScreen_);
        notepadScreen_->hide();
        notepadScreen_->deleteLater();
        notepadScreen_ = nullptr;
    }
    auto* button = static_cast<NotepadModeEntryButton*>(notepadEntryButton_);
    // The button is offered only over the ready main view: not in or on the way out of notepad
    // mode, and not over the board. During any transition it is also disabled, so a second click
    // cannot start another one.
    button->setVisible(controller_.isReady() && !bridge.isNotepadMode() && !leaving && !controller_.showKanbanBoard());
    button->setEnabled(!bridge.isTransitioning());
    button->place();
    // The button is laid over the pages and is no part of the stack, so it is raised above the
    // page that has just become current.
    button->raise();
}

// Derives notepad's list from the main one in four ways: some bindings are kept whole, some keep
// their guard but act on the notepad screen, the status filter gets an extra guard, and some lose
// their guard. Ids that match no case are dropped, as main.openSnippetLibrary is. A new main
// shortcut thus stays out of notepad mode until its id is added here.
std::vector<WorkspaceShortcutBinding> WorkspaceScreen::notepadBindings() const
{
    // Commands of the task list and the pane, which notepad mode does not show, stay out; the ones
    // the notepad screen answers are sent to it.
    std::vector<WorkspaceShortcutBinding> kept;
    // The screen is looked up when the shortcut fires and not when the binding is made. No notepad
    // screen exists yet at this point, and each entry to the mode creates another one.
    const auto onScreen = [this](auto action) {
        return [this, action] {
            if (notepadScreen_ != nullptr) {
                action(*notepadScreen_);
            }
        };
    };
    const auto taskMenu = [&onScreen](NotepadConversationShortcutAction action) {
        return onScreen([action](NotepadModeScreen& screen) { screen.invokeConversationShortcut(action); });
    };
    const auto prompt = [&onScreen](NotepadPromptShortcutAction action) {
        return onScreen([action](NotepadModeScreen& screen) { screen.invokePromptShortcut(action); });
    };
    // Task and prompt shortcuts keep their guard (a selected task, an open prompt); the menus and
    // the prompt's own actions stand at notepad's widgets.
    const QHash<QString, std::function<void()>> guarded{
        {QStringLiteral("main.openConversationContextMenu"), taskMenu(NotepadConversationShortcutAction::openMenu)},
        {QStringLiteral("main.openMarkAllPromptsOrChangeStatusMenu"),
         taskMenu(NotepadConversationShortcutAction::openMarkPromptsOrStatusMenu)},
        {QStringLiteral("main.openChangeStatusMenu"), taskMenu(NotepadConversationShortcutAction::openStatusMenu)},
        {QStringLiteral("main.openPriorityMenu"), taskMenu(NotepadConversationShortcutAction::openPriorityMenu)},
        {QStringLiteral("main.copyPrimary"), prompt(NotepadPromptShortcutAction::copyPrimary)},
        {QStringLiteral("main.openCopyTargetMenu"), prompt(NotepadPromptShortcutAction::openCopyTargetMenu)},
        {QStringLiteral("main.saveVersion"), prompt(NotepadPromptShortcutAction::saveVersion)},
        {QStringLiteral("main.openDialogReorderMenu"), prompt(NotepadPromptShortcutAction::openReorderMenu)},
    };
    for (const WorkspaceShortcutBinding& binding : mainBindings_) {
        WorkspaceShortcutBinding copy = binding;
        // These act on the selected task or its open prompt through dialogs of their own, whatever
        // presents the task: notepad runs the workspace's own command, guard included. Find-in-view
        // is the workspace's own too.
        if (binding.id.startsWith(QLatin1String("global.")) || binding.id == QLatin1String("main.quickSearch") ||
            binding.id == QLatin1String("main.pinConversation") ||
            binding.id == QLatin1String("main.renameConversation") ||
            binding.id == QLatin1String("main.openConversationTaskNotes") ||
            binding.id == QLatin1String("main.openVersionHistory") ||
            binding.id == QLatin1String("main.openTagEditor")) {
            kept.push_back(std::move(copy));
            continue;
        }
        // Only the action is replaced. The copy keeps the main binding's isEnabled and guide.
        if (const auto routed = guarded.constFind(binding.id); routed != guarded.constEnd()) {
            copy.onInvoke = routed.value();
            kept.push_back(std::move(copy));
            continue;
        }
        if (binding.id == QLatin1String("main.openStatusFilterMenu")) {
            // Only the left task bar lists tasks under a status filter, so only it has the button.
            const auto canOpen = [this, own = binding.isEnabled] {
                // The binding's own guard still applies on top of the screen's answer. An empty
                // one counts as no objection, so then the screen alone decides.
                return notepadScreen_ != nullptr && notepadScreen_->canOpenStatusFilter() && (!own || own());
            };
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.toggleStatusFilterMenu(); });
            copy.isEnabled = canOpen;
            // The guide follows the same condition, so it does not list the shortcut while the
            // filter has no button.
            copy.isGuideVisible = [this, own = binding.isGuideVisible] {
                return notepadScreen_ != nullptr && notepadScreen_->canOpenStatusFilter() && (!own || own());
            };
            kept.push_back(std::move(copy));
            continue;
        }
        if (binding.id == QLatin1String("main.newTask")) {
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.createTask(); });
        } else if (binding.id == QLatin1String("main.copyInitialSnippets")) {
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.copyInitialSnippets(); });
        } else if (binding.id == QLatin1String("main.selectConversationBelow")) {
            // The argument is the step through the task list: 1 goes to the next one below, -1 to
            // the one above.
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.selectAdjacentConversation(1); });
        } else if (binding.id == QLatin1String("main.selectConversationAbove")) {
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.selectAdjacentConversation(-1); });
        } else if (binding.id == QLatin1String("main.startNewPrompt")) {
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.startNewPrompt(); });
        } else if (binding.id == QLatin1String("main.focusSidebarSearch")) {
            // Notepad has no sidebar: the same keys open its own task search.
            copy.onInvoke = onScreen([](NotepadModeScreen& screen) { screen.focusTaskSearch(); });
            // A binding need not have a guide entry, and the label can be changed only where there
            // is one. This changes the copy, so the main view keeps its own label.
            if (copy.guide) {
                copy.guide->label = QStringLiteral("Task search");
            }
        } else if (binding.id != QLatin1String("main.navigatePreviousConversation") &&
                   binding.id != QLatin1String("main.navigateNextConversation")) {
            // Moving to the previous or next conversation falls through with its original action,
            // which goes to the controller and needs no sidebar. Whatever else gets this far has
            // no place in notepad mode.
            continue;
        }
        // The guards come from the main view. Cleared, these shortcuts are always enabled, and
        // onScreen still ignores them when there is no notepad screen.
        copy.isEnabled = {};
        kept.push_back(std::move(copy));
    }
    return kept;
}

// The single point where the visible state is refreshed, run on every change of the controller or
// the bridge. It must cope with being called before boardHost_ exists, as the constructor does.
void WorkspaceScreen::sync()
{
    // Goes first because the board test below asks whether the transition surface is the current
    // page, which is decided in this call.
    syncNotepadMode();
    const bool inNotepad = notepad_ != nullptr && notepad_->bridge().isNotepadMode();
    if (!inNotepad) {
        // In notepad mode the board is left untouched. Once the mode has been left, the bridge's
        // change signal leads back here and the board is synchronised then.
        const bool showsBoard = boardHost_ != nullptr && boardHost_->sync();
        // The board restored while notepad mode is being left waits behind the transition surface.
        if (showsBoard && !isShowingModeTransition()) {
            // Replaces the main view that syncNotepadMode has just made current.
            stack_->setCurrentWidget(boardHost_);
        }
    }
    const WorkspaceDrawerPreferences& drawer = controller_.drawerPreferences();
    // The preference is a stored setting and not a pixel count, so it is converted before the
    // layout gets it.
    mainLayout_->setLeftPaneWidth(desktopLeftPaneWidthPixels(drawer.desktopLeftPaneWidth));
    mainLayout_->setLeftPaneCollapsed(controller_.isDesktopLeftPaneCollapsed());
    // The layout receives both facts, because in the narrow view the request to show the workspace
    // and the presence of a selected conversation are separate states.
    mainLayout_->setNarrowShowsPane(controller_.mobileShowsWorkspace(),
                                    controller_.selectedConversationId().has_value());
}

} // namespace quillory
