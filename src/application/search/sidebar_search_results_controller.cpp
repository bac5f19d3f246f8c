#include "application/search/sidebar_search_results_controller.h"

#include "application/search/sidebar_search_mode_sync.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/conversation_repository.h"

#include <QPointer>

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
{
    connect(&search_, &WorkspaceSearchService::changed, this, &SidebarSearchResultsController::refresh);
    // The quick actions, the project and the separator settings all rebuild the task list first.
    connect(&taskList_, &SidebarTaskListController::listChanged, this, &SidebarSearchResultsController::refresh);
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this,
            &SidebarSearchResultsController::reportQuickSearchScope);
}

SidebarSearchResultsController::~SidebarSearchResultsController() = default;

bool SidebarSearchResultsController::showsProjectName() const
{
    return !taskList_.projectFilter().has_value();
}

void SidebarSearchResultsController::refresh()
{
    const bool shown = SidebarSearchModeSync::showsSearchResults(search_);
    if (shown && !summariesWatch_) {
        // Opened with the first query and kept: the next search finds its summaries at hand.
        summariesWatch_ = conversations_.watchConversationSummaries(
            [this](const std::vector<ConversationSummary>& summaries) {
                summaries_ = summaries;
                refresh();
            },
            [](std::exception_ptr error) {
                AppLogger::instance().warning(QStringLiteral("task summaries query failed"), QStringLiteral("search"),
                                              LogDetails::object(), exceptionText(error));
            });
    }
    const bool wasShown = isShown_;
    isShown_ = shown;
    if (!shown) {
        model_.setContent({});
    } else {
        WorkspaceSearchResultsOrganizerConfig grouping{
            .isStatusGroupingEnabled = quickActions_.isStatusGroupingEnabled(),
            .isPriorityGroupingEnabled = quickActions_.isPriorityGroupingEnabled(),
            .showStatusSeparators = taskList_.showsStatusSeparators(),
            .showPrioritySeparators = taskList_.showsPrioritySeparators(),
            .collapsedStatuses =
                QSet<QString>(quickActions_.collapsedStatuses().begin(), quickActions_.collapsedStatuses().end()),
            .collapsedDoneDayKeys =
                QSet<QString>(quickActions_.collapsedDoneDayKeys().begin(), quickActions_.collapsedDoneDayKeys().end()),
        };
        model_.setContent(
            SidebarSearchResultsContent::resolve(search_, summaries_, taskList_.projectFilter(), std::move(grouping)));
    }
    reportQuickSearchScope();
    if (shown || wasShown) {
        emit changed();
    }
}

void SidebarSearchResultsController::reportQuickSearchScope()
{
    // Only the results' texts are reported here; the task list reports its own cards.
    if (!quickSearch_.isVisible() || !isShown_) {
        return;
    }
    const WorkspaceQuickSearchSidebarScope scope = content().quickSearchScope();
    if (!scope.hasSameSignatureAs(quickSearch_.sidebarScope())) {
        quickSearch_.updateSidebarScope(scope);
    }
}

void SidebarSearchResultsController::toggleStatusGroup(const QString& status)
{
    taskList_.toggleStatusGroup(status);
}

void SidebarSearchResultsController::toggleDoneDayGroup(const QString& dayKey)
{
    taskList_.toggleDoneDayGroup(dayKey);
}

QCoro::Task<> SidebarSearchResultsController::openDialogResult(DialogSearchResult result)
{
    QPointer<SidebarSearchResultsController> self(this);
    std::optional<DialogId> dialogId;
    if (result.dialogId) {
        dialogId = DialogId(*result.dialogId);
    }
    QCoro::Task<> selecting = editor_.selectConversation(ConversationId(result.conversationId), dialogId);
    co_await std::move(selecting);
    if (self) {
        emit self->resultChosen();
    }
}

QCoro::Task<> SidebarSearchResultsController::insertSnippetResult(QString snippetId)
{
    QPointer<SidebarSearchResultsController> self(this);
    QCoro::Task<> inserting = editor_.prompts().insertSnippet(std::move(snippetId));
    co_await std::move(inserting);
    if (self) {
        emit self->resultChosen();
    }
}

} // namespace quillory
