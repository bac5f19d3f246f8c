/*
 * Drives the sidebar's result list from the search service, the task list and the quick actions.
 * refresh() gathers what the content depends on into Inputs, stops if that equals what was last
 * resolved, and otherwise has the hits organised, on the pool when there are many. accept() gives
 * the hits to the preview window and may park the content in waiting_ until its first tiles have
 * previews. show() then puts it into the model, reports its texts to the quick search and emits
 * changed().
 */
#include "application/search/sidebar_search_results_controller.h"

#include "application/search/sidebar_search_mode_sync.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/background_work_pool.h"
#include "core/utils/exception_text.h"
#include "core/utils/freed_memory.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/conversation_repository.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace quillory {

SidebarSearchResultsController::SidebarSearchResultsController(
    WorkspaceSearchService& search, ConversationRepository& conversations, ConversationEditorService& editor,
    SidebarTaskListController& taskList, WorkspaceSidebarQuickActionController& quickActions,
    WorkspaceQuickSearchService& quickSearch, QObject* parent)
    : QObject(parent)
    , search_(search)
    , conversations_(conversations)
    , editor_(editor)
    , taskList_(taskList)
    , quickActions_(quickActions)
    , quickSearch_(quickSearch)
    , previews_(search)
{
    model_.setPreviews(&previews_);
    connect(&previews_, &SearchResultPreviewWindow::loaded, this,
            &SidebarSearchResultsController::handlePreviewsLoaded);
    connect(&search_, &WorkspaceSearchService::changed, this, &SidebarSearchResultsController::refresh);
    // The quick actions, the project and the separator settings all rebuild the task list first.
    connect(&taskList_, &SidebarTaskListController::listChanged, this, &SidebarSearchResultsController::refresh);
    // Opening the quick search has to bring it the texts of results that are already listed.
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this,
            &SidebarSearchResultsController::reportQuickSearchScope);
}

SidebarSearchResultsController::~SidebarSearchResultsController() = default;

bool SidebarSearchResultsController::showsProjectName() const
{
    // Without a project filter, hits of different projects can stand side by side, and the name
    // tells them apart.
    return !taskList_.projectFilter().has_value();
}

void SidebarSearchResultsController::refresh()
{
    const bool shown = SidebarSearchModeSync::showsSearchResults(search_);
    if (shown && !summariesWatch_) {
        // Opened with the first query and kept: the next search finds its summaries at hand.
        summariesWatch_ = conversations_.watchConversationSummaries(
            [this](const std::vector<ConversationSummary>& summaries) {
                // Each delivery gets a vector of its own, so one that a pool thread is still
                // reading is never altered.
                summaries_ = std::make_shared<const std::vector<ConversationSummary>>(summaries);
                refresh();
            },
            [](std::exception_ptr error) {
                // summaries_ keeps what was last delivered; if that is nothing, it stays null and
                // stale hits remain listed.
                AppLogger::instance().warning(QStringLiteral("task summaries query failed"), QStringLiteral("search"),
                                              LogDetails::object(), exceptionText(error));
            });
    }
    const bool wasShown = isShown_;
    isShown_ = shown;
    if (!shown) {
        // Forgetting the inputs makes the same query, entered again, resolve anew. Clearing
        // organizing_ makes a result still on the pool be discarded when it comes back.
        resolved_.reset();
        waiting_.reset();
        organizing_ = false;
        previews_.setResults(nullptr);
        replaceContent({});
        // Signals that arrive while no results are shown come through here too; only the step from
        // shown to hidden is announced.
        if (wasShown) {
            emit changed();
        }
        return;
    }
    using State = SidebarSearchResultsContent::State;
    Inputs inputs{
        .state = search_.isSearching() ? State::searching
                 : search_.errorText() ? State::error
                                       : State::results,
        .error = search_.errorText(),
    };
    // While searching or after an error these fields keep their defaults, so a change of grouping
    // in that time compares equal and rebuilds nothing.
    if (inputs.state == State::results) {
        inputs.results = search_.sharedDialogResults();
        inputs.snippets = search_.snippetResults();
        inputs.summaries = summaries_;
        inputs.projectFilter = taskList_.projectFilter();
        inputs.grouping = {
            .isStatusGroupingEnabled = quickActions_.isStatusGroupingEnabled(),
            .isPriorityGroupingEnabled = quickActions_.isPriorityGroupingEnabled(),
            .showStatusSeparators = taskList_.showsStatusSeparators(),
            .showPrioritySeparators = taskList_.showsPrioritySeparators(),
            .collapsedStatuses =
                QSet<QString>(quickActions_.collapsedStatuses().begin(), quickActions_.collapsedStatuses().end()),
            .collapsedDoneDayKeys =
                QSet<QString>(quickActions_.collapsedDoneDayKeys().begin(), quickActions_.collapsedDoneDayKeys().end()),
        };
        inputs.statusFilter = search_.conversationStatusFilter();
    }
    if (resolved_ == inputs) {
        // The content still stands, but the quick search may have opened or hold another scope
        // since.
        reportQuickSearchScope();
        return;
    }
    // Recorded before the work is done, so a second refresh() with equal inputs stops at the
    // comparison above instead of starting it twice. Content still waiting for previews came from
    // older inputs and is dropped.
    resolved_ = inputs;
    waiting_.reset();
    if (inputs.state == State::results && inputs.results && inputs.results->size() >= kOrganizedInBackground) {
        // Set before the coroutine starts, since its end checks this flag.
        organizing_ = true;
        organizeInBackground(QPointer<SidebarSearchResultsController>(this), std::move(inputs));
        return;
    }
    organizing_ = false;
    // resolve() reads the services again; that is the same state as in inputs, as both happen
    // within this one call.
    SidebarSearchResultsContent content =
        SidebarSearchResultsContent::resolve(search_, summaries_, taskList_.projectFilter(), inputs.grouping);
    accept(std::move(content));
}

