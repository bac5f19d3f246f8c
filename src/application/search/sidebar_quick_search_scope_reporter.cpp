/*
 * Collects id, title and preview text of the sidebar's task rows and hands them to the quick
 * search as its scope. Signals from the list, its model and the quick search lead to schedule(),
 * which folds a burst of them into one report() from the event loop. report() reads the state as
 * it is by then, not as it was when the signal came.
 */
#include "application/search/sidebar_quick_search_scope_reporter.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"

#include <QTimer>

namespace quillory {

SidebarQuickSearchScopeReporter::SidebarQuickSearchScopeReporter(SidebarTaskListController& taskList,
                                                                 WorkspaceQuickSearchService& quickSearch,
                                                                 QObject* parent)
    : QObject(parent)
    , taskList_(taskList)
    , quickSearch_(quickSearch)
{
    const SidebarEntryListModel& model = taskList_.model();
    connect(&taskList_, &SidebarTaskListController::listChanged, this, &SidebarQuickSearchScopeReporter::schedule);
    // A tile's preview arrives after its row, as a change of the row's data.
    connect(&model, &QAbstractItemModel::dataChanged, this, &SidebarQuickSearchScopeReporter::schedule);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &SidebarQuickSearchScopeReporter::schedule);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &SidebarQuickSearchScopeReporter::schedule);
    connect(&model, &QAbstractItemModel::modelReset, this, &SidebarQuickSearchScopeReporter::schedule);
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, [this] {
        // Only opening and closing matter here; the matches themselves change nothing listed.
        const bool listed = !quickSearch_.sidebarScope().conversationCards.empty();
        // Visible without cards means the scope has to be filled, hidden with cards that it has to
        // be cleared; when the two agree there is nothing to do.
        if (quickSearch_.isVisible() != listed) {
            schedule();
        }
    });
    // The list may have been filled before the signals were connected.
    schedule();
}

SidebarQuickSearchScopeReporter::~SidebarQuickSearchScopeReporter()
{
    // The service is still used here, so it must outlive the reporter.
    quickSearch_.clearSidebarScope(false);
}

WorkspaceQuickSearchSidebarScope SidebarQuickSearchScopeReporter::currentScope() const
{
    WorkspaceQuickSearchSidebarScope scope;
    const SidebarEntryListModel& model = taskList_.model();
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data(SidebarEntryListModel::KindRole).toInt() != int(ConversationListEntry::Kind::task)) {
            continue;
        }
        // With previews hidden the card is still listed, with its title and an empty preview.
        scope.conversationCards.push_back({
            index.data(SidebarEntryListModel::ConversationIdRole).toString(),
            index.data(SidebarEntryListModel::TitleRole).toString(),
            showsPreviews_ ? index.data(SidebarEntryListModel::PreviewTextRole).toString() : QString(),
        });
    }
    return scope;
}

void SidebarQuickSearchScopeReporter::setShowsPreviews(bool showsPreviews)
{
    if (showsPreviews != showsPreviews_) {
        showsPreviews_ = showsPreviews;
        schedule();
    }
}

void SidebarQuickSearchScopeReporter::schedule()
{
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    // With this object as the timer's context, a report still pending is dropped when the reporter
    // is destroyed.
    QTimer::singleShot(0, this, &SidebarQuickSearchScopeReporter::report);
}

void SidebarQuickSearchScopeReporter::report()
{
    // Cleared before the early returns below; left set, it would block every later schedule().
    scheduled_ = false;
    // The search results list their own texts while they hold the list area.
    if (taskList_.showsSearchResults()) {
        return;
    }
    if (!quickSearch_.isVisible()) {
        quickSearch_.clearSidebarScope();
        return;
    }
    WorkspaceQuickSearchSidebarScope scope = currentScope();
    if (!scope.hasSameSignatureAs(quickSearch_.sidebarScope())) {
        quickSearch_.updateSidebarScope(scope);
    }
}

} // namespace quillory
