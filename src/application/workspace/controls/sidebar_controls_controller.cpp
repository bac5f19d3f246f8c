/*
 * Turns the sidebar's quick actions, search box and task commands into calls on the sidebar, list,
 * editor and preference objects it is given. A setter changes the state first and stops there if
 * nothing changed; otherwise it refreshes the list, emits changed() and, where that applies,
 * stores the choice. The project filter flows the other way: syncFromEditor() carries it from the
 * editor's session to the picker and the search service. The search sync exists only after
 * start(), and only with a search service, so the code tests for it before use.
 */
#include "application/workspace/controls/sidebar_controls_controller.h"

#include "application/search/sidebar_search_mode_sync.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/initial_snippets_copy.h"
#include "application/workspace/controls/sidebar_project_picker_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "infrastructure/preferences/preference_store.h"

#include <QPointer>

namespace quillory {
namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Until the new-task dialog is in place the task is created at once with the default title and
// priority.
QCoro::Task<std::optional<NewTaskDialogResult>> createWithDefaults()
{
    co_return NewTaskDialogResult{};
}

} // namespace

SidebarControlsController::SidebarControlsController(Services services, QObject* parent)
    : QObject(parent)
    , sidebar_(services.sidebar)
    , taskList_(services.taskList)
    , pane_(services.pane)
    , editor_(services.editor)
    , preferences_(services.preferences)
    , search_(services.search)
    , projectPicker_(std::make_unique<SidebarProjectPickerModel>(services.conversations, services.projects))
    , initialSnippets_(services.clipboard != nullptr
                           ? std::make_unique<InitialSnippetsCopy>(services.editor, *services.clipboard)
                           : nullptr)
    , newTaskDialog_(createWithDefaults)
{
    // Live from construction on, so an editor change can reach the picker before start() has
    // opened its watches.
    connect(&editor_, &ConversationEditorService::changed, this, &SidebarControlsController::syncFromEditor);
    // A restored view brings its own grouping and filter; the search service follows its filter.
    connect(&sidebar_, &SidebarController::viewStateRestored, this, [this] {
        if (searchMode_) {
            searchMode_->syncStatusFilterToSearch();
        }
        emit changed();
    });
}

SidebarControlsController::~SidebarControlsController() = default;

void SidebarControlsController::start()
{
    projectPicker_->start();
    if (initialSnippets_) {
        initialSnippets_->start();
    }
    // Guarded so that a second start() neither builds another sync nor connects its signal twice.
    if (search_ && !searchMode_) {
        // Takes the mode from the search box; at start its filter wins over the mode's.
        searchMode_ = std::make_unique<SidebarSearchModeSync>(*search_, sidebar_.quickActions());
        connect(searchMode_.get(), &SidebarSearchModeSync::modeChanged, this,
                &SidebarControlsController::handleSearchModeChanged);
        taskList_.setShowsSearchResults(SidebarSearchModeSync::showsSearchResults(*search_));
    }
    // A change the editor announced before this controller was connected is not repeated, so the
    // current project filter is fetched here.
    syncFromEditor();
    refreshList();
}

// Closes the watches only: searchMode_ and its connection stay, and a later start() goes on with
// them.
void SidebarControlsController::stop()
{
    projectPicker_->stop();
    if (initialSnippets_) {
        initialSnippets_->stop();
    }
}

void SidebarControlsController::restorePreferences()
{
    WorkspaceSidebarQuickActionController& quickActions = sidebar_.quickActions();
    bool listChanged = false;
    // A preference that was never stored is skipped, so the current setting stands instead of
    // being forced to false.
    if (const std::optional<bool> stored = preferences_.getBool(key(sidebar_preference_keys::statusGrouping))) {
        listChanged = quickActions.restoreNormalStatusGroupingEnabled(*stored) || listChanged;
    }
    if (const std::optional<bool> stored = preferences_.getBool(key(sidebar_preference_keys::priorityGrouping))) {
        // The restore call has to stand left of the ||: with listChanged first, a changed status
        // grouping would short-circuit the expression and the stored priority grouping would not
        // be applied.
        listChanged = quickActions.restoreNormalPriorityGroupingEnabled(*stored) || listChanged;
    }
    if (const std::optional<bool> stored =
            preferences_.getBool(key(sidebar_preference_keys::priorityBadgeVisibility))) {
        if (*stored != sidebar_.showConversationPriorityBadges()) {
            sidebar_.setShowConversationPriorityBadges(*stored);
            listChanged = true;
        }
    }
    // One refresh serves all three settings, and none is made when the stored values match the
    // current ones.
    if (listChanged) {
        refreshList();
    }
    emit changed();
}