// Inputs is taken by value and copied once more into the pool's task, because the coroutine needs
// its own copy to compare after the wait.
QCoro::Task<> SidebarSearchResultsController::organizeInBackground(QPointer<SidebarSearchResultsController> self,
                                                                   Inputs inputs)
{
    // Values only: the pool's thread reads nothing the GUI thread changes.
    QFuture<SidebarSearchResultsContent> organizing = QtConcurrent::run(BackgroundWorkPool::instance(), [inputs] {
        SidebarSearchResultsContent content =
            SidebarSearchResultsContent::organized(inputs.results, inputs.snippets, inputs.statusFilter,
                                                   inputs.summaries, inputs.projectFilter, inputs.grouping);
        // What organising took for a while, and the search's own, stays with the allocator otherwise.
        FreedMemory::returnToSystem();
        return content;
    });
    // Until this resumes, the list goes on showing its former content.
    SidebarSearchResultsContent content = co_await std::move(organizing);
    // Inputs that changed meanwhile have been resolved (or sent to the pool) again.
    if (!self || !self->organizing_ || self->resolved_ != inputs) {
        // Reached when the controller is gone, when organizing_ was cleared because the query was
        // emptied or newer content was made directly, or when newer inputs are on the pool.
        co_return;
    }
    self->organizing_ = false;
    self->accept(std::move(content));
}

void SidebarSearchResultsController::accept(SidebarSearchResultsContent content)
{
    // Must come before the check for missing previews, which asks the window about indices of this
    // very list.
    previews_.setResults(content.tasks.results);
    const std::vector<int> missing = missingFirstScreenPreviews(content);
    if (missing.empty()) {
        waiting_.reset();
        show(std::move(content));
        return;
    }
    // Shown once the first screenful has its previews; until then the list shows what it showed.
    waiting_ = std::move(content);
    // waiting_ is filled before the wish is made, so that handlePreviewsLoaded() finds the content
    // whenever the previews come.
    previews_.want(missing);
}

void SidebarSearchResultsController::show(SidebarSearchResultsContent content)
{
    // The model gets the content first: the scope is built from what is listed, and slots of
    // changed() should find the new rows.
    replaceContent(std::move(content));
    reportQuickSearchScope();
    emit changed();
}

void SidebarSearchResultsController::replaceContent(SidebarSearchResultsContent content)
{
    // The model hands back what it showed before; a small content is simply freed at the end of
    // this function.
    SidebarSearchResultsContent replaced = model_.setContent(std::move(content));
    // Tens of thousands of hits, their tiles and their texts take longer than a frame to free
    // (the hits go with their last list, most often this one); they go on the pool, which then
    // hands their pages back.
    if (replaced.tasks.entries.size() >= kOrganizedInBackground) {
        FreedMemory::releaseInBackground(std::make_shared<const SidebarSearchResultsContent>(std::move(replaced)));
    }
}

std::vector<int>
SidebarSearchResultsController::missingFirstScreenPreviews(const SidebarSearchResultsContent& content) const
{
    std::vector<int> missing;
    // Searching, error and no-matches contents have no previews to wait for and are shown at once.
    if (content.state != SidebarSearchResultsContent::State::results) {
        return missing;
    }
    int tiles = 0;
    for (const WorkspaceSearchResultsEntry& entry : content.tasks.entries) {
        if (entry.isSeparator()) {
            continue;
        }
        if (!previews_.hasPreview(entry.tile->resultIndex)) {
            missing.push_back(entry.tile->resultIndex);
        }
        // Tiles that have their preview count as well, so the walk ends after kFirstScreenTiles
        // tiles however few are missing. Separators do not count.
        if (++tiles == kFirstScreenTiles) {
            break;
        }
    }
    return missing;
}

