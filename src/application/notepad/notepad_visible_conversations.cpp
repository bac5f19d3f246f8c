/*
 * Turns the workspace's records and view settings into the ordered records a notepad task bar
 * lists. Without search results, the records go to the projection with the sidebar's normal
 * settings. With them, the hits first pass through the organizer of workspace search results, its
 * entries are reduced to a list of ids, and that list goes to the same projection as an explicit
 * order. Both paths therefore end in one call with the same status filter and project.
 */
#include "application/notepad/notepad_visible_conversations.h"

#include "application/notepad/notepad_conversation_projection.h"
#include "application/search/workspace_search_results_organizer.h"

#include <QSet>

#include <memory>

namespace quillory {

std::vector<ConversationListOrderRecord>
NotepadVisibleConversations::resolve(const Inputs& inputs,
                                     const std::optional<std::vector<DialogSearchResult>>& searchResults,
                                     const std::optional<QString>& projectId)
{
    // A copy, because the search path clears sets in it and the sidebar's own state must not
    // change.
    WorkspaceSidebarQuickActionModeViewState mode =
        searchResults ? inputs.sidebar.searchQuickActions : inputs.sidebar.normalQuickActions;
    std::optional<QStringList> explicitOrder;
    // The presence of results decides, not their number: an empty hit list still gives an
    // explicit, empty order, which is not the same as no order.
    if (searchResults) {
        // Only the grouping flags of mode are read in this call, so the clearing below does not
        // affect the order.
        explicitOrder = orderedSearchConversationIds(inputs, *searchResults, mode);
        // The hits are listed whole: nothing collapsed hides one.
        mode.collapsedStatuses.clear();
        mode.collapsedDoneDayKeys.clear();
    }
    return NotepadConversationProjection::resolve(inputs.records, mode, explicitOrder, projectId,
                                                  inputs.showStatusSeparators, inputs.statusFilter);
}

QStringList
NotepadVisibleConversations::orderedSearchConversationIds(const Inputs& inputs,
                                                          const std::vector<DialogSearchResult>& searchResults,
                                                          const WorkspaceSidebarQuickActionModeViewState& mode)
{
    auto summaries = std::make_shared<std::vector<ConversationSummary>>();
    summaries->reserve(inputs.records.size());
    for (const ConversationListOrderRecord& record : inputs.records) {
        ConversationSummary summary;
        // Assigns just the ConversationListFields part; the summary's other members keep their
        // defaults, apart from the project name set next, which is empty for an id the map lacks.
        static_cast<ConversationListFields&>(summary) = record;
        summary.projectName = inputs.projectNamesById.value(record.projectId);
        summaries->push_back(std::move(summary));
    }
    // Priority grouping drives two settings here, the ordering mode and its own flag, and they
    // have to stay in step.
    const WorkspaceSearchResultsOrganizerConfig config{
        .orderingMode = mode.isPriorityGroupingEnabled ? WorkspaceSearchResultsOrderingMode::repository
                                                       : WorkspaceSearchResultsOrderingMode::classic,
        .statusFilter = inputs.statusFilter,
        .isStatusGroupingEnabled = mode.isStatusGroupingEnabled,
        .isPriorityGroupingEnabled = mode.isPriorityGroupingEnabled,
        .showStatusSeparators = inputs.showStatusSeparators,
        .showPrioritySeparators = inputs.showPrioritySeparators,
    };
    const WorkspaceSearchResultsViewData organised =
        WorkspaceSearchResultsOrganizer::build(config, WorkspaceSearchResultsTasks(std::move(summaries)),
                                               std::make_shared<const std::vector<DialogSearchResult>>(searchResults));
    QStringList ids;
    QSet<QString> seen;
    for (const WorkspaceSearchResultsEntry& entry : organised.entries) {
        if (entry.kind != WorkspaceSearchResultsEntry::Kind::dialog || !entry.tile) {
            continue;
        }
        const QString& id = entry.tile->result().conversationId;
        // The first entry of a task fixes its place: entries for a, b, a give a, b.
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

} // namespace quillory