const ConversationStatusFilter& SidebarControlsController::statusFilter() const
{
    return sidebar_.quickActions().currentStatusFilter();
}

bool SidebarControlsController::isStatusGroupingEnabled() const
{
    return sidebar_.quickActions().isStatusGroupingEnabled();
}

bool SidebarControlsController::isPriorityGroupingEnabled() const
{
    return sidebar_.quickActions().isPriorityGroupingEnabled();
}

bool SidebarControlsController::showPriorityBadges() const
{
    return sidebar_.showConversationPriorityBadges();
}

void SidebarControlsController::setStatusGroupingEnabled(bool enabled)
{
    // The grouping is set on the mode in force, list or search. An answer of false ends the call
    // before anything is refreshed, stored or announced.
    if (!sidebar_.quickActions().setCurrentStatusGroupingEnabled(enabled)) {
        return;
    }
    refreshList();
    if (!sidebar_.quickActions().isSearchMode()) {
        preferences_.setBool(key(sidebar_preference_keys::statusGrouping), enabled);
    }
    emit changed();
}

void SidebarControlsController::setPriorityGroupingEnabled(bool enabled)
{
    if (!sidebar_.quickActions().setCurrentPriorityGroupingEnabled(enabled)) {
        return;
    }
    refreshList();
    if (!sidebar_.quickActions().isSearchMode()) {
        preferences_.setBool(key(sidebar_preference_keys::priorityGrouping), enabled);
    }
    emit changed();
}

void SidebarControlsController::setPriorityBadgeVisibility(bool visible)
{
    if (visible == sidebar_.showConversationPriorityBadges()) {
        return;
    }
    sidebar_.setShowConversationPriorityBadges(visible);
    // Stored in search mode too, unlike the groupings: this setting lives on the sidebar itself
    // and not in the quick actions, which differ by mode.
    preferences_.setBool(key(sidebar_preference_keys::priorityBadgeVisibility), visible);
    refreshList();
    emit changed();
}

void SidebarControlsController::setStatusFilter(const ConversationStatusFilter& filter)
{
    // Without a search sync the filter goes straight to the quick actions; either path answers
    // whether it changed.
    const bool filterChanged =
        searchMode_ ? searchMode_->setStatusFilter(filter) : sidebar_.quickActions().setCurrentStatusFilter(filter);
    if (!filterChanged) {
        return;
    }
    refreshList();
    emit changed();
}

void SidebarControlsController::handleSearchModeChanged()
{
    // search_ needs no test here, because the signal comes from searchMode_, which is built only
    // when search_ is set. The list learns what it shows before the refresh, so that the refresh
    // already works in the new mode.
    taskList_.setShowsSearchResults(SidebarSearchModeSync::showsSearchResults(*search_));
    refreshList();
    emit changed();
}

void SidebarControlsController::syncFromEditor()
{
    const std::optional<QString>& filter = editor_.session().projectFilter();
    projectPicker_->setProjectFilter(filter);
    // The editor's signal also arrives for changes that leave the project filter alone; the
    // comparison keeps those from the search service.
    if (search_ && search_->projectId() != filter) {
        search_->setProjectFilter(filter);
    }
}

void SidebarControlsController::refreshList()
{
    taskList_.refresh();
}