void SidebarSearchResultsController::handlePreviewsLoaded(const std::vector<int>& resultIndices)
{
    if (waiting_) {
        // Checked again after each read, as one read need not bring all that is missing. A hit
        // whose read failed is held with an empty text and so no longer counts as missing, which
        // keeps a failure from blocking the list for good.
        if (missingFirstScreenPreviews(*waiting_).empty()) {
            SidebarSearchResultsContent content = std::move(*waiting_);
            // Emptied before show(), since a slot of changed() may call showRows(), which does
            // nothing while content waits.
            waiting_.reset();
            show(std::move(content));
        }
        return;
    }
    model_.previewsArrived(resultIndices);
    reportQuickSearchScope();
}

void SidebarSearchResultsController::showRows(int first, int last)
{
    // While content waits, the rows are still those of the former content, whose result indices do
    // not fit the list the preview window now has.
    if (waiting_ || last < first) {
        return;
    }
    // The screens either side too, so scrolling a screen on finds them read.
    const int span = last - first + 1;
    std::vector<int> wanted;
    wanted.reserve(std::size_t(3 * span));
    // With rows 10 to 19 in view the span is 10, and rows 0 to 29 are looked at: three spans, cut
    // off at both ends of the list.
    for (int row = std::max(0, first - span); row <= std::min(model_.rowCount() - 1, last + span); ++row) {
        // A negative index stands for a row without a task hit.
        if (const int result = model_.resultIndexAt(row); result >= 0 && !previews_.hasPreview(result)) {
            wanted.push_back(result);
        }
    }
    // The rows in view last: the window reads the latest wishes first.
    std::stable_partition(wanted.begin(), wanted.end(), [&](int result) {
        // For rows 10 to 19 in view, the order becomes 0 to 9, 20 to 29, then 10 to 19; the stable
        // partition keeps the order within each part.
        const int row = model_.rowOfResult(result);
        return row < first || row > last;
    });
    if (!wanted.empty()) {
        previews_.want(wanted);
    }
}

void SidebarSearchResultsController::reportQuickSearchScope()
{
    // Only the results' texts are reported here; the task list reports its own cards.
    if (!quickSearch_.isVisible() || !isShown_) {
        return;
    }
    const WorkspaceQuickSearchSidebarScope scope = content().quickSearchScope(previews_);
    // An update may make the quick search emit changed(), which leads back here; the equal
    // signature then ends the round.
    if (!scope.hasSameSignatureAs(quickSearch_.sidebarScope())) {
        quickSearch_.updateSidebarScope(scope);
    }
}

void SidebarSearchResultsController::toggleStatusGroup(const QString& status)
{
    // Nothing is regrouped here: the task list's listChanged() leads to refresh(), which reads the
    // collapsed groups anew.
    taskList_.toggleStatusGroup(status);
}

void SidebarSearchResultsController::toggleDoneDayGroup(const QString& dayKey)
{
    taskList_.toggleDoneDayGroup(dayKey);
}

// The hit is taken by value, as the coroutine may outlast the list it came from.
QCoro::Task<> SidebarSearchResultsController::openDialogResult(DialogSearchResult result)
{
    QPointer<SidebarSearchResultsController> self(this);
    std::optional<DialogId> dialogId;
    // A hit without a dialog id opens its conversation with no prompt given.
    if (result.dialogId) {
        dialogId = DialogId(*result.dialogId);
    }
    QCoro::Task<> selecting = editor_.selectConversation(ConversationId(result.conversationId), dialogId);
    co_await std::move(selecting);
    // The controller may be gone after the wait. If selecting throws, resultChosen() is not
    // emitted and the exception goes to whoever awaits this task.
    if (self) {
        emit self->resultChosen();
    }
}

QCoro::Task<> SidebarSearchResultsController::insertSnippetResult(QString snippetId)
{
    QPointer<SidebarSearchResultsController> self(this);
    // The id is moved into the call and not needed afterwards; as above, only the guarded pointer
    // is used once the wait is over.
    QCoro::Task<> inserting = editor_.prompts().insertSnippet(std::move(snippetId));
    co_await std::move(inserting);
    if (self) {
        emit self->resultChosen();
    }
}

} // namespace quillory
