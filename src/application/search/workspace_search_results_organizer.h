#pragma once

#include "application/search/workspace_search_results_organizer_config.h"
#include "application/search/workspace_search_results_view_data.h"
#include "domain/models/conversation_summary.h"
#include "domain/models/dialog_search_result.h"

#include <QHash>
#include <QString>

#include <vector>

namespace quillory {

// Orders and groups the prompt and task hits of the search box the way the task list orders and
// groups tasks, so a hit stands where its task would: pinned first, status groups (EXECUTING,
// OPEN, DRAFT, DONE, REJECTED) with completed hits by day, or runs of one priority. The unit is a
// hit, not a task: a task with three matching prompts gives three tiles, and separators count
// tiles. Pure: the input is not changed.
class WorkspaceSearchResultsOrganizer {
public:
    WorkspaceSearchResultsOrganizer() = delete;

    // `repositoryPositions` maps a task id to its place in the caller's ordered task list;
    // `results` are in the order the search ranked them.
    static WorkspaceSearchResultsViewData build(const WorkspaceSearchResultsOrganizerConfig& config,
                                                const QHash<QString, int>& repositoryPositions,
                                                const QHash<QString, ConversationSummary>& summaries,
                                                const std::vector<DialogSearchResult>& results);

private:
    using Tiles = std::vector<WorkspaceSearchDialogTileData>;
    using Entries = std::vector<WorkspaceSearchResultsEntry>;

    static Entries dialogEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static Entries priorityGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static Entries statusGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static void appendDoneDayGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, Tiles tiles,
                                            Entries& entries);
};

} // namespace quillory