QCoro::Task<> SidebarControlsController::selectAdjacentConversation(int delta)
{
    const std::optional<QString> selected = editor_.session().selectedConversationId();
    if (delta == 0 || taskList_.showsSearchResults() || !selected) {
        co_return;
    }
    const QStringList ids = taskList_.visibleConversationIds();
    const qsizetype index = ids.indexOf(*selected);
    const qsizetype target = index + delta;
    // An unlisted task has index -1, and with delta +1 its target would be 0, a valid row. Without
    // the separate test of index the first task would then be opened. In a list of 3, index 2 with
    // delta +1 gives target 3 and ends here.
    if (index < 0 || target < 0 || target >= ids.size()) {
        co_return;
    }
    const QString targetId = ids.at(target);
    // The controller may be destroyed while the selection is awaited, so the signal after it is
    // emitted only if self still points to it.
    QPointer<SidebarControlsController> self(this);
    sidebar_.requestReveal(SidebarRevealRequest::navigation(targetId));
    QCoro::Task<> select = editor_.selectConversation(ConversationId(targetId));
    co_await std::move(select);
    if (!self.isNull()) {
        emit conversationOpened();
    }
}

// Runs in a fixed order: ask, create, rename, reveal, announce, and last the focus request. Each
// await may outlast the controller, so self is tested again before its members or signals are
// used.
QCoro::Task<> SidebarControlsController::createNewTask()
{
    // Taken before the dialog opens, which takes the focus.
    const bool fromComposer = pane_.composerHasFocus();
    QPointer<SidebarControlsController> self(this);
    // Holds an exception until the focus request has been emitted; passed on at once, it would
    // leave the focus where the dialog put it.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<NewTaskDialogResult>> ask = newTaskDialog_();
        const std::optional<NewTaskDialogResult> result = co_await std::move(ask);
        if (result && !self.isNull()) {
            // Taken while the controller is known to exist. The rename after the next await goes
            // through these references and not through members of an object that may be gone; the
            // editor and the sidebar must outlive the flow.
            ConversationEditorService& editor = editor_;
            SidebarController& sidebar = sidebar_;
            std::optional<QString> id;
            if (fromComposer) {
                // The selection does not move to this task, so the id has to come from the call
                // itself.
                QCoro::Task<QString> create = editor.tasks().createConversationWithoutSelection(result->priority);
                id = co_await std::move(create);
            } else {
                QCoro::Task<> create = editor.tasks().createConversation(result->priority);
                co_await std::move(create);
                // This create call returns no id, so it is read from the selection. If nothing is
                // selected, the rename, the reveal and both signals are skipped.
                id = editor.session().selectedConversationId();
            }
            // A title of "  Plan " is stored as "Plan"; one made only of spaces becomes empty and
            // skips the rename.
            const QString title = result->title.trimmed();
            if (!title.isEmpty() && id) {
                if (fromComposer) {
                    QCoro::Task<> rename = editor.tasks().renameConversation(ConversationId(*id), title);
                    co_await std::move(rename);
                } else {
                    QCoro::Task<> rename = editor.tasks().renameSelectedConversation(title);
                    co_await std::move(rename);
                }
            }
            if (!fromComposer && id && !self.isNull()) {
                sidebar.revealCreatedConversation(*id);
                emit self->conversationOpened();
            }
            // Tested once more, since a slot of conversationOpened() may have destroyed the
            // controller.
            if (id && !self.isNull()) {
                emit self->conversationCreated(*id);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Also after a cancel or a failure, which then goes on to the caller.
    if (!self.isNull()) {
        if (fromComposer) {
            emit self->composerFocusRequested();
        } else {
            emit self->mainFocusRestoreRequested();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void SidebarControlsController::collapseAllDoneDays()
{
    // The list's answer decides about the reveal: on false no scrolling is requested.
    if (taskList_.collapseAllDoneDays()) {
        sidebar_.requestReveal(SidebarRevealRequest::completedGroup());
    }
}

void SidebarControlsController::expandAllDoneDays()
{
    taskList_.expandAllDoneDays();
}

} // namespace quillory
